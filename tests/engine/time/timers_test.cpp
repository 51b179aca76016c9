/*
 * Drives a timer scheduler with a hand-stepped clock and checks when callbacks run, in what order,
 * and how many times. A test starts timers, which yields handles, then repeatedly advances the
 * clock and calls update, which runs whatever has become due; callbacks write to vectors or
 * counters that the test compares afterwards. Most tests share one fixture, while those that need
 * frame counts from zero or a different clock build their own scheduler. The later tests change
 * the scheduler from inside its own callbacks, or through owner scopes, handles to ended timers,
 * exceptions and captures that act when destroyed.
 */
#include "engine/time/timers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {
namespace {

// Member order matters: guard is built from log, and timers from clock, guard and scopes, so each
// must be declared before its user. Destruction runs in reverse, so timers goes before the objects
// it was given.
struct TimersFixture : ::testing::Test {
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Scopes scopes;
    Timers timers{clock, guard, scopes};
    std::vector<std::string> fired;
    int frames = 0;

    void SetUp() override {
        log.setSink(nullptr);
        log.startCapture();
    }
    // The clock has to advance before update, or the timers would be checked against the previous
    // frame's time. Starting from zero, n frames bring the clock to about n * 16.67 ms.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            ++frames;
            timers.update();
        }
    }
    // The name is held by value because the callback runs long after this call returns. The firing
    // count is appended, so the first call of "a" logs "a1" and its second "a2".
    Timers::Callback record(std::string name) {
        return [this, name](const TimerEvent& e) { fired.push_back(name + std::to_string(e.count)); };
    }
};

TEST_F(TimersFixture, FiresOnFirstFrameAtOrPastItsDeadline) {
    struct Case {
        double delay;
        int frame;  // 1-based frame (16.67 ms each) on which it fires
    };
    // Long delays too: some wait longer than the timers look ahead in one go.
    for (Case c : {Case{0, 1}, Case{-5, 1}, Case{16, 1}, Case{17, 2}, Case{50, 3}, Case{100, 6},
                   Case{1000, 60}, Case{4100, 246}, Case{9000, 540}, Case{20000, 1200}}) {
        // Each case gets a new clock at zero, so loop index f is also the number of frames since
        // the timer was started.
        Log caseLog;
        Guard caseGuard{caseLog};
        VirtualClock caseClock;
        Scopes caseScopes;
        Timers t{caseClock, caseGuard, caseScopes};
        int firedOn = 0;
        double firedAt = -1;
        t.performWithDelay(
            c.delay, [&](const TimerEvent& e) { firedAt = e.time; }, kNoOwner);
        EXPECT_EQ(firedAt, -1) << "never inside the call";
        // 1300 frames leave room beyond the longest case, 1200. A timer that never fires leaves
        // firedOn at 0, which matches no case, so the test fails rather than hangs.
        for (int f = 1; f <= 1300 && firedOn == 0; ++f) {
            caseClock.beginFrame();
            t.update();
            if (firedAt >= 0) firedOn = f;
        }
        EXPECT_EQ(firedOn, c.frame) << "delay " << c.delay;
        // The event carries the time of the frame, not the deadline: a 17 ms delay reports about
        // 33.33.
        EXPECT_DOUBLE_EQ(firedAt, caseClock.nowMs());
    }
}

// All five deadlines lie before the first frame at 16.67 ms, so a single update has to sort them.
// The three 10 ms timers are interleaved with earlier ones to show that ties follow creation
// order.
TEST_F(TimersFixture, DueTimersFireEarliestDeadlineFirstThenInCreationOrder) {
    timers.performWithDelay(10, record("b"), kNoOwner);
    timers.performWithDelay(5, record("a"), kNoOwner);
    timers.performWithDelay(10, record("c"), kNoOwner);
    timers.performWithDelay(0, record("z"), kNoOwner);
    timers.performWithDelay(10, record("d"), kNoOwner);
    frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"z1", "a1", "b1", "c1", "d1"}));
}

