// The activity frame's helpers on an Object of their own: the progress bar, the hint timer, the timers and
// tweens an Object owns, and the dragged-tool pattern.

#include "activities/frame/dragged_tool.h"
#include "activities/frame/hint.h"
#include "activities/frame/object_clock.h"
#include "activities/frame/progress_bar.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "tests/activities/feed_fixture.h"
#include "ui/lib_object.h"

namespace wendlow {
namespace {

class FrameParts : public testing::SceneFixture {
  protected:
    void SetUp() override {
        start();
        owner = new_object(app);
        rt->display().stage().insert(owner->view());
        owner->add_layer("interface");
        tool = rt->display().newImageRect("images/feed/glass1.png", 40, 40, owner->view().get());
        tool->name = "tool";
        tool->x = 100;
        tool->y = 200;
        owner->items["tool"] = tool;
    }
    void TearDown() override { owner->destroy(); }

    std::shared_ptr<Object> owner;
    std::shared_ptr<engine::ImageRect> tool;
};

TEST_F(FrameParts, ProgressNeverGoesAboveFull) {
    ProgressBar bar;
    const ScreenArea area = ScreenArea::of(rt->display().screen());
    bar.init(*owner, area);
    ASSERT_TRUE(bar.shown());
    EXPECT_EQ(bar.fill(), ProgressBar::kEmpty);
    // Drawn across the visible width at the bottom edge, filling from the left.
    const engine::Bounds box = owner->item("progress_bar_bg")->contentBounds();
    EXPECT_NEAR(box.xMin, area.left, 1e-9);
    EXPECT_NEAR(box.yMax, area.bottom, 1e-9);
    EXPECT_NEAR(box.yMax - box.yMin, ProgressBar::kHeight, 1e-9);
    EXPECT_NEAR(box.xMax - box.xMin, area.width, 1e-9);

    bar.increase_progress(0.7);
    bar.increase_progress(0.7);  // while the first tween runs: caught up after it
    driver.advance(100);
    EXPECT_LE(bar.fill(), 0.7);
    driver.advance(400);
    EXPECT_EQ(bar.progress(), 1);
    EXPECT_EQ(bar.fill(), 1);
    bar.increase_progress(5);
    bar.tween_to(3, 100);
    driver.advance(300);
    EXPECT_EQ(bar.progress(), 1);
    EXPECT_EQ(bar.fill(), 1);
    bar.remove();
    EXPECT_FALSE(bar.shown());
}

TEST_F(FrameParts, HintBouncesEveryPeriodEndsAtItsBaseAndATouchBringsItBackToOne) {
    HintTimer hint(*owner);
    int bounces = 0;
    hint.arm(3000, [&] {
        ++bounces;
        bounce_object(app, tool, 0.9, 0.1, 0.05);
    });
    driver.advance(2950);
    EXPECT_EQ(bounces, 0);
    driver.advance(100);
    EXPECT_EQ(bounces, 1);
    driver.advance(800);
    EXPECT_EQ(tool->xScale, 0.9);  // the bounce ends at its base
    driver.advance(2300);
    ASSERT_EQ(bounces, 2);
    driver.advance(250);  // mid-bounce
    EXPECT_NE(tool->xScale, 0.9);
    hint.stop({tool});
    EXPECT_FALSE(hint.running());
    driver.advance(60);
    EXPECT_EQ(tool->xScale, 1);
    EXPECT_EQ(tool->yScale, 1);
    driver.advance(6000);
    EXPECT_EQ(bounces, 2);
    EXPECT_EQ(tool->xScale, 1);
}

TEST_F(FrameParts, AnObjectsTimersAndTweensEndWithItAndANameTakenAgainReplaces) {
    ObjectClock clock(*owner);
    int first = 0, second = 0, tweened = 0;
    clock.after("step", 100, [&] { ++first; });
    clock.after("step", 200, [&] { ++second; });
    engine::TweenTargets to;
    to.x = 300;
    clock.tween(slot_of("tool"), tool, to, {.time = 500}, [&] { ++tweened; });
    driver.advance(250);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    EXPECT_FALSE(clock.timer_pending("step"));
    EXPECT_TRUE(clock.tween_running(slot_of("tool")));
    owner->destroy();
    driver.advance(1000);
    EXPECT_EQ(tweened, 0);
    EXPECT_LT(tool->x, 300);
    clock.after("late", 10, [&] { ++first; });  // on a destroyed Object: never
    driver.advance(100);
    EXPECT_EQ(first, 0);
}

TEST_F(FrameParts, ADraggedToolFollowsOnlyTheFingerThatHoldsItAndGlidesBackToItsFirstPlace) {
    DraggedTool drag(*owner, tool);
    int grabs = 0, releases = 0;
    drag.listen({.began = [&](const engine::TouchEvent&) { ++grabs; },
                 .ended =
                     [&](const engine::TouchEvent&) {
                         ++releases;
                         drag.glide_back();
                     }});
    driver.touch(engine::TouchPhase::Began, {110, 205}, 1);
    driver.touch(engine::TouchPhase::Moved, {150, 245}, 1);
    EXPECT_EQ(tool->x, 140);  // the offset to the finger is kept
    EXPECT_EQ(tool->y, 240);
    // A second finger coming down on the held tool neither grabs it nor, lifting, lets it go.
    driver.touch(engine::TouchPhase::Began, {141, 241}, 4);
    driver.touch(engine::TouchPhase::Moved, {180, 280}, 4);
    driver.touch(engine::TouchPhase::Ended, {180, 280}, 4);
    EXPECT_EQ(grabs, 1);
    EXPECT_EQ(tool->x, 140);
    driver.touch(engine::TouchPhase::Moved, {151, 246}, 1);
    EXPECT_EQ(tool->x, 141);
    // A second finger moving over the tool does not take it.
    driver.touch(engine::TouchPhase::Began, {20, 20}, 2);
    driver.touch(engine::TouchPhase::Moved, {140, 240}, 2);
    driver.touch(engine::TouchPhase::Moved, {60, 60}, 2);
    driver.touch(engine::TouchPhase::Ended, {60, 60}, 2);
    EXPECT_EQ(tool->x, 141);
    // Nor does a touch that began elsewhere and ends over it let it go.
    driver.touch(engine::TouchPhase::Began, {10, 10}, 3);
    driver.touch(engine::TouchPhase::Ended, {140, 240}, 3);
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(drag.held());
    driver.touch(engine::TouchPhase::Ended, {150, 245}, 1);
    EXPECT_EQ(releases, 1);
    driver.advance(250);
    EXPECT_EQ(tool->x, 100);
    EXPECT_EQ(tool->y, 200);
    // The rest place is the first one: a drag from elsewhere returns here too.
    tool->x = 50;
    driver.touch(engine::TouchPhase::Began, {50, 200}, 1);
    driver.touch(engine::TouchPhase::Ended, {50, 200}, 1);
    driver.advance(250);
    EXPECT_EQ(tool->x, 100);
}

}  // namespace
}  // namespace wendlow
