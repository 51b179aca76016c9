/*
 * Plays timed steps on a display object, each finished step starting the next. bounce, bouncexy
 * and bounce_alpha check their options and build a StepRun that differs only in targetOf; runStep
 * starts a tween whose completion goes through stepDone back to runStep. shake instead advances by
 * a timer as long as its tween, and ShakeEffect by its tween's completion. StepRun and ShakeRun
 * continue only while the target's slot still holds the handle they recorded, so handle and slot
 * must be set together. button_bounce adds sound and a press lock on top of bounce.
 */
#include "ui/ui_effects.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "app/sounds.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace wendlow::ui_effects {

using engine::DisplayObject;
using engine::ObjectPtr;
using engine::TimerHandle;
using engine::TweenHandle;
using engine::TweenTargets;

namespace {

// Returns void so that a failed check can report and leave in one statement, return fail(...).
void fail(App& app, std::string_view text) {
    if (app.debug()) app.rt.log().print("UI EFFECTS: " + std::string(text));
}

// Takes the result of a weak lock as it is: null means freed, while a removed object may still be
// kept alive by another owner.
bool gone(const ObjectPtr& obj) {
    return !obj || obj->isRemoved();
}

// Saves callers from fetching the tween manager; the qualified name reaches the wendlow function
// that takes it.
void cancelTweenSlot(App& app, DisplayObject& obj, std::string_view name) {
    wendlow::cancelTweenSlot(app.rt.tweens(), obj, name);
}

void cancelTimerSlot(App& app, DisplayObject& obj, std::string_view name) {
    wendlow::cancelTimerSlot(app.rt.timers(), obj, name);
}

bool slotHolds(const DisplayObject& obj, std::string_view name, TweenHandle h) {
    return tweenSlotHolds(obj, name, h);
}

// Runs fn on the next frame, unless the target has been removed or freed by then, or the scope closed.
void defer(App& app, const ObjectPtr& obj, Callback fn, engine::ScopeHandle scope) {
    // Calling an empty std::function would throw, so a missing callback schedules no timer.
    if (!fn) return;
    // The waiting timer must not keep the target alive, hence the weak pointer.
    std::weak_ptr<DisplayObject> weak = obj;
    app.rt.timers().performWithDelay(
        0,
        [weak, fn = std::move(fn)](const engine::TimerEvent&) {
            ObjectPtr target = weak.lock();
            if (gone(target)) return;
            fn();
        },
        1, scope);
}

// Moves the pivot by the offsets while the object keeps its place. An axis whose offset is 0 or whose size
// is not above 0 is left alone (the anchor would become NaN or infinite). Returns the shift applied.
std::pair<double, double> shiftPivot(DisplayObject& obj, double xOffset, double yOffset) {
    // An anchor is a fraction of the size, so the offset is divided by it. With width 200, x 100,
    // anchorX 0.5 and an offset of 20, the anchor becomes 0.6 and x 120. Callers keep the returned
    // shift to undo exactly what was applied, which is 0 on a skipped axis.
    std::pair<double, double> applied{0, 0};
    double w = obj.width(), h = obj.height();
    if (xOffset != 0 && w > 0) {
        obj.anchorX += xOffset / w;
        obj.x += xOffset;
        applied.first = xOffset;
    }
    if (yOffset != 0 && h > 0) {
        obj.anchorY += yOffset / h;
        obj.y += yOffset;
        applied.second = yOffset;
    }
    return applied;
}

// Equal limits come back unrounded and draw no random number. Otherwise the limits may be given in
// either order and are rounded to whole milliseconds: 600.6 and 400.4 become 401 and 400 only
// after sorting and rounding each, that is a range from 400 to 601.
double drawPeriod(App& app, double timeMin, double timeMax) {
    if (timeMin == timeMax) return timeMin;
    auto lo = static_cast<int>(std::lround(std::min(timeMin, timeMax)));
    auto hi = static_cast<int>(std::lround(std::max(timeMin, timeMax)));
    return app.rt.random().range(lo, hi);
}

// --- the step sequence shared by bounce, bouncexy and bounce_alpha

// A run is kept alive by the tween of its current step (TweenOptions::keepAlive), so each step's callback
// is a plain pointer and a running sequence allocates nothing per step.
struct StepRun : std::enable_shared_from_this<StepRun> {
    explicit StepRun(App& a) : app(a) {}
    App& app;
    // Weak, so a running sequence does not prolong the target's life; each step locks it again.
    std::weak_ptr<DisplayObject> target;
    std::string slot;
    std::vector<double> times;
    // May be shorter than times; runStep checks the index before reading it, as stepDone does for
    // stepCallbacks.
    std::vector<std::string> easings;
    std::vector<Callback> stepCallbacks;
    Callback callback;
    bool loop = false;
    engine::ScopeHandle scope = engine::kNoOwner;
    // Asked for the targets when a step starts, not when the run is built, so relative moves see
    // the object's position at that moment.
    std::function<TweenTargets(const DisplayObject&, size_t)> targetOf;
    TweenHandle current;  // the tween of the step now running
};

void runStep(StepRun& run, size_t i);

// With five times, steps 0 to 3 lead to the next one, and step 4 either wraps to 0 or ends the
// run.
void stepDone(StepRun& run, size_t i) {
    ObjectPtr obj = run.target.lock();
    // Only the run that still holds its slot goes on.
    if (gone(obj) || !slotHolds(*obj, run.slot, run.current)) return;
    if (i + 1 < run.times.size()) {
        if (i < run.stepCallbacks.size() && run.stepCallbacks[i]) {
            // This callback may remove the object or start another sequence in the same slot, so
            // both conditions are tested again before the next step.
            run.stepCallbacks[i]();
            if (gone(obj) || !slotHolds(*obj, run.slot, run.current)) return;  // ended or replaced by it
        }
        runStep(run, i + 1);
    } else if (run.loop) {
        // The last step's own entry in stepCallbacks is not called, on a looping run either.
        runStep(run, 0);
    } else {
        // The slot is emptied before the final callback is scheduled, so nothing appears to be
        // running when the callback comes. The run has no further step, so its callback can be
        // moved out.
        cancelTweenSlot(run.app, *obj, run.slot);
        defer(run.app, obj, std::move(run.callback), run.scope);
    }
}

// Needs i below times.size(); the public functions refuse an empty times table before they ask for
// step 0.
void runStep(StepRun& run, size_t i) {
    ObjectPtr obj = run.target.lock();
    if (gone(obj)) return;
    engine::Tweens& tweens = run.app.rt.tweens();
    endTweenInSlot(tweens, *obj, run.slot);  // the previous step's tween ends first
    engine::TweenOptions options{.scope = run.scope};
    options.time = run.times[i];
    if (i < run.easings.size()) options.easing = run.easings[i];
    StepRun* self = &run;
    options.onComplete = [self, i](const ObjectPtr&) { stepDone(*self, i); };
    // shared_from_this requires the run to be owned by a shared_ptr already, which newRun sees to.
    options.keepAlive = run.shared_from_this();
    // Must come after the previous tween has ended, since bouncexy adds its offsets to the
    // position found here.
    TweenTargets targets = run.targetOf(*obj, i);
    run.current = tweens.to(obj, targets, std::move(options));
    setTweenSlot(*obj, run.slot, run.current);
}

// A template because the option records share field names but no base type. It copies everything
// the steps need, as the caller's options may be gone before the second step. The caller must set
// targetOf before runStep.
template <typename Options>
std::shared_ptr<StepRun> newRun(App& app, const ObjectPtr& obj, const Options& o) {
    auto run = std::make_shared<StepRun>(app);
    run->target = obj;
    run->slot = o.name;
    run->times = o.times;
    run->easings = o.easings;
    run->stepCallbacks = o.step_callbacks;
    run->callback = o.callback;
    run->loop = o.loop;
    run->scope = o.scope;
    return run;
}

// The "stop" action common to the three: the run in the slot ends, the caller's stop step follows, and
// the stop call's callback runs on the next frame.
template <typename Options>
void stopRun(App& app, const ObjectPtr& obj, const Options& o, const std::function<void()>& stopStep) {
    // Cancelling comes first, so that a tween still running cannot overwrite the values stopStep
    // sets.
    cancelTweenSlot(app, *obj, o.name);
    if (stopStep) stopStep();
    defer(app, obj, o.callback, o.scope);
}

}  // namespace

