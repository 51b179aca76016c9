/*
 * Ties one display object to one finger through grab, follow and release, which share a held flag,
 * a touch id and the offset between tool and finger. follow and release refuse to act unless a
 * grab came first. The owner and the baby are held weakly, so the code locks them before use and
 * goes on without them when they are gone. The return glide runs in the owner's registry under
 * slot_, the same slot that cancel_motion clears.
 */
#include "activities/frame/dragged_tool.h"

#include <cmath>

#include "activities/frame/hint.h"
#include "activities/frame/object_clock.h"
#include "app/app.h"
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

void DraggedTool::listen(Handler handler) {
    // The old listener goes before the check, so listen with an empty handler just ends listening.
    stop_listening();
    if (!tool_ || !handler) return;
    listener_ =
        tool_->addTouchListener([handler = std::move(handler)](engine::TouchEvent& e) { return handler(e); });
}

void DraggedTool::stop_listening() {
    if (listener_ && tool_) tool_->removeTouchListener(listener_);
    listener_ = 0;
}

void DraggedTool::cancel_motion() {
    if (auto owner = owner_.lock()) owner->cancel_transition(slot_);
    stop_effect(app_, tool_);
}

void DraggedTool::grab(const engine::TouchEvent& event, bool toFront) {
    if (!tool_ || tool_->isRemoved()) return;
    app_.rt.touch().setFocus(tool_, event.id);
    isFocus_ = true;
    touch_ = event.id;
    if (toFront) tool_->toFront();
    if (auto baby = baby_.lock(); baby && !baby->isDestroyed()) baby->swap_eyes_target("target", tool_);
    // With the tool at x 100 and the finger at x 90 the offset is 10, so follow puts the tool at
    // 130 when the finger reaches 120.
    offset_ = {tool_->x - event.x, tool_->y - event.y};
    // Kept from the first grab only: a tool resting at x 100 and caught at x 140 on its way back
    // still has 100 as its rest place.
    if (!original_) original_ = engine::Point{tool_->x, tool_->y};
    cancel_motion();
}

bool DraggedTool::follow(const engine::TouchEvent& event) {
    if (!isFocus_ || !tool_ || app_.rt.touch().focusOf(event.id) != tool_) return false;
    if (touch_ == 0) touch_ = event.id;
    tool_->x = event.x + offset_.x;
    tool_->y = event.y + offset_.y;
    return true;
}

bool DraggedTool::release(const engine::TouchEvent& event) {
    if (!isFocus_ || (touch_ != 0 && event.id != touch_)) return false;
    if (tool_ && app_.rt.touch().focusOf(event.id) == tool_) app_.rt.touch().releaseFocus(event.id);
    isFocus_ = false;
    touch_ = 0;
    if (auto baby = baby_.lock(); baby && !baby->isDestroyed()) baby->swap_eyes_target("touch");
    return true;
}

bool DraggedTool::at_rest() const {
    return !original_ || !tool_ || (tool_->x == original_->x && tool_->y == original_->y);
}

void DraggedTool::glide_back(double ms, engine::TweenTargets extra, std::function<void()> done) {
    auto owner = owner_.lock();
    // Without a rest place nothing moves and done does not run; any x and y in extra are
    // overwritten.
    if (!owner || !tool_ || !original_) return;
    extra.x = original_->x;
    extra.y = original_->y;
    ObjectClock(*owner).tween(slot_, tool_, extra, {.time = ms}, std::move(done));
}

}  // namespace wendlow
