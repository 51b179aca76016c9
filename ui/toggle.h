#pragma once
// The two-state Toggle: a display group with an on face and an off face at its origin, exactly one of them
// visible. A touch that starts on it flips the state at once, shows the other face and calls back with
// the toggle; it takes every phase of its touches.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/value.h"
#include "engine/display/display_object.h"
#include "engine/display/font.h"

namespace wendlow {

struct App;

namespace toggle {

class Toggle;

struct ToggleParams {
    // Image faces, drawn at the given size (both of a face's sizes given), else at the image's own size.
    std::string on, off;
    std::optional<double> onWidth, onHeight, offWidth, offHeight;
    // Text faces, used for a face whose image size is not given.
    std::optional<std::string> onText, offText;
    engine::FontSpec font;
    double textSize = 20;
    engine::Color textColorOn{1, 1, 1, 1};
    std::optional<engine::Color> textColorOff;  // textColorOn
    engine::ValueSlot state;                    // on unless it reads "false" as text
    std::function<void(Toggle&)> callback;
    engine::ReferencePoint referencePoint = engine::ReferencePoint::TopLeft;  // of both faces
};

class Toggle : public engine::Group {
  public:
    explicit Toggle(ToggleParams params);

    // True unless value reads "false" as text; the faces follow; the callback runs only when fire is true.
    void setState(const engine::Value& value, bool fire = false);

    bool state = true;
    const std::shared_ptr<engine::DisplayObject>& onFace() const { return on_; }
    const std::shared_ptr<engine::DisplayObject>& offFace() const { return off_; }
    // The invisible rectangles that take the touches of text faces; empty with image faces.
    const std::shared_ptr<engine::Group>& hitArea() const { return hitArea_; }

  private:
    friend std::shared_ptr<Toggle> new_(App& app, const std::optional<ToggleParams>& params,
                                        engine::Group* parent);
    void showFaces();
    void fireCallback();

    std::function<void(Toggle&)> callback_;
    std::shared_ptr<engine::DisplayObject> on_, off_;
    std::shared_ptr<engine::Group> hitArea_;
};

// The one raised failure of the widgets: without params this throws std::runtime_error
// "You must supply parameters to make a new Toggle" (reported by the guard around the calling callback).
// The toggle goes into parent, or onto the stage.
std::shared_ptr<Toggle> new_(App& app, const std::optional<ToggleParams>& params,
                             engine::Group* parent = nullptr);

}  // namespace toggle
}  // namespace wendlow
