#pragma once
// The scripted play-through of --autoplay, played through the game driver as a player would: title
// scene -> play button -> playroom -> a baby with a request -> its activity, played to its finish by the
// scene's own solve script -> next button -> playroom -> home button -> title scene. It prints one line per
// scene reached and per finished activity, and asks for a screenshot of each scene once it has settled.
//
// A step that waits too long ends the run as failed.

#include <functional>
#include <ostream>
#include <string>

namespace wendlow {
class GameDriver;
}

namespace desktop {

class Autoplay {
  public:
    // Frames a scene stays unchanged before the script acts in it, and the longest wait for a step.
    static constexpr int kSettleFrames = 30;
    static constexpr double kStepTimeoutMs = 30000;

    // screenshot is asked for after the frame that shows a settled scene of the road.
    Autoplay(wendlow::GameDriver& driver, std::ostream& out, std::function<void()> screenshot);

    // Plays the road; true when it reached its end.
    bool run();

  private:
    // Waits for the scene (an activity when name is empty), reports it and lets it settle.
    bool reach(const std::string& name);
    bool fail(const std::string& why);

    wendlow::GameDriver& driver_;
    std::ostream& out_;
    std::function<void()> screenshot_;
};

}  // namespace desktop
