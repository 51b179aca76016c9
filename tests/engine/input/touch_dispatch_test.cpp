#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "tests/engine/input/touch_scene.h"

namespace engine {
namespace {

using Calls = std::vector<std::string>;

struct TouchFixture : testing::TouchScene {
    Calls calls;

    // Two 40 x 40 squares side by side: x 0..40 and 60..100, y 0..40.
    std::shared_ptr<Rect> left = display.newRect(20, 20, 40, 40);
    std::shared_ptr<Rect> right = display.newRect(80, 20, 40, 40);

    // The empty sink keeps whatever the guard logs out of the test output.
    TouchFixture() {
        log.setSink([](std::string_view) {});
    }

    TouchListenerHandle listen(const ObjectPtr& obj, const std::string& name, bool consume = false) {
        return touch.addListener(
            obj,
            [this, name, consume](TouchEvent& e) {
                calls.push_back(name + ":" + touchPhaseName(e.phase));
                return consume;
            },
            kNoOwner);
    }
    void listenStage() { listen(display.stagePtr(), "stage"); }
};

// The hit list at (20, 20) is top, child, g, left, stage. The group consumes, so left and the
// stage stay silent.
TEST_F(TouchFixture, PropagatesDownUntilAListenerConsumes) {
    auto g = display.newGroup();
    auto child = display.newRect(20, 20, 10, 10, g.get());
    auto top = display.newRect(20, 20, 10, 10);
    listenStage();
    listen(left, "left");
    listen(g, "group", true);
    listen(child, "child");
    listen(top, "top");

    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 20, 20));
    EXPECT_EQ(calls, (Calls{"top:began", "child:began", "group:began"}));

    // Several listeners on one object run in order and stop at the first that consumes.
    calls.clear();
    // The first listener on top returns false, so top2 runs; top2 consumes, which silences top3 as
    // well as the child and the group.
    listen(top, "top2", true);
    listen(top, "top3", true);
    EXPECT_TRUE(touch.dispatch(TouchPhase::Moved, 20, 20));
    EXPECT_EQ(calls, (Calls{"top:moved", "top2:moved"}));

    // Nothing consumes on the bare stage; the stage sees it as the global listener.
    calls.clear();
    // False although a listener ran: the result tells whether one consumed the event, not whether
    // one was called.
    EXPECT_FALSE(touch.dispatch(TouchPhase::Ended, 300, 300));
    EXPECT_EQ(calls, (Calls{"stage:ended"}));
}

