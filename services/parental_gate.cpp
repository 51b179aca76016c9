/*
 * Builds a modal sum dialog in code and decides when its caller's success or failure callback
 * runs. The gate draws a challenge, hooks the dialog's destruction and then builds it. Touches on
 * the keypad edit the list of digits, and the continue button compares them with the total. A
 * right sum starts a timer that runs the success callback and then destroys the dialog, while a
 * wrong one shakes it and hands it back for another try. The flag enabled shuts out touches
 * between an answer and its outcome, and the dialog's scope ties listeners, timer and tweens to
 * its life.
 */
#include "services/parental_gate.h"

#include <algorithm>
#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace wendlow {

using engine::Color;
using engine::TouchPhase;
using engine::Value;

namespace {

constexpr const char* kTag = "PARENTRAL_GATE";
constexpr const char* kDir = "images/parental_gate/";
const engine::FontSpec kFont{"OpenSans-Bold.ttf"};

const Color kTextColour = Color::rgb255(59, 59, 59);
const Color kInputColour = Color::rgb255(161, 161, 161);
const Color kRightColour = Color::rgb255(150, 216, 126);
const Color kWrongColour = Color::rgb255(255, 0, 0);

// The keypad, row by row; an empty name leaves the cell without a key.
constexpr std::array<std::array<const char*, 3>, 4> kKeypad{{
    {"1", "2", "3"},
    {"4", "5", "6"},
    {"7", "8", "9"},
    {"", "0", "back"},
}};

// The sideways shake after a wrong answer: offsets from the screen centre and the time of each step.
struct ShakeStep {
    double offset, ms;
};
// Offsets count from the centre, not from the previous step. The last one has to be 0, or the
// dialog would stay off centre; the whole shake takes 380 ms.
constexpr std::array<ShakeStep, 6> kShake{{{-5, 40}, {5, 80}, {-5, 80}, {3, 70}, {-3, 70}, {0, 40}}};

std::string image(const std::string& file) {
    return std::string(kDir) + file;
}

// The same keys the app's own back-key listener takes, so the app never sees one while the dialog is open.
bool isBackKey(const engine::DeviceProfile& profile, std::string_view keyName) {
    return (keyName == "back" && (profile.isAndroid() || profile.platformName == "WinPhone")) ||
           (keyName == "q" && profile.isSimulator());
}

}  // namespace

// Frames lie on a grid of 49 units starting at 2, five to a row: frame 7 has column 1 and row 1,
// so it sits at (51, 51). The loop fills 16 full rows, the next four frames go down the first
// column, and the last stands beside the first of those, at (51, 786). That makes 80 + 4 + 1 = 85,
// which sequence.count must match. The sheet size is the far edge of the outermost frames: 198 +
// 45 = 243 and 933 + 45 = 978.
SpriteData age_gate_sprite_data() {
    SpriteData data;
    constexpr double kFrame = 45, kPitch = 49;
    for (int n = 1; n <= 80; ++n)
        data.frames.push_back({2 + kPitch * ((n - 1) % 5), 2 + kPitch * ((n - 1) / 5), kFrame, kFrame});
    for (double y : {786.0, 835.0, 884.0, 933.0}) data.frames.push_back({2, y, kFrame, kFrame});
    data.frames.push_back({51, 786, kFrame, kFrame});
    data.sheetContentWidth = 243;
    data.sheetContentHeight = 978;
    engine::SpriteSequence sequence;
    sequence.name = "age_gate";
    sequence.start = 1;
    sequence.count = 85;
    sequence.time = 3119.997803;
    sequence.loopCount = 0;
    data.sequenceData.push_back(sequence);
    return data;
}

// Redraws until the units digit is at least 2, because it is split into two parts of at least 1
// each. For a total of 47 the first addend takes 1 to 4 tens and 1 to 6 units, say 23, which
// leaves 24. If it takes all the tens, as in 43 + 4, the second addend has a single digit.
GateChallenge drawChallenge(engine::Random& random) {
    GateChallenge c;
    do {
        c.total = random.range(15, 99);
    } while (c.total % 10 < 2);
    const int tens = c.total / 10, units = c.total % 10;
    c.first = 10 * random.range(1, tens) + random.range(1, units - 1);
    c.second = c.total - c.first;
    return c;
}

// --- the dialog

ParentalGateDialog::ParentalGateDialog(App& app, GateOptions options, GateChallenge challenge)
    : Object(app, {}), options_(std::move(options)), challenge_(challenge) {}

// The pointer leads into keys_, so it must not outlive the dialog. It is null for an unknown name
// and for any name before build() has filled the map.
const ParentalGateDialog::Key* ParentalGateDialog::key(const std::string& name) const {
    auto it = keys_.find(name);
    return it == keys_.end() ? nullptr : &it->second;
}

