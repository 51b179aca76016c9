#pragma once
// The app's own image button (newButton) and text label (newLabel), beside the engine's ready-made
// widgets. Both are plain display groups that keep their own state; the caller removes them when done.
//
// The image button shows its image, or its pressed image while a finger that began on it is over it. It
// calls its release action only for a touch that ends inside its bounds: a finger lifted outside, or a
// cancelled touch, restores the image and calls nothing.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/display/display_object.h"
#include "engine/display/font.h"

namespace wendlow {

struct App;

namespace ui {

// What onEvent receives: phase "press" or "release", and the button's id.
struct ButtonEventRecord {
    std::string phase;
    std::string id;
};

// A callback's result is the touch handler's: true ends the touch there.
using TouchCallback = std::function<bool(const engine::TouchEvent&)>;
using EventCallback = std::function<bool(const ButtonEventRecord&)>;

struct ButtonParams {
    std::string defaultSrc;  // required
    double defaultX = 0, defaultY = 0;
    std::string overSrc;  // the pressed image, optional
    double overX = 0, overY = 0;
    TouchCallback onPress, onRelease;
    EventCallback onEvent;    // called instead of onPress and onRelease when given
    bool multiClick = false;  // else the button answers one release only
    std::optional<double> x, y;
    std::string id;
    // The label drawn by setText at creation.
    std::optional<std::string> text;
    double size = 20;
    engine::FontSpec font = engine::FontSpec::bold();
    engine::Color textColor{1, 1, 1, 1};
    double offset = 0;  // moves the label down
    bool outline = false;
};

class ImageButton : public engine::Group {
  public:
    ImageButton(App& app, const ButtonParams& params);

    // Replaces the label: the text at half scale over its black shadow (and eight black outline copies).
    void setText(const std::string& text);

    const std::shared_ptr<engine::DisplayObject>& image() const { return image_; }
    const std::shared_ptr<engine::DisplayObject>& overImage() const { return over_; }

    TouchCallback _onPress, _onRelease;
    EventCallback _onEvent;
    bool _multiClick = false;
    std::string _id;
    bool isFocus = false;

    // The label's parts; empty without a label.
    std::shared_ptr<engine::Text> text, shadow;
    std::array<std::shared_ptr<engine::Text>, 8> outline;

  private:
    friend std::shared_ptr<ImageButton> newButton(App& app, ButtonParams params, engine::Group* parent);
    bool touch(const engine::TouchEvent& event);
    bool inside(const engine::TouchEvent& event) const;
    void showPressed(bool pressed);
    void removeLabel();

    App& app_;
    std::shared_ptr<engine::DisplayObject> image_, over_;
    engine::FontSpec font_;
    double size_ = 20;
    engine::Color textColor_;
    double offset_ = 0;
    bool outlineGiven_ = false;
    engine::TouchListenerHandle listenerId_;
};

// Nothing without defaultSrc. The button goes into parent, or onto the stage.
std::shared_ptr<ImageButton> newButton(App& app, ButtonParams params, engine::Group* parent = nullptr);

// --- text label

struct LabelBounds {
    double left = 0, top = 0, width = 0, height = 0;
};

struct LabelParams {
    std::optional<LabelBounds> bounds;  // without them the label is an empty group
    std::string text;
    engine::FontSpec font = engine::FontSpec::bold();
    double size = 20;
    engine::Color textColor{1, 1, 1, 1};
    std::string align;  // "left", "right", else centred on the box
};

class Label : public engine::Group {
  public:
    Label(App& app, const LabelParams& params);

    // Nothing changes without a text; the new text is aligned again.
    void setText(const std::optional<std::string>& text);
    // Components 0-255; a missing one counts as 255.
    void setTextColor(std::optional<double> r, std::optional<double> g = std::nullopt,
                      std::optional<double> b = std::nullopt, std::optional<double> a = std::nullopt);

    const std::shared_ptr<engine::Text>& textObject() const { return text_; }

  private:
    void align();

    std::optional<LabelBounds> bounds_;
    std::string align_;
    std::shared_ptr<engine::Text> text_;
};

std::shared_ptr<Label> newLabel(App& app, const LabelParams& params, engine::Group* parent = nullptr);

}  // namespace ui
}  // namespace wendlow
