/*
 * Checks the geometry, tree and timing rules of display objects against values worked out by hand.
 * Objects made through Display go on the stage or into a given group; a test then changes their
 * fields and reads back bounds, converted points or the state of the tree. Sprites advance through
 * display.update, in milliseconds, and removed objects are let go in display.endFrame.
 * ScreenMetrics is tested alone, as the mapping between content units and pixels.
 */
#include <gtest/gtest.h>

#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"

namespace engine {
namespace {

constexpr double kEps = 1e-9;

void expectBounds(const Bounds& b, double x0, double y0, double x1, double y1) {
    EXPECT_NEAR(b.xMin, x0, 1e-6);
    EXPECT_NEAR(b.yMin, y0, 1e-6);
    EXPECT_NEAR(b.xMax, x1, 1e-6);
    EXPECT_NEAR(b.yMax, y1, 1e-6);
}

struct DisplayFixture : ::testing::Test {
    Display display{"."};
};

TEST_F(DisplayFixture, AnchorsPlaceTheBox) {
    // Anchors start at the centre: 100 - 40 / 2 = 80 and 100 - 20 / 2 = 90 give the top-left
    // corner.
    auto r = display.newRect(100, 100, 40, 20);
    expectBounds(r->contentBounds(), 80, 90, 120, 110);
    r->anchorX = 0;
    r->anchorY = 1;
    expectBounds(r->contentBounds(), 100, 80, 140, 100);
    // A reference point overwrites both anchors set above: x goes back to the middle, giving
    // 80..120, while y stays at the bottom edge.
    r->setReferencePoint(ReferencePoint::BottomCenter);
    expectBounds(r->contentBounds(), 80, 80, 120, 100);
    r->anchorX = 0.25;
    expectBounds(r->contentBounds(), 90, 80, 130, 100);
}

TEST_F(DisplayFixture, NestedTransformsConvertBothWays) {
    auto outer = display.newGroup();
    outer->x = 50;
    outer->y = 10;
    outer->xScale = 2;
    outer->yScale = 2;
    auto inner = display.newGroup(outer.get());
    inner->x = 10;
    inner->rotation = 90;
    auto r = display.newRect(5, 0, 2, 2, inner.get());

    Point c = r->localToContent({0, 0});
    // (5,0) rotated 90° -> (0,5), + (10,0) -> (10,5), x2 -> (20,10), + (50,10)
    EXPECT_NEAR(c.x, 70, kEps);
    EXPECT_NEAR(c.y, 20, kEps);
    Point back = r->contentToLocal(c);
    EXPECT_NEAR(back.x, 0, kEps);
    EXPECT_NEAR(back.y, 0, kEps);
    expectBounds(r->contentBounds(), 68, 18, 72, 22);
}

TEST_F(DisplayFixture, RotatedAndMirroredBounds) {
    auto r = display.newRect(0, 0, 20, 10);
    r->rotation = 45;
    Bounds b = r->contentBounds();
    // The sum 30 is even, so integer division loses nothing: 15 / 1.41421 is about 10.607, half
    // the side of the box around the turned rectangle.
    double half = (20 + 10) / 2 / std::sqrt(2.0);
    expectBounds(b, -half, -half, half, half);
    r->rotation = 0;
    r->xScale = -1;
    expectBounds(r->contentBounds(), -10, -5, 10, 5);
}

TEST_F(DisplayFixture, GroupPlacedByAPointOfItsContent) {
    auto g = display.newGroup();
    display.newRect(0, 0, 10, 10, g.get());   // box -5..5
    display.newRect(20, 0, 10, 10, g.get());  // box 15..25
    EXPECT_DOUBLE_EQ(g->width(), 30);
    EXPECT_DOUBLE_EQ(g->height(), 10);
    g->x = 100;
    g->y = 100;
    expectBounds(g->contentBounds(), 95, 95, 125, 105);  // plain groups: origin is (0,0) of the children
    // The content spans -5..25 by -5..5, so its bottom centre is (10, 5). Putting that point at
    // (100, 100) gives 85..115 by 90..100.
    g->setReferencePoint(ReferencePoint::BottomCenter);
    expectBounds(g->contentBounds(), 85, 90, 115, 100);
    g->setReferencePoint(ReferencePoint::Center);
    expectBounds(g->contentBounds(), 85, 95, 115, 105);
}

TEST_F(DisplayFixture, HiddenChildrenCountInGroupBounds) {
    auto g = display.newGroup();
    display.newRect(0, 0, 10, 10, g.get());
    auto hidden = display.newRect(50, 0, 10, 10, g.get());
    hidden->isVisible = false;
    expectBounds(g->contentBounds(), -5, -5, 55, 5);
}

TEST_F(DisplayFixture, ContainerCentresItsChildren) {
    auto c = display.newContainer(100, 50);
    c->x = 200;
    c->y = 100;
    auto r = display.newRect(0, 0, 10, 10, c.get());
    Point p = r->localToContent({0, 0});
    EXPECT_NEAR(p.x, 200, kEps);
    EXPECT_NEAR(p.y, 100, kEps);
    c->anchorX = 0;
    c->anchorY = 0;
    // The box now starts at (200, 100) and children still count from its middle: 200 + 50 and 100
    // + 25.
    p = r->localToContent({0, 0});
    EXPECT_NEAR(p.x, 250, kEps);
    EXPECT_NEAR(p.y, 125, kEps);
    expectBounds(c->contentBounds(), 200, 100, 300, 150);
}

TEST_F(DisplayFixture, InsertOrderToFrontAndReparent) {
    auto a = display.newGroup();
    auto b = display.newGroup();
    auto r1 = display.newRect(0, 0, 1, 1, a.get());
    auto r2 = display.newRect(0, 0, 1, 1, a.get());
    auto r3 = display.newRect(0, 0, 1, 1, a.get());
    r1->toFront();
    EXPECT_EQ(a->child(2), r1);
    // Inserting a present child moves it instead of adding it twice; the count below shows two
    // left once r2 has gone to b.
    a->insert(0, r1);
    EXPECT_EQ(a->child(0), r1);
    b->insert(r2);
    EXPECT_EQ(a->numChildren(), 2u);
    EXPECT_EQ(r2->parent(), b.get());
    a->insert(a);  // no cycles
    b->insert(display.stagePtr());
    EXPECT_EQ(a->numChildren(), 2u);
    (void)r3;
}

TEST_F(DisplayFixture, RemoveSelfIsIdempotentAndMarksTheSubtree) {
    auto g = display.newGroup();
    auto r = display.newRect(0, 0, 1, 1, g.get());
    EXPECT_TRUE(r->isOnDisplay());
    g->removeSelf();
    g->removeSelf();
    EXPECT_TRUE(g->isRemoved());
    EXPECT_TRUE(r->isRemoved());
    EXPECT_FALSE(r->isOnDisplay());
    EXPECT_EQ(display.stage().numChildren(), 0u);
    // Only the removed group counts as pending; its child goes with it.
    EXPECT_EQ(display.stage().removedPending(), 1u);
    display.stage().insert(g);  // a removed object never comes back
    EXPECT_EQ(display.stage().numChildren(), 0u);

    std::weak_ptr<Group> weak = g;
    g.reset();
    r.reset();
    EXPECT_FALSE(weak.expired());  // kept until the end of the frame
    display.endFrame();
    EXPECT_TRUE(weak.expired());
}

TEST_F(DisplayFixture, ChildOutlivingItsGroupHasNoParent) {
    std::shared_ptr<Rect> r;
    {
        // This group is owned by the test alone, so it is destroyed at the brace while r lives on;
        // the parent link must be cleared then.
        auto g = std::make_shared<Group>();
        r = std::make_shared<Rect>(1, 1);
        g->insert(r);
    }
    EXPECT_EQ(r->parent(), nullptr);
    EXPECT_NO_FATAL_FAILURE(r->removeSelf());
}

TEST_F(DisplayFixture, SpriteSequencesPlayPauseAndLoopCount) {
    std::vector<SheetFrame> frames;
    for (int i = 0; i < 6; ++i) frames.push_back({i * 10.0, 0, 10, 20});
    auto sheet = display.newImageSheet("sheet.png", frames);
    // Starts at sheet frame 2 and runs 3 frames in 300 ms, 100 ms each, once: sheet frames 2, 3,
    // 4. The frame() value counts from 1 within the sequence.
    SpriteSequence walk{"walk", 2, 3, {}, 300, 1};
    // An explicit list replaces the start and count; loop count 0 repeats without end.
    SpriteSequence blink{"blink", 1, 1, {6, 1, 6}, 300, 0};
    auto s = display.newSprite(sheet, {walk, blink});
    EXPECT_EQ(s->sequence(), "walk");
    EXPECT_EQ(s->sheetFrameIndex(), 2);
    EXPECT_DOUBLE_EQ(s->width(), 10);
    s->play();
    display.update(100);
    EXPECT_EQ(s->frame(), 2);
    display.update(100);
    EXPECT_EQ(s->sheetFrameIndex(), 4);
    display.update(100);  // one pass done: stops on the last frame
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->frame(), 3);

