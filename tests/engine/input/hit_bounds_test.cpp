// Hit testing skips groups by boxes it keeps between touches: every change that moves or resizes what an
// object covers must reach those boxes before the next touch.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "tests/engine/input/touch_scene.h"

namespace engine {
namespace {

// Puts the objects under test two groups deep and records whose listener answers, so a box left
// unrenewed after a change shows up as a touch that lands wrongly.
struct HitBoundsFixture : testing::TouchScene {
    // Two plain groups around every case's objects, so that boxes are kept at more than one level.
    std::shared_ptr<Group> outer = display.newGroup();
    std::shared_ptr<Group> inner = display.newGroup(outer.get());
    std::vector<const DisplayObject*> touched;

    HitBoundsFixture() {
        log.setSink([](std::string_view) {});
    }

    void listen(const ObjectPtr& obj) {
        touch.addListener(
            obj,
            [this, raw = obj.get()](TouchEvent&) {
                touched.push_back(raw);
                return true;
            },
            kNoOwner);
    }
    // Whether a "began" at p reaches obj's listener.
    bool tapReaches(const ObjectPtr& obj, Point p) {
        // Both phases are sent so that no touch stays open for the next call. The listener may
        // record more than one entry, and clearing first keeps earlier taps out.
        touched.clear();
        touch.dispatch(TouchPhase::Began, p.x, p.y);
        touch.dispatch(TouchPhase::Ended, p.x, p.y);
        // The first entry decides: when a cover lies on top and answers first, the tap has not
        // reached obj.
        return !touched.empty() && touched.front() == obj.get();
    }
};

// What a case builds: the object whose listener should get the touch, and the change to make.
struct Built {
    ObjectPtr target;
    // Run after the first touches. Shared pointers it captures keep helper objects alive once the
    // builder has returned.
    std::function<void()> change;
    ObjectPtr cover = nullptr;  // takes the touches it lies over
};

// One row of the table. An empty gained or lost point skips that check: a rectangle that grows in
// place gains points but loses none, and one that shrinks does the reverse.
struct ChangeCase {
    const char* name;
    std::function<Built(Display&, Group&)> build;
    std::optional<Point> gained;  // reached only after the change
    std::optional<Point> lost;    // reached only before it
};

// A 20 x 20 rectangle whose top-left corner (its anchor) is at (100, 100).
std::shared_ptr<Rect> cornerRect(Display& display, Group& parent, double w = 20, double h = 20) {
    auto r = display.newRect(100, 100, w, h, &parent);
    // newRect puts the centre at (100, 100); with both anchors at 0 the box runs from 100 to 120
    // instead of 90 to 110.
    r->anchorX = r->anchorY = 0;
    return r;
}

// Turns a change to one rectangle into a builder. The outer lambda makes the rectangle; the inner
// one, holding it and a copy of change, alters it only when Built::change is called, after the
// boxes have been kept.
template <typename Change>
std::function<Built(Display&, Group&)> onCornerRect(Change change) {
    return [change](Display& display, Group& parent) {
        auto r = cornerRect(display, parent);
        return Built{r, [r, change] { change(*r); }};
    };
}

// A sheet with a small and a large frame, drawn centred at (100, 100).
std::shared_ptr<Sprite> twoSizedSprite(Display& display, Group& parent) {
    // Centred at (100, 100), the small frame covers 95..105 and the large one 70..130, so (125,
    // 125) is hit only while the large one shows.
    auto sheet = display.newImageSheet("sheet.png", {{0, 0, 10, 10}, {10, 0, 60, 60}});
    SpriteSequence small{"small", 1, 1, {}, 0, 0};
    SpriteSequence big{"big", 2, 1, {}, 0, 0};
    // Two frames in 200 ms make 100 ms each; an update of 120 ms therefore lands in the second.
    SpriteSequence both{"both", 1, 2, {}, 200, 0};
    auto s = display.newSprite(sheet, {small, big, both}, &parent);
    s->x = 100;
    s->y = 100;
    return s;
}

TEST_F(HitBoundsFixture, EveryChangeMovesWhereTheNextTouchLands) {
    // Each row names a change, builds a scene and gives a point gained, then a point lost. For the
    // x row the box goes from 100..120 to 200..220, so (210, 110) starts to hit and (110, 110)
    // stops. Compound assignments and copies between fields have rows of their own, since they
    // must renew the boxes as a plain assignment does. Copying xScale, which is 1, into x and y
    // puts the box at 1..21, round (10, 10).
    const ChangeCase cases[] = {
        {"x", onCornerRect([](Rect& r) { r.x = 200; }), {{210, 110}}, {{110, 110}}},
        {"y", onCornerRect([](Rect& r) { r.y = 200; }), {{110, 210}}, {{110, 110}}},
        {"x +=", onCornerRect([](Rect& r) { r.x += 100; }), {{210, 110}}, {{110, 110}}},
        {"y -=", onCornerRect([](Rect& r) { r.y -= 50; }), {{110, 60}}, {{110, 110}}},
        {"x *=", onCornerRect([](Rect& r) { r.x *= 2; }), {{210, 110}}, {{110, 110}}},
        {"y /=", onCornerRect([](Rect& r) { r.y /= 2; }), {{110, 60}}, {{110, 110}}},
        {"copied from another field",
         onCornerRect([](Rect& r) { r.x = r.y = r.xScale; }),
         {{10, 10}},
         {{110, 110}}},
        {"copied from another object",
         [](Display& display, Group& parent) {
             auto r = cornerRect(display, parent);
             auto other = std::make_shared<Rect>(1, 1);
             other->x = 200;
             // The other rectangle is in no group, and the value read from it must still renew the
             // boxes around r, the object written to.
             return Built{r, [r, other] { r->x = other->x; }};
         },
         {{210, 110}},
         {{110, 110}}},
        {"xScale", onCornerRect([](Rect& r) { r.xScale = -2; }), {{70, 110}}, {{110, 110}}},
        {"yScale", onCornerRect([](Rect& r) { r.yScale = -2; }), {{110, 70}}, {{110, 110}}},
        // Turned a quarter about its corner it covers x 80..100, y 100..120.
        {"rotation", onCornerRect([](Rect& r) { r.rotation = 90; }), {{90, 110}}, {{110, 110}}},
        {"anchorX", onCornerRect([](Rect& r) { r.anchorX = 1; }), {{90, 110}}, {{110, 110}}},
        {"anchorY", onCornerRect([](Rect& r) { r.anchorY = 1; }), {{110, 90}}, {{110, 110}}},
        {"reference point",
         onCornerRect([](Rect& r) { r.setReferencePoint(ReferencePoint::BottomRight); }),
         {{90, 90}},
         {{110, 110}}},
        {"set(Property)", onCornerRect([](Rect& r) { r.set(Property::X, 200); }), {{210, 110}}, {{110, 110}}},
        {"rect width", onCornerRect([](Rect& r) { r.setWidth(100); }), {{190, 110}}, std::nullopt},
        {"rect height", onCornerRect([](Rect& r) { r.setHeight(5); }), std::nullopt, {{110, 115}}},
        {"width through set(Property)",
         onCornerRect([](Rect& r) { r.set(Property::Width, 100); }),
         {{190, 110}},
         std::nullopt},
        {"image size",
         [](Display& display, Group& parent) {
             auto image = display.newImageRect("missing.png", 20, 20, &parent);
             image->x = image->y = 100;  // centred: 90..110
             return Built{image, [image] { image->setHeight(100); }};
         },
         {{100, 140}},
         std::nullopt},
        {"circle radius",
         [](Display& display, Group& parent) {
             auto c = display.newCircle(100, 100, 10, &parent);
             return Built{c, [c] { c->setRadius(30); }};
         },
         {{125, 100}},
         std::nullopt},
        {"circle width",
         [](Display& display, Group& parent) {
             auto c = display.newCircle(100, 100, 10, &parent);
             return Built{c, [c] { c->setWidth(4); }};
         },
         std::nullopt,
         {{106, 100}}},
        {"line points",
         [](Display& display, Group& parent) {
             auto line = display.newLine({{100, 100}, {140, 140}}, &parent);
             // Points are relative to the line's own position, which stays at (100, 100): the new
             // ones cover 60..100 instead of 100..140.
             return Built{line, [line] { line->setPoints({{0, 0}, {-40, -40}}); }};
         },
         {{70, 70}},
         {{130, 130}}},
        {"text content",
         [](Display& display, Group& parent) {
             auto t = display.newText("Hi", 100, 100, FontSpec::system(), 20, &parent);
             t->anchorX = t->anchorY = 0;
             return Built{t, [t] { t->setText("Hello there, Hello there"); }};
         },
         {{190, 110}},
         std::nullopt},
        {"text size",
         [](Display& display, Group& parent) {
             auto t = display.newText("Hello", 100, 100, FontSpec::system(), 20, &parent);
             t->anchorX = t->anchorY = 0;
             // The point is 120 right of and 50 below the text's corner, beyond a one-line text of
             // size 20 but within one of size 60.
             return Built{t, [t] { t->setSize(60); }};
         },
         {{220, 150}},
         std::nullopt},
        {"text wrap width",
         [](Display& display, Group& parent) {
             auto t = display.newText("Hi", 100, 100, FontSpec::system(), 20, &parent, 0);
             t->anchorX = t->anchorY = 0;
             return Built{t, [t] { t->setWrapWidth(300); }};
         },
         {{350, 110}},
         std::nullopt},
        {"sprite sequence",
         [](Display& display, Group& parent) {
             auto s = twoSizedSprite(display, parent);
             return Built{s, [s] { s->setSequence("big"); }};
         },
         {{125, 125}},
         std::nullopt},
        {"sprite frame",
         [](Display& display, Group& parent) {
             auto s = twoSizedSprite(display, parent);
             s->setSequence("both");
             return Built{s, [s] { s->setFrame(2); }};
         },
         {{125, 125}},
         std::nullopt},
        {"sprite playing on to its next frame",
         [](Display& display, Group& parent) {
             auto s = twoSizedSprite(display, parent);
             s->setSequence("both");
             s->play();
             // The change touches no object directly: the sprite moves on by time passing in the
             // display. The display is held by reference and outlives the case.
             return Built{s, [&display] { display.update(120); }};
         },
         {{125, 125}},
         std::nullopt},
        {"container size",
         [](Display& display, Group& parent) {
             auto c = display.newContainer(40, 40, &parent);
             c->x = c->y = 100;  // clip box 80..120
             // The child covers 0..200 all along, so the clip box decides: widening it to 100
             // gives 50..150 and lets (140, 100) through.
             auto big = display.newRect(0, 0, 200, 200, c.get());
             return Built{big, [c] { c->setWidth(100); }};
         },
         {{140, 100}},
         std::nullopt},
        {"group placed by its content",
         [](Display& display, Group& parent) {
             auto g = display.newGroup(&parent);
             g->x = g->y = 100;
             auto r = display.newRect(0, 0, 20, 20, g.get());  // 90..110 until the group is anchored
             // TopLeft puts the content's corner, not the group's origin, at (100, 100), so the
             // child moves from 90..110 to 100..120.
             return Built{r, [g] { g->setReferencePoint(ReferencePoint::TopLeft); }};
         },
         {{115, 115}},
         {{92, 92}}},
        {"moved into another group",
         [](Display& display, Group& parent) {
             auto r = cornerRect(display, parent);
             auto other = display.newGroup();
             other->x = 200;
             // The rectangle keeps its own x of 100 and gains the new group's 200, so it covers
             // 300..320. The new group hangs from the stage, outside outer and inner.
             return Built{r, [r, other] { other->insert(r); }};
         },
         {{310, 110}},
         {{110, 110}}},
        {"inserted",
         [](Display&, Group& parent) {
             auto later = std::make_shared<Rect>(20, 20);
             later->x = later->y = 110;
             // Until then the rectangle has no parent, though its listener is already set, so the
             // touch before the change must miss it.
             return Built{later, [&parent, later] { parent.insert(later); }};
         },
         {{110, 110}},
         std::nullopt},
        {"removed", onCornerRect([](Rect& r) { r.removeSelf(); }), std::nullopt, {{110, 110}}},
        {"brought to the front",
         [](Display& display, Group& parent) {
             auto r = cornerRect(display, parent);
             // Made later, so it lies on top and its listener answers first until r is brought
             // forward.
             auto cover = cornerRect(display, parent);  // covers it
             return Built{r, [r] { r->toFront(); }, cover};
         },
         {{110, 110}},
         std::nullopt},
        {"shown again",
         [](Display& display, Group& parent) {
             auto r = cornerRect(display, parent);
             r->isVisible = false;
             return Built{r, [r] { r->isVisible = true; }};
         },
         {{110, 110}},
         std::nullopt},
        {"parent group moved",
         [](Display& display, Group& parent) {
             auto g = display.newGroup(&parent);
             auto r = cornerRect(display, *g);
             return Built{r, [g] { g->x = 100; }};
         },
         {{210, 110}},
         {{110, 110}}},
        // The child's centre (150, 100) swings round the group's origin at (100, 100) to (100, 150).
        {"parent group rotated",
         [](Display& display, Group& parent) {
             auto g = display.newGroup(&parent);
             g->x = g->y = 100;
             auto r = display.newRect(50, 0, 20, 20, g.get());
             return Built{r, [g] { g->rotation = 90; }};
         },
         {{100, 150}},
         {{150, 100}}},
        {"parent group scaled",
         [](Display& display, Group& parent) {
             auto g = display.newGroup(&parent);
             g->x = g->y = 100;
             auto r = display.newRect(50, 0, 20, 20, g.get());
             // The offset of 50 becomes 150 and the side 60: x 220..280 takes in 250 and leaves
             // 150 out.
             return Built{r, [g] { g->xScale = g->yScale = 3; }};
         },
         {{250, 100}},
         {{150, 100}}},
        {"grandparent moved",
         [](Display& display, Group& parent) {
             auto top = display.newGroup(&parent);
             auto middle = display.newGroup(top.get());
             auto r = cornerRect(display, *middle);
             return Built{r, [top] { top->y = 100; }};
         },
         {{110, 210}},
         {{110, 110}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Built built = c.build(display, *inner);
        listen(built.target);
        if (built.cover) listen(built.cover);
        // The first touches keep the boxes of the whole tree.
        if (c.gained) {
            // The miss before the change proves that the hit after it comes from the change.
            EXPECT_FALSE(tapReaches(built.target, *c.gained));
        }
        if (c.lost) {
            EXPECT_TRUE(tapReaches(built.target, *c.lost));
        }
        // No touch may come between the change and the checks, as the next one must already see
        // it.
        built.change();
        if (c.gained) {
            EXPECT_TRUE(tapReaches(built.target, *c.gained));
        }
        if (c.lost) {
            EXPECT_FALSE(tapReaches(built.target, *c.lost));
        }
        // The cases share one tree, so it is emptied here: leftover rectangles could cover the
        // next case's points. On the stage the first child stays and the rest go, among them the
        // group made by the case that moves a rectangle out of inner.
        for (const auto& g : {outer, inner}) g->x = g->y = 0;
        while (inner->numChildren() > 0) inner->child(0)->removeSelf();
        while (display.stage().numChildren() > 1) display.stage().child(1)->removeSelf();
    }
}

TEST_F(HitBoundsFixture, AContainerCutsItsChildrenAfterItMovesAndShrinks) {
    auto c = display.newContainer(40, 40, inner.get());
    c->x = c->y = 100;  // clip box 80..120
    auto big = display.newRect(0, 0, 200, 200, c.get());
    listen(big);
    EXPECT_TRUE(tapReaches(big, {115, 115}));
    EXPECT_FALSE(tapReaches(big, {150, 100}));  // on the child, outside the clip

    // Moving the container takes its child along to 40..240, so (115, 100) still lies on the child
    // and is refused by the clip alone.
    c->x = 140;  // clip box 120..160
    EXPECT_TRUE(tapReaches(big, {150, 100}));
    EXPECT_FALSE(tapReaches(big, {115, 100}));

    c->setHeight(10);  // 95..105 in y
    EXPECT_TRUE(tapReaches(big, {150, 104}));
    EXPECT_FALSE(tapReaches(big, {150, 110}));

    c->rotation = 90;  // the 40 x 10 box stands upright: x 135..145, y 80..120
    EXPECT_TRUE(tapReaches(big, {140, 118}));
    EXPECT_FALSE(tapReaches(big, {155, 100}));
}

// Between rounds of touches, random objects of a nested, rotated and scaled tree move, turn and resize;
// every touch must still agree with the tree's own content transforms.
TEST_F(HitBoundsFixture, AgreesWithContentTransformsWhileTheTreeChanges) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> pos(-60, 60), angle(-180, 180), scale(0.5, 1.5), size(5, 40);
    std::vector<std::shared_ptr<Rect>> leaves;
    std::vector<std::shared_ptr<Group>> groups;
    // Recursion needs a name to call, hence std::function captured by reference. Depths 0 to 2
    // make 3, 9 and 27 groups and depth 3 makes three rectangles in each of the last: 39 groups,
    // 81 leaves.
    std::function<void(Group*, int)> build = [&](Group* parent, int depth) {
        for (int i = 0; i < 3; ++i) {
            if (depth < 3) {
                std::shared_ptr<Group> g;
                // At depth 1 the first child of each parent clips, which gives 3 containers with 9
                // leaves inside each.
                if (i == 0 && depth == 1)
                    g = display.newContainer(80, 60, parent);
                else
                    g = display.newGroup(parent);
                g->x = pos(rng);
                g->y = pos(rng);
                g->rotation = angle(rng);
                g->xScale = (i == 1 ? -1 : 1) * scale(rng);
                if (i == 2) g->setReferencePoint(ReferencePoint::BottomCenter);
                groups.push_back(g);
                build(g.get(), depth + 1);
            } else {
                auto r = display.newRect(pos(rng), pos(rng), size(rng), size(rng), parent);
                r->rotation = angle(rng);
                leaves.push_back(r);
            }
        }
    };
    inner->x = 160;
    inner->y = 240;
    build(inner.get(), 0);

    // Whether p lies on the leaf as drawn, inside every container around it.
    auto covers = [](const DisplayObject& leaf, Point p) {
        // The point is taken into the leaf's own space, where the rectangle is upright; a box in
        // content space would also take in the corners around a turned one.
        if (!leaf.localBounds().contains(leaf.contentToLocal(p))) return false;
        for (const Group* g = leaf.parent(); g; g = g->parent())
            if (g->kind() == DisplayObject::Kind::Container &&
                !static_cast<const Container*>(g)->clipBox().contains(g->contentToLocal(p)))
                return false;
        return true;
    };
    // Both ends of the range are included, hence the - 1, and the lists must be filled first: an
    // empty one would wrap to a huge index.
    std::uniform_int_distribution<size_t> pickLeaf(0, leaves.size() - 1), pickGroup(0, groups.size() - 1);
    // Fractions of the leaf's box: 0 to 1 falls on it, and the 0.3 on either side gives near
    // misses as well as hits.
    std::uniform_real_distribution<double> spread(-0.3, 1.3);
    int hitCount = 0;
    for (int round = 0; round < 20; ++round) {
        for (int n = 0; n < 20; ++n) {
            const auto& near = leaves[pickLeaf(rng)];
            Bounds b = near->localBounds();
            Point p =
                near->localToContent({b.xMin + spread(rng) * b.width(), b.yMin + spread(rng) * b.height()});
            std::set<DisplayObject*> got;
            for (const auto& h : touch.hitTest(p)) got.insert(h.get());
            // All 81 leaves are checked, not just the one aimed at, because leaves can overlap and
            // a wrong box elsewhere could add or drop a hit.
            for (const auto& leaf : leaves) {
                bool expected = covers(*leaf, p);
                EXPECT_EQ(got.count(leaf.get()) == 1, expected) << "round " << round;
                hitCount += expected;
            }
        }
        // Changes follow the touches of the round, so the next round meets boxes kept before them.
        // Dividing by 4 limits a move to 15 units and a group's turn to 45 degrees.
        for (int n = 0; n < 3; ++n) {
            auto& leaf = *leaves[pickLeaf(rng)];
            leaf.x += pos(rng) / 4;
            leaf.rotation = angle(rng);
            leaf.setWidth(size(rng));
            auto& group = *groups[pickGroup(rng)];
            group.y -= pos(rng) / 4;
            group.rotation += angle(rng) / 4;
            group.yScale = scale(rng);
        }
    }
    EXPECT_GT(hitCount, 200);  // the sample really exercised hits
}

}  // namespace
}  // namespace engine
