#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>

#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "tests/engine/input/touch_scene.h"

namespace engine {
namespace {

struct HitFixture : testing::TouchScene {
    bool hits(const ObjectPtr& obj, Point p) {
        for (const auto& h : touch.hitTest(p))
            if (h == obj) return true;
        return false;
    }
};

// A 40 x 20 rectangle whose top-left corner (its anchor) sits at (100, 100), changed by each case.
struct LeafCase {
    const char* name;
    std::function<void(Rect&)> change;
    Point point;
    bool hit;
};

TEST_F(HitFixture, LeafCases) {
    const LeafCase cases[] = {
        {"inside", [](Rect&) {}, {120, 110}, true},
        {"top-left edge", [](Rect&) {}, {100, 100}, true},
        {"bottom-right edge", [](Rect&) {}, {140, 120}, true},
        {"just outside", [](Rect&) {}, {140.001, 110}, false},
        // Turned 90 degrees about its anchor it covers x 80..100, y 100..140.
        {"rotated covers new area", [](Rect& r) { r.rotation = 90; }, {90, 130}, true},
        {"rotated leaves old area", [](Rect& r) { r.rotation = 90; }, {120, 110}, false},
        {"rotated past a full turn", [](Rect& r) { r.rotation = 450; }, {90, 130}, true},
        {"mirrored covers the left", [](Rect& r) { r.xScale = -1; }, {70, 110}, true},
        {"mirrored leaves the right", [](Rect& r) { r.xScale = -1; }, {120, 110}, false},
        {"scaled up", [](Rect& r) { r.xScale = r.yScale = 2; }, {170, 135}, true},
        {"zero scale", [](Rect& r) { r.xScale = 0; }, {100, 100}, false},
        {"hidden", [](Rect& r) { r.isVisible = false; }, {120, 110}, false},
        {"hidden but hit-testable",
         [](Rect& r) {
             r.isVisible = false;
             r.isHitTestable = true;
         },
         {120, 110},
         true},
        {"alpha 0", [](Rect& r) { r.alpha = 0; }, {120, 110}, false},
        {"alpha 0 but hit-testable",
         [](Rect& r) {
             r.alpha = 0;
             r.isHitTestable = true;
         },
         {120, 110},
         true},
        {"alpha 0.01", [](Rect& r) { r.alpha = 0.01; }, {120, 110}, true},
    };
    for (const auto& c : cases) {
        auto r = display.newRect(100, 100, 40, 20);
        r->anchorX = r->anchorY = 0;
        c.change(*r);
        EXPECT_EQ(hits(r, c.point), c.hit) << c.name;
        r->removeSelf();
    }
}

TEST_F(HitFixture, HiddenGroupsHideTheirSubtree) {
    auto g = display.newGroup();
    auto r = display.newRect(50, 50, 20, 20, g.get());
    g->isVisible = false;
    EXPECT_FALSE(hits(r, {50, 50}));
    g->isVisible = true;
    g->alpha = 0;
    EXPECT_FALSE(hits(r, {50, 50}));
    g->isHitTestable = true;  // the group takes part again; its visible child is hit
    EXPECT_TRUE(hits(r, {50, 50}));
    EXPECT_TRUE(hits(g, {50, 50}));
    g->xScale = 0;
    EXPECT_FALSE(hits(r, {50, 50}));
}

TEST_F(HitFixture, OrderIsTopmostFirstWithGroupsAfterTheirHits) {
    auto bottom = display.newRect(50, 50, 100, 100);
    auto g = display.newGroup();
    auto low = display.newRect(50, 50, 20, 20, g.get());
    auto high = display.newRect(55, 55, 20, 20, g.get());
    auto top = display.newRect(50, 50, 10, 10);
    auto hit = touch.hitTest({52, 52});
    std::vector<ObjectPtr> expected{top, high, low, g, bottom, display.stagePtr()};
    EXPECT_EQ(hit, expected);
    // An empty spot: the stage alone, as the global listener.
    EXPECT_EQ(touch.hitTest({300, 400}), std::vector<ObjectPtr>{display.stagePtr()});
}

TEST_F(HitFixture, GroupsAreHitOnlyThroughTheirChildren) {
    auto g = display.newGroup();
    display.newRect(0, 0, 10, 10, g.get());
    display.newRect(40, 0, 10, 10, g.get());
    g->x = 100;
    g->y = 100;
    EXPECT_TRUE(hits(g, {100, 100}));
    EXPECT_TRUE(hits(g, {140, 100}));
    EXPECT_FALSE(hits(g, {120, 100}));  // inside the group's box, between its children
    // Placed by its content's centre, the children move and the hits move with them.
    g->setReferencePoint(ReferencePoint::Center);
    EXPECT_TRUE(hits(g, {80, 100}));
    EXPECT_FALSE(hits(g, {140, 100}));
}

TEST_F(HitFixture, ContainersClipTheirChildren) {
    auto c = display.newContainer(100, 50);
    c->x = 200;
    c->y = 100;  // clip box 150..250 x 75..125; child (0, 0) is its centre
    auto inside = display.newRect(0, 0, 20, 20, c.get());
    auto straddling = display.newRect(45, 0, 20, 20, c.get());  // 235..255
    auto outside = display.newRect(0, 60, 20, 20, c.get());     // 150..170 in y, below the box

    EXPECT_TRUE(hits(inside, {200, 100}));
    EXPECT_TRUE(hits(c, {200, 100}));
    EXPECT_TRUE(hits(straddling, {245, 100}));
    EXPECT_FALSE(hits(straddling, {252, 100}));
    EXPECT_FALSE(hits(outside, {200, 160}));
    EXPECT_FALSE(hits(c, {200, 160}));
    EXPECT_FALSE(hits(c, {160, 80}));  // in the clip box but on no child

    c->anchorX = c->anchorY = 0;  // box 200..300 x 100..150, children centred in it
    c->rotation = 90;             // box now 150..200 x 100..200
    EXPECT_TRUE(hits(inside, {175, 150}));
    EXPECT_FALSE(hits(inside, {250, 125}));
}

// Hit testing walks down composing transforms; it must agree with the tree's own content transforms.
TEST_F(HitFixture, AgreesWithContentTransformsInANestedRotatedTree) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(-60, 60), angle(-180, 180), scale(0.5, 1.5), size(5, 40);
    std::vector<ObjectPtr> leaves;
    std::function<void(Group*, int)> build = [&](Group* parent, int depth) {
        for (int i = 0; i < 3; ++i) {
            if (depth < 3) {
                auto g = display.newGroup(parent);
                g->x = pos(rng);
                g->y = pos(rng);
                g->rotation = angle(rng);
                g->xScale = (i == 1 ? -1 : 1) * scale(rng);
                g->yScale = scale(rng);
                if (i == 2) g->setReferencePoint(ReferencePoint::BottomCenter);
                build(g.get(), depth + 1);
            } else {
                auto r = display.newRect(pos(rng), pos(rng), size(rng), size(rng), parent);
                r->rotation = angle(rng);
                r->anchorX = 0.2;
                leaves.push_back(r);
            }
        }
    };
    auto root = display.newGroup();
    root->x = 160;
    root->y = 240;
    build(root.get(), 0);

    std::vector<Affine> toLeaf;
    for (const auto& leaf : leaves) toLeaf.push_back(leaf->contentTransform().inverse());
    // Points on and just around randomly chosen leaves, so many of them land on something.
    std::uniform_int_distribution<size_t> pick(0, leaves.size() - 1);
    std::uniform_real_distribution<double> spread(-0.3, 1.3);
    int hitCount = 0;
    for (int n = 0; n < 200; ++n) {
        const auto& near = leaves[pick(rng)];
        Bounds b = near->localBounds();
        Point p = near->localToContent({b.xMin + spread(rng) * b.width(), b.yMin + spread(rng) * b.height()});
        std::set<DisplayObject*> got;
        for (const auto& h : touch.hitTest(p)) got.insert(h.get());
        for (size_t i = 0; i < leaves.size(); ++i) {
            bool expected = leaves[i]->localBounds().contains(toLeaf[i].apply(p));
            EXPECT_EQ(got.count(leaves[i].get()) == 1, expected);
            hitCount += expected;
        }
    }
    EXPECT_GT(hitCount, 100);  // the sample really exercised hits
}

}  // namespace
}  // namespace engine
