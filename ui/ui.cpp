/*
 * Provides an image button with an outlined label, and a text label aligned in a box. The button
 * turns a touch into a press and a release: it takes the focus on the press, follows the finger
 * while it has it, and gives it back at the end. Its label is a stack of text copies that
 * setText() rebuilds as a whole. The text label keeps one text object and places it anew after
 * each change.
 */
#include "ui/ui.h"

#include <utility>

#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"

namespace wendlow::ui {

using engine::TouchEvent;
using engine::TouchPhase;

namespace {

constexpr engine::Color kBlack{0, 0, 0, 1};

// The eight directions of the label's outline copies.
constexpr std::array<std::pair<double, double>, 8> kOutlineOffsets{
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

}  // namespace

// --- image button

ImageButton::ImageButton(App& app, const ButtonParams& params)
    : _onPress(params.onPress),
      _onRelease(params.onRelease),
      _onEvent(params.onEvent),
      _multiClick(params.multiClick),
      _id(params.id),
      app_(app),
      font_(params.font),
      size_(params.size),
      textColor_(params.textColor),
      offset_(params.offset),
      outlineGiven_(params.outline) {}

// Without a pressed image the default one stays visible throughout.
void ImageButton::showPressed(bool pressed) {
    if (!over_) return;
    image_->isVisible = !pressed;
    over_->isVisible = pressed;
}

// Tests the bounding box of the button, not the outline of its image.
bool ImageButton::inside(const TouchEvent& event) const {
    return contentBounds().contains({event.x, event.y});
}

// Returns what the callback returned, or true when none ran. When _onEvent is set it replaces both
// _onPress and _onRelease.
bool ImageButton::touch(const TouchEvent& event) {
    auto& touches = app_.rt.touch();
    switch (event.phase) {
        case TouchPhase::Began: {
            showPressed(true);
            bool result = true;
            if (_onEvent)
                result = _onEvent({"press", _id});
            else if (_onPress)
                result = _onPress(event);
            // The callback may have removed the button; a removed object never takes the focus.
            if (!isRemoved()) {
                // The focus sends the later phases of this touch here even when the finger leaves
                // the button, which the Moved and Ended cases rely on.
                touches.setFocus(shared_from_this(), event.id);
                isFocus = true;
            }
            return result;
        }
        case TouchPhase::Moved:
            // Sliding off shows the normal image and sliding back the pressed one; no callback
            // runs until the finger lifts.
            if (isFocus) showPressed(inside(event));
            return true;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled: {
            // A touch that did not start on this button, or whose press removed it, has no focus
            // to release and must not act.
            if (!isFocus) return true;
            showPressed(false);
            bool result = true;
            // Only a completed press acts: a finger lifted outside or an interrupted touch calls nothing.
            if (event.phase == TouchPhase::Ended && inside(event)) {
                if (_onEvent) {
                    result = _onEvent({"release", _id});
                } else if (_onRelease) {
                    // Removed before the callback, so a single-click button cannot fire again
                    // while or after its action runs. With _onEvent this branch is not reached and
                    // the listener stays.
                    if (!_multiClick) touches.removeListener(listenerId_);
                    result = _onRelease(event);
                }
            }
            // Done on every way out of a focused touch, cancelled ones included; otherwise later
            // events of this touch would still come here.
            touches.releaseFocus(event.id);
            isFocus = false;
            return result;
        }
    }
    return true;
}

// Empties the handles as well as the display, so it can be called again or before any label
// exists.
void ImageButton::removeLabel() {
    for (auto* part : {&text, &shadow}) {
        if (*part) (*part)->removeSelf();
        part->reset();
    }
    for (auto& copy : outline) {
        if (copy) copy->removeSelf();
        copy.reset();
    }
}

void ImageButton::setText(const std::string& label) {
    removeLabel();
    // A callback may set the text of a button that is already gone; the old label is dropped and
    // no new one is made.
    if (isRemoved()) return;
    auto& display = app_.rt.display();
    // Drawn at twice the size and shown at half scale, for crisp edges.
    auto make = [&](double dx, double dy, const engine::Color& colour) {
        // A size of 20 is drawn at 40 and shown as 20. The offset moves all copies down together,
        // so shadow and outline keep their distance to the text.
        auto t =
            display.newText(label, dx, dy + offset_, font_, size_ * 2, this, 0, engine::TextAlign::Center);
        t->xScale = t->yScale = 0.5;
        t->fill = colour;
        return t;
    };
    // Later children lie in front, so the order must stay shadow, outline, text.
    shadow = make(3, 2, kBlack);
    if (!outlineGiven_) {
        for (size_t i = 0; i < outline.size(); ++i)
            outline[i] = make(kOutlineOffsets[i].first, kOutlineOffsets[i].second, kBlack);
    }
    text = make(0, 0, textColor_);
}

std::shared_ptr<ImageButton> newButton(App& app, ButtonParams params, engine::Group* parent) {
    // A button needs a default image; without one the caller gets nullptr and has to check for it.
    if (params.defaultSrc.empty()) return nullptr;
    auto& display = app.rt.display();
    auto button = std::make_shared<ImageButton>(app, params);
    button->image_ = display.newImageRect(params.defaultSrc, params.defaultX, params.defaultY, button.get());
    if (!params.overSrc.empty()) {
        button->over_ = display.newImageRect(params.overSrc, params.overX, params.overY, button.get());
        button->over_->isVisible = false;
    }
    if (params.x) button->x = *params.x;
    if (params.y) button->y = *params.y;
    // The listener lives on the button itself (it goes with it), which is held alive while it runs.
    ImageButton* self = button.get();
    button->listenerId_ = app.rt.touch().addListener(
        button, [self](TouchEvent& event) { return self->touch(event); }, engine::kNoOwner);
    // The label comes after the images so that it lies in front of them.
    if (params.text) button->setText(*params.text);
    display.place(button, parent);
    return button;
}

// --- text label

Label::Label(App& app, const LabelParams& params) : bounds_(params.bounds), align_(params.align) {
    // Without bounds no text is made, and align(), setText() and setTextColor() then do nothing.
    if (!bounds_) return;
    text_ = app.rt.display().newText(params.text, 0, 0, params.font, params.size, this);
    text_->fill = params.textColor;
    align();
}

// Anchors the text at the matching edge, so its width need not be known. In a box with left 10 and
// width 100, "left" gives x = 10, "right" gives 110, and any other value centres it at 60.
void Label::align() {
    if (!text_ || !bounds_) return;
    const LabelBounds& box = *bounds_;
    text_->anchorY = 0;
    text_->y = box.top;
    if (align_ == "left") {
        text_->anchorX = 0;
        text_->x = box.left;
    } else if (align_ == "right") {
        text_->anchorX = 1;
        text_->x = box.left + box.width;
    } else {
        text_->anchorX = 0.5;
        text_->x = box.left + box.width / 2;
    }
}

void Label::setText(const std::optional<std::string>& text) {
    // An absent text leaves the current one, while an empty string clears it.
    if (!text || !text_) return;
    text_->setText(*text);
    align();
}

void Label::setTextColor(std::optional<double> r, std::optional<double> g, std::optional<double> b,
                         std::optional<double> a) {
    if (!text_) return;
    // Channels run from 0 to 255, so 51 becomes 0.2. A missing channel counts as 255 and does not
    // keep its present value.
    text_->fill = engine::Color{r.value_or(255) / 255, g.value_or(255) / 255, b.value_or(255) / 255,
                                a.value_or(255) / 255};
}

std::shared_ptr<Label> newLabel(App& app, const LabelParams& params, engine::Group* parent) {
    auto label = std::make_shared<Label>(app, params);
    app.rt.display().place(label, parent);
    return label;
}

}  // namespace wendlow::ui
