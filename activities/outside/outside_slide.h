#pragma once
// The slide and the baby's ride down it. The player drags the baby; let go nearer than kRideDistance to
// the top of the slide it climbs up, slides down and lands at the foot (the first ride counts one step),
// anywhere else it glides back to where it stood. The slide wobbles while the baby is held until the
// first ride.

#include <memory>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

class DraggedTool;
class OutsideRoom;

class SlideRide {
  public:
    static constexpr double kRideDistance = 75;
    static constexpr double kBabyScale = 0.4;

    explicit SlideRide(OutsideRoom& room);
    ~SlideRide();

    // The slide, in the layer "back".
    void build();
    // The baby's drag, once the baby is there.
    void listen();

    bool completed() const { return completed_; }
    // Where the baby's feet go to climb on (content coordinates).
    engine::Point top() const;
    // Bounces the baby about its own scale, unless it is held, gliding or riding.
    void hint();

  private:
    void stop_hint();
    void drop();
    void ride();

    OutsideRoom& room_;
    engine::ObjectPtr slide_;
    std::unique_ptr<DraggedTool> drag_;
    bool held_ = false;
    bool completed_ = false;
};

}  // namespace wendlow
