#pragma once
// Hints: a short bounce of the item the player should use next, repeated by a timer until the player
// touches it.

#include <functional>
#include <initializer_list>
#include <string>

#include "app/app_fwd.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

class Object;

// One hint bounce of item in its slot "transition" (tween effects): four steps of 200, 200, 150 and
// 150 ms to the scales base + k1, base - k1, base + k2 and base; it ends at the base scale.
void bounce_object(App& app, const engine::ObjectPtr& item, double base, double k1, double k2);

// The repeating hint timer, kept in the owner's timers under its name ("hint_timer"): `bounce` runs one
// period after arm() and then every period until the hint is cancelled or armed again.
class HintTimer {
  public:
    static constexpr double kResetMs = 50;

    explicit HintTimer(Object& owner, std::string name = "hint_timer");

    void arm(double periodMs, std::function<void()> bounce);
    bool running() const;
    void cancel();
    // What a touch on the hinted tool does: the timer ends, and each item's bounce is cut short by a
    // 50 ms tween back to scale 1 (an item without a name keeps its bounce). The tween has a slot of its
    // own (reset_slot), so that a drag that moves or turns the item right away never stops it half-way.
    void stop(std::initializer_list<engine::ObjectPtr> items);
    static std::string reset_slot(const std::string& item);

  private:
    Object& owner_;
    std::string name_;
};

// Ends the tween-effect run in an item's slot "transition" where it stands (its scale is kept).
void stop_effect(App& app, const engine::ObjectPtr& item);

}  // namespace wendlow
