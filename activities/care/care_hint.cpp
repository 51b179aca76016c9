/*
 * Picks the first open need in a fixed order and bounces its item on a timer. current_step_ holds
 * the hinted key, so a repeated show() for the same need leaves the running timer alone.
 */
#include "activities/care/care_hint.h"

#include "activities/care/care_room.h"
#include "app/app.h"
#include "game/lib_characters.h"

namespace wendlow::care {

StepHint::StepHint(CareRoom& room) : room_(room), timer_(room) {}

void StepHint::bounce(const std::string& key) {
    if (key == "cream") {
        for (int i = 1; i <= 8; ++i)
            bounce_object(room_.app(), room_.item("cream_" + std::to_string(i)), 1, 0.05, 0.025);
    } else {
        bounce_object(room_.app(), room_.item(key), 1, 0.05, 0.025);
    }
}

void StepHint::show() {
    auto b = room_.baby();
    if (!b) return;
    std::string key;
    auto full = room_.item("cream_full");
    // An open nappy need keeps the key empty, so show() returns without looking at later needs or
    // touching a hint already running.
    if (to_do(b->poppy_cnt))
        key.clear();
    else if (to_do(b->snort_cnt))
        key = "handkerchief_box";
    else if (to_do(b->rash_cnt))
        key = full && full->isVisible ? "cream_full" : "cream";
    else if (to_do(b->tooth_dirt_cnt))
        key = "toothbrush_inactive";
    if (key.empty() || key == current_step_) return;
    // "cream" stands for eight dabs, not one item, so there is no single object to pass.
    cancel(current_step_ == "cream" || current_step_.empty() ? nullptr : room_.item(current_step_));
    room_.app().debugLine(kTag, "Show hint: " + key);
    current_step_ = key;
    timer_.arm(kHintPeriodMs, [this, key] { bounce(key); });
}

void StepHint::cancel(const engine::ObjectPtr& item) {
    if (!timer_.running()) return;
    room_.app().debugLine(kTag, "Remove hint: " + current_step_);
    current_step_.clear();
    if (item)
        timer_.stop({item});
    else
        timer_.cancel();
}

}  // namespace wendlow::care
