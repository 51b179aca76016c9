#pragma once
// The whole game played as a player would (see Player): start-up, the Navigation's buttons and the
// current activity, and the moves an activity's solve script makes (ScenePlayer).

#include <functional>
#include <string_view>
#include <vector>

#include "activities/frame/scene_player.h"
#include "driver/player.h"
#include "startup/startup.h"
#include "ui/lib_navigation.h"

namespace wendlow {

class ActivityScene;

class GameDriver : public Player, public ScenePlayer {
  public:
    using Player::Player;

    // Start-up, then frames until the title scene's change has ended.
    void start(const StartOptions& options = {});

    bool pressNavigation(NavButton kind) { return pressButton(kindName(kind)); }
    // The current scene when it is an activity, or nullptr.
    ActivityScene* activity() const;

    // --- the solve scripts' moves
    void tap(engine::Point at) override { Player::tap(at); }
    void drag(const std::vector<engine::Point>& path, double stepMs = 1000.0 / 60) override {
        Player::drag(path, stepMs);
    }
    void advance(double ms) override { Player::advance(ms); }
    bool waitUntil(const std::function<bool()>& done, double maxMs) override {
        return Player::waitUntil(done, maxMs);
    }
    engine::ObjectPtr find(std::string_view name) const override { return Player::find(name); }
};

}  // namespace wendlow
