#pragma once
// Short tween sequences on any display object (an image, a group, the view of an Object): scale steps
// (bounce), move steps (bouncexy), opacity steps (bounce_alpha) and rotation swings (shake,
// add_shake_effect), and the press feedback button_bounce.
//
// A running sequence keeps its current tween in a named slot of the target's part data (tweenSlots[name]);
// a new run in the same slot replaces the old one, a call with action "stop" and the same name ends it, and
// a run in the slot "transition" on an Object or one of its parts is cancelled and paused with that Object.
// Final callbacks run on the next frame by a 0-ms timer, and never once the target has been removed. The
// options' scope is the owner of the callbacks (an Object's scope): none of them runs once it has closed.
//
// Wrong calls print "UI EFFECTS: " and the reason (debug builds only) and change nothing. Options are
// optional so that a missing record can be reported as the other modules report it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

struct App;

namespace ui_effects {

using Callback = std::function<void()>;

struct BounceOptions {
    std::string name = "bounce";
    std::vector<double> times;  // ms per step
    std::vector<double> scales;
    std::vector<double> scales_x, scales_y;              // each falls back to scales
    double flipped = 1;                                  // -1 keeps a mirrored object mirrored
    std::optional<double> start_scale_x, start_scale_y;  // the object's present scale
    double end_scale_x = 1, end_scale_y = 1;             // set by "stop"
    bool x_fixed = false, y_fixed = false;               // leave that axis out of the steps
    bool loop = false;
    std::vector<std::string> easings;      // per step; missing or unknown: linear
    std::vector<Callback> step_callbacks;  // per step, after every step but the last
    Callback callback;
    std::string action = "start";
    engine::ScopeHandle scope;
};

struct BounceXYOptions {
    std::string name = "bounce";
    std::vector<double> times;
    std::vector<double> offsets_x, offsets_y;
    bool fixed = false;  // offsets are absolute coordinates
    bool loop = false;
    std::vector<std::string> easings;
    std::vector<Callback> step_callbacks;
    Callback callback;
    std::string action = "start";
    engine::ScopeHandle scope;
};

struct BounceAlphaOptions {
    std::string name = "bounce";
    std::vector<double> times;
    std::vector<double> values;
    bool loop = false;
    std::vector<std::string> easings;
    std::vector<Callback> step_callbacks;
    Callback callback;
    std::string action = "start";
    engine::ScopeHandle scope;
};

struct ShakeOptions {
    std::string name = "shake";
    std::optional<std::string> loop_timer_name;  // name + "_timer"
    double angle = 10;
    double time_min = 500;
    std::optional<double> time_max;  // time_min
    std::optional<int> loops;        // cycles; none: endless
    bool half_shake = false;
    double angle_decrease_factor = 0;
    double xReference_offset = 0, yReference_offset = 0;  // pivot offset in content units
    Callback callback;  // at once after the last cycle; on the next frame after "stop"
    std::string action = "start";
    engine::ScopeHandle scope;
};

struct ShakeEffectOptions {
    std::string name = "shake";
    double angle = 10;
    double time_min = 500;
    std::optional<double> time_max;
    std::optional<int> loops;
    double xReference_offset = 0, yReference_offset = 0;
    Callback callback;
    engine::ScopeHandle scope;
};

void bounce(App& app, const engine::ObjectPtr& object, const std::optional<BounceOptions>& options);
void bouncexy(App& app, const engine::ObjectPtr& object, const std::optional<BounceXYOptions>& options);
void bounce_alpha(App& app, const engine::ObjectPtr& object,
                  const std::optional<BounceAlphaOptions>& options);
void shake(App& app, const engine::ObjectPtr& object, const std::optional<ShakeOptions>& options);

// The reusable shake that add_shake_effect gives an object: swings of +angle, -angle and back, one tween
// after the other in the slot shake_effect_name, for `loops` cycles or without end.
class ShakeEffect : public std::enable_shared_from_this<ShakeEffect> {
  public:
    struct Params {
        double angle = 10;
        double time_min = 500, time_max = 500;
        double time = 0;  // the period of the current cycle
        std::optional<int> loops;
        std::optional<int> loop_cnt;  // unset until the first start, and again after the last cycle
        int step = 1;                 // the step to run next, 1..3
        double orig_angle = 0;
        double orig_xReference = 0.5, orig_yReference = 0.5;
        double xReference_offset = 0, yReference_offset = 0;
        Callback callback;  // the owner may replace it between runs
        engine::ScopeHandle scope;
    };

    ShakeEffect(App& app, const engine::ObjectPtr& object, Params params, std::string name);

    void start_shake();
    void stop_shake(bool keep = false);
    bool isRunning() const;

    Params shake_params;
    const std::string shake_effect_name;

  private:
    void stepDone();

    App& app_;
    std::weak_ptr<engine::DisplayObject> target_;
    double appliedX_ = 0, appliedY_ = 0;  // the pivot shift in force
};

// The object's present rotation and anchor become the rest pose. Nothing without object or options.
std::shared_ptr<ShakeEffect> add_shake_effect(App& app, const engine::ObjectPtr& object,
                                              const std::optional<ShakeEffectOptions>& options);

// --- button_bounce: the click, the five scale steps to 1.2, 0.9, 1.1, 0.95 and 1 over 300 ms, and the
// control's action on the frame after.

// Refuses presses while held; the owner of the buttons keeps it.
struct PressLock {
    bool held = false;
};

enum class PressSound {
    PlaySound,    // sounds.play_sound("button_sound")
    ButtonSound,  // sounds.buttonSound()
    None
};

struct ButtonBounceOptions {
    PressSound sound = PressSound::PlaySound;
    std::string name = "bounce";
    std::shared_ptr<PressLock> lock;  // none: no blocking
    double unlock_delay_ms = 0;       // 0: released right after the action; else by a timer started after it
    engine::ScopeHandle scope;        // the owner of the action
};

// The four users.
ButtonBounceOptions navigation_press(engine::ScopeHandle scope, std::shared_ptr<PressLock> lock);
ButtonBounceOptions navigation_bounce(engine::ScopeHandle scope);
ButtonBounceOptions title_play_press(engine::ScopeHandle scope, std::shared_ptr<PressLock> lock);
ButtonBounceOptions title_music_toggle(engine::ScopeHandle scope);

// False, and nothing happens, without a control or while the lock is held. The action never runs once the
// control has been removed.
bool button_bounce(App& app, const engine::ObjectPtr& control, const ButtonBounceOptions& options,
                   Callback action = {});

}  // namespace ui_effects
}  // namespace wendlow