void bounce(App& app, const ObjectPtr& object, const std::optional<BounceOptions>& options) {
    if (!object) return fail(app, "No object!");
    if (!options) return fail(app, "No parameters provided!");
    const BounceOptions& o = *options;
    if (o.action == "stop") {
        return stopRun(app, object, o, [&] {
            object->xScale = o.end_scale_x;
            object->yScale = o.end_scale_y;
        });
    }
    if (o.action != "start") return fail(app, "Undefined action specified");

    const std::vector<double>& sx = o.scales_x.empty() ? o.scales : o.scales_x;
    const std::vector<double>& sy = o.scales_y.empty() ? o.scales : o.scales_y;
    if (o.times.empty()) return fail(app, "Times table not provided!");
    if (sx.empty()) return fail(app, "Scales table (x) not provided!");
    if (sy.empty()) return fail(app, "Scales table (y) not provided!");
    // targetOf reads both tables at the step's index without a check, so the lengths must agree.
    // An axis left out by x_fixed or y_fixed still needs its table.
    if (sx.size() != o.times.size() || sy.size() != o.times.size())
        return fail(app, "Lenghts of times and scales tables must match!");

    // Applied only after every check has passed, so a refused call leaves the object's scale and
    // visibility alone.
    object->xScale = o.start_scale_x.value_or(object->xScale);
    object->yScale = o.start_scale_y.value_or(object->yScale);
    object->isVisible = true;
    auto run = newRun(app, object, o);
    // The tables are captured by copy, since sx and sy refer to the caller's options.
    run->targetOf = [sx, sy, flipped = o.flipped, xFixed = o.x_fixed, yFixed = o.y_fixed](
                        const DisplayObject&, size_t i) {
        TweenTargets t;
        // With flipped -1 a scale of 1.2 becomes -1.2. The start and end scales are used as given,
        // without this factor.
        if (!xFixed) t.xScale = sx[i] * flipped;
        if (!yFixed) t.yScale = sy[i];
        return t;
    };
    runStep(*run, 0);
}

