#pragma once
// The hub's request cloud over a baby: the cloud of an activity (its name is also the scene's), its pop
// in and out, and the tap on the baby that opens the request. A part of the Character.

#include <optional>
#include <string>

#include "engine/core/handle.h"

namespace wendlow {

class Character;

class RequestCloud {
  public:
    explicit RequestCloud(Character& c);

    void create_dialog(const std::string& activity);
    void show_dialog(bool show, std::optional<double> delay);
    // Removes the tap listener.
    void teardown();

  private:
    Character& c_;
    engine::TouchListenerHandle tap_listener_;
};

}  // namespace wendlow