TEST_F(TimersFixture, ManyDueInOneFrameFireInDeadlineThenCreationOrder) {
    // Delays of 101 to 114 ms, all due on the 7th frame; r is a random number below 2^24.
    struct Case {
        const char* name;
        int timers;
        double (*delay)(int i, uint32_t r);
    };
    // The first case has mostly distinct deadlines from 101 to just under 114. The second has only
    // 64 possible values for 2000 timers, so ties are plentiful. In the third, even indexes share
    // 105 while odd ones come slightly earlier the later they were created, giving 199, 197, down
    // to 1, then 0, 2, 4 and so on.
    const Case cases[] = {
        {"spread finely", 3000, [](int, uint32_t r) { return 101 + (r % 130000) / 10000.0; }},
        {"a few values", 2000, [](int, uint32_t r) { return 101 + (r % 64) / 5.0; }},
        {"a crowd at one deadline, later ones a hair earlier", 200,
         [](int i, uint32_t) { return i % 2 ? 105 - 1e-4 * i : 105.0; }},
    };
    for (const Case& c : cases) {
        Log caseLog;
        Guard caseGuard{caseLog};
        VirtualClock caseClock;
        Scopes caseScopes;
        Timers t{caseClock, caseGuard, caseScopes};
        std::vector<std::pair<double, int>> expected;
        std::vector<int> order;
        uint32_t seed = 7;
        for (int i = 0; i < c.timers; ++i) {
            // A fixed seed and unsigned arithmetic, which wraps by definition, give the same
            // delays on every run. The shift drops the low 8 bits and leaves a 24-bit value.
            seed = seed * 1664525u + 1013904223u;
            const double delay = c.delay(i, seed >> 8);
            t.performWithDelay(
                delay, [&order, i](const TimerEvent&) { order.push_back(i); }, kNoOwner);
            expected.emplace_back(delay, i);
        }
        // Pairs compare by delay first and by index second, which is exactly deadline order with
        // creation order breaking ties.
        std::sort(expected.begin(), expected.end());
        std::vector<int> expectedOrder;
        for (const auto& e : expected) expectedOrder.push_back(e.second);
        // Six frames reach 100 ms, short of the smallest delay of 101. The seventh reaches about
        // 116.67, past the largest, so everything must fire in that one update.
        for (int f = 0; f < 6; ++f) {
            caseClock.beginFrame();
            t.update();
        }
        EXPECT_TRUE(order.empty()) << c.name;
        caseClock.beginFrame();
        t.update();
        EXPECT_EQ(order, expectedOrder) << c.name;
    }
}

TEST_F(TimersFixture, TimersDueEveryFrameFireInCreationOrder) {
    // Delays of 8 ms down to 1 ms: the first frame fires them by deadline, the newest first; after that
    // all are due at the same moment every frame, and creation order decides.
    std::vector<int> order;
    constexpr int kTimers = 64;
    // An iteration count of 0 repeats without end. Even the slowest timer is behind after the
    // first frame, since 8 + 8 = 16 is less than 16.67, so all of them become due from the same
    // moment and their different delays stop mattering.
    for (int i = 0; i < kTimers; ++i)
        timers.performWithDelay(
            8 - 7.0 * i / kTimers, [&order, i](const TimerEvent&) { order.push_back(i); }, 0, kNoOwner);
    std::vector<int> newestFirst, creation;
    for (int i = 0; i < kTimers; ++i) {
        newestFirst.push_back(kTimers - 1 - i);
        creation.push_back(i);
    }
    frame();
    EXPECT_EQ(order, newestFirst);
    for (int f = 0; f < 3; ++f) {
        order.clear();
        frame();
        EXPECT_EQ(order, creation) << "frame " << f + 2;
    }
}

