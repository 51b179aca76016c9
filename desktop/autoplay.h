#pragma once
// The scripted play-through of --autoplay: prints one line per scene reached and drives the app with
// taps at content coordinates on the frame clock.

#include <ostream>
#include <string>

#include "engine/runtime.h"

namespace desktop {

class Autoplay {
  public:
    Autoplay(engine::Runtime& runtime, std::ostream& out) : rt_(runtime), out_(out) {}

    // Called before every frame: queues the script's input for it.
    void beforeFrame();
    // Called after every frame: reports a newly reached scene.
    void afterFrame();

  private:
    engine::Runtime& rt_;
    std::ostream& out_;
    std::string lastScene_;
    long long step_ = 0;
};

}  // namespace desktop
