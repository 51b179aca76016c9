/*
 * Builds a button's face, pressed image and label, and turns the touches handed to it into onEvent
 * and onRelease calls. build() stores the options and theme for later use; handleTouch() then
 * tracks one press, with showPressed() switching the look and notify() running the game's
 * callback. The touch phases after the first count only while tracking_ is set. The services are
 * held weakly and locked for each use, so a button that outlives them stops reacting to touches.
 */
#include "engine/widgets/button.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/guard.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/widget_services.h"

namespace engine {

namespace {

// Alpha is left alone, so the pressed image is darker but no more transparent: red 0.5 at shade
// 0.7 becomes 0.35.
Color shaded(const std::optional<Color>& tint, double shade) {
    Color c = tint.value_or(Color{});
    return {c.r * shade, c.g * shade, c.b * shade, c.a};
}

// A rounded rectangle from the shapes the renderer has: two crossed rectangles and a circle in each
// corner. Opaque fills only, since the shapes overlap.
std::shared_ptr<Group> roundedFace(Display& display, double w, double h, double radius, Group* parent) {
    auto face = display.newGroup(parent);
    // Half the shorter side is the largest radius that fits: for a 100 by 40 face, 30 becomes 20.
    // A larger one would give the rectangles below negative sizes.
    double r = std::clamp(radius, 0.0, std::min(w, h) / 2);
    if (r <= 0) {
        display.newRect(0, 0, w, h, face.get());
        return face;
    }
    display.newRect(0, 0, w, h - 2 * r, face.get());
    display.newRect(0, 0, w - 2 * r, h, face.get());
    for (double sx : {-1.0, 1.0})
        for (double sy : {-1.0, 1.0}) display.newCircle(sx * (w / 2 - r), sy * (h / 2 - r), r, face.get());
    return face;
}

void paint(DisplayObject& obj, const Color& color) {
    // The rounded face is a group of overlapping shapes, so the colour goes down to every leaf.
    if (obj.isGroupKind()) {
        for (const auto& child : static_cast<Group&>(obj).children()) paint(*child, color);
    } else {
        obj.fill = color;
    }
}

}  // namespace

Button::Button(std::weak_ptr<WidgetServices> services) : services_(std::move(services)) {}

void Button::build(Display& display, const ButtonTheme& theme, ButtonOptions options) {
    id_ = std::move(options.id);
    name = id_;
    x = options.x;
    y = options.y;
    width_ = options.width;
    height_ = options.height;
    onEvent_ = std::move(options.onEvent);
    onRelease_ = std::move(options.onRelease);
    font_ = options.font.value_or(theme.font);
    fontSize_ = options.fontSize;
    labelColor_ = options.labelColor.value_or(theme.labelColor);
    labelOverColor_ = options.labelOverColor.value_or(theme.labelOverColor);
    faceColor_ = theme.fill;
    faceOverColor_ = theme.overFill;

    if (!options.defaultFile.empty()) {
        face_ = display.newImageRect(options.defaultFile, width_, height_, this);
        // Taken before any press, because showPressed() overwrites the fill and needs the original
        // to shade from and to restore.
        faceFill_ = face_->fill;
        if (!options.overFile.empty()) {
            over_ = display.newImageRect(options.overFile, width_, height_, this);
            over_->isVisible = false;
        }
    } else {
        face_ = roundedFace(display, width_, height_, theme.cornerRadius, this);
        paint(*face_, faceColor_);
    }
    if (!options.label.empty()) setLabel(options.label);
}

std::string Button::label() const {
    return label_ ? label_->text() : std::string();
}

void Button::setLabel(const std::string& text) {
    if (label_) {
        label_->setText(text);
        return;
    }
    auto services = services_.lock();
    if (!services || isRemoved()) return;
    label_ = services->display.newText(text, 0, 0, font_, fontSize_, this, 0, TextAlign::Center);
    // A label first made during a press must start in the pressed colour: showPressed() does
    // nothing until the look changes again.
    label_->fill = pressedLook_ ? labelOverColor_ : labelColor_;
}

void Button::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (enabled || !tracking_) return;
    // The rest of this touch is then ignored, even if the button is enabled again before the
    // finger lifts.
    tracking_ = false;
    showPressed(false);
    // Focus is released only if this button still holds it, so another object's hold on the same
    // touch is left alone.
    auto services = services_.lock();
    if (services && services->touch.focusOf(trackedId_).get() == this)
        services->touch.releaseFocus(trackedId_);
}

void Button::markRemoved() {
    tracking_ = false;
    Group::markRemoved();
}

// Tests the full width_ by height_ box around the children's origin, whatever is drawn there, so
// the cut corners of a rounded face count too. At width 100, a dx of 50 is inside and 51 is not.
bool Button::contains(Point contentPoint) const {
    Point local = contentToLocal(contentPoint);
    Point off = childOffset();
    double dx = local.x - off.x, dy = local.y - off.y;
    // Edges count as inside.
    return std::fabs(dx) <= width_ / 2 && std::fabs(dy) <= height_ / 2;
}

void Button::showPressed(bool pressed) {
    if (pressed == pressedLook_) return;
    pressedLook_ = pressed;
    if (over_) {
        over_->isVisible = pressed;
        face_->isVisible = !pressed;
    } else if (face_->kind() == Kind::Image) {
        face_->fill = pressed ? shaded(faceFill_, kPressedShade) : faceFill_;
    } else {
        paint(*face_, pressed ? faceOverColor_ : faceColor_);
    }
    if (label_) label_->fill = pressed ? labelOverColor_ : labelColor_;
}

bool Button::notify(const ButtonCallback& callback, TouchPhase phase, const TouchEvent& touch) {
    // With no callback the result must still tell whether the button lives, since handleTouch()
    // uses it to decide on onRelease.
    if (!callback) return !isRemoved();
    auto services = services_.lock();
    if (!services) return false;
    // The callback may remove the button; it stays alive until the callback returns.
    auto self = std::static_pointer_cast<Button>(shared_from_this());
    ButtonEvent event{phase, touch.x, touch.y, touch.xStart, touch.yStart, self};
    services->guard.call("widget", [&] { callback(event); });
    return !isRemoved();
}

bool Button::handleTouch(const TouchEvent& event) {
    auto services = services_.lock();
    if (!services || isRemoved()) return false;
    if (!enabled_) return true;  // swallowed: a tap on a disabled button must not reach what lies below
    switch (event.phase) {
        case TouchPhase::Began:
            tracking_ = true;
            trackedId_ = event.id;
            services->touch.setFocus(shared_from_this(), event.id);
            showPressed(true);
            notify(onEvent_, TouchPhase::Began, event);
            return true;
        case TouchPhase::Moved:
            if (!tracking_) return false;
            // Sliding off only changes the look. The press stays tracked, so sliding back and
            // lifting still completes it.
            showPressed(contains({event.x, event.y}));
            notify(onEvent_, TouchPhase::Moved, event);
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            if (!tracking_) return false;
            // Cleared before the callbacks run, so one that disables the button finds no press
            // left to drop.
            tracking_ = false;
            showPressed(false);
            bool completed = event.phase == TouchPhase::Ended && contains({event.x, event.y});
            // A button removed by onEvent gets no onRelease, yet the touch still counts as
            // handled.
            if (!notify(onEvent_, completed ? TouchPhase::Ended : TouchPhase::Cancelled, event)) return true;
            if (completed) notify(onRelease_, TouchPhase::Ended, event);
            return true;
        }
    }
    return false;
}

}  // namespace engine