void bouncexy(App& app, const ObjectPtr& object, const std::optional<BounceXYOptions>& options) {
    if (!object) return fail(app, "No object!");
    if (!options) return fail(app, "No parameters provided!");
    const BounceXYOptions& o = *options;
    // No stop step: the object stays where the cancelled tween left it.
    if (o.action == "stop") return stopRun(app, object, o, nullptr);
    if (o.action != "start") return fail(app, "Undefined action specified");

    if (o.times.empty()) return fail(app, "Times table not provided!");
    if (o.offsets_x.empty()) return fail(app, "Offsets x table not provided!");
    if (o.offsets_y.empty()) return fail(app, "Offsets y table not provided!");
    if (o.offsets_x.size() != o.times.size())
        return fail(app, "Lenghts of times and x offsets tables must match!");
    if (o.offsets_y.size() != o.times.size())
        return fail(app, "Lenghts of times and y offsets tables must match!");

    auto run = newRun(app, object, o);
    run->targetOf = [ox = o.offsets_x, oy = o.offsets_y, fixed = o.fixed](const DisplayObject& obj,
                                                                          size_t i) {
        TweenTargets t;
        // From x 100, offsets 10 and -10 lead to 110 and back to 100; with fixed set they lead to
        // x 10 and then -10. A looping relative run drifts unless its offsets add up to 0: 10 and
        // -5 move the object 5 further each round.
        t.x = fixed ? ox[i] : obj.x + ox[i];
        t.y = fixed ? oy[i] : obj.y + oy[i];
        return t;
    };
    runStep(*run, 0);
}

