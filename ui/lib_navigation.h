#pragma once
// The Navigation: the corner buttons of the hub (home, back to the title scene) and of the activity
// scenes (playroom to leave early, next once the activity is finished). It is an Object whose items hold
// one ready-made image button per listed kind, under the kind's name.
//
// A release on a button records it in last_button_pressed, plays the press feedback (click and bounce)
// and, on the frame after the bounce, changes scene with effect_back over effect_time; the entry's onStart
// runs as that change starts (none while another change runs), which is where the layer that listed the
// button does what leaving means to it. While one press runs, every button of the Navigation ignores
// releases.
//
// The scene change may destroy the Navigation (the scene's hide does); the press keeps it alive until it
// has finished, and a press whose Navigation was destroyed during the bounce does nothing more.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ui/lib_object.h"

namespace engine {
class Button;
}

namespace wendlow {

namespace ui_effects {
struct PressLock;
}

enum class NavButton { home_button, next_button, playroom_button };

// The kind's name: the key of its button in items.
const char* kindName(NavButton kind);
// What a press of the kind records in last_button_pressed ("button_next" for next_button).
const char* recordedName(NavButton kind);

struct NavigationEntry {
    NavButton kind;
    std::string target;                  // the scene the button leads to
    std::function<void()> onStart = {};  // run as the change to target starts
};
using NavigationList = std::vector<NavigationEntry>;

class Navigation : public Object {
  public:
    Navigation(App& app, NavigationList list);

    const NavigationList& list() const { return list_; }

    // Visibility only: a hidden button takes no touches.
    void disable_all();
    void enable_all();
    void disable_button(NavButton kind);
    void enable_button(NavButton kind);
    // The press bounce on that button in the slot "transition": no click, no blocking, no action.
    void bounce(NavButton kind);

    // The button of a kind, or nullptr when the list has none (or the Navigation was destroyed).
    std::shared_ptr<engine::Button> button(NavButton kind) const;
    // True from a press until its action has run.
    bool buttons_disabled() const;

  private:
    friend std::shared_ptr<Navigation> new_navigation(App& app, std::optional<NavigationList> list);
    void build(const std::weak_ptr<Navigation>& self);
    void onRelease(const NavigationEntry& entry);
    void afterBounce(const NavigationEntry& entry);

    NavigationList list_;
    std::shared_ptr<ui_effects::PressLock> lock_;
};

// What a return from an activity to the hub does as its change starts: it counts the return for the rate
// prompt and, when no prompt shows, asks for the full-screen ad "game_restart", or else, with
// bannerWithoutAd, shows the banner. (The change starts while the scene being left is still current.)
std::function<void()> hub_return(App& app, bool bannerWithoutAd);

// Nothing without a list.
std::shared_ptr<Navigation> new_navigation(App& app, std::optional<NavigationList> list);

}  // namespace wendlow
