#pragma once
// The parental gate: a modal dialog that asks for the sum of two numbers before the app opens something
// that leaves it (the privacy page, a store page). The caller's success callback runs 1000 ms after an
// adult typed the right sum on the dialog's keypad; with the settings key "parental_gate" not true it runs
// at once and nothing is shown.
//
// One dialog at a time: while it is open, show_dialog does nothing, KEY_EVENT_BLOCKED is true and the
// dialog's own key listener takes the back key ("back" on Android, "q" in the simulator), which closes it
// without either callback. Cancel and close run fail_callback; destroying the dialog (by any road) closes
// its scope, which ends its pending success, its shake and its listeners, so no callback of a closed dialog
// ever runs. The module destroys every dialog it built when it goes.
//
// An open dialog is the topmost modal view: the others ask is_open() and do not open over it.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/gate.h"
#include "app/sprite_data.h"
#include "engine/core/handle.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "ui/lib_object.h"

namespace engine {
class Random;
}

namespace wendlow {

struct App;

// The sheet layout and the looping sequence "age_gate" of the dialog's small animation (85 frames of
// 45 x 45 on "images/parental_gate/age_gate.png").
SpriteData age_gate_sprite_data();

// The sum the dialog asks for, fixed for the dialog's life: total = first + second, 15..99, never ending in
// 0 or 1; the addends need no carry and neither ends in 0.
struct GateChallenge {
    int total = 0;
    int first = 0;
    int second = 0;
};
GateChallenge drawChallenge(engine::Random& random);

class ParentalGateDialog : public Object {
  public:
    ParentalGateDialog(App& app, GateOptions options, GateChallenge challenge);

    // While false every touch on the keypad and on the three buttons is swallowed without effect.
    bool enabled = true;
    std::vector<int> input;  // the entered digits, at most two
    const GateChallenge& challenge() const { return challenge_; }

    // The key groups by key: "0".."9" and "back".
    struct Key {
        std::shared_ptr<engine::Group> group;
        engine::ObjectPtr active, inactive;
        std::optional<int> number;  // none for the back key
    };
    const Key* key(const std::string& name) const;

  private:
    friend class ParentalGate;
    void build();
    bool onKeyTouch(const std::string& name, const engine::TouchEvent& event);
    bool onButtonTouch(const std::string& name, const engine::TouchEvent& event);
    bool onKey(std::string_view keyName, std::string_view phase);
    void confirm();
    void shakeStep(size_t step);
    void setTextColour(const engine::Color& colour, const engine::Color& inputColour);
    void showInput();

    GateOptions options_;
    GateChallenge challenge_;
    std::map<std::string, Key> keys_;
    std::shared_ptr<engine::Text> text_, inputText_;
};

class ParentalGate : public Gate {
  public:
    // Reads the settings key "parental_gate" once, here.
    explicit ParentalGate(App& app);
    ~ParentalGate() override;
    ParentalGate(const ParentalGate&) = delete;
    ParentalGate& operator=(const ParentalGate&) = delete;

    // Opens the dialog unless one is open already (then the call and its callbacks are dropped).
    void show_dialog(GateOptions options = {}) override;
    // Builds and shows a dialog and returns it; with the gate off runs success_callback and returns nothing.
    std::shared_ptr<ParentalGateDialog> new_dialog(GateOptions options = {});

    bool parental_gate_on() const { return on_; }
    bool is_open() const override;
    // The open dialog, or nothing.
    const std::shared_ptr<ParentalGateDialog>& dialog() const { return dialog_; }

  private:
    App& app_;
    bool on_;
    std::shared_ptr<ParentalGateDialog> dialog_;
    std::vector<std::weak_ptr<ParentalGateDialog>> made_;  // every dialog built here: destroyed with it
};

}  // namespace wendlow