void ParentalGateDialog::build() {
    App& a = app();
    engine::Display& display = a.rt.display();
    const engine::ScreenMetrics& screen = display.screen();
    engine::TouchSystem& touch = a.rt.touch();

    // Paired with the close() in the on_destroy hook, which new_dialog sets before it calls
    // build(); a dialog built without that hook would leave the app's key events blocked.
    a.KEY_EVENT_BLOCKED.open();
    a.rt.keys().add([this](const engine::KeyEvent& event) { return onKey(event.keyName, event.phase); },
                    scope());

    // With the group at the screen's centre, the positions below are offsets from the centre, and
    // the shake has to move nothing but the group's x.
    group().x = screen.contentWidth() / 2;
    group().y = screen.contentHeight() / 2;
    display.stage().insert(view());

    auto back = add_layer("back");
    auto middle = add_layer("middle");
    auto front = add_layer("front");

    // Widens the content area by the origin's offset on both sides: a content width of 320 with an
    // origin of -20 gives 360.
    const double visibleWidth = screen.contentWidth() - 2 * screen.screenOriginX();
    const double visibleHeight = screen.contentHeight() - 2 * screen.screenOriginY();
    auto fog = display.newRect(0, 0, visibleWidth + 20, visibleHeight, back.get());
    fog->fill = Color{0, 0, 0, 1};
    fog->alpha = 0.35;
    // Swallows touches that miss the dialog's own controls, so nothing beneath reacts and a tap
    // beside the dialog does not close it.
    listen(fog, [](const engine::TouchEvent&) { return true; });
    items["fog"] = fog;

    items["bg"] = add_image({{"image", image("bg.png")}, {"width", 183}, {"height", 265}}, back.get()).image;

    // Columns land at x = -58, 0 and 58 and rows at y = -14, 16, 46 and 76, so the back key sits
    // at (58, 76).
    for (size_t row = 0; row < kKeypad.size(); ++row) {
        for (size_t column = 0; column < kKeypad[row].size(); ++column) {
            const std::string name = kKeypad[row][column];
            if (name.empty()) continue;
            auto keyGroup = add_group("button_" + name, "middle");
            keyGroup->x = (static_cast<double>(column) - 1) * 58;
            keyGroup->y = (static_cast<double>(row) - 1) * 30 + 16;
            const bool isBack = name == "back";
            Key k;
            k.group = keyGroup;
            if (!isBack) k.number = std::stoi(name);
            auto makeImage = [&](const std::string& file) {
                return add_image({{"image", image(file)}, {"width", 58}, {"height", 30}}, keyGroup.get())
                    .image;
            };
            k.inactive = makeImage(isBack ? "button_back.png" : "button_inactive.png");
            k.active = makeImage("button_active.png");
            k.active->isVisible = false;
            items["inactive_" + name] = k.inactive;
            items["active_" + name] = k.active;
            items["number_" + name] = makeImage(name + ".png");
            partData(*keyGroup).props["number"] = k.number ? Value(*k.number) : Value("back");
            // The listener captures the key's name and looks it up on each touch. A reference to k
            // would dangle, since k is a local that is moved into keys_ further down.
            touch.addListener(
                keyGroup, [this, name](engine::TouchEvent& event) { return onKeyTouch(name, event); },
                scope());
            keys_[name] = std::move(k);
        }
    }

    // Relies on the sprite data the gate's constructor registered as "age_gate". Without an image
    // the dialog simply goes without the animation.
    if (AddedImage animation = add_image({{"image", image("age_gate.png")},
                                          {"sprite_data", "age_gate"},
                                          {"sequence", "age_gate"},
                                          {"x", -44},
                                          {"y", -97}},
                                         front.get())) {
        items["parents_animation"] = animation.image;
        if (animation.sheet) sprites["age_gate"] = animation.sheet;
    }

    // The black copy is made first and one unit lower, so the second text covers it and leaves a
    // thin shadow.
    auto shadow =
        display.newText("FOR\nPARENTS", 32, -94.5, kFont, 13, front.get(), 0, engine::TextAlign::Center);
    shadow->fill = Color{0, 0, 0, 1};
    items["parents_only_shadow"] = shadow;
    items["parents_only"] =
        display.newText("FOR\nPARENTS", 32, -95.5, kFont, 13, front.get(), 0, engine::TextAlign::Center);

    text_ =
        display.newText(std::to_string(challenge_.first) + " + " + std::to_string(challenge_.second) + " = ",
                        0, -50, kFont, 25, front.get());
    // Anchored at the left, so x is the text's left edge. Moving it 17 further left than centring
    // needs leaves room for the digits: a width of 120 puts the question at -77 and the answer at
    // 43. The answer is left-anchored too and grows to the right without moving.
    text_->anchorX = 0;
    text_->x = -text_->width() / 2 - 17;
    items["text"] = text_;
    inputText_ = display.newText("", text_->x + text_->width(), -50, kFont, 25, front.get());
    inputText_->anchorX = 0;
    items["input_text"] = inputText_;
    setTextColour(kTextColour, kInputColour);

    struct Button {
        const char* name;
        const char* file;
        double w, h, x, y;
    };
    for (const Button& b : {Button{"cancel", "cancel.png", 85, 30, -42.5, 110},
                            Button{"continue", "continue.png", 85, 30, 42.5, 110},
                            Button{"close", "cancel_big.png", 41, 41, 83, -115}}) {
        engine::ObjectPtr button =
            add_image({{"image", image(b.file)}, {"width", b.w}, {"height", b.h}, {"x", b.x}, {"y", b.y}},
                      front.get())
                .image;
        if (!button) continue;
        const std::string name = b.name;
        if (name == "continue") partData(*button).props["confirm"] = true;
        touch.addListener(
            button, [this, name](engine::TouchEvent& event) { return onButtonTouch(name, event); }, scope());
        items[name] = button;
    }

    enabled = true;
    input.clear();
    a.debugLine(kTag, std::to_string(challenge_.first) + " + " + std::to_string(challenge_.second) + " = " +
                          std::to_string(challenge_.total));
}

