#pragma once
// The sky over the playground: the blue behind everything, the sun that turns and pulses for the whole
// visit, and three to five clouds drifting left that come back in from the right once they are out.

#include <memory>

#include "engine/display/display_fwd.h"

namespace wendlow {

class OutsideRoom;

class OutsideSky {
  public:
    explicit OutsideSky(OutsideRoom& room);

    // The sky, the sun and the clouds, at the bottom of the layer "back".
    void build();

  private:
    void add_sun();
    void add_clouds();
    void move_clouds();

    OutsideRoom& room_;
    std::shared_ptr<engine::Group> clouds_;
};

}  // namespace wendlow
