/*
 * Turns raw touch events on one display object into a grab, follow and release cycle tied to a
 * single touch id. on_touch() picks the step by phase, and the scene's callback for that phase
 * runs only if the step accepts the event. isFocus_ and touch_ record the holder, and the touch
 * system's focus is checked beside them before the tool moves. The first grab stores the place to
 * which glide_back() later tweens the tool.
 */
#include "activities/frame/dragged_tool.h"

#include <cmath>

#include "activities/frame/hint.h"
#include "activities/frame/object_clock.h"
#include "app/app.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"
#include "ui/lib_object.h"

namespace wendlow {

double distance(engine::Point a, engine::Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

engine::Point mouth_position(const Character& baby) {
    engine::ObjectPtr mouth = baby.item("mouth");
    return mouth ? mouth->localToContent({0, 0}) : baby.view()->localToContent({0, 0});
}

bool reaches_mouth(const Character& baby, engine::Point point, double threshold) {
    // The bound is strict: with threshold 10, a point 6 across and 8 down from the mouth is at
    // distance 10 and does not count.
    return distance(point, mouth_position(baby)) < threshold;
}

DraggedTool::DraggedTool(Object& owner, engine::ObjectPtr tool, std::weak_ptr<Character> baby)
    : app_(owner.app()),
      owner_(owner.weak_from_this()),
      tool_(std::move(tool)),
      baby_(std::move(baby)),
      slot_(slot_of(tool_ ? tool_->name : std::string())) {}

DraggedTool::~DraggedTool() {
    stop_listening();
}

void DraggedTool::listen(Phases phases) {
    // The old listener goes even if the checks below then return early, so a failed call leaves
    // the tool without one.
    stop_listening();
    auto owner = owner_.lock();
    if (!tool_ || !owner) return;
    phases_ = std::move(phases);
    listener_ = owner->listen(tool_, [this](const engine::TouchEvent& e) { return on_touch(e); });
}

void DraggedTool::stop_listening() {
    app_.rt.touch().removeListener(std::exchange(listener_, {}));
}

bool DraggedTool::on_touch(const engine::TouchEvent& event) {
    if (phases_.active && !phases_.active()) return false;
    // A phase may end the listener or the tool itself: run a copy, touch nothing after it.
    std::function<void(const engine::TouchEvent&)> then;
    bool ours = true;  // a refused grab is the tool's too
    switch (event.phase) {
        case engine::TouchPhase::Began:
            // may_grab is asked first, so a refusal leaves focus, eyes and rest place untouched.
            if ((!phases_.may_grab || phases_.may_grab(event)) && grab(event)) then = phases_.began;
            break;
        case engine::TouchPhase::Moved:
            ours = follow(event);
            if (ours) then = phases_.moved;
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            ours = release(event);
            if (ours) then = phases_.ended;
            break;
    }
    const Phases::PassOn pass_on = phases_.pass_on;
    if (then) then(event);
    // With Others, a second finger's move makes ours false and is passed on, while a refused grab
    // keeps ours true and is consumed.
    return pass_on == Phases::PassOn::None || (pass_on == Phases::PassOn::Others && ours);
}

void DraggedTool::cancel_motion() {
    if (auto owner = owner_.lock()) owner->cancel_transition(slot_);
    stop_effect(app_, tool_);
}

bool DraggedTool::grab(const engine::TouchEvent& event) {
    if (!tool_ || tool_->isRemoved()) return false;
    engine::TouchSystem& touch = app_.rt.touch();
    const int id = touch.resolveId(event.id);
    // held() also asks the touch system, so if the focus was lost without a release, another
    // finger can still take the tool.
    if (held() && touch_ != id) return false;
    touch.setFocus(tool_, id);
    isFocus_ = true;
    touch_ = id;
    if (phases_.to_front) tool_->toFront();
    if (auto baby = baby_.lock(); baby && !baby->isDestroyed()) baby->swap_eyes_target("target", tool_);
    const engine::Point at = finger(event);
    // The offset is tool minus finger: a tool at x 100 taken at x 90 gives 10, so a finger at 120
    // puts it at 130.
    offset_ = phases_.grip.value_or(engine::Point{tool_->x - at.x, tool_->y - at.y});
    // Only an empty rest place is filled, so catching the tool halfway through a glide does not
    // make that point its new rest.
    if (!original_) original_ = engine::Point{tool_->x, tool_->y};
    if (!phases_.follows) return true;
    if (phases_.grip) {
        tool_->x = at.x + offset_.x;
        tool_->y = at.y + offset_.y;
    }
    // A tween still running would go on writing the position that follow() sets.
    cancel_motion();
    return true;
}

bool DraggedTool::follow(const engine::TouchEvent& event) {
    engine::TouchSystem& touch = app_.rt.touch();
    if (!holds(event) || !tool_ || touch.focusOf(touch_) != tool_) return false;
    if (!phases_.follows) return true;
    const engine::Point at = finger(event);
    tool_->x = at.x + offset_.x;
    tool_->y = at.y + offset_.y;
    return true;
}

engine::Point DraggedTool::finger(const engine::TouchEvent& event) const {
    const engine::Group* parent = tool_ ? tool_->parent() : nullptr;
    return parent ? parent->contentToLocal({event.x, event.y}) : engine::Point{event.x, event.y};
}

bool DraggedTool::release(const engine::TouchEvent& event) {
    if (!holds(event)) return false;
    engine::TouchSystem& touch = app_.rt.touch();
    // Focus that has since passed to another object is left alone; the holder is cleared either
    // way.
    if (tool_ && touch.focusOf(touch_) == tool_) touch.releaseFocus(touch_);
    isFocus_ = false;
    touch_ = 0;
    if (auto baby = baby_.lock(); baby && !baby->isDestroyed()) baby->swap_eyes_target("touch");
    return true;
}

bool DraggedTool::held() const {
    return isFocus_ && tool_ && app_.rt.touch().focusOf(touch_) == tool_;
}

bool DraggedTool::holds(const engine::TouchEvent& event) const {
    // touch_ stores a resolved id, so the event's id must be resolved before the two are compared.
    return isFocus_ && app_.rt.touch().resolveId(event.id) == touch_;
}

bool DraggedTool::at_rest() const {
    // With no rest place or no tool the answer is true.
    return !original_ || !tool_ || (tool_->x == original_->x && tool_->y == original_->y);
}

void DraggedTool::glide_back(double ms, engine::TweenTargets extra, std::function<void()> done,
                             std::string easing) {
    auto owner = owner_.lock();
    // On this early return done is not called, so a scene must not count on it before a first grab
    // or set_rest().
    if (!owner || !tool_ || !original_) return;
    // Any x or y the caller put in extra is overwritten here.
    extra.x = original_->x;
    extra.y = original_->y;
    ObjectClock(*owner).tween(slot_, tool_, extra, {.time = ms, .easing = std::move(easing)},
                              std::move(done));
}

}  // namespace wendlow