    ASSERT_TRUE(s->setSequence("blink"));
    s->play();
    display.update(100);
    s->pause();
    // Time passing while paused is not saved up: play resumes on the second frame and needs a
    // further 100 ms to reach the third.
    display.update(1000);
    EXPECT_EQ(s->sheetFrameIndex(), 1);
    s->play();
    display.update(100);
    EXPECT_EQ(s->sheetFrameIndex(), 6);
    display.update(100);
    EXPECT_EQ(s->frame(), 1);  // endless: wraps
    EXPECT_FALSE(s->setSequence("missing"));
}

TEST_F(DisplayFixture, TextIsMeasured) {
    auto t = display.newText("Hello", 0, 0, FontSpec::system(), 20);
    EXPECT_GT(t->width(), 20);
    EXPECT_GT(t->height(), 15);
    double oneLine = t->height();
    t->setText("Hello there general");
    t->setWrapWidth(60);
    EXPECT_GT(t->height(), oneLine * 1.5);
    EXPECT_DOUBLE_EQ(t->width(), 60);
}

TEST(ScreenMetrics, LetterboxOfAnySize) {
    ScreenMetrics s;
    s.setPixelSize(640, 960);
    EXPECT_DOUBLE_EQ(s.pixelsPerUnit(), 2);
    EXPECT_DOUBLE_EQ(s.screenOriginX(), 0);
    s.setPixelSize(1080, 2340);  // a long phone: taller than the content
    // The smaller ratio wins: 1080 / 320 = 3.375 against 2340 / 480 = 4.875. The screen is then
    // about 693.33 units tall, so the origin lies at about -106.67.
    EXPECT_DOUBLE_EQ(s.pixelsPerUnit(), 3.375);
    EXPECT_NEAR(s.screenOriginY(), (480 - 2340 / 3.375) / 2, 1e-9);
    EXPECT_DOUBLE_EQ(s.screenOriginX(), 0);
    s.setPixelSize(1536, 2048);  // a tablet: wider
    // 2048 / 480 is about 4.267 pixels per unit, which makes the screen 360 units wide, 40 more
    // than the content, split over both sides.
    EXPECT_LT(s.screenOriginX(), 0);
    EXPECT_DOUBLE_EQ(s.screenOriginY(), 0);
    s.setReportedOrigin(-20, std::nullopt);
    EXPECT_DOUBLE_EQ(s.screenOriginX(), -20);
    EXPECT_NEAR(s.toContentX(s.toPixelX(17)), 17, 1e-9);
}

}  // namespace
}  // namespace engine
