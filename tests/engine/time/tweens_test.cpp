/*
 * Drives the tween engine with a virtual clock and checks property values, callback order and
 * handle states at known times. A test makes rectangles under a plain group, starts tweens with
 * to(), moves time on with frame() and reads the results; time stands still between those calls.
 * One frame is 1/60 s, so 3 frames make 50 ms and 6 make 100 ms, and the frame counts in the tests
 * follow from that. Callbacks append to a shared list of strings, whose order shows what ran and
 * what stayed silent.
 */
#include "engine/time/tweens.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"

namespace engine {
namespace {

// Members are built from top to bottom and the lower ones take the upper ones in their
// constructors, so the order must stay: clock, guard and scopes have to exist before timers and
// tweens, and are destroyed after them.
struct TweensFixture : ::testing::Test {
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Scopes scopes;
    Timers timers{clock, guard, scopes};
    Tweens tweens{clock, guard, scopes};
    // A plain group as parent: a removed child is freed at once, unlike under the stage.
    std::shared_ptr<Group> root = std::make_shared<Group>();
    // Filled by note() and by some lambdas in the tests. gtest builds a new fixture for each test,
    // so it starts empty there.
    std::vector<std::string> calls;

    void SetUp() override {
        log.setSink(nullptr);
        log.startCapture();
    }
    // Time moves first, then timers, then tweens, so an object removed by a timer callback is
    // already gone when the tweens of that frame are updated. Updating before beginFrame() would
    // leave the values one frame behind the times the tests count on.
    void frame(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            timers.update();
            tweens.update();
        }
    }
    // The object has two owners afterwards, root and the caller. A test that wants it freed must
    // drop both, with removeSelf() and reset(). Width and height start at 10.
    std::shared_ptr<Rect> rect(double x = 0) {
        auto r = std::make_shared<Rect>(10, 10);
        r->x = x;
        root->insert(r);
        return r;
    }
    // The text is captured by copy, because the callback runs long after the parameter is gone.
    std::function<void(const ObjectPtr&)> note(std::string what) {
        return [this, what](const ObjectPtr&) { calls.push_back(what); };
    }
};

// The other optional fields stay empty, so the tween drives x alone and can run beside tweens of
// other properties on the same object.
TweenTargets xTo(double x) {
    TweenTargets t;
    t.x = x;
    return t;
}

// Twelve properties run through five easings and are compared without tolerance. A target such as
// 0.1 * 3 is not exactly representable, so computing start + (target - start) at the end could
// miss it by a rounding step; the final value has to be the target itself. A rotation of 395 must
// also stay 395 and not wrap to 35.
TEST_F(TweensFixture, EveryPropertyEndsExactlyOnItsTarget) {
    struct Case {
        Property property;
        double target;
        // A pointer to member lets one loop body fill whichever target field the case names.
        std::optional<double> TweenTargets::*field;
    };
    const Case cases[] = {
        {Property::X, 0.3, &TweenTargets::x},
        {Property::Y, -7.1, &TweenTargets::y},
        {Property::XScale, 0.1 * 3, &TweenTargets::xScale},
        {Property::YScale, -1, &TweenTargets::yScale},
        {Property::Alpha, 0.05 * 7, &TweenTargets::alpha},
        {Property::Rotation, 395, &TweenTargets::rotation},
        {Property::Width, 33.3, &TweenTargets::width},
        {Property::Height, 0.7, &TweenTargets::height},
        {Property::MaskX, 12.5, &TweenTargets::maskX},
        {Property::MaskY, -3.3, &TweenTargets::maskY},
        {Property::MaskScaleX, 0.9, &TweenTargets::maskScaleX},
        {Property::MaskScaleY, 1.7, &TweenTargets::maskScaleY},
    };
    for (const char* easing : {"linear", "outQuad", "inOutSine", "outBounce", "inBack"}) {
        for (const Case& c : cases) {
            auto r = rect();
            // The four mask properties need a mask to act on; the other cases carry it along
            // unused.
            r->mask = Mask{"mask.png", 20, 20};
            TweenTargets targets;
            targets.*c.field = c.target;
            bool completed = false;
            TweenOptions options{.scope = engine::kNoOwner};
            options.time = 237;  // not a whole number of frames
            options.easing = easing;
            // The target value must already be in place when onComplete runs. The lambda refers to
            // locals of this loop turn, so the tween has to end before the turn does.
            options.onComplete = [&](const ObjectPtr& o) {
                completed = true;
                EXPECT_EQ(o.get(), r.get());
                EXPECT_EQ(o->get(c.property), c.target);
            };
            TweenHandle h = tweens.to(r, targets, options);
            // Frame 14 stands at 233.3 ms and frame 15 at 250 ms, so the tween of 237 ms ends on
            // the last of these. The 13 ms beyond its end must not carry the value past the
            // target.
            frame(15);
            EXPECT_TRUE(completed) << easing;
            EXPECT_FALSE(tweens.isActive(h));
            EXPECT_EQ(r->get(c.property), c.target) << easing << " property " << static_cast<int>(c.property);
        }
    }
}

// Sets all twelve targets in a single tween, to show that each property keeps its own start and
// target and that none is mixed up with its neighbour.
TEST_F(TweensFixture, OneTweenDrivesEveryPropertyTogether) {
    auto r = rect();
    r->mask = Mask{"mask.png", 20, 20};
    TweenTargets all;
    all.x = 10, all.y = 20, all.xScale = 3, all.yScale = -1, all.alpha = 0, all.rotation = 90;
    all.width = 30, all.height = 40, all.maskX = 5, all.maskY = -5, all.maskScaleX = 2, all.maskScaleY = 0;
    // A tween ending first moves the long one down its vector while it runs.
    auto other = rect();
    // Ends at 50 ms, while the long tween, made after it, is still in its delay.
    TweenOptions brief{.scope = engine::kNoOwner};
    brief.time = 50;
    tweens.to(other, xTo(1), brief);
    TweenOptions options{.scope = engine::kNoOwner};
    options.delay = 100;
    options.time = 200;
    options.onComplete = note("complete");
    tweens.to(r, all, options);
    frame(3);
    // The start values are the ones at the end of the delay.
    for (Property p : {Property::X, Property::Width, Property::MaskY, Property::MaskScaleY}) r->set(p, 2);
    frame(9);  // half way through the pass
    // Listed in the order of all.list(), which the loop below checks entry by entry. The four
    // values of 2 were set during the delay; the others are what a new 10 x 10 rectangle with a
    // fresh mask has.
    const std::vector<std::pair<Property, double>> starts = {
        {Property::X, 2},     {Property::Y, 0},        {Property::XScale, 1},     {Property::YScale, 1},
        {Property::Alpha, 1}, {Property::Rotation, 0}, {Property::Width, 2},      {Property::Height, 10},
        {Property::MaskX, 0}, {Property::MaskY, 2},    {Property::MaskScaleX, 1}, {Property::MaskScaleY, 2}};
    const auto targets = all.list();
    // Stops the test here if the sizes differ, before the loop could index past the end of starts.
    ASSERT_EQ(targets.size(), starts.size());
    // Twelve frames are 200 ms: 100 of delay and 100 of the 200 ms pass. Linear easing then gives
    // the mean of start and target, for example (2 + 10) / 2 = 6 for x and (1 - 1) / 2 = 0 for
    // yScale.
    for (size_t k = 0; k < targets.size(); ++k) {
        ASSERT_EQ(targets[k].first, starts[k].first);
        EXPECT_NEAR(r->get(targets[k].first), (starts[k].second + targets[k].second) / 2, 1e-6)
            << "property " << static_cast<int>(targets[k].first);
    }
    // Nineteen frames in total, 316.7 ms, one more than the 300 ms of delay and pass need.
    frame(7);
    EXPECT_EQ(calls, std::vector<std::string>{"complete"});
    for (const auto& [property, target] : targets)
        EXPECT_EQ(r->get(property), target) << "property " << static_cast<int>(property);
}

// Thirty frames are 500 of 1000 ms. Without an easing the value is linear, so x is 50; outQuad
// gives 1 - (1 - 0.5)^2 = 0.75, so x is 75.
TEST_F(TweensFixture, ValuesFollowTheClockFromCreation) {
    auto r = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 1000;
    tweens.to(r, xTo(100), options);
    frame(30);
    EXPECT_NEAR(r->x, 50, 1e-6);
    TweenOptions eased{.scope = engine::kNoOwner};
    eased.time = 1000;
    eased.easing = "outQuad";
    auto s = rect(0);
    tweens.to(s, xTo(100), eased);
    frame(30);
    EXPECT_NEAR(s->x, 75, 1e-6);
}

TEST_F(TweensFixture, DelayTakesStartValuesAndRunsOnStartWhenItEnds) {
    auto r = rect(10);
    // Marks that onStart has not run yet; x never takes this value here.
    double xAtStart = -1;
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 100;
    options.delay = 100;
    options.onStart = [&](const ObjectPtr& o) { xAtStart = o->x; };
    options.onComplete = note("complete");
    tweens.to(r, xTo(30), options);
    frame(3);
    r->x = 20;  // moved during the delay: the tween starts from here
    // Five frames are 83.3 ms, still inside the delay, so onStart must not have run.
    frame(2);
    EXPECT_EQ(xAtStart, -1);
    frame(1);  // 100 ms
    EXPECT_EQ(xAtStart, 20);
    EXPECT_NEAR(r->x, 20, 1e-9);
    frame(3);  // 150 ms
    // Half of the way from 20 to 30. A start value taken at creation would give 10 + (30 - 10) / 2
    // = 20 instead.
    EXPECT_NEAR(r->x, 25, 1e-6);
    EXPECT_TRUE(calls.empty());
    frame(3);
    EXPECT_EQ(r->x, 30);
    EXPECT_EQ(calls, std::vector<std::string>{"complete"});
}

// Three passes of 100 ms make one tween of 300 ms: onStart runs once at the beginning and
// onComplete once after the last pass, not once per pass.
TEST_F(TweensFixture, IterationsRestartFromTheStartValue) {
    auto r = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 100;
    options.iterations = 3;
    options.onStart = note("start");
    options.onComplete = note("complete");
    TweenHandle h = tweens.to(r, xTo(100), options);
    frame(9);  // 150 ms: half-way through the second pass
    // 1.5 passes are done, and the value follows the fraction 0.5 of the current pass, counted
    // again from 0.
    EXPECT_NEAR(r->x, 50, 1e-6);
    frame(8);  // 283 ms
    EXPECT_TRUE(tweens.isActive(h));
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
    frame(1);  // 300 ms
    EXPECT_EQ(r->x, 100);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));

    // Both 0 and -1 mean without end. After 1050 ms ten passes are complete and the eleventh is
    // half done, so x is 50 and the handle is still active.
    for (int endless : {0, -1}) {
        auto e = rect(0);
        options.iterations = endless;
        options.onStart = nullptr;
        options.onComplete = note("never");
        TweenHandle eh = tweens.to(e, xTo(100), options);
        frame(63);  // 1050 ms
        EXPECT_NEAR(e->x, 50, 1e-6);
        EXPECT_TRUE(tweens.isActive(eh));
        tweens.cancel(eh);
    }
    // Neither the finished passes nor cancel() called onComplete, or "never" would be the last
    // entry.
    EXPECT_EQ(calls.back(), "complete");
}

