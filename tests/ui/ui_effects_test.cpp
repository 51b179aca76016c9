// Tween sequences on the virtual clock: validation, step timing, slots, stop, loops, the deferred final
// callback, the shakes, and the press feedback of its four users.

#include "ui/ui_effects.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/part_data.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/time/tweens.h"
#include "tests/ui/ui_fixture.h"
#include "ui/lib_object.h"

namespace wendlow {
namespace {

using namespace ui_effects;

// Starts effects on plain rectangles, moves the virtual clock by exact amounts and compares scale,
// position, alpha or rotation with worked-out values. Running effects are found through partData,
// whose tweenSlots and timerSlots are keyed by slot name, so a new run under a name in use takes
// over from the old one. Timing matters throughout: the bounce family's final callback needs one
// more frame after the last step, while a shake's callback comes together with its last step. The
// press tests build on this through button_bounce, where a shared PressLock carries the blocked
// state from one press to the next.
class EffectsTest : public testing::UiFixture {};

// Each row breaks one rule and must produce exactly one log line while the target stays as it was.
// Where a call has several gaps, the expected text also fixes which check comes first.
TEST_F(EffectsTest, ValidationMessagesChangeNothing) {
    using Call = std::function<void(App&, const engine::ObjectPtr&)>;
    // The call receives a fresh rectangle; the rows for a missing target ignore it and pass
    // nullptr instead.
    struct Case {
        const char* text;
        Call call;
    };
    // t2 has two entries, so it pairs with two and clashes with one. The rows capture these
    // vectors by reference, which is why they are declared before the table and outlive it.
    const std::vector<double> t2{100, 100}, one{1}, two{1, 1};
    const Case cases[] = {
        {"No object!", [](App& a, auto&) { bounce(a, nullptr, BounceOptions{.scope = engine::kNoOwner}); }},
        {"No object!",
         [](App& a, auto&) { bouncexy(a, nullptr, BounceXYOptions{.scope = engine::kNoOwner}); }},
        {"No object!",
         [](App& a, auto&) { bounce_alpha(a, nullptr, BounceAlphaOptions{.scope = engine::kNoOwner}); }},
        {"No object!", [](App& a, auto&) { shake(a, nullptr, ShakeOptions{.scope = engine::kNoOwner}); }},
        {"No object!",
         [](App& a, auto&) {
             // The function hands back a result as well as logging, so the refusal is checked
             // inside the call.
             EXPECT_FALSE(add_shake_effect(a, nullptr, ShakeEffectOptions{.scope = engine::kNoOwner}));
         }},
        {"No parameters provided!", [](App& a, auto& o) { bounce(a, o, std::nullopt); }},
        {"No parameters provided!", [](App& a, auto& o) { bouncexy(a, o, std::nullopt); }},
        {"No parameters provided!", [](App& a, auto& o) { bounce_alpha(a, o, std::nullopt); }},
        {"No parameters provided!", [](App& a, auto& o) { shake(a, o, std::nullopt); }},
        {"No parameters provided!",
         [](App& a, auto& o) { EXPECT_FALSE(add_shake_effect(a, o, std::nullopt)); }},
        {"Times table not provided!",
         [&](App& a, auto& o) { bounce(a, o, BounceOptions{.scales = two, .scope = engine::kNoOwner}); }},
        {"Times table not provided!",
         [&](App& a, auto& o) {
             bouncexy(a, o, BounceXYOptions{.offsets_x = two, .offsets_y = two, .scope = engine::kNoOwner});
         }},
        {"Times table not provided!",
         [&](App& a, auto& o) {
             bounce_alpha(a, o, BounceAlphaOptions{.values = two, .scope = engine::kNoOwner});
         }},
        {"Scales table (x) not provided!",
         [&](App& a, auto& o) {
             // Without the shared scales table both per-axis tables are needed; giving y alone
             // reports x, and the next row is the mirror case.
             bounce(a, o, BounceOptions{.times = t2, .scales_y = two, .scope = engine::kNoOwner});
         }},
        {"Scales table (y) not provided!",
         [&](App& a, auto& o) {
             bounce(a, o, BounceOptions{.times = t2, .scales_x = two, .scope = engine::kNoOwner});
         }},
        {"Lenghts of times and scales tables must match!",
         [&](App& a, auto& o) {
             // Four durations against three scales: a surplus duration is refused rather than run
             // without a target.
             bounce(a, o,
                    BounceOptions{
                        .times = {100, 100, 100, 100}, .scales = {1, 2, 3}, .scope = engine::kNoOwner});
         }},
        {"Lenghts of times and scales tables must match!",
         [&](App& a, auto& o) {
             // The shared table fits with 2 entries against 2 times, but the y table replaces it
             // for that axis and has 1, so the length check has to look at the table each axis
             // ends up with.
             bounce(a, o,
                    BounceOptions{.times = t2, .scales = two, .scales_y = one, .scope = engine::kNoOwner});
         }},
        {"Offsets x table not provided!",
         [&](App& a, auto& o) {
             bouncexy(a, o, BounceXYOptions{.times = t2, .offsets_y = two, .scope = engine::kNoOwner});
         }},
        {"Offsets y table not provided!",
         [&](App& a, auto& o) {
             bouncexy(a, o, BounceXYOptions{.times = t2, .offsets_x = two, .scope = engine::kNoOwner});
         }},
        {"Lenghts of times and x offsets tables must match!",
         [&](App& a, auto& o) {
             bouncexy(
                 a, o,
                 BounceXYOptions{.times = t2, .offsets_x = one, .offsets_y = two, .scope = engine::kNoOwner});
         }},
        {"Lenghts of times and y offsets tables must match!",
         [&](App& a, auto& o) {
             bouncexy(
                 a, o,
                 BounceXYOptions{.times = t2, .offsets_x = two, .offsets_y = one, .scope = engine::kNoOwner});
         }},
        {"Scales table not provided!",
         [&](App& a, auto& o) {
             // The option is called values here, yet the expected message speaks of scales, as it
             // does for bounce.
             bounce_alpha(a, o, BounceAlphaOptions{.times = t2, .scope = engine::kNoOwner});
         }},
        {"Lenghts of times and scales tables must match!",
         [&](App& a, auto& o) {
             bounce_alpha(a, o, BounceAlphaOptions{.times = t2, .values = one, .scope = engine::kNoOwner});
         }},
        {"Undefined action specified",
         [&](App& a, auto& o) {
             // The tables are valid in this row, so the action is the only thing left to refuse.
             bounce(a, o,
                    BounceOptions{.times = t2, .scales = two, .action = "go", .scope = engine::kNoOwner});
         }},
        {"Undefined action specified",
         [&](App& a, auto& o) {
             // No times or offsets are given, yet the complaint is about the action: it is checked
             // before the tables, otherwise the text would be the one for a missing times table.
             bouncexy(a, o, BounceXYOptions{.action = "go", .scope = engine::kNoOwner});
         }},
        {"Undefined action specified",
         [&](App& a, auto& o) {
             bounce_alpha(a, o, BounceAlphaOptions{.action = "", .scope = engine::kNoOwner});
         }},
        {"Undefined action specified",
         [&](App& a, auto& o) { shake(a, o, ShakeOptions{.action = "shake", .scope = engine::kNoOwner}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The log is shared by all rows, so it is emptied first; otherwise the count of 1 below
        // would include earlier messages.
        rt->log().clearCaptured();
        auto obj = rect();
        // Hidden and half-sized are marker values: a bounce that got as far as starting would show
        // the object, and a stop would set its scale to 1.
        obj->isVisible = false;
        obj->xScale = 0.5;
        c.call(app, obj);
        // This has to be an ASSERT, because the next line reads entry 0.
        ASSERT_EQ(rt->log().captured().size(), 1u);
        EXPECT_EQ(rt->log().captured()[0], std::string("UI EFFECTS: ") + c.text);
        EXPECT_FALSE(obj->isVisible);
        EXPECT_EQ(obj->xScale, 0.5);
        // A refused call may leave no slot entry behind and no tween in the engine, since either
        // would affect the next run on the same object.
        EXPECT_TRUE(partData(*obj).tweenSlots.empty() && partData(*obj).timerSlots.empty());
        EXPECT_EQ(rt->tweens().activeCount(), 0u);
    }
    // Only in a debug build.
    app.tamiro_settings["debug"] = false;
    // The last row's message is still captured at this point and would make the empty check fail.
    rt->log().clearCaptured();
    // This is the same call as the first row of the table, so only the debug setting can account
    // for the silence.
    bounce(app, nullptr, BounceOptions{.scope = engine::kNoOwner});
    EXPECT_TRUE(rt->log().captured().empty());
}

// The five steps last 100 + 4 × 50 = 300 ms. Each advance lands exactly on the end of a step,
// where the scale must equal that step's entry.
TEST_F(EffectsTest, BounceStepsAndTheCallbackOnTheNextFrame) {
    auto obj = rect();
    obj->isVisible = false;
    int done = 0;
    bounce(app, obj,
           BounceOptions{.times = {100, 50, 50, 50, 50},
                         .scales = {1.2, 0.9, 1.1, 0.95, 1},
                         .callback = [&] { ++done; },
                         .scope = engine::kNoOwner});
    EXPECT_TRUE(obj->isVisible);  // at once, before the first step
    for (double scale : {1.2, 0.9, 1.1, 0.95, 1.0}) {
        // The scale value doubles as the marker for the first, longer step; this works because 1.2
        // occurs only once in the list.
        rt->advance(scale == 1.2 ? 100 : 50);
        EXPECT_DOUBLE_EQ(obj->xScale, scale);
        EXPECT_DOUBLE_EQ(obj->yScale, scale);
    }
    // All 300 ms have passed and the last scale is reached, but the callback is still pending
    // until the next frame.
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(partData(*obj).tweenSlots.contains("bounce"));  // cleared after the last step
    rt->frame();
    EXPECT_EQ(done, 1);
    // A long further wait shows that the callback is not repeated.
    rt->advance(500);
    EXPECT_EQ(done, 1);
}

// Covers the options that treat the two axes differently: separate tables, the mirrored x axis,
// start scales and a fixed x axis.
TEST_F(EffectsTest, BounceAxesFlipAndStartScales) {
    auto obj = rect();
    obj->xScale = -1;
    // The flip factor is applied to the x target only: 2 × -1 = -2, while y goes to 3 unchanged.
    // Without it the mirrored object would turn round during the bounce.
    bounce(app, obj,
           BounceOptions{
               .times = {100}, .scales_x = {2}, .scales_y = {3}, .flipped = -1, .scope = engine::kNoOwner});
    rt->advance(100);
    EXPECT_EQ(obj->xScale, -2);  // stays mirrored
    EXPECT_EQ(obj->yScale, 3);

    bounce(app, obj,
           BounceOptions{.times = {100},
                         .scales = {5},
                         .start_scale_x = 0.5,
                         .start_scale_y = 0.25,
                         .x_fixed = true,
                         .scope = engine::kNoOwner});
    // Start scales are applied by the call itself, before any time passes.
    EXPECT_EQ(obj->xScale, 0.5);
    EXPECT_EQ(obj->yScale, 0.25);
    rt->advance(100);
    // With x fixed the shared target of 5 moves y only, from 0.25 to 5, and x keeps its start
    // value of 0.5.
    EXPECT_EQ(obj->xScale, 0.5);
    EXPECT_EQ(obj->yScale, 5);
}

// A replaced run must neither move the object further nor call back. Letters in calls record which
// runs reached their callback.
TEST_F(EffectsTest, ANewRunInTheSlotReplacesTheOld) {
    auto obj = rect();
    std::vector<char> calls;
    bounce(app, obj,
           BounceOptions{.times = {200},
                         .scales = {2},
                         .callback = [&] { calls.push_back('a'); },
                         .scope = engine::kNoOwner});
    rt->advance(100);
    // Half of the 200 ms has passed, so the scale is somewhere between 1 and 2. The exact value
    // depends on the easing, so it is remembered rather than computed.
    const double reached = obj->xScale;
    EXPECT_GT(reached, 1);
    bounce(app, obj,
           BounceOptions{.times = {100},
                         .scales = {1},
                         .callback = [&] { calls.push_back('b'); },
                         .scope = engine::kNoOwner});
    EXPECT_EQ(obj->xScale, reached);  // starts from the scale reached so far
    // Long enough for the new run's 100 ms and its deferred callback, and also past the moment
    // when the old run would have ended.
    rt->advance(500);
    EXPECT_EQ(calls, std::vector<char>{'b'});

    // bounce and bouncexy share the default slot; a named slot is apart.
    calls.clear();
    // This run uses the default slot, so the bounce started below takes it over even though one
    // moves the object and the other scales it.
    bouncexy(app, obj,
             BounceXYOptions{.times = {300},
                             .offsets_x = {30},
                             .offsets_y = {0},
                             .callback = [&] { calls.push_back('x'); },
                             .scope = engine::kNoOwner});
    // Its own slot name lets the fade go on beside the other runs; it must still reach alpha 0 and
    // report 'f'.
    bounce_alpha(app, obj,
                 BounceAlphaOptions{.name = "fade",
                                    .times = {300},
                                    .values = {0},
                                    .callback = [&] { calls.push_back('f'); },
                                    .scope = engine::kNoOwner});
    rt->advance(100);
    // The object is part of the way to x = 30. Staying at this value after another 500 ms proves
    // the movement was ended by the bounce.
    const double x = obj->x;
    bounce(app, obj,
           BounceOptions{.times = {100},
                         .scales = {1},
                         .callback = [&] { calls.push_back('s'); },
                         .scope = engine::kNoOwner});
    rt->advance(500);
    EXPECT_EQ(obj->x, x);
    EXPECT_EQ(obj->alpha, 0);
    // The bounce ends before the fade, but the order is not what is tested, so the letters are
    // sorted before comparing. A missing 'x' is the point: the replaced run never reports.
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls, (std::vector<char>{'f', 's'}));
}

// Stopping drops the callback of the run it ends. The callback passed with the stop call is a
// separate one and comes a frame later.
TEST_F(EffectsTest, StopEndsTheRunAndDefersItsOwnCallback) {
    auto obj = rect();
    obj->xScale = obj->yScale = 0.5;
    int stopped = 0;
    // Nothing running: the scale still becomes 1 by 1.
    bounce(app, obj,
           BounceOptions{.callback = [&] { ++stopped; }, .action = "stop", .scope = engine::kNoOwner});
    // The scale is reset within the call, while the callback waits for the next frame, as after a
    // normal run.
    EXPECT_EQ(obj->xScale, 1);
    EXPECT_EQ(obj->yScale, 1);
    EXPECT_EQ(stopped, 0);
    rt->frame();
    EXPECT_EQ(stopped, 1);

    int finished = 0;
    bounce(app, obj,
           BounceOptions{
               .times = {200}, .scales = {2}, .callback = [&] { ++finished; }, .scope = engine::kNoOwner});
    rt->advance(100);
    // The end scales replace the default of 1 by 1. This stop has no callback of its own, so
    // finished staying at 0 concerns the interrupted run alone.
    bounce(
        app, obj,
        BounceOptions{.end_scale_x = 0.7, .end_scale_y = 0.8, .action = "stop", .scope = engine::kNoOwner});
    // 100 ms of the stopped run were left; waiting 300 would expose a tween or callback that
    // survived.
    rt->advance(300);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(obj->xScale, 0.7);
    EXPECT_EQ(obj->yScale, 0.8);

    // bouncexy and bounce_alpha leave the object where it is.
    bouncexy(
        app, obj,
        BounceXYOptions{.times = {200}, .offsets_x = {100}, .offsets_y = {0}, .scope = engine::kNoOwner});
    rt->advance(100);
    // Neither the offset already covered is undone nor the rest added, so the position at the stop
    // is the one to compare with.
    const double x = obj->x;
    bouncexy(app, obj, BounceXYOptions{.action = "stop", .scope = engine::kNoOwner});
    rt->advance(200);
    EXPECT_EQ(obj->x, x);
}

// Step callbacks run after the steps that have a successor. The last step calls the final callback
// instead, or starts the next cycle when looping.
TEST_F(EffectsTest, StepCallbacksAndLoops) {
    auto obj = rect();
    std::vector<int> steps;
    int done = 0;
    std::vector<Callback> stepCallbacks;
    // The index is captured by value because the callbacks run after this loop has ended; a
    // reference to i would dangle by then.
    for (int i = 1; i <= 4; ++i) stepCallbacks.push_back([&, i] { steps.push_back(i); });
    BounceOptions o{.times = {50, 50, 50, 50},
                    .scales = {1.1, 0.9, 1.05, 1},
                    .step_callbacks = stepCallbacks,
                    .callback = [&] { ++done; },
                    .scope = engine::kNoOwner};
    bounce(app, obj, o);
    // The steps take 4 × 50 = 200 ms; the rest leaves room for the deferred final callback.
    rt->advance(300);
    // Four callbacks were supplied, but the fourth belongs to the last step and is not called.
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(done, 1);

    steps.clear();
    done = 0;
    o.loop = true;
    bounce(app, obj, o);
    // Three whole cycles of 200 ms. Each gives 1, 2, 3, and the final callback stays silent
    // because a loop has no end.
    rt->advance(200 * 3);
    EXPECT_EQ(steps, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(done, 0);
    // The slot must point at the tween of the cycle now running, or a later stop could not find
    // it. If the entry were missing, at() would throw and fail the test.
    EXPECT_TRUE(rt->tweens().isActive(partData(*obj).tweenSlots.at("bounce")));
}

// Relative offsets add to the position reached by the previous step, whereas fixed ones are
// coordinates.
TEST_F(EffectsTest, BouncexyRelativeLoopsDoNotDriftAndFixedIsAbsolute) {
    auto obj = rect();
    obj->y = 100;
    bouncexy(app, obj,
             BounceXYOptions{.times = {100, 100},
                             .offsets_x = {0, 0},
                             .offsets_y = {-1, 1},
                             .loop = true,
                             .scope = engine::kNoOwner});
    // Each cycle goes 100 - 1 = 99 and then 99 + 1 = 100. Any error carried from one cycle to the
    // next would add up over five of them.
    for (int cycle = 0; cycle < 5; ++cycle) {
        rt->advance(100);
        EXPECT_DOUBLE_EQ(obj->y, 99);
        rt->advance(100);
        EXPECT_DOUBLE_EQ(obj->y, 100);
    }
    // Starting in the same slot also ends the endless loop above. Were the offsets relative, the
    // second step would end at x = 10 + 20 = 30 instead of 20.
    bouncexy(app, obj,
             BounceXYOptions{.times = {100, 100},
                             .offsets_x = {10, 20},
                             .offsets_y = {30, 40},
                             .fixed = true,
                             .scope = engine::kNoOwner});
    rt->advance(100);
    EXPECT_EQ(obj->x, 10);
    EXPECT_EQ(obj->y, 30);
    rt->advance(100);
    EXPECT_EQ(obj->x, 20);
    EXPECT_EQ(obj->y, 40);
}

// Samples alpha in the middle of the steps, where the easing shows; at the ends every easing gives
// the same value.
TEST_F(EffectsTest, BounceAlphaAndEasings) {
    auto obj = rect();
    bounce_alpha(app, obj,
                 BounceAlphaOptions{.times = {100, 100},
                                    .values = {0.2, 0.6},
                                    .easings = {"outQuad", "noSuchEasing"},
                                    .scope = engine::kNoOwner});
    rt->advance(50);
    // outQuad at 0.5 gives 1 - 0.5² = 0.75, so alpha has covered 0.75 of the way from 1 to 0.2: 1
    // - 0.6 = 0.4.
    EXPECT_NEAR(obj->alpha, 1 - 0.8 * 0.75, 1e-9);  // outQuad at half time
    rt->advance(100);
    // 150 ms in all is the middle of the second step, so linear from 0.2 to 0.6 gives 0.4.
    EXPECT_NEAR(obj->alpha, 0.4, 1e-9);  // an unknown name is linear
    rt->advance(50);
    EXPECT_EQ(obj->alpha, 0.6);
}

// A callback usually touches the screen it came from, so it must be dropped when the target is
// removed, even if some pointer still keeps the object in memory.
TEST_F(EffectsTest, TheDeferredCallbackNeverRunsOnADestroyedTarget) {
    // Destroyed in the frame between the last step and the callback.
    auto nav = new_object(app);
    // The button sits in the group of nav, so destroying nav removes it from the display while the
    // local pointer keeps the memory alive.
    auto button = rt->display().newRect(0, 0, 10, 10, &nav->group());
    nav->items["button"] = button;
    int done = 0;
    bounce(app, button,
           BounceOptions{
               .times = {100}, .scales = {1.2}, .callback = [&] { ++done; }, .scope = engine::kNoOwner});
    // The last step is done and the callback is due on the next frame; nav is destroyed in exactly
    // that gap.
    rt->advance(100);
    nav->destroy();
    nav.reset();
    rt->advance(100);
    EXPECT_EQ(done, 0);

    // Removed mid-run, and a "stop" callback on a target removed before the next frame.
    auto img = rect();
    bounce(
        app, img,
        BounceOptions{.times = {100}, .scales = {2}, .callback = [&] { ++done; }, .scope = engine::kNoOwner});
    rt->advance(50);
    img->removeSelf();
    // The target is already removed, though the pointer is not null. The call must cope with that,
    // and its deferred callback must find the target gone. The counter is shared with the part
    // above and stays at 0.
    bounce(app, img, BounceOptions{.callback = [&] { ++done; }, .action = "stop", .scope = engine::kNoOwner});
    img.reset();
    rt->advance(200);
    EXPECT_EQ(done, 0);
}

// Under the slot name "transition" a run follows the pause state of the object whose group holds
// the target, although the scope passed is kNoOwner.
TEST_F(EffectsTest, TransitionSlotRunsBelongToTheObject) {
    auto obj = new_object(app);
    auto part = rt->display().newRect(0, 0, 10, 10, &obj->group());
    obj->items["part"] = part;
    int done = 0;
    bounce(app, part,
           BounceOptions{.name = "transition",
                         .times = {200},
                         .scales = {2},
                         .callback = [&] { ++done; },
                         .scope = engine::kNoOwner});
    rt->advance(100);
    obj->pause(true);
    const double scale = part->xScale;
    // The pause outlasts the 100 ms that were left, so a run that ignored it would have reached 2
    // by now.
    rt->advance(500);
    EXPECT_EQ(part->xScale, scale);
    obj->pause(false);
    // Paused time does not count: the remaining 100 ms complete the 200, and the callback again
    // takes one more frame.
    rt->advance(100);
    EXPECT_EQ(part->xScale, 2);
    rt->frame();
    EXPECT_EQ(done, 1);
}

// --- shake

struct Swing {
    double ms;     // the step's duration
    double angle;  // the rotation when it ends
};

// One loop is a quarter of the period out, half of it across and a quarter back. For 600 ms that
// makes 150, 300 and 150; the half shake has just two swings of 300.
TEST_F(EffectsTest, ShakeSwings) {
    struct Case {
        const char* label;
        ShakeOptions options{.scope = engine::kNoOwner};
        double startRotation;
        std::vector<Swing> swings;
    };
    // In the first row the angle is multiplied by 0.5 after each outward swing, and this carries
    // on across loops: 8, -4, back to 0, then 2, -1. In the last row the targets are angles in
    // their own right: from 30 the object goes to 10 and -10, not 40 and 20, and then returns to
    // 30.
    const Case cases[] = {
        {"decreasing",
         {.angle = 8, .time_min = 600, .loops = 2, .angle_decrease_factor = 0.5, .scope = engine::kNoOwner},
         0,
         {{150, 8}, {300, -4}, {150, 0}, {150, 2}, {300, -1}, {150, 0}}},
        {"half",
         {.angle = 10, .time_min = 600, .loops = 1, .half_shake = true, .scope = engine::kNoOwner},
         0,
         {{300, 10}, {300, 0}}},
        {"absolute targets",
         {.time_min = 600, .loops = 1, .scope = engine::kNoOwner},
         30,
         {{150, 10}, {300, -10}, {150, 30}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        auto obj = rect();
        obj->rotation = c.startRotation;
        int done = 0;
        // The table is const, so a copy takes the callback that counts for this row.
        ShakeOptions o = c.options;
        o.callback = [&] { ++done; };
        shake(app, obj, o);
        for (const Swing& s : c.swings) {
            // Checked before each swing, so a callback that came with any swing but the last would
            // be noticed.
            EXPECT_EQ(done, 0);
            rt->advance(s.ms);
            EXPECT_NEAR(obj->rotation, s.angle, 1e-9);
        }
        // At once when the last step's timer fires, not on a later frame.
        EXPECT_EQ(done, 1);
        // A shake occupies a tween slot and a timer slot. Both must be free afterwards, or the
        // object would still look busy.
        EXPECT_FALSE(partData(*obj).tweenSlots.contains("shake") ||
                     partData(*obj).timerSlots.contains("shake_timer"));
        rt->advance(1000);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(obj->rotation, c.startRotation);
    }
}

// Covers the moved pivot, stopping part way and a period drawn from a range.
TEST_F(EffectsTest, ShakePivotStopAndPeriods) {
    auto obj = rect();  // 40 x 20
    obj->x = 100;
    int done = 0;
    shake(app, obj,
          ShakeOptions{.time_min = 400,
                       .loops = 1,
                       .xReference_offset = 10,
                       .callback = [&] { ++done; },
                       .scope = engine::kNoOwner});
    // The anchor moves by offset over width, 0.5 + 10 / 40 = 0.75, and x moves by the same 10, so
    // the rectangle stays in place on screen while it turns about another point.
    EXPECT_DOUBLE_EQ(obj->anchorX, 0.75);
    EXPECT_EQ(obj->x, 110);
    EXPECT_EQ(obj->anchorY, 0.5);  // no offset on that axis
    // The single loop lasts 400 ms, after which both the anchor and x must be put back; otherwise
    // repeated shakes would move the object along.
    rt->advance(400);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(obj->anchorX, 0.5);
    EXPECT_EQ(obj->x, 100);

    // Nothing to shift on an empty group: the anchor stays a number.
    auto empty = rt->display().newGroup();
    // The group has no width or height, so dividing the offset by the size would give infinity.
    shake(app, empty,
          ShakeOptions{.xReference_offset = 5, .yReference_offset = 5, .scope = engine::kNoOwner});
    EXPECT_EQ(empty->anchorX, 0.5);
    EXPECT_EQ(empty->x, 0);

    // "stop" leaves the swing where it is and defers its own callback.
    shake(app, obj, ShakeOptions{.loops = 3, .scope = engine::kNoOwner});
    // Only a short way into the first swing, so the angle is neither 0 nor a target; its exact
    // value depends on the easing.
    rt->advance(60);
    const double angle = obj->rotation;
    EXPECT_NE(angle, 0);
    int stopped = 0;
    shake(app, obj,
          ShakeOptions{.callback = [&] { ++stopped; }, .action = "stop", .scope = engine::kNoOwner});
    EXPECT_EQ(stopped, 0);
    rt->advance(1000);
    EXPECT_EQ(obj->rotation, angle);
    EXPECT_EQ(stopped, 1);

    // A drawn period lies in the range: the first quarter swing ends within a frame of it.
    auto drawn = rect();
    shake(app, drawn, ShakeOptions{.angle = 4, .time_min = 700, .time_max = 1000, .scope = engine::kNoOwner});
    double reachedAt = 0;
    // Comparing with 4 exactly works because a finished step sets its target value. The 1000 ms
    // bound ends the loop if the angle is never reached.
    while (drawn->rotation != 4 && reachedAt < 1000) {
        rt->frame();
        reachedAt += 1000.0 / 60;
    }
    // A quarter of 700 to 1000 ms is 175 to 250. The small tolerance covers rounding in the summed
    // frame times, and the upper limit allows one frame for noticing the end.
    EXPECT_GE(reachedAt, 175 - 1e-6);
    EXPECT_LE(reachedAt, 250 + 1000.0 / 60);
}

// The effect is a reusable object: creating it starts nothing, and each start_shake must begin
// from the same state as the first.
TEST_F(EffectsTest, AddShakeEffectCyclesAndRestarts) {
    auto obj = rect();
    obj->rotation = 0;
    int done = 0;
    auto effect = add_shake_effect(app, obj,
                                   ShakeEffectOptions{.time_min = 400,
                                                      .loops = 2,
                                                      .xReference_offset = 8,
                                                      .callback = [&] { ++done; },
                                                      .scope = engine::kNoOwner});
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->shake_effect_name, "shake");
    EXPECT_FALSE(effect->isRunning());
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        effect->start_shake();
        // 0.5 + 8 / 40 = 0.7, with x moved by the same 8.
        EXPECT_DOUBLE_EQ(obj->anchorX, 0.7);  // moved again for each run
        EXPECT_EQ(obj->x, 8);
        for (int cycle = 0; cycle < 2; ++cycle) {
            // A period of 400 ms splits into 100, 200 and 100. Two such cycles make up one run.
            for (const Swing& s : {Swing{100, 10}, Swing{200, -10}, Swing{100, 0}}) {
                // The callback belongs to the whole run, so during run 1 the count stays 0 and
                // during run 2 it stays 1.
                EXPECT_EQ(done, run - 1);
                rt->advance(s.ms);
                EXPECT_NEAR(obj->rotation, s.angle, 1e-9);
            }
        }
        EXPECT_EQ(done, run);
        EXPECT_FALSE(effect->isRunning());
        EXPECT_EQ(obj->anchorX, 0.5);
        EXPECT_EQ(obj->x, 0);
        // The loop count must not survive the run, or the second start would continue from it
        // instead of making two full cycles.
        EXPECT_FALSE(effect->shake_params.loop_cnt);
    }

    // stop_shake(true) keeps the pose; stop_shake() restores it.
    effect->start_shake();
    rt->advance(50);
    effect->stop_shake(true);
    const double angle = obj->rotation;
    rt->advance(500);
    EXPECT_EQ(obj->rotation, angle);
    // The effect is already stopped here. The call still puts back rotation and position and sets
    // the step to 1, so the two kinds of stop can follow each other.
    effect->stop_shake();
    EXPECT_EQ(obj->rotation, 0);
    EXPECT_EQ(obj->x, 0);
    EXPECT_EQ(effect->shake_params.step, 1);
}

// --- button_bounce

class PressTest : public EffectsTest {
  protected:
    // The sounds have to exist before a press can play its click; 50 ms keeps each one short.
    void SetUp() override { loadSounds(50); }
    // Counts the click among all plays since the start or the last clearPlayed, so the expected
    // numbers are running totals within a test.
    int clicks() const {
        int n = 0;
        for (const auto& p : played())
            if (p.file.ends_with("sounds/snd_generic.ogg")) ++n;
        return n;
    }
};

// The lock is held from the accepted press until the action has run. Refused presses return false
// and must cause neither a sound nor a bounce.
TEST_F(PressTest, NavigationPressBlocksUntilTheActionStarts) {
    auto button = rect();
    auto other = rect();
    auto lock = std::make_shared<PressLock>();
    int actions = 0;
    bool heldDuringAction = false;
    auto action = [&] {
        ++actions;
        // Read inside the action, since the lock is already free by the time the test could look
        // from outside.
        heldDuringAction = lock->held;
    };
    EXPECT_TRUE(button_bounce(app, button, navigation_press(engine::kNoOwner, lock), action));
    EXPECT_EQ(clicks(), 1);
    rt->advance(150);
    EXPECT_FALSE(button_bounce(app, button, navigation_press(engine::kNoOwner, lock), action));
    // A different control is refused too, because the lock is shared between them and not tied to
    // one button.
    EXPECT_FALSE(button_bounce(app, other, navigation_press(engine::kNoOwner, lock), action));
    EXPECT_EQ(clicks(), 1);
    EXPECT_EQ(other->xScale, 1);
    // 150 + 150 = 300 ms completes the bounce, but the action is the deferred callback and waits
    // for the next frame.
    rt->advance(150);
    EXPECT_DOUBLE_EQ(button->xScale, 1);
    EXPECT_EQ(actions, 0);
    rt->frame();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(heldDuringAction);
    EXPECT_FALSE(lock->held);
    EXPECT_TRUE(button_bounce(app, other, navigation_press(engine::kNoOwner, lock), action));
}

// Here the lock outlasts the action: still held 80 ms later and free after 80 + 20 = 100.
TEST_F(PressTest, TitlePlayPressUnlocks100MsAfterTheAction) {
    auto play = rect();
    auto lock = std::make_shared<PressLock>();
    int actions = 0;
    button_bounce(app, play, title_play_press(engine::kNoOwner, lock), [&] { ++actions; });
    EXPECT_EQ(clicks(), 1);  // buttonSound
    rt->advance(300);
    rt->frame();
    EXPECT_EQ(actions, 1);
    EXPECT_TRUE(lock->held);
    rt->advance(80);
    EXPECT_TRUE(lock->held);
    rt->advance(20);
    EXPECT_FALSE(lock->held);
}

TEST_F(PressTest, MusicToggleAndNavigationBounceDoNotBlock) {
    auto toggle = rect();
    int toggled = 0;
    EXPECT_TRUE(button_bounce(app, toggle, title_music_toggle(engine::kNoOwner), [&] { ++toggled; }));
    rt->advance(100);
    // The first bounce is still running, yet the press is accepted and clicks again; its run takes
    // the slot, so the first action is dropped.
    EXPECT_TRUE(button_bounce(app, toggle, title_music_toggle(engine::kNoOwner), [&] { ++toggled; }));
    EXPECT_EQ(clicks(), 2);
    rt->advance(400);
    EXPECT_EQ(toggled, 1);  // the second press replaced the first run

    // Clears the two clicks above so that the count for the next control starts from zero.
    rt->simulatedMixer()->clearPlayed();
    auto next = rect();
    // Neither a lock nor an action is passed. The run goes into the "transition" slot, which ties
    // it to the pausing of its object, and makes no click.
    EXPECT_TRUE(button_bounce(app, next, navigation_bounce(engine::kNoOwner)));
    EXPECT_TRUE(partData(*next).tweenSlots.contains("transition"));
    EXPECT_EQ(clicks(), 0);
    rt->advance(400);
    EXPECT_EQ(next->xScale, 1);
}

TEST_F(PressTest, NoActionOnceTheControlIsGone) {
    auto lock = std::make_shared<PressLock>();
    auto nav = new_object(app);
    auto button = rt->display().newRect(0, 0, 10, 10, &nav->group());
    nav->items["next_button"] = button;
    int actions = 0;
    button_bounce(app, button, navigation_press(engine::kNoOwner, lock), [&] { ++actions; });
    // 200 of the 300 ms have passed, so the press is accepted and its action still pending when
    // the control goes away.
    rt->advance(200);
    nav->destroy();
    nav.reset();
    button.reset();
    rt->advance(500);
    EXPECT_EQ(actions, 0);
    // A new lock is used because the earlier one may still be held; the refusal must come from the
    // missing control.
    EXPECT_FALSE(
        button_bounce(app, nullptr, navigation_press(engine::kNoOwner, std::make_shared<PressLock>())));
}

}  // namespace
}  // namespace wendlow
