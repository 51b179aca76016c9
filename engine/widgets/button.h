#pragma once
// The ready-made button: an image (or a themed face) with an optional label, that shows its pressed look
// while a finger that began on it is over it, and reports a release when that finger lifts over it.
// Made by Widgets::newButton. The button is a group centred on its origin; (x, y) is its centre.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/display/font.h"
#include "engine/widgets/button_theme.h"

namespace engine {

class Button;
class Display;
struct WidgetServices;

// What the button's callbacks receive. Points are content coordinates of the touch.
struct ButtonEvent {
    // began, moved, then ended for a finger lifted over the button; cancelled for a cancelled touch and
    // for a finger lifted elsewhere. So "ended" always means a completed press.
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    std::shared_ptr<Button> target;
};

using ButtonCallback = std::function<void(const ButtonEvent&)>;

struct ButtonOptions {
    std::string id;
    double x = 0, y = 0;
    double width = 0, height = 0;  // the drawn size of the images, or of the themed face
    std::string defaultFile;       // the image at rest; without it the face comes from the theme
    std::string overFile;          // the pressed image; without it the resting image is drawn darker
    std::string label;
    std::optional<FontSpec> font;  // the theme's font when not given
    double fontSize = 14;
    std::optional<Color> labelColor, labelOverColor;  // the theme's colours when not given
    ButtonCallback onEvent;                           // every phase of a touch that began on the button
    ButtonCallback onRelease;  // after onEvent's "ended": a press completed over the button
};

class Button : public Group {
  public:
    // How much of the resting image's colour shows while pressed, when there is no pressed image.
    static constexpr double kPressedShade = 0.7;

    const std::string& id() const { return id_; }

    std::string label() const;
    // Sets the label's text; a button made without a label gets one.
    void setLabel(const std::string& text);

    // A disabled button takes the touches that reach it and does nothing with them, so nothing below it
    // acts on them either (a hidden button gets none); disabling it mid-press drops the press without
    // any callback.
    void setEnabled(bool enabled);
    bool isEnabled() const { return enabled_; }
    // Whether the pressed look shows.
    bool isPressed() const { return pressedLook_; }

  private:
    friend class Widgets;
    explicit Button(std::weak_ptr<WidgetServices> services);
    // Makes the children; the touch listener is added by Widgets once the button is shared.
    void build(Display& display, const ButtonTheme& theme, ButtonOptions options);
    bool handleTouch(const TouchEvent& event);
    bool contains(Point contentPoint) const;
    void showPressed(bool pressed);
    // Runs a game callback; false when the button was removed meanwhile.
    bool notify(const ButtonCallback& callback, TouchPhase phase, const TouchEvent& touch);
    void markRemoved() override;

    std::weak_ptr<WidgetServices> services_;
    std::string id_;
    double width_ = 0, height_ = 0;
    ButtonCallback onEvent_, onRelease_;
    FontSpec font_;
    double fontSize_ = 14;
    Color labelColor_, labelOverColor_;
    Color faceColor_, faceOverColor_;

    std::shared_ptr<DisplayObject> face_;  // the resting image or the themed face
    std::shared_ptr<DisplayObject> over_;  // the pressed image, when given
    std::shared_ptr<Text> label_;
    std::optional<Color> faceFill_;  // the resting image's own tint, restored after a press

    bool enabled_ = true;
    bool tracking_ = false;  // a touch that began on the button is down
    int trackedId_ = 0;
    bool pressedLook_ = false;
};

}  // namespace engine