TEST_F(TimersFixture, ACallbackOutlivesEndingItsOwnTimerAndStartingMany) {
    // The callback ends itself, then starts enough timers to grow every table, then reads its captures.
    std::vector<std::string> seen;
    const std::string label(64, 'x');  // kept on the heap by the callback
    // Captured by reference, because the handle's value exists only once performWithDelay has
    // returned. That works since callbacks never run inside that call.
    TimerHandle self;
    self = timers.performWithDelay(
        10,
        [&, label](const TimerEvent&) {
            // Cancelling drops the timer while its callback is still running, and the 2000 new
            // timers may move or reuse storage. The label read afterwards is intact only if the
            // running callback is kept alive separately.
            timers.cancel(self);
            for (int i = 0; i < 2000; ++i) timers.performWithDelay(10, record("new"), kNoOwner);
            seen.push_back(label);
        },
        0, kNoOwner);
    // Its last call too: the timer has ended before it.
    timers.performWithDelay(
        10,
        [&, label](const TimerEvent&) {
            for (int i = 0; i < 2000; ++i)
                timers.performWithDelay(
                    10, [](const TimerEvent&) {}, kNoOwner);
            seen.push_back(label);
        },
        kNoOwner);
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{label, label}));
    EXPECT_FALSE(timers.isPending(self));
    // The new timers were started at 16.67 ms and are due at 26.67, so they fire here. Only the
    // first callback's 2000 write to fired; the other 2000 do nothing.
    frame();
    EXPECT_EQ(fired.size(), 2000u);
    EXPECT_EQ(timers.activeCount(), 0u);
}

// A clock that jumps, as the real clock does after the machine slept.
class JumpingClock final : public Clock {
  public:
    double nowMs() const override { return now; }
    // Does not move time: the test sets now directly and calls update without beginning a frame.
    double beginFrame() override { return 0; }
    double wallSeconds() const override { return now / 1000; }
    double now = 0;
};

TEST(TimersJump, AJumpFiresEverythingDueOnceInDeadlineOrder) {
    Log log;
    log.setSink(nullptr);
    Guard guard{log};
    JumpingClock clock;
    Scopes scopes;
    Timers timers{clock, guard, scopes};
    std::vector<std::string> fired;
    auto record = [&](std::string name) {
        return [&fired, name](const TimerEvent& e) { fired.push_back(name + std::to_string(e.count)); };
    };
    // Created out of deadline order, with "e" and "f" sharing one, so the expected sequence can't
    // come from creation order alone.
    timers.performWithDelay(30000, record("e"), kNoOwner);
    timers.performWithDelay(5000, record("c"), kNoOwner);
    timers.performWithDelay(100, record("a"), kNoOwner);
    timers.performWithDelay(30000, record("f"), kNoOwner);
    timers.performWithDelay(2000, record("b"), Timers::kForever, kNoOwner);
    timers.performWithDelay(61000, record("late"), kNoOwner);
    // At 50 nothing is due. At 60000 five timers fire, "b" only once although its 2000 ms period
    // has passed 30 times. At 60001 the late "b" catches up with a second call and is next due at
    // 62000. At 61000 "late" fires exactly on its deadline.
    for (double to : {50.0, 60000.0, 60001.0, 61000.0}) {
        clock.now = to;
        timers.update();
        fired.push_back("|");
    }
    // The repeating timer fires once per update: behind after the jump, it is due again on the next one,
    // then keeps its period from there.
    EXPECT_EQ(fired,
              (std::vector<std::string>{"|", "a1", "b1", "c1", "e1", "f1", "|", "b2", "|", "late1", "|"}));
}

// A zero delay is already due when the inner timers are created. Running them in the same update
// would let a callback that restarts itself keep update from ever returning. The negative delay
// behaves like zero, so the two fire in creation order.
TEST_F(TimersFixture, TimerMadeInsideACallbackWaitsForTheNextFrame) {
    timers.performWithDelay(
        0,
        [&](const TimerEvent&) {
            fired.push_back("outer");
            timers.performWithDelay(0, record("inner"), kNoOwner);
            timers.performWithDelay(-1, record("negative"), kNoOwner);
        },
        kNoOwner);
    frame();
    EXPECT_EQ(fired, std::vector<std::string>{"outer"});
    frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner1", "negative1"}));
}

