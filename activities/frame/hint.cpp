/*
 * Runs scale bounces on display items and repeats them through a named timer on the owner.
 * Starting and stopping use the same effect name, which is how stop_effect() addresses the run
 * that bounce_object() began.
 */
#include "activities/frame/hint.h"

#include "activities/frame/object_clock.h"
#include "app/app.h"
#include "engine/display/display_object.h"
#include "ui/lib_object.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {
constexpr const char* kEffectSlot = "transition";
}

void bounce_object(App& app, const engine::ObjectPtr& item, double base, double k1, double k2) {
    if (!item) return;
    // No callback: the bounce is the item's own and ends with it.
    ui_effects::BounceOptions o{.scope = engine::kNoOwner};
    o.name = kEffectSlot;
    o.times = {200, 200, 150, 150};
    // With base 1, k1 0.1 and k2 0.05 the scales run 1.1, 0.9, 1.05 and 1 over 700 ms.
    o.scales = {base + k1, base - k1, base + k2, base};
    ui_effects::bounce(app, item, o);
}

void stop_effect(App& app, const engine::ObjectPtr& item) {
    if (!item) return;
    ui_effects::BounceOptions o{.scope = engine::kNoOwner};
    o.name = kEffectSlot;
    o.action = "stop";
    o.end_scale_x = item->xScale;
    o.end_scale_y = item->yScale;
    ui_effects::bounce(app, item, o);
}

std::string HintTimer::reset_slot(const std::string& item) {
    // An item "spoon" gives "spoon.transition.hint", which differs from the "spoon.transition"
    // slot that a grab cancels.
    return slot_of(item) + ".hint";
}

HintTimer::HintTimer(Object& owner, std::string name) : owner_(owner), name_(std::move(name)) {}

void HintTimer::arm(double periodMs, std::function<void()> bounce) {
    ObjectClock(owner_).every(name_, periodMs, 0, [bounce = std::move(bounce)](int) {
        if (bounce) bounce();
    });
}

bool HintTimer::running() const {
    return ObjectClock(owner_).timer_pending(name_);
}

void HintTimer::cancel() {
    owner_.cancel_timer(name_);
}

void HintTimer::stop(std::initializer_list<engine::ObjectPtr> items) {
    cancel();
    ObjectClock clock(owner_);
    for (const auto& item : items) {
        if (!item || item->name.empty()) continue;
        // The effect must end before the reset tween starts, since both write the item's scale.
        stop_effect(owner_.app(), item);
        engine::TweenTargets to;
        to.xScale = to.yScale = 1;
        clock.tween(reset_slot(item->name), item, to, {.time = kResetMs});
    }
}

}  // namespace wendlow
