#pragma once
// The dragged-tool pattern: a tool the player takes with a finger, moves, uses on a target and lets go.
// A scene's touch handler calls these steps in its phases:
//   began:  grab()    the stage focus for this touch, isFocus, the tool on top of its layer, the baby's
//                     eyes on the tool, the offset to the finger, the rest place at the first touch only,
//                     and whatever tween moves it (its own slot, a hint bounce) cut short where it is;
//   moved:  follow()  only for the touch that holds the tool: the tool is put at the finger plus the
//                     offset; then the scene's hit test, and on a hit that completes a use, release();
//   ended:  release() the focus goes, isFocus is cleared and the eyes follow touches again; then
//                     glide_back() to the rest place in 200 ms (the scene's exceptions do otherwise).
//                     release() is false, and does nothing, for a touch that does not hold the tool (one
//                     that began elsewhere and ends over it): the handler then does nothing either.
// Every drag handler consumes the touch (returns true).
//
// Moves are tied to the touch that holds the focus: a second finger, or a touch that began elsewhere,
// never moves the tool. The tool's own tweens run in its slot slot_of(tool name) on the owner, so the
// owner's destroy ends them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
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
    using Handler = std::function<bool(const engine::TouchEvent&)>;

    // The tool is an item of owner; with a baby, its eyes follow the tool while it is held.
    DraggedTool(Object& owner, engine::ObjectPtr tool, std::weak_ptr<Character> baby = {});
    ~DraggedTool();
    DraggedTool(const DraggedTool&) = delete;
    DraggedTool& operator=(const DraggedTool&) = delete;

    const engine::ObjectPtr& tool() const { return tool_; }
    // The registry name of the tool's tween slot on its owner.
    const std::string& slot() const { return slot_; }

    // The tool's touch listener (one at a time); it stays until stop_listening().
    void listen(Handler handler);
    void stop_listening();
    bool listening() const { return listener_ != 0; }

    void grab(const engine::TouchEvent& event, bool toFront = true);
    bool follow(const engine::TouchEvent& event);
    bool release(const engine::TouchEvent& event);
    bool held() const { return isFocus_; }

    // The rest place, set by the first grab (or by the scene).
    const std::optional<engine::Point>& rest() const { return original_; }
    void set_rest(engine::Point place) { original_ = place; }
    bool at_rest() const;
    // Moves the tool back to its rest place in ms, with the extra targets; then done.
    void glide_back(double ms = kGlideBackMs, engine::TweenTargets extra = {},
                    std::function<void()> done = {});
    // Ends what moves the tool: the tween in its slot and a hint bounce; the tool stays where it is.
    void cancel_motion();

  private:
    App& app_;
    std::weak_ptr<Object> owner_;
    engine::ObjectPtr tool_;
    std::weak_ptr<Character> baby_;
    std::string slot_;
    int listener_ = 0;
    bool isFocus_ = false;
    int touch_ = 0;  // the touch that holds the tool; 0 until a move names a handed-over one
    engine::Point offset_;
    std::optional<engine::Point> original_;
};

}  // namespace wendlow