TEST_F(TimersFixture, IterationsCountAndKeepTheirCadence) {
    std::vector<double> times;
    std::vector<int> counts;
    TimerHandle h = timers.performWithDelay(
        25,
        [&](const TimerEvent& e) {
            times.push_back(e.time);
            counts.push_back(e.count);
            EXPECT_EQ(e.source, h);
        },
        4, kNoOwner);
    frame(10);
    // Deadlines 25, 50, 75, 100 (each the previous + 25, not the firing time + 25).
    ASSERT_EQ(times.size(), 4u);
    EXPECT_NEAR(times[0], 2 * kFrameMs, 1e-9);
    EXPECT_NEAR(times[1], 3 * kFrameMs, 1e-9);
    EXPECT_NEAR(times[2], 5 * kFrameMs, 1e-9);
    EXPECT_NEAR(times[3], 6 * kFrameMs, 1e-9);
    EXPECT_EQ(counts, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_FALSE(timers.isPending(h));
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimersFixture, RepeatingFasterThanTheFrameFiresOncePerFrame) {
    // Both 0 and -1 mean no limit. The second pass starts at a later clock time, yet its count
    // begins again from 1 because counts belong to the timer.
    for (int iterations : {0, -1}) {
        int count = 0;
        TimerHandle h = timers.performWithDelay(
            1, [&](const TimerEvent& e) { count = e.count; }, iterations, kNoOwner);
        frame(30);
        EXPECT_EQ(count, 30);
        EXPECT_TRUE(timers.isPending(h));
        EXPECT_TRUE(timers.cancel(h));
        frame(3);
        EXPECT_EQ(count, 30);
    }
}

TEST_F(TimersFixture, CancelFromInsideCallbacks) {
    TimerHandle self, other;
    bool cancelledSelf = false;
    self = timers.performWithDelay(
        10,
        [&](const TimerEvent& e) {
            fired.push_back("self" + std::to_string(e.count));
            if (e.count == 3) {
                cancelledSelf = timers.cancel(self);
                timers.cancel(other);  // due in this same frame, later in order
            }
        },
        0, kNoOwner);
    frame(2);
    // Started at 33.33 ms and so due at 43.33. The repeating timer is behind and due from 33.33,
    // so on the frame at 50 it runs first, makes its third call and cancels this one before its
    // turn.
    other = timers.performWithDelay(10, record("other"), kNoOwner);
    frame(5);
    EXPECT_TRUE(cancelledSelf);
    EXPECT_EQ(fired, (std::vector<std::string>{"self1", "self2", "self3"}));
    EXPECT_FALSE(timers.isPending(self));
    EXPECT_FALSE(timers.isPending(other));

    // In its last call a timer has already ended; cancelling it then is harmless.
    bool pendingInLast = true, cancelInLast = true;
    TimerHandle last = timers.performWithDelay(
        0,
        [&](const TimerEvent&) {
            pendingInLast = timers.isPending(last);
            cancelInLast = timers.cancel(last);
        },
        kNoOwner);
    frame();
    EXPECT_FALSE(pendingInLast);
    EXPECT_FALSE(cancelInLast);
}

TEST_F(TimersFixture, PauseKeepsTheTimeLeftAndResumeRestartsFromNow) {
    double firedAt = -1;
    TimerHandle h = timers.performWithDelay(
        100, [&](const TimerEvent& e) { firedAt = e.time; }, kNoOwner);
    frame(3);  // 50 ms: 50 left
    EXPECT_TRUE(timers.pause(h));
    EXPECT_FALSE(timers.pause(h));
    EXPECT_TRUE(timers.isPaused(h));
    EXPECT_TRUE(timers.isPending(h));
    frame(30);
    EXPECT_EQ(firedAt, -1);
    // Resuming sets the deadline to this time plus the 50 ms that were left. Two frames cover only
    // 33.33 ms of it, and the third reaches it; the 30 paused frames don't count.
    double resumedAt = clock.nowMs();
    EXPECT_TRUE(timers.resume(h));
    EXPECT_FALSE(timers.resume(h));
    frame(2);
    EXPECT_EQ(firedAt, -1);
    frame(1);
    EXPECT_NEAR(firedAt, resumedAt + 50, 1e-6);

    // A repeating timer paused inside its own callback keeps the time to its next firing.
    int count = 0;
    TimerHandle r = timers.performWithDelay(
        50,
        [&](const TimerEvent& e) {
            count = e.count;
            // The next deadline is already set when the callback runs, so pausing here saves the
            // full 50 ms. After the resume, three more frames are needed for the second call.
            if (e.count == 1) timers.pause(r);
        },
        0, kNoOwner);
    frame(3);
    EXPECT_EQ(count, 1);
    frame(10);
    EXPECT_EQ(count, 1);
    timers.resume(r);
    frame(3);
    EXPECT_EQ(count, 2);
}

// The clock doesn't move between pause and resume, so both deadlines are 50. The order shows that
// resuming doesn't count as a new creation.
TEST_F(TimersFixture, AResumedTimerKeepsItsCreationOrderAmongEqualDeadlines) {
    TimerHandle first = timers.performWithDelay(50, record("first"), kNoOwner);
    timers.pause(first);
    timers.performWithDelay(50, record("second"), kNoOwner);
    timers.resume(first);  // due at 50 again, as the second
    frame(4);
    EXPECT_EQ(fired, (std::vector<std::string>{"first1", "second1"}));
}

TEST_F(TimersFixture, ResumeInsideACallbackWaitsForTheNextFrame) {
    TimerHandle paused = timers.performWithDelay(0, record("paused"), kNoOwner);
    timers.pause(paused);
    // The paused timer has no time left, yet this frame must pass without firing it. Once resumed
    // in the next frame's callback it is due at once, but still waits for the following update.
    frame();
    timers.performWithDelay(
        0, [&](const TimerEvent&) { timers.resume(paused); }, kNoOwner);
    frame();
    EXPECT_TRUE(fired.empty());
    frame();
    EXPECT_EQ(fired, std::vector<std::string>{"paused1"});
}

TEST_F(TimersFixture, ClosedScopeSkipsTheCallbackAndEndsTheTimer) {
    OwnerScope owner(scopes);
    int count = 0;
    TimerHandle h = timers.performWithDelay(
        10, [&](const TimerEvent&) { ++count; }, 0, owner);
    frame(3);
    EXPECT_EQ(count, 3);
    owner.close();
    EXPECT_FALSE(timers.isPending(h));
    frame();
    EXPECT_EQ(count, 3);

    // A scope closed at creation starts nothing; no scope at all never closes.
    EXPECT_FALSE(timers.performWithDelay(
        0, [&](const TimerEvent&) { ++count; }, 1, owner));
    timers.performWithDelay(
        0, [&](const TimerEvent&) { ++count; }, 1, kNoOwner);
    frame();
    EXPECT_EQ(count, 4);
}

TEST_F(TimersFixture, ScopeClosedInsideItsOwnCallback) {
    // Held by pointer so that the callback can destroy the scope while its own timer is running.
    auto owner = std::make_unique<OwnerScope>(scopes);
    // Captured by value in the callback, so the callback's copy shares ownership of the three
    // sevens, and reading one after the scope is gone shows whether the captures are still alive.
    auto state = std::make_shared<std::vector<int>>(3, 7);
    int calls = 0;
    timers.performWithDelay(
        10,
        [&, state](const TimerEvent&) {
            ++calls;
            owner.reset();              // closes the scope, dropping this very timer
            EXPECT_EQ((*state)[2], 7);  // the running callback keeps its captures until it returns
        },
        0, *owner);
    frame(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimersFixture, StaleHandlesNameNothing) {
    TimerHandle old = timers.performWithDelay(0, record("old"), kNoOwner);
    frame();
    TimerHandle fresh = timers.performWithDelay(10, record("fresh"), kNoOwner);
    // With the same index in both handles, the index alone can't tell them apart. The calls below
    // must all refuse the old handle, and "fresh" firing afterwards shows that they left the
    // slot's new timer alone.
    EXPECT_EQ(old.index, fresh.index);  // slot reused
    EXPECT_FALSE(timers.cancel(old));
    EXPECT_FALSE(timers.pause(old));
    EXPECT_FALSE(timers.resume(old));
    EXPECT_FALSE(timers.isPending(old));
    EXPECT_FALSE(timers.cancel(TimerHandle{}));
    frame();
    EXPECT_EQ(fired, (std::vector<std::string>{"old1", "fresh1"}));
}

// A throwing call still uses up one iteration: three calls give three reports, and the two extra
// frames bring no more.
TEST_F(TimersFixture, ThrowingCallbackIsReportedAndTheTimerGoesOn) {
    std::vector<UnhandledError> errors;
    guard.setListener([&](const UnhandledError& e) {
        errors.push_back(e);
        return true;
    });
    int count = 0;
    timers.performWithDelay(
        10,
        [&](const TimerEvent& e) {
            count = e.count;
            throw std::runtime_error("boom");
        },
        3, kNoOwner);
    frame(5);
    EXPECT_EQ(count, 3);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0].where, "timer");
}

