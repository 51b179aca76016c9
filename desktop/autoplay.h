#pragma once
// The scripted play-through of --autoplay: the road of one request, by taps at content coordinates on the
// frame clock. Title scene -> play button -> playroom -> a baby with a request -> its activity -> next
// button -> playroom -> home button -> title scene, then it is done. It prints one line per scene reached
// and asks for a screenshot of each scene once it has settled. A native dialog that opens on the way is
// answered first, by a click on its first button as drawn.
//
// Each step waits for its scene to settle; a step that waits too long ends the run as failed.

#include <optional>
#include <ostream>
#include <string>

#include "engine/display/geometry.h"
#include "engine/runtime.h"

namespace wendlow {
struct App;
}

namespace desktop {

class ModalDialogs;

class Autoplay {
  public:
    // Frames a scene stays unchanged before the script acts in it, and the longest wait for a step.
    static constexpr long long kSettleFrames = 30;
    static constexpr long long kStepTimeoutFrames = 1800;

    Autoplay(wendlow::App& app, std::ostream& out, ModalDialogs* dialogs = nullptr);

    // Called before every frame: queues the script's input for it.
    void beforeFrame();
    // Called after every frame: reports a newly reached scene and decides the next tap.
    void afterFrame();

    // True after the frame whose picture shows a settled scene of the road.
    bool screenshotDue() const { return screenshotDue_; }
    // The road has been played to its end, or given up.
    bool finished() const { return step_ == Step::Done || failed_; }
    bool failed() const { return failed_; }

  private:
    enum class Step { Title, Playroom, Activity, Return, BackToTitle, Done };

    void act();
    // Clicks the shown dialog's first button; false when no dialog is shown.
    bool answerDialog();
    // The tap of this step, when its target is on the screen.
    std::optional<engine::Point> target() const;
    bool settled() const;

    wendlow::App& app_;
    engine::Runtime& rt_;
    std::ostream& out_;
    ModalDialogs* dialogs_;
    Step step_ = Step::Title;
    std::string lastScene_;
    long long sceneSince_ = 0;  // the frame the current scene settled
    long long stepSince_ = 0;   // the frame the current step began
    bool screenshotDue_ = false;
    bool failed_ = false;
    std::optional<engine::Point> tap_;  // queued down before the next frame, up two frames later
    int tapFrames_ = -1;
};

}  // namespace desktop