// A press is tied to its touch by focus: the key takes the focus when the touch begins and acts at
// the end if it still has it. A finger that slid off has lost the focus, so coming back to the key
// enters nothing.
bool ParentalGateDialog::onKeyTouch(const std::string& name, const engine::TouchEvent& event) {
    if (!enabled || isDestroyed()) return true;
    auto it = keys_.find(name);
    if (it == keys_.end()) return true;
    Key& k = it->second;
    engine::TouchSystem& touch = app().rt.touch();
    auto showPressed = [&k](bool pressed) {
        k.active->isVisible = pressed;
        k.inactive->isVisible = !pressed;
    };
    const bool focused = touch.focusOf(event.id) == k.group;
    switch (event.phase) {
        case TouchPhase::Began:
            touch.setFocus(k.group, event.id);
            showPressed(true);
            break;
        case TouchPhase::Moved:
            // Sliding off the key drops the press.
            if (focused && !k.group->contentBounds().contains({event.x, event.y})) {
                touch.releaseFocus(event.id);
                showPressed(false);
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            if (!focused) break;
            touch.releaseFocus(event.id);
            showPressed(false);
            // A key without a number is the back key and removes the last digit, if there is one.
            // A third digit is ignored: 4, 7, 1 leaves 47. Two are enough because no total exceeds
            // 99.
            if (!k.number) {
                if (!input.empty()) input.pop_back();
            } else if (input.size() < 2) {
                input.push_back(*k.number);
            }
            showInput();
            break;
    }
    return true;
}

// Acts when the touch ends, and not if it ends outside the button, which lets the user slide off
// to change their mind. Names other than "continue" share the failure path.
bool ParentalGateDialog::onButtonTouch(const std::string& name, const engine::TouchEvent& event) {
    if (!enabled || isDestroyed()) return true;
    engine::TouchSystem& touch = app().rt.touch();
    engine::ObjectPtr button = item(name);
    if (event.phase == TouchPhase::Began) {
        if (button) touch.setFocus(button, event.id);
        return true;
    }
    if (event.phase == TouchPhase::Moved) return true;
    touch.releaseFocus(event.id);
    if (button) {
        const engine::Bounds bounds = button->contentBounds();
        if (!bounds.empty() && !bounds.contains({event.x, event.y})) return true;
    }
    // Cleared before anything else happens, so a second tap cannot answer twice. It comes back
    // when a shake finishes; after a right answer or a cancel it stays false until the dialog is
    // gone.
    enabled = false;
    if (name == "continue") {
        confirm();
        return true;
    }
    auto keep = shared_from_this();  // the caller's callback may drop the last owner
    app().debugLine(kTag, "FAILED");
    // The dialog closes whatever the caller's callback does.
    if (options_.fail_callback) app().rt.guard().call("parental_gate", options_.fail_callback);
    destroy();
    return true;
}

// Builds the number digit by digit: 4 then 7 gives 4 * 10 + 7 = 47. With no digits the optional
// stays empty, which equals no total, so an empty answer counts as wrong.
void ParentalGateDialog::confirm() {
    std::optional<int> value;
    for (int digit : input) value = value.value_or(0) * 10 + digit;
    if (value == challenge_.total) {
        app().debugLine(kTag, "SUCCESS");
        setTextColour(kRightColour, kRightColour);
        cancel_timer();
        timer() = app().rt.timers().performWithDelay(
            1000,
            [this](const engine::TimerEvent&) {
                auto keep = shared_from_this();  // the caller's callback may drop the last owner
                // The callback runs before destroy(), so is_open() still answers true inside it
                // unless the callback closes the dialog itself.
                if (options_.success_callback)
                    app().rt.guard().call("parental_gate", options_.success_callback);
                destroy();
            },
            1, scope());
        return;
    }
    app().debugLine(kTag, "WRONG");
    setTextColour(kWrongColour, kWrongColour);
    cancel_transition();
    shakeStep(0);
}

// Each tween's completion starts the next step, and the step after the last one resets colours and
// digits and lets touches in again. On a content width of 320 the group's x goes through 155, 165,
// 155, 163, 157 and 160.
void ParentalGateDialog::shakeStep(size_t step) {
    if (isDestroyed()) return;
    if (step == kShake.size()) {
        enabled = true;
        setTextColour(kTextColour, kInputColour);
        input.clear();
        showInput();
        return;
    }
    engine::TweenTargets targets;
    targets.x = app().rt.display().screen().contentWidth() / 2 + kShake[step].offset;
    engine::TweenOptions options{.scope = scope()};
    options.time = kShake[step].ms;
    options.onComplete = [this, step](const engine::ObjectPtr&) { shakeStep(step + 1); };
    transition() = app().rt.tweens().to(view(), targets, std::move(options));
}

// Does not look at enabled, so the back key also works in the second after a right answer; closing
// the dialog then drops the pending success. Other keys return false and are left to other
// listeners.
bool ParentalGateDialog::onKey(std::string_view keyName, std::string_view phase) {
    app().debugLine(kTag,
                    "key pressed - phase: " + std::string(phase) + ", keyName: " + std::string(keyName));
    if (!isBackKey(app().rt.system().profile(), keyName)) return false;
    if (phase == "down") destroy();
    return true;
}

void ParentalGateDialog::setTextColour(const Color& colour, const Color& inputColour) {
    if (text_) text_->fill = colour;
    if (inputText_) inputText_->fill = inputColour;
}

// Rewrites the whole text from input, so it has to be called after every change to the digits.
void ParentalGateDialog::showInput() {
    if (!inputText_) return;
    std::string digits;
    for (int digit : input) digits += std::to_string(digit);
    inputText_->setText(digits);
}

// --- the module

ParentalGate::ParentalGate(App& app) : app_(app), on_(engine::isTrue(app.tamiro_settings, "parental_gate")) {
    // Registered here so that it is in place before a dialog is built; an entry that exists
    // already is kept.
    if (app.sprite_data && !app.sprite_data->find("age_gate"))
        app.sprite_data->add("age_gate", age_gate_sprite_data());
}

// Empties made_ before destroying anything, so the loop walks a list that no hook can reach.
// Dialogs still held elsewhere are destroyed as well, because their hooks point to this gate.
ParentalGate::~ParentalGate() {
    for (const auto& made : std::exchange(made_, {}))
        if (auto dialog = made.lock()) dialog->destroy();
    dialog_.reset();
}

// Asks made_ rather than dialog_, since a dialog obtained straight from new_dialog is not stored
// in dialog_.
bool ParentalGate::is_open() const {
    return std::ranges::any_of(made_, [](const auto& made) {
        auto dialog = made.lock();
        return dialog && !dialog->isDestroyed();
    });
}

void ParentalGate::show_dialog(GateOptions options) {
    if (dialog_) return;
    auto dialog = new_dialog(std::move(options));
    // A dialog destroyed while being built has already run its hook. Storing it now would leave
    // dialog_ set for good and make later calls do nothing.
    if (dialog && !dialog->isDestroyed()) dialog_ = std::move(dialog);
}

// Does not check for an open dialog; that rule is kept by show_dialog. made_ holds weak
// references, so it does not keep the returned dialog alive.
std::shared_ptr<ParentalGateDialog> ParentalGate::new_dialog(GateOptions options) {
    if (!on_) {
        if (options.success_callback) app_.rt.guard().call("parental_gate", options.success_callback);
        return nullptr;
    }
    auto dialog =
        std::make_shared<ParentalGateDialog>(app_, std::move(options), drawChallenge(app_.rt.random()));
    // The module outlives every dialog it built (its destructor destroys them), so the hook may use it.
    dialog->on_destroy = [this](Object& object) {
        object.app().KEY_EVENT_BLOCKED.close();
        // A dialog that show_dialog did not store must leave the stored one alone.
        if (dialog_.get() == &object) dialog_.reset();
    };
    // Drops entries whose dialogs are gone, so the list does not grow with each opening.
    std::erase_if(made_, [](const auto& made) { return made.expired(); });
    made_.push_back(dialog);
    dialog->build();
    return dialog;
}

}  // namespace wendlow