// to() itself writes and calls nothing, even for a time of zero. The next update then does it all
// at once: onStart, the targets, onComplete, and the tween leaves the active count.
TEST_F(TweensFixture, TimeZeroSetsTargetsOnTheNextUpdate) {
    auto r = rect(5);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 0;
    options.onStart = note("start");
    options.onComplete = note("complete");
    TweenTargets targets;
    targets.x = 40;
    targets.alpha = 0;
    tweens.to(r, targets, options);
    EXPECT_EQ(r->x, 5);
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_EQ(r->x, 40);
    EXPECT_EQ(r->alpha, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweensFixture, PauseHoldsTheValueAndResumeGoesOn) {
    auto r = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 1000;
    TweenHandle h = tweens.to(r, xTo(100), options);
    frame(30);
    // The result tells whether the state changed: a second pause() or resume() in a row returns
    // false. A paused tween still counts as active.
    EXPECT_TRUE(tweens.pause(h));
    EXPECT_FALSE(tweens.pause(h));
    // A full 1000 ms goes by, enough to finish the tween if paused time counted.
    frame(60);
    EXPECT_NEAR(r->x, 50, 1e-6);
    EXPECT_TRUE(tweens.isActive(h));
    EXPECT_TRUE(tweens.resume(h));
    EXPECT_FALSE(tweens.resume(h));
    // 500 ms before the pause and 250 after it make 750 of 1000, so x is 75.
    frame(15);
    EXPECT_NEAR(r->x, 75, 1e-6);
    frame(15);
    EXPECT_EQ(r->x, 100);
    EXPECT_FALSE(tweens.isActive(h));

    // Paused during its delay: the rest of the delay waits for the resume.
    auto d = rect(0);
    options.delay = 100;
    options.onStart = note("start");
    TweenHandle dh = tweens.to(d, xTo(100), options);
    // Half of the delay is used up before the pause. After the resume two frames bring it to 83.3
    // ms and the third to 100, where onStart runs.
    frame(3);
    tweens.pause(dh);
    frame(30);
    tweens.resume(dh);
    frame(2);
    EXPECT_TRUE(calls.empty());
    frame(1);
    EXPECT_EQ(calls, std::vector<std::string>{"start"});
}

// Losing the target ends a tween without onComplete, whether the object is merely removed from its
// group or freed as well, and whether the tween is running or paused.
TEST_F(TweensFixture, RemovedOrFreedTargetEndsSilently) {
    auto removed = rect(0);
    auto freed = rect(0);
    auto paused = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 1000;
    options.onComplete = note("complete");
    TweenHandle h1 = tweens.to(removed, xTo(100), options);
    TweenHandle h2 = tweens.to(freed, xTo(100), options);
    TweenHandle h3 = tweens.to(paused, xTo(100), options);
    tweens.pause(h3);
    frame(30);
    removed->removeSelf();
    paused->removeSelf();
    // The test still owns this object, so its x can be read after the removal and compared later
    // to show that nothing writes to it any more.
    double xWhenRemoved = removed->x;
    freed->removeSelf();
    freed.reset();  // the last reference
    frame(60);
    EXPECT_EQ(removed->x, xWhenRemoved);
    EXPECT_FALSE(tweens.isActive(h1));
    EXPECT_FALSE(tweens.isActive(h2));
    EXPECT_FALSE(tweens.isActive(h3));
    EXPECT_TRUE(calls.empty());
    // A removed object is refused as a target from the start, just as null is: the handle comes
    // back invalid.
    EXPECT_FALSE(tweens.to(removed, xTo(1), options).valid());
    EXPECT_FALSE(tweens.to(nullptr, xTo(1), options).valid());
}

// A tween does not keep its target alive, so it must notice the loss of the last reference by
// itself. Unlike a removed object, one that was never in a group is accepted by to().
TEST_F(TweensFixture, TargetFreedOutsideTheTreeEndsSilently) {
    // In no group, so never removed: only freed.
    auto loose = std::make_shared<Rect>(10, 10);
    auto droppedByACallback = std::make_shared<Rect>(10, 10);
    auto kept = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 100;
    options.onComplete = note("kept");
    TweenOptions silent = options;
    silent.onComplete = note("freed");
    TweenHandle freed = tweens.to(loose, xTo(100), silent);
    TweenOptions dropping = options;
    dropping.onComplete = [&](const ObjectPtr&) {
        calls.push_back("dropping");
        droppedByACallback.reset();
    };
    tweens.to(kept, xTo(100), dropping);
    // Made after the dropping tween and equally long, so its target is freed by that callback in
    // the very update in which it would complete. Its onComplete must be skipped.
    TweenHandle later = tweens.to(droppedByACallback, xTo(100), silent);  // completes in the same frame
    TweenHandle running = tweens.to(kept, TweenTargets{.alpha = 0}, options);
    // Loose goes at 50 ms, halfway through, and the next update has to end its tween while the one
    // on kept runs on.
    frame(3);
    loose.reset();
    frame(1);
    EXPECT_FALSE(tweens.isActive(freed));
    EXPECT_TRUE(tweens.isActive(running));
    frame(3);
    EXPECT_FALSE(tweens.isActive(later));
    EXPECT_EQ(calls, (std::vector<std::string>{"dropping", "kept"}));

    // Objects made after those went are driven as any other, and the ended tweens stay ended.
    calls.clear();
    // The allocator may hand out the storage of a freed rectangle again, so the new object must
    // not be taken for an old target.
    auto next = std::make_shared<Rect>(10, 10);
    TweenHandle h = tweens.to(next, xTo(50), options);
    frame(7);
    EXPECT_EQ(next->x, 50);
    EXPECT_FALSE(tweens.isActive(h));
    EXPECT_EQ(calls, std::vector<std::string>{"kept"});
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// The pointer passed to onComplete keeps the object alive during the call, so x can be read after
// removeSelf(). Once the callback returns, nothing holds the object, and the second tween on it
// must end silently too.
TEST_F(TweensFixture, ObjectRemovedInsideItsOwnOnComplete) {
    auto r = rect(0);
    std::weak_ptr<Rect> weak = r;
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 50;
    options.onComplete = [&](const ObjectPtr& o) {
        o->removeSelf();  // the group held the only other reference
        EXPECT_EQ(o->x, 10);
    };
    TweenHandle alpha;
    TweenOptions slow{.scope = engine::kNoOwner};
    slow.time = 1000;
    slow.onComplete = note("alpha complete");
    tweens.to(r, xTo(10), options);
    TweenTargets a;
    a.alpha = 0;
    alpha = tweens.to(r, a, slow);  // later in order: must notice in the same frame
    r.reset();
    frame(5);
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(tweens.isActive(alpha));
    EXPECT_TRUE(calls.empty());
}

// Three tweens end in the same frame, and the first one made calls back first. What it cancels or
// removes there must not call back afterwards, although the time of those tweens is up as well.
TEST_F(TweensFixture, CallbacksMayCancelOrRemoveAnyTween) {
    auto a = rect(0);
    auto b = rect(0);
    auto c = rect(0);
    std::weak_ptr<Rect> weakB = b, weakC = c;
    // Captured by reference, since a handle is known only after to() returns, which is later than
    // the lambda is made.
    TweenHandle hb, hc, self;
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 50;
    options.onComplete = [&](const ObjectPtr&) {
        calls.push_back("a");
        // A tween counts as ended before its own onComplete runs, so there is nothing left to
        // cancel.
        EXPECT_FALSE(tweens.cancel(self));  // already ended
        tweens.cancel(hb);
        if (auto s = weakC.lock()) s->removeSelf();
    };
    self = tweens.to(a, xTo(10), options);
    TweenOptions other{.scope = engine::kNoOwner};
    other.time = 50;
    other.onComplete = note("never");
    hb = tweens.to(b, xTo(10), other);
    hc = tweens.to(c, xTo(10), other);
    b.reset();
    c.reset();
    frame(3);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_TRUE(weakC.expired());
    EXPECT_FALSE(tweens.isActive(hb));
    EXPECT_FALSE(tweens.isActive(hc));

    // A tween cancelling itself and removing its target in onStart.
    auto d = rect(0);
    TweenHandle hd;
    TweenOptions starting{.scope = engine::kNoOwner};
    starting.onStart = [&](const ObjectPtr& o) {
        tweens.cancel(hd);
        o->removeSelf();
    };
    starting.onComplete = note("never");
    hd = tweens.to(d, xTo(10), starting);
    d.reset();
    frame(40);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
}

// Separates reaching the target from completing: b gets its final value in the update in which it
// is paused, but its onComplete waits for the resume and then runs once.
TEST_F(TweensFixture, TweenPausedByAnEarlierOnCompleteOfTheSameFrameCompletesOnceResumed) {
    auto a = rect(0);
    auto b = rect(0);
    TweenHandle hb;
    TweenOptions first{.scope = engine::kNoOwner};
    first.time = 50;
    first.onComplete = [&](const ObjectPtr&) {
        calls.push_back("a");
        tweens.pause(hb);
    };
    tweens.to(a, xTo(10), first);
    TweenOptions second{.scope = engine::kNoOwner};
    second.time = 50;
    second.onComplete = note("b");
    hb = tweens.to(b, xTo(20), second);
    frame(3);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    EXPECT_TRUE(tweens.isActive(hb));
    // Already 20 and not a value from the frame before, even though a's callback paused b in this
    // update.
    EXPECT_EQ(b->x, 20);
    frame(5);
    EXPECT_EQ(calls, std::vector<std::string>{"a"});
    tweens.resume(hb);
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(tweens.isActive(hb));
}

// The timer holds the object weakly; a shared pointer in its lambda would keep the object alive
// and the check for expiry would fail. The removal comes at 100 ms, long before the tween would
// end.
TEST_F(TweensFixture, TimerCallbackRemovesATweenedObject) {
    auto r = rect(0);
    std::weak_ptr<Rect> weak = r;
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 1000;
    options.onComplete = note("never");
    tweens.to(r, xTo(100), options);
    timers.performWithDelay(
        100,
        [weak](const TimerEvent&) {
            if (auto o = weak.lock()) o->removeSelf();
        },
        1, kNoOwner);
    r.reset();
    frame(10);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(tweens.activeCount(), 0u);
    EXPECT_TRUE(calls.empty());
}

TEST_F(TweensFixture, TweensOnOneObjectRunTogether) {
    auto r = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 100;
    TweenTargets scale;
    scale.xScale = 2;
    scale.yScale = 3;
    TweenTargets turn;
    turn.rotation = 90;
    tweens.to(r, xTo(50), options);
    tweens.to(r, scale, options);
    TweenOptions longer = options;
    longer.time = 200;
    tweens.to(r, turn, longer);
    // At 50 ms the shorter tweens are half done and the longer one a quarter: xScale is 1 + (2 -
    // 1) / 2 = 1.5, yScale 1 + (3 - 1) / 2 = 2 and rotation 90 / 4 = 22.5.
    frame(3);
    EXPECT_NEAR(r->x, 25, 1e-6);
    EXPECT_NEAR(r->xScale, 1.5, 1e-6);
    EXPECT_NEAR(r->yScale, 2, 1e-6);
    EXPECT_NEAR(r->rotation, 22.5, 1e-6);
    frame(9);
    EXPECT_EQ(r->x, 50);
    EXPECT_EQ(r->yScale, 3);
    EXPECT_EQ(r->rotation, 90);

    // Two tweens of one property both run to the end; the newer one writes last.
    TweenOptions olderOptions = options;
    olderOptions.onComplete = note("older");
    TweenOptions newerOptions = options;
    newerOptions.onComplete = note("newer");
    // Both start from x = 50 and pull in opposite directions. Updates and completions follow the
    // order of creation, so x ends on 100, the target of the newer one.
    TweenHandle older = tweens.to(r, xTo(0), olderOptions);
    TweenHandle newer = tweens.to(r, xTo(100), newerOptions);
    frame(3);
    EXPECT_TRUE(tweens.isActive(older));
    EXPECT_TRUE(tweens.isActive(newer));
    frame(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"older", "newer"}));
    EXPECT_EQ(r->x, 100);
}