void bounce_alpha(App& app, const ObjectPtr& object, const std::optional<BounceAlphaOptions>& options) {
    if (!object) return fail(app, "No object!");
    if (!options) return fail(app, "No parameters provided!");
    const BounceAlphaOptions& o = *options;
    // The opacity stays at the value reached when the run is stopped.
    if (o.action == "stop") return stopRun(app, object, o, nullptr);
    if (o.action != "start") return fail(app, "Undefined action specified");

    if (o.times.empty()) return fail(app, "Times table not provided!");
    if (o.values.empty()) return fail(app, "Scales table not provided!");
    if (o.values.size() != o.times.size()) return fail(app, "Lenghts of times and scales tables must match!");

    auto run = newRun(app, object, o);
    // Values are absolute opacities, so the object's present alpha is not needed.
    run->targetOf = [values = o.values](const DisplayObject&, size_t i) {
        TweenTargets t;
        t.alpha = values[i];
        return t;
    };
    runStep(*run, 0);
}

// --- shake

namespace {

// State of one shake, kept alive by the callback of its pending timer rather than by its tween.
struct ShakeRun {
    explicit ShakeRun(App& a) : app(a) {}
    App& app;
    std::weak_ptr<DisplayObject> target;
    std::string slot, timerSlot;
    double timeMin = 500, timeMax = 500;
    std::optional<int> loops;
    bool half = false;
    double decrease = 0;
    double xOffset = 0, yOffset = 0;
    Callback callback;
    engine::ScopeHandle scope = engine::kNoOwner;

