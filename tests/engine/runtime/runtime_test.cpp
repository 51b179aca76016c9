/*
 * Drives a whole Runtime on a virtual clock and checks the order of work inside a frame, stepping
 * by time, key and system event delivery, object lifetime and error reporting. Each test registers
 * callbacks or queues work on the fixture's rt, runs it with frame() or advance(), then compares
 * what the callbacks recorded. A frame is a step of 1000/60 ms, so delays are chosen against that
 * length.
 */
#include "engine/runtime.h"

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/signal.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "tests/support/runtime_fixture.h"

namespace engine {
namespace {

using wendlow::testing::RuntimeFixture;
using RuntimeTest = RuntimeFixture;

// The callbacks are registered in a different order from the expected one, so a pass cannot come
// from registration order. All of the work falls due within a single frame() call.
TEST_F(RuntimeTest, FrameRunsItsStepsInOrder) {
    std::vector<std::string> order;
    auto target = rt->display().newRect(0, 0, 50, 50);
    rt->touch().addListener(
        target,
        [&](TouchEvent&) {
            order.push_back("touch");
            return true;
        },
        kNoOwner);
    rt->keys().add(
        [&](const KeyEvent&) {
            order.push_back("key");
            return true;
        },
        engine::kNoOwner);
    rt->enterFrame().add(
        [&](const FrameEvent&) {
            order.push_back("enterFrame");
            return false;
        },
        engine::kNoOwner);
    rt->addFrameHook(Runtime::Stage::Completions, [&](double) { order.push_back("completions"); });
    rt->addFrameHook(Runtime::Stage::Physics, [&](double) { order.push_back("physics"); });
    rt->timers().performWithDelay(
        0, [&](const TimerEvent&) { order.push_back("timer"); }, kNoOwner);
    TweenOptions opts{.scope = engine::kNoOwner};
    // With zero time the tween completes in the first frame it runs, so onComplete lands in the
    // same frame as the rest.
    opts.time = 0;
    opts.onComplete = [&](const ObjectPtr&) { order.push_back("tween"); };
    rt->tweens().to(target, TweenTargets{.x = 5}, opts);
    rt->queueKey("back");
    // The rectangle is centred on (0, 0), so this touch hits it. Queued input waits for frame().
    rt->touch().queue(TouchPhase::Began, 0, 0);

    rt->frame();
    EXPECT_EQ(order, (std::vector<std::string>{"key", "touch", "completions", "timer", "tween", "physics",
                                               "enterFrame"}));
}

TEST_F(RuntimeTest, AdvanceRunsWholeFramesOnTheVirtualClock) {
    ASSERT_NE(rt->virtualClock(), nullptr);
    // 100 ms is exactly 6 frames of 16.67 ms. The advance(1) further down still runs one whole
    // frame, as a part of a frame is rounded up.
    rt->advance(100);
    EXPECT_EQ(rt->frameCount(), 6);
    EXPECT_NEAR(rt->nowMs(), 100, 1e-6);
    rt->advance(1);
    EXPECT_EQ(rt->frameCount(), 7);
    double wall = rt->clock().wallSeconds();
    // Wall time moves apart from frame time: a jump of 7 * 86400 = 604800 seconds runs no frame.
    rt->virtualClock()->advanceWallSeconds(7 * 86400);
    EXPECT_NEAR(rt->clock().wallSeconds() - wall, 7 * 86400, 1e-6);
    EXPECT_EQ(rt->frameCount(), 7);
}

TEST_F(RuntimeTest, KeysGoNewestFirstAndSystemEventsCarryTheirType) {
    std::vector<std::string> seen;
    rt->keys().add(
        [&](const KeyEvent& e) {
            seen.push_back("old " + std::string(e.keyName) + " " + std::string(e.phase));
            return true;
        },
        engine::kNoOwner);
    rt->keys().add(
        [&](const KeyEvent&) {
            seen.push_back("new");
            return false;
        },
        engine::kNoOwner);
    rt->systemEvents().add(
        [&](const SystemEvent& e) {
            seen.push_back(std::string(e.type));
            return false;
        },
        engine::kNoOwner);
    // dispatchKey calls the listeners at once. The newest returns false, which passes the key on;
    // the older returns true, and that becomes the result. The system event is only queued and
    // needs the frame.
    EXPECT_TRUE(rt->dispatchKey("back", "up"));
    rt->queueSystemEvent("applicationSuspend");
    rt->frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"new", "old back up", "applicationSuspend"}));
}

TEST_F(RuntimeTest, ObjectRemovedInAnyCallbackLivesToTheEndOfTheFrame) {
    auto rect = rt->display().newRect(10, 10, 20, 20);
    std::weak_ptr<DisplayObject> weak = rect;
    rt->timers().performWithDelay(
        10,
        [r = std::weak_ptr<DisplayObject>(rect)](const TimerEvent&) {
            if (auto obj = r.lock()) obj->removeSelf();
        },
        kNoOwner);
    TweenOptions opts{.scope = engine::kNoOwner};
    opts.time = 1000;
    rt->tweens().to(rect, TweenTargets{.alpha = 0}, opts);
    // The timer captured a weak pointer, so after this reset the test holds no owning reference
    // and cannot itself keep the object alive.
    rect.reset();
    // The 10 ms timer is due in the first frame. The tween has most of its 1000 ms left, so its
    // count reaches zero because its target was removed.
    rt->advance(17);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(rt->tweens().activeCount(), 0u);
}

TEST_F(RuntimeTest, ThrowingCallbacksAreReportedOnce) {
    std::vector<std::string> reported;
    rt->guard().setListener([&](const UnhandledError& e) {
        reported.push_back(e.where + ": " + e.message);
        return true;
    });
    rt->timers().performWithDelay(
        0, [](const TimerEvent&) { throw std::runtime_error("t"); }, kNoOwner);
    rt->enterFrame().add([](const FrameEvent&) -> bool { throw std::runtime_error("f"); }, engine::kNoOwner);
    rt->frame();
    // One report per throw: the timer's exception does not keep the enterFrame listener from
    // running in the same frame.
    EXPECT_EQ(reported.size(), 2u);
}

}  // namespace
}  // namespace engine
