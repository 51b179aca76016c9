#pragma once
// The cross-promotion module: the title scene's "more games" button. The button shows while the remote
// switch more_tamiro_games is on and follows it on every "remote_config_event", popping in or shrinking
// away. A tap plays the click and bounces the button; the full-screen list of the maker's other apps is
// not part of this version, so the tap opens nothing yet.
//
// The button's runtime listener, touch listener and effects belong to its scope, so a late switch answer
// never reaches a button that is gone.

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "ui/lib_object.h"

namespace wendlow {

struct App;

class CrosspromoButton : public Object {
  public:
    static constexpr double kWidth = 88, kHeight = 83;

    explicit CrosspromoButton(App& app);

    // False while a press runs (its bounce), so further touches are ignored.
    bool enabled = true;

    // The answer of the remote switches: the button follows the settings' more_tamiro_games.
    void remote_config_event();
    bool touch(const engine::TouchEvent& event);

  private:
    friend class LibCrosspromo;
    void create();
    void debug(const std::string& message) const;

    bool isFocus_ = false;
};

class LibCrosspromo {
  public:
    explicit LibCrosspromo(App& app) : app_(app) {}

    // Builds the button at its corner; the caller inserts it into its view and destroys it.
    std::shared_ptr<CrosspromoButton> new_crosspromo_button();
    // Closes what the module has open; never destroys a button.
    void destroy();

  private:
    App& app_;
};

// The module, loaded into app.crosspromo on first use.
LibCrosspromo& load_crosspromo(App& app);

}  // namespace wendlow
