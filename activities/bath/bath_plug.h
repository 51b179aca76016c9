#pragma once
// The plug: once the foam is rinsed off, a touch on the plug's chain (three touch areas) pulls it; the
// washing ends, the plug lifts out of the picture while the water sinks away, and the towel comes in.

#include <array>

#include "engine/display/display_fwd.h"

namespace wendlow {

class BathRoom;
class ScenePlayer;

class BathPlug {
  public:
    explicit BathPlug(BathRoom& room);

    void build();
    // The touch areas take touches from now on.
    void arm();
    bool armed() const { return armed_; }
    bool pulled() const { return pulled_; }
    // Waits for the foam to go and pulls the plug; false when it never became ready.
    bool solve(ScenePlayer& player);

  private:
    bool on_touch(const engine::TouchEvent& e);
    void pull(const engine::ObjectPtr& area);
    void drain();
    void unlisten_all();

    BathRoom& room_;
    std::array<int, 3> listeners_{};
    bool armed_ = false, pulled_ = false;
};

}  // namespace wendlow