    // The pose to return to after the last cycle, taken before the pivot is shifted.
    double restRotation = 0, restAnchorX = 0.5, restAnchorY = 0.5;
    // The angle of the next swing out; it shrinks after each such swing by the factor decrease.
    double amplitude = 0;
    int step = 0;
    // Unset until the first step, which is how shakeStep knows that the pivot has yet to be
    // shifted.
    std::optional<int> cycle;
    double period = 0;
    std::pair<double, double> applied{0, 0};
    double swingTarget = 0;
    TweenHandle tween;
    TimerHandle timer;
};

void shakeStep(const std::shared_ptr<ShakeRun>& run);

void shakeTimerFired(const std::shared_ptr<ShakeRun>& run) {
    ObjectPtr obj = run->target.lock();
    if (gone(obj)) return;
    if (!timerSlotHolds(*obj, run->timerSlot, run->timer)) return;  // stopped or replaced
    // The step's tween, as long as its timer, ends in this same frame but after the timers: finish it
    // here so the next swing starts from the exact target.
    if (slotHolds(*obj, run->slot, run->tween)) obj->rotation = run->swingTarget;
    shakeStep(run);
}

// Advances the swing, then starts its tween and timer. step runs 0, 1, 2, 3, 1 and so on, and
// cycle grows at each return to 1. With loops 2 the run ends when cycle reaches 2; with loops 0
// the very first call restores the pose and calls the callback without swinging.
void shakeStep(const std::shared_ptr<ShakeRun>& run) {
    ObjectPtr obj = run->target.lock();
    if (gone(obj)) return;
    App& app = run->app;
    if (!run->cycle) {
        run->cycle = 0;
        run->applied = shiftPivot(*obj, run->xOffset, run->yOffset);
    }
    if (run->step < 3) {
        ++run->step;
    } else {
        run->step = 1;
        ++*run->cycle;
    }
    if (run->loops && *run->cycle >= *run->loops) {
        cancelTweenSlot(app, *obj, run->slot);
        cancelTimerSlot(app, *obj, run->timerSlot);
        obj->rotation = run->restRotation;
        obj->anchorX = run->restAnchorX;
        obj->anchorY = run->restAnchorY;
        // Subtracting the shift, instead of restoring a saved position, keeps any move made by
        // others during the shake.
        obj->x -= run->applied.first;
        obj->y -= run->applied.second;
        run->applied = {0, 0};
        run->cycle.reset();
        // Comes last and at once, not on the next frame: the slots are already empty and the pose
        // restored, so the callback may start a new shake.
        if (run->callback) run->callback();
        return;
    }
    endTweenInSlot(app.rt.tweens(), *obj, run->slot);
    endTimerInSlot(app.rt.timers(), *obj, run->timerSlot);

    double duration;
    // With period 400, amplitude 10 and decrease 0.2, the swings go to 10 in 100 ms, to -8 in 200
    // ms and to rest in 100 ms; the next cycle starts with 6.4. A half shake goes to 10 in 200 ms,
    // to rest in 200 ms, and then to 8.
    if (run->step == 1) {
        run->period = drawPeriod(app, run->timeMin, run->timeMax);
        run->swingTarget = run->amplitude;
        run->amplitude *= 1 - run->decrease;
        duration = run->period / (run->half ? 2 : 4);
    } else if (run->step == 2 && !run->half) {
        run->swingTarget = -run->amplitude;
        run->amplitude *= 1 - run->decrease;
        duration = run->period / 2;
    } else {
        run->swingTarget = run->restRotation;
        duration = run->period / (run->half ? 2 : 4);
        // A half shake has no swing to the other side, so its second step is already the return.
        if (run->half) run->step = 3;  // the next advance closes the cycle
    }

    engine::TweenOptions tween{.scope = run->scope};
    tween.time = duration;
    TweenTargets targets;
    targets.rotation = run->swingTarget;
    run->tween = app.rt.tweens().to(obj, targets, std::move(tween));
    setTweenSlot(*obj, run->slot, run->tween);
    // The timer drives the sequence; the tween has no completion callback. Its handle goes into
    // both run and slot, so that a stop or a replacement is noticed when it fires.
    run->timer = app.rt.timers().performWithDelay(
        duration, [run](const engine::TimerEvent&) { shakeTimerFired(run); }, 1, run->scope);
    setTimerSlot(*obj, run->timerSlot, run->timer);
}

}  // namespace

void shake(App& app, const ObjectPtr& object, const std::optional<ShakeOptions>& options) {
    if (!object) return fail(app, "No object!");
    if (!options) return fail(app, "No parameters provided!");
    const ShakeOptions& o = *options;
    // A "stop" must use the same name and loop_timer_name as the start, or it misses the timer
    // that carries the shake on. The name "shake" gives "shake_timer".
    const std::string timerSlot = o.loop_timer_name.value_or(o.name + "_timer");
    if (o.action == "stop") {
        cancelTweenSlot(app, *object, o.name);
        cancelTimerSlot(app, *object, timerSlot);
        // The rotation and anchor stay where the swing left them; only the place moves back.
        if (o.xReference_offset != 0 && object->width() > 0) object->x -= o.xReference_offset;
        // The distance comes from the stop call's own offsets, not from the run, so they must
        // equal those given at the start. The size test matches the one in shiftPivot.
        if (o.yReference_offset != 0 && object->height() > 0) object->y -= o.yReference_offset;
        return defer(app, object, o.callback, o.scope);
    }
    if (o.action != "start") return fail(app, "Undefined action specified");

    auto run = std::make_shared<ShakeRun>(app);
    run->target = object;
    run->slot = o.name;
    run->timerSlot = timerSlot;
    run->timeMin = o.time_min;
    // Without time_max every cycle lasts time_min.
    run->timeMax = o.time_max.value_or(o.time_min);
    run->loops = o.loops;
    run->half = o.half_shake;
    run->decrease = o.angle_decrease_factor;
    run->xOffset = o.xReference_offset;
    run->yOffset = o.yReference_offset;
    run->callback = o.callback;
    run->scope = o.scope;
    // Read before shakeStep, whose first call changes the anchor.
    run->restRotation = object->rotation;
    run->restAnchorX = object->anchorX;
    run->restAnchorY = object->anchorY;
    run->amplitude = o.angle;
    shakeStep(run);
}