TEST_F(TweensFixture, CancelAllOfOneObject) {
    auto r = rect(0);
    auto other = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 100;
    options.onComplete = note("complete");
    TweenTargets a;
    a.alpha = 0;
    tweens.to(r, xTo(10), options);
    tweens.to(r, a, options);
    TweenHandle kept = tweens.to(other, xTo(10), options);
    // Returns how many tweens were cancelled, so a second call finds none. Tweens of other objects
    // go on, and no onComplete runs for the cancelled ones.
    EXPECT_EQ(tweens.cancelAll(*r), 2);
    EXPECT_EQ(tweens.cancelAll(*r), 0);
    frame(10);
    EXPECT_EQ(r->x, 0);
    EXPECT_EQ(other->x, 10);
    EXPECT_FALSE(tweens.isActive(kept));
    EXPECT_EQ(calls, std::vector<std::string>{"complete"});
}

// Both tweens take no time, yet x must stop at 10 for one frame. If new tweens joined the running
// update, a chain of such callbacks could go on within a single frame.
TEST_F(TweensFixture, TweenMadeInACallbackStartsOnTheNextUpdate) {
    auto r = rect(0);
    TweenOptions first{.scope = engine::kNoOwner};
    first.time = 0;
    first.onComplete = [&](const ObjectPtr& o) {
        TweenOptions second{.scope = engine::kNoOwner};
        second.time = 0;
        second.onStart = note("second start");
        tweens.to(o, xTo(20), second);
    };
    tweens.to(r, xTo(10), first);
    frame();
    EXPECT_EQ(r->x, 10);
    EXPECT_TRUE(calls.empty());
    frame();
    EXPECT_EQ(r->x, 20);
    EXPECT_EQ(calls, std::vector<std::string>{"second start"});
}

// An exception in onStart neither stops the tween nor escapes from the update: x still reaches 10,
// and onComplete runs and throws in its turn, which gives two reports in that order.
TEST_F(TweensFixture, ThrowingCallbacksAreReported) {
    std::vector<UnhandledError> errors;
    guard.setListener([&](const UnhandledError& e) {
        errors.push_back(e);
        return true;
    });
    auto r = rect(0);
    TweenOptions options{.scope = engine::kNoOwner};
    options.time = 50;
    options.onStart = [](const ObjectPtr&) { throw std::runtime_error("start"); };
    options.onComplete = [](const ObjectPtr&) { throw std::runtime_error("complete"); };
    tweens.to(r, xTo(10), options);
    frame(4);
    EXPECT_EQ(r->x, 10);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].where, "transition");
    EXPECT_EQ(errors[1].message, "complete");
}

}  // namespace
}  // namespace engine