TEST_F(TimersFixture, CancelAllFromACallbackStopsTheRest) {
    timers.performWithDelay(
        0, [&](const TimerEvent&) { timers.cancelAll(); }, kNoOwner);
    timers.performWithDelay(0, record("later"), kNoOwner);
    timers.performWithDelay(500, record("much later"), 0, kNoOwner);
    // "later" is due in the same update as the cancelling callback and must still be skipped. The
    // repeating timer would first fire on frame 30, so 40 frames are enough to expose it if it
    // survived.
    frame(40);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimersFixture, TimersStartedByDroppedCapturesSurvive) {
    // A capture whose destructor starts a timer, as game objects owned by a callback may.
    struct StartsOnDrop {
        StartsOnDrop(Timers& timers, Timers::Callback then) : timers(timers), then(std::move(then)) {}
        Timers& timers;
        Timers::Callback then;
        // Runs while the scheduler is in the middle of removing the old timer, so performWithDelay
        // is entered again from inside cancel, cancelAll or the closing of a scope.
        ~StartsOnDrop() { timers.performWithDelay(0, then, kNoOwner); }
    };
    auto capturing = [&](const std::string& name) {
        // Shared ownership makes the destructor run once, when the last copy of the callback goes,
        // however often the callback itself is copied.
        auto drop = std::make_shared<StartsOnDrop>(timers, record(name));
        return [drop](const TimerEvent&) {};
    };
    for (int i = 0; i < 100; ++i) timers.performWithDelay(1000, capturing("after cancelAll"), kNoOwner);
    timers.cancelAll();
    // The 100 originals are gone and each has started a replacement as it was dropped. cancelAll
    // must not sweep those away too.
    EXPECT_EQ(timers.activeCount(), 100u);
    const TimerHandle cancelled = timers.performWithDelay(1000, capturing("after cancel"), kNoOwner);
    timers.cancel(cancelled);
    OwnerScope owner(scopes);
    timers.performWithDelay(1000, capturing("after scope"), 1, owner);
    owner.close();
    frame();
    // 100 from cancelAll, one from cancel and one from the closed scope make 102. All have zero
    // delay from the same clock time, so they fire in creation order and the scope's comes last.
    EXPECT_EQ(fired.size(), 102u);
    EXPECT_EQ(fired.back(), "after scope1");
    EXPECT_EQ(timers.activeCount(), 0u);
}

TEST_F(TimersFixture, ManyCancelledTimersDoNotDisturbTheRest) {
    std::vector<TimerHandle> handles;
    for (int i = 0; i < 1000; ++i) handles.push_back(timers.performWithDelay(100 + i, record("x"), kNoOwner));
    // The one timer kept has a delay of 100 + 500 = 600 ms, so it fires on frame 36.
    for (int i = 0; i < 1000; ++i)
        if (i != 500) timers.cancel(handles[static_cast<size_t>(i)]);
    int count = 0;
    timers.performWithDelay(
        200, [&](const TimerEvent&) { ++count; }, 0, kNoOwner);
    // 60 frames make 1000 ms, so the 200 ms timer fires at 200, 400, 600, 800 and 1000, the last
    // exactly on the final frame.
    frame(60);
    EXPECT_EQ(fired, std::vector<std::string>{"x1"});
    EXPECT_EQ(count, 5);
}

}  // namespace
}  // namespace engine