// --- add_shake_effect

ShakeEffect::ShakeEffect(App& app, const ObjectPtr& object, Params params, std::string name)
    : shake_params(std::move(params)), shake_effect_name(std::move(name)), app_(app), target_(object) {}

// A finished tween's handle may remain in the slot, so finding one is not enough and the manager
// is asked. Any active tween under this name counts.
bool ShakeEffect::isRunning() const {
    ObjectPtr obj = target_.lock();
    if (gone(obj)) return false;
    const PartData* data = findPartData(*obj);
    if (!data) return false;
    auto it = data->tweenSlots.find(shake_effect_name);
    return it != data->tweenSlots.end() && app_.rt.tweens().isActive(it->second);
}

// Serves both the owner's start and each later step from stepDone. A set loop_cnt marks a run
// under way, which keeps the pivot from being shifted again at every step.
void ShakeEffect::start_shake() {
    ObjectPtr obj = target_.lock();
    if (gone(obj)) return;
    Params& p = shake_params;
    if (!p.loop_cnt) {
        p.loop_cnt = 0;
        auto [ax, ay] = shiftPivot(*obj, p.xReference_offset, p.yReference_offset);
        appliedX_ += ax;
        appliedY_ += ay;
    }
    // Ends only the tween in the slot; with keep set, the pose and the step number survive.
    stop_shake(true);

    double target, duration;
    if (p.step == 1) {
        // Drawn once per cycle and kept in time, so all three swings share it: 400 gives 100, 200
        // and 100 ms. The angle stays the same from cycle to cycle.
        p.time = drawPeriod(app_, p.time_min, p.time_max);
        target = p.angle;
        duration = p.time / 4;
    } else if (p.step == 2) {
        target = -p.angle;
        duration = p.time / 2;
    } else {
        target = p.orig_angle;
        duration = p.time / 4;
    }
    engine::TweenOptions tween{.scope = p.scope};
    tween.time = duration;
    ShakeEffect* self = this;
    tween.onComplete = [self](const ObjectPtr&) { self->stepDone(); };
    // The completion callback holds a plain pointer, which this keeps valid. The effect must be
    // owned by a shared_ptr, as add_shake_effect makes it.
    tween.keepAlive = shared_from_this();  // the effect lives while it swings
    TweenTargets targets;
    targets.rotation = target;
    TweenHandle h = app_.rt.tweens().to(obj, targets, std::move(tween));
    if (h) partData(*obj).tweenSlots[shake_effect_name] = h;
}

void ShakeEffect::stepDone() {
    ObjectPtr obj = target_.lock();
    if (gone(obj)) return;
    Params& p = shake_params;
    if (p.step < 3) {
        ++p.step;
    } else {
        p.step = 1;
        p.loop_cnt = p.loop_cnt.value_or(0) + 1;
    }
    // Tested only after a step has ended, so even loops 0 plays one full cycle. With loops 2 the
    // count reaches 2 after six steps.
    if (p.loops && p.loop_cnt && *p.loop_cnt >= *p.loops) {
        stop_shake();
        // Reset before the callback, so a start_shake made from there counts from 0 and shifts the
        // pivot anew.
        p.loop_cnt.reset();
        if (p.callback) p.callback();
    } else {
        start_shake();
    }
}

