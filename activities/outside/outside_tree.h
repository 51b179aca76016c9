#pragma once
// The tree of the playground: its crown, which bounces and sheds a burst of leaves at every tap (and lets
// the apples of the fruit task fall at the first), and the branch that carries the birds' silhouettes.

#include "engine/display/display_fwd.h"

namespace wendlow {

class OutsideRoom;

class PlaygroundTree {
  public:
    explicit PlaygroundTree(OutsideRoom& room);

    // The crown "treetop" and the "branch" in the layer "back"; the crown answers taps from now on.
    void build();
    // The burst of leaves, over everything in the layer "front".
    void init_leaves();

  private:
    bool on_touch(const engine::TouchEvent& e);

    OutsideRoom& room_;
    engine::ObjectPtr crown_;
};

}  // namespace wendlow
