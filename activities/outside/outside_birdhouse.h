#pragma once
// The birdhouse on the left of the tree: a tap bounces it, and a bird of a kind drawn once per visit
// peeks out of its hole and slips back in.

#include <memory>

#include "engine/display/display_fwd.h"

namespace wendlow {

class OutsideRoom;

class Birdhouse {
  public:
    explicit Birdhouse(OutsideRoom& room);

    // The house with its bird hidden inside, in the layer "back"; it answers taps from now on.
    void build();

  private:
    bool on_touch(const engine::TouchEvent& e);

    OutsideRoom& room_;
    std::shared_ptr<engine::Group> house_;
    engine::ObjectPtr bird_;
    int kind_ = 1;
};

}  // namespace wendlow