void ShakeEffect::stop_shake(bool keep) {
    ObjectPtr obj = target_.lock();
    if (!obj) return;
    cancelTweenSlot(app_, *obj, shake_effect_name);
    // The pose is restored only on a full stop of an object that is on display.
    if (keep || !obj->isOnDisplay()) return;
    Params& p = shake_params;
    obj->rotation = p.orig_angle;
    p.step = 1;
    obj->anchorX = p.orig_xReference;
    obj->anchorY = p.orig_yReference;
    obj->x -= appliedX_;
    obj->y -= appliedY_;
    // Cleared so that a second stop does not move the object again.
    appliedX_ = appliedY_ = 0;
}

// Records the rest pose but starts nothing; the owner calls start_shake on the result.
std::shared_ptr<ShakeEffect> add_shake_effect(App& app, const ObjectPtr& object,
                                              const std::optional<ShakeEffectOptions>& options) {
    if (!object) {
        fail(app, "No object!");
        return nullptr;
    }
    if (!options) {
        fail(app, "No parameters provided!");
        return nullptr;
    }
    const ShakeEffectOptions& o = *options;
    ShakeEffect::Params p{.scope = o.scope};
    p.angle = o.angle;
    p.time_min = o.time_min;
    p.time_max = o.time_max.value_or(o.time_min);
    p.loops = o.loops;
    p.orig_angle = object->rotation;
    p.orig_xReference = object->anchorX;
    p.orig_yReference = object->anchorY;
    p.xReference_offset = o.xReference_offset;
    p.yReference_offset = o.yReference_offset;
    p.callback = o.callback;
    return std::make_shared<ShakeEffect>(app, object, std::move(p), o.name);
}

// --- button_bounce

ButtonBounceOptions navigation_press(engine::ScopeHandle scope, std::shared_ptr<PressLock> lock) {
    // The values follow the field order of ButtonBounceOptions, so reordering its fields would
    // change all four of these functions.
    return {PressSound::PlaySound, "bounce", std::move(lock), 0, scope};
}

ButtonBounceOptions navigation_bounce(engine::ScopeHandle scope) {
    return {PressSound::None, "transition", nullptr, 0, scope};
}

// The lock stays held for 100 ms after the action.
ButtonBounceOptions title_play_press(engine::ScopeHandle scope, std::shared_ptr<PressLock> lock) {
    return {PressSound::ButtonSound, "bounce", std::move(lock), 100, scope};
}

ButtonBounceOptions title_music_toggle(engine::ScopeHandle scope) {
    return {PressSound::ButtonSound, "bounce", nullptr, 0, scope};
}

bool button_bounce(App& app, const ObjectPtr& control, const ButtonBounceOptions& options, Callback action) {
    if (!control) return false;
    if (options.lock && options.lock->held) return false;
    // Taken before the animation starts, so a second press during the bounce is refused. A null
    // lock lets every press restart the bounce.
    if (options.lock) options.lock->held = true;
    // Without a sounds object the press is silent but otherwise the same.
    if (app.sounds) {
        if (options.sound == PressSound::PlaySound) app.sounds->play_sound("button_sound");
        if (options.sound == PressSound::ButtonSound) app.sounds->buttonSound();
    }
    BounceOptions b{.scope = options.scope};
    b.name = options.name;
    b.times = {100, 50, 50, 50, 50};
    b.scales = {1.2, 0.9, 1.1, 0.95, 1};
    b.callback = [&app, lock = options.lock, delay = options.unlock_delay_ms, action = std::move(action)] {
        // The action runs while the lock is still held, so presses arriving from within it are
        // refused.
        if (action) action();
        if (!lock) return;
        if (delay <= 0) {
            lock->held = false;
            return;
        }
        // The lock outlives the control's owner (a scene change is what a press often starts), so its
        // release belongs to nobody.
        app.rt.timers().performWithDelay(
            delay, [lock](const engine::TimerEvent&) { lock->held = false; }, engine::kNoOwner);
    };
    bounce(app, control, b);
    // Means that the press was accepted; the action itself has not run yet.
    return true;
}

}  // namespace wendlow::ui_effects
