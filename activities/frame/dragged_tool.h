#pragma once
// The dragged-tool pattern: a tool the player takes with a finger, moves, uses on a target and lets go.
// The tool owns its touch listener and the phase switch, so a scene only says what each phase adds:
//   began  after the grab: the stage focus for this touch, the tool on top of its layer (unless told
//          otherwise), the baby's eyes on the tool, the offset to the finger, the rest place at the first
//          touch only, and whatever tween moves it (its own slot, a hint bounce) cut short where it is;
//   moved  after the tool followed the finger (plus the offset, in the frame the tool sits in): the
//          scene's hit test, and on a hit that completes a use, release();
//   ended  after the holding touch ended or was cancelled: the focus is gone, the eyes follow touches
//          again; the scene usually calls glide_back().
// One touch holds the tool from its grab to its end: a second finger that comes down on the held tool,
// moves, or lifts over it is consumed and changes nothing (unless the phases pass it on). The listener
// belongs to the owner's scope, so nothing of it runs once the owner is destroyed. The tool's own tweens run
// in its slot slot_of(tool name) on the owner, so the owner's destroy ends them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "engine/time/tweens.h"

namespace wendlow {

struct App;
class Character;
class Object;

// Thresholds of the mouth test, in content units.
constexpr double kSpoonMouthDistance = 10;  // the spoon's point, a third of its width left of its centre
constexpr double kPieceMouthDistance = 10;  // a fruit piece's centre
constexpr double kTeatMouthDistance = 20;   // half the teat's height above its centre
constexpr double kGlideBackMs = 200;

// The content position of the baby's mouth (the origin of its item "mouth").
engine::Point mouth_position(const Character& baby);
// Whether a feeding point is closer to the baby's mouth than threshold.
bool reaches_mouth(const Character& baby, engine::Point point, double threshold);
double distance(engine::Point a, engine::Point b);

class DraggedTool {
  public:
    // The tool is an item of owner; with a baby, its eyes follow the tool while it is held.
    DraggedTool(Object& owner, engine::ObjectPtr tool, std::weak_ptr<Character> baby = {});
    ~DraggedTool();
    DraggedTool(const DraggedTool&) = delete;
    DraggedTool& operator=(const DraggedTool&) = delete;

    const engine::ObjectPtr& tool() const { return tool_; }
    // The registry name of the tool's tween slot on its owner.
    const std::string& slot() const { return slot_; }

    struct Phases {
        std::function<void(const engine::TouchEvent&)> began, moved, ended;
        bool to_front = true;  // the grab brings the tool on top of its layer
        // While this says no, touches on the tool are not its own: they pass on to what lies below.
        std::function<bool()> active;
        // A grab this refuses is consumed and takes nothing (a tool still moving, say).
        std::function<bool(const engine::TouchEvent&)> may_grab;
        // Where the tool sits relative to the finger from the grab on; else where the finger took it.
        std::optional<engine::Point> grip;
        // The tool moves with its finger; else it stays where it lies (its motion too) and the scene reads
        // the gesture.
        bool follows = true;
        // Which touches on the tool also go on to what lies below it: none; the moves and ends of touches
        // that do not hold it (a finger that began elsewhere sliding over it); or all, its grab too (a
        // blanket on a cot that rocks).
        enum class PassOn { None, Others, All };
        PassOn pass_on = PassOn::None;
    };
    // The tool's touch listener (one at a time); it stays until stop_listening(). Every touch on the
    // tool is consumed unless the phases pass it on.
    void listen(Phases phases);
    void stop_listening();
    bool listening() const { return listener_ != 0; }

    // Lets go of the tool by its holding touch, as a phase "moved" does on a hit that completes a use
    // (the phase "ended" then never comes for it). False for a touch that does not hold it.
    bool release(const engine::TouchEvent& event);
    // Whether a touch holds the tool now.
    bool held() const;

    // The rest place, set by the first grab (or by the scene).
    const std::optional<engine::Point>& rest() const { return original_; }
    void set_rest(engine::Point place) { original_ = place; }
    bool at_rest() const;
    // Moves the tool back to its rest place in ms, with the extra targets; then done.
    void glide_back(double ms = kGlideBackMs, engine::TweenTargets extra = {},
                    std::function<void()> done = {}, std::string easing = {});
    // Ends what moves the tool: the tween in its slot and a hint bounce; the tool stays where it is.
    void cancel_motion();

  private:
    bool on_touch(const engine::TouchEvent& event);
    // False for a tool already held by another touch.
    bool grab(const engine::TouchEvent& event);
    // False for a touch that does not hold the tool.
    bool follow(const engine::TouchEvent& event);
    // Whether event is of the touch that holds the tool.
    bool holds(const engine::TouchEvent& event) const;
    // Where the finger of event is, in the frame the tool is placed in.
    engine::Point finger(const engine::TouchEvent& event) const;

    App& app_;
    std::weak_ptr<Object> owner_;
    engine::ObjectPtr tool_;
    std::weak_ptr<Character> baby_;
    std::string slot_;
    int listener_ = 0;
    Phases phases_;
    bool isFocus_ = false;
    int touch_ = 0;  // the touch that holds the tool
    engine::Point offset_;
    std::optional<engine::Point> original_;
};

}  // namespace wendlow