TEST_F(TouchFixture, EveryPhaseGoesToWhatIsUnderTheFinger) {
    listenStage();
    listen(left, "left", true);
    TouchEvent last;
    touch.addListener(
        right,
        [&](TouchEvent& e) {
            calls.push_back(std::string("right:") + touchPhaseName(e.phase));
            last = e;
            return true;
        },
        kNoOwner);

    touch.dispatch(TouchPhase::Began, 10, 10, 3);
    EXPECT_EQ(touch.activeTouches(), 1u);
    clock.beginFrame();
    touch.dispatch(TouchPhase::Moved, 70, 15, 3);  // slides onto the right square
    clock.beginFrame();
    touch.dispatch(TouchPhase::Ended, 75, 12, 3);
    EXPECT_EQ(calls, (Calls{"left:began", "right:moved", "right:ended"}));
    EXPECT_EQ(last.x, 75);
    EXPECT_EQ(last.y, 12);
    EXPECT_EQ(last.xStart, 10);
    EXPECT_EQ(last.yStart, 10);
    EXPECT_EQ(last.id, 3);
    EXPECT_DOUBLE_EQ(last.time, 2 * kFrameMs);
    EXPECT_EQ(last.target, right);
    EXPECT_EQ(touch.activeTouches(), 0u);

    // Lifted over nothing: only the stage hears the end.
    calls.clear();
    touch.dispatch(TouchPhase::Began, 10, 10);
    touch.dispatch(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(calls, (Calls{"left:began", "stage:ended"}));
}

TEST_F(TouchFixture, FocusSendsEveryEventOfItsTouchToTheOwnerOnly) {
    listenStage();
    listen(right, "right", true);
    touch.addListener(
        left,
        [&](TouchEvent& e) {
            calls.push_back(std::string("left:") + touchPhaseName(e.phase));
            if (e.phase == TouchPhase::Began) touch.setFocus(left, e.id);
            return false;  // the focus holds whatever the owner returns
        },
        kNoOwner);

    touch.dispatch(TouchPhase::Began, 10, 10, 1);
    EXPECT_EQ(touch.focusOf(1), left);
    touch.dispatch(TouchPhase::Moved, 80, 20, 1);
    touch.dispatch(TouchPhase::Began, 80, 20, 2);  // another finger is not captured
    touch.dispatch(TouchPhase::Ended, 80, 20, 2);
    touch.dispatch(TouchPhase::Moved, 300, 300, 1);
    touch.dispatch(TouchPhase::Ended, 80, 20, 1);
    EXPECT_EQ(calls, (Calls{"left:began", "stage:began", "left:moved", "right:began", "right:ended",
                            "left:moved", "left:ended"}));
    // The end cleared the focus: the next touch is hit tested again.
    EXPECT_EQ(touch.focusOf(1), nullptr);
    calls.clear();
    touch.dispatch(TouchPhase::Began, 80, 20, 1);
    EXPECT_EQ(calls, (Calls{"right:began"}));
}

TEST_F(TouchFixture, ReleasingTheFocusMidGestureReturnsToHitTesting) {
    listen(right, "right", true);
    touch.addListener(
        left,
        [&](TouchEvent& e) {
            calls.push_back(std::string("left:") + touchPhaseName(e.phase));
            if (e.phase == TouchPhase::Began) touch.setFocus(left, e.id);
            if (e.phase == TouchPhase::Moved) touch.setFocus(nullptr, e.id);
            return true;
        },
        kNoOwner);
    touch.dispatch(TouchPhase::Began, 10, 10);
    touch.dispatch(TouchPhase::Moved, 80, 10);  // still the owner's: it lets go during this move
    touch.dispatch(TouchPhase::Moved, 85, 10);
    touch.dispatch(TouchPhase::Cancelled, 85, 10);
    EXPECT_EQ(calls, (Calls{"left:began", "left:moved", "right:moved", "right:cancelled"}));
    EXPECT_EQ(touch.activeTouches(), 0u);
}

TEST_F(TouchFixture, FocusIsDroppedWhenTheOwnerIsRemovedOrFreed) {
    listen(right, "right", true);
    // The focus may be set before the touch with that id has begun. Left has no listener here, so
    // the began leaves no entry.
    touch.setFocus(left, 1);
    touch.dispatch(TouchPhase::Began, 10, 10);
    left->removeSelf();
    EXPECT_EQ(touch.focusOf(1), nullptr);
    touch.dispatch(TouchPhase::Moved, 80, 10);
    EXPECT_EQ(calls, (Calls{"right:moved"}));

    calls.clear();
    // A focused object needs no place in the tree: events reach it without a hit.
    auto loose = std::make_shared<Rect>(10, 10);  // never on the stage
    listen(loose, "loose", true);
    touch.setFocus(loose, 1);
    touch.dispatch(TouchPhase::Moved, 81, 10);
    // This drops the last strong reference, so the check below also proves that the focus does not
    // keep its owner alive.
    loose.reset();
    EXPECT_EQ(touch.focusOf(1), nullptr);
    touch.dispatch(TouchPhase::Moved, 82, 10);
    EXPECT_EQ(calls, (Calls{"loose:moved", "right:moved"}));

    // A removed object cannot take the focus.
    touch.setFocus(left, 1);
    EXPECT_EQ(touch.focusOf(1), nullptr);
}

// A press on an item hands the running touch to a new object, which takes the focus and gets the rest.
TEST_F(TouchFixture, ReDispatchHandsTheTouchToAnotherObject) {
    listenStage();
    std::shared_ptr<Rect> copy;
    std::vector<TouchEvent> copyEvents;
    touch.addListener(
        left,
        [&](TouchEvent& e) {
            if (e.phase != TouchPhase::Moved) return true;
            calls.push_back("left:moved");
            touch.releaseFocus(e.id);
            copy = display.newRect(e.x, e.y, 10, 10);
            touch.addListener(
                copy,
                [&](TouchEvent& ce) {
                    copyEvents.push_back(ce);
                    if (ce.phase == TouchPhase::Began) touch.setFocus(copy, ce.id);
                    return false;  // not propagated even though nothing consumed it
                },
                kNoOwner);
            touch.dispatchTo(copy, e);
            return true;
        },
        kNoOwner);

    clock.beginFrame();
    touch.dispatch(TouchPhase::Began, 10, 10, 4);
    touch.dispatch(TouchPhase::Moved, 15, 30, 4);
    touch.dispatch(TouchPhase::Moved, 200, 200, 4);
    touch.dispatch(TouchPhase::Ended, 210, 200, 4);

    ASSERT_EQ(copyEvents.size(), 3u);
    EXPECT_EQ(copyEvents[0].phase, TouchPhase::Began);
    EXPECT_EQ(copyEvents[0].id, 0);
    EXPECT_EQ(copyEvents[0].x, 15);
    EXPECT_EQ(copyEvents[0].y, 30);
    EXPECT_EQ(copyEvents[0].xStart, 10);
    EXPECT_DOUBLE_EQ(copyEvents[0].time, kFrameMs);
    EXPECT_EQ(copyEvents[0].target, copy);
    EXPECT_EQ(copyEvents[1].phase, TouchPhase::Moved);
    EXPECT_EQ(copyEvents[1].id, 4);
    EXPECT_EQ(copyEvents[2].phase, TouchPhase::Ended);
    EXPECT_EQ(calls, (Calls{"left:moved"}));  // the stage under the copy heard nothing
    EXPECT_EQ(touch.focusOf(4), nullptr);

    // Outside any dispatch the re-dispatched began still reaches only its target.
    EXPECT_FALSE(touch.dispatchTo(copy, TouchEvent{}));
    EXPECT_EQ(copyEvents.size(), 4u);
    EXPECT_FALSE(touch.dispatchTo(nullptr, TouchEvent{}));
}

TEST_F(TouchFixture, ObjectsRemovedInsideListenersAreSkippedSafely) {
    auto g = display.newGroup();
    auto inner = display.newRect(20, 20, 10, 10, g.get());
    listenStage();
    listen(g, "group");
    listen(left, "left");
    touch.addListener(
        inner,
        [&](TouchEvent&) {
            calls.push_back("inner");
            inner->removeSelf();  // itself, and an object further down the hit list
            left->removeSelf();
            return false;
        },
        kNoOwner);
    listen(inner, "inner2");  // the removed object's later listeners do not run
    touch.dispatch(TouchPhase::Began, 20, 20);
    EXPECT_EQ(calls, (Calls{"inner", "group:began", "stage:began"}));

    // A listener that removes itself runs once.
    calls.clear();
    auto id = std::make_shared<TouchListenerHandle>();
    *id = touch.addListener(
        right,
        [&, id](TouchEvent&) {
            calls.push_back("once");
            touch.removeListener(*id);
            return true;
        },
        kNoOwner);
    touch.dispatch(TouchPhase::Began, 80, 20);
    touch.dispatch(TouchPhase::Began, 80, 20);
    EXPECT_EQ(calls, (Calls{"once", "stage:began"}));
}

TEST_F(TouchFixture, AStaleListenerHandleRemovesNothing) {
    // Removed twice, and again once its slot holds a newer listener.
    const TouchListenerHandle first = listen(left, "first", true);
    EXPECT_TRUE(touch.removeListener(first));
    EXPECT_FALSE(touch.removeListener(first));
    listen(left, "second", true);
    EXPECT_FALSE(touch.removeListener(first));
    touch.dispatch(TouchPhase::Began, 10, 10);
    EXPECT_EQ(calls, (Calls{"second:began"}));

    // The handle of a listener whose object has gone.
    auto gone = display.newRect(200, 200, 10, 10);
    const TouchListenerHandle ofGone = listen(gone, "gone");
    gone->removeSelf();
    gone.reset();
    listen(right, "right", true);
    EXPECT_FALSE(touch.removeListener(ofGone));
    EXPECT_FALSE(touch.hasListener(ofGone));
    calls.clear();
    touch.dispatch(TouchPhase::Began, 80, 10);
    EXPECT_EQ(calls, (Calls{"right:began"}));

    // Closing a scope removes its listeners only; their handles go stale.
    OwnerScope owner(scopes);
    const TouchListenerHandle owned = touch.addListener(
        left, [](TouchEvent&) { return true; }, owner);
    owner.close();
    EXPECT_FALSE(touch.hasListener(owned));
    EXPECT_FALSE(touch.removeListener(owned));
    calls.clear();
    touch.dispatch(TouchPhase::Began, 10, 10);
    EXPECT_EQ(calls, (Calls{"second:began"}));
}

TEST_F(TouchFixture, ObjectsFreedInsideTheirOwnListenerStayAliveUntilDispatchEnds) {
    std::weak_ptr<Rect> top = display.newRect(20, 20, 10, 10);
    std::weak_ptr<Rect> below = left;
    left.reset();
    listenStage();
    listen(below.lock(), "below");
    touch.addListener(
        top.lock(),
        [&, self = top.lock().get()](TouchEvent& e) {
            self->removeSelf();
            if (auto b = below.lock()) b->removeSelf();
            display.endFrame();  // drops the tree's last hold on both
            touch.setFocus(self->shared_from_this(), e.id);
            calls.push_back("top");
            return false;
        },
        kNoOwner);
    touch.dispatch(TouchPhase::Began, 20, 20);
    EXPECT_EQ(calls, (Calls{"top", "stage:began"}));
    EXPECT_TRUE(top.expired());
    EXPECT_TRUE(below.expired());
    EXPECT_EQ(touch.focusOf(1), nullptr);
}

TEST_F(TouchFixture, ListenerExceptionsAreReportedAndPropagationGoesOn) {
    listenStage();
    touch.addListener(
        left, [](TouchEvent&) -> bool { throw std::runtime_error("boom"); }, kNoOwner);
    std::string where;
    guard.setListener([&](const UnhandledError& e) {
        where = e.where;
        return true;
    });
    EXPECT_FALSE(touch.dispatch(TouchPhase::Began, 10, 10));
    EXPECT_EQ(guard.errorCount(), 1);
    EXPECT_EQ(where, "touch");
    EXPECT_EQ(calls, (Calls{"stage:began"}));
}

TEST_F(TouchFixture, QueuedTouchesWaitForTheNextDelivery) {
    touch.addListener(
        left,
        [&](TouchEvent& e) {
            calls.push_back(std::string("left:") + touchPhaseName(e.phase));
            if (e.phase == TouchPhase::Began) touch.queue(TouchPhase::Ended, 10, 10);
            return true;
        },
        kNoOwner);
    touch.queue(TouchPhase::Began, 10, 10);
    EXPECT_TRUE(calls.empty());
    touch.deliverQueued();
    EXPECT_EQ(calls, (Calls{"left:began"}));
    touch.deliverQueued();
    EXPECT_EQ(calls, (Calls{"left:began", "left:ended"}));
}

}  // namespace
}  // namespace engine
