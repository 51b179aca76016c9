#pragma once
// The scripted play-through of --autoplay, played through the game driver as a player would: title
// scene -> play button -> playroom -> a baby with a request -> its activity, played to its finish by the
// scene's own solve script -> next button -> playroom -> ... -> home button -> title scene.
//
// It plays requests until every activity has finished at least once in each of its variants (the feed
// scene's three recipes), preferring a request for an activity that still lacks one. A visit that drew a
// variant finished already is left by the playroom button and the request asked again. It prints one line per
// scene reached and per finished activity ("autoplay: feed finished (milk, frame N)"), and asks for a
// screenshot of each scene once it has settled and of each finish.
//
// Given activities to finish ("feed", or "feed:milk" for one variant), it plays the road until those have
// finished, so that parts of the play-through can run side by side.
//
// A step that waits too long, or more requests than kMaxRequests, ends the run as failed.

#include <functional>
#include <map>
#include <ostream>
#include <set>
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
    static constexpr int kMaxRequests = 60;

    // screenshot is asked for after the frame that shows a settled scene of the road.
    // only: the activities (or activity:variant) to finish; empty for all of them.
    Autoplay(wendlow::GameDriver& driver, std::ostream& out, std::function<void()> screenshot,
             std::set<std::string> only = {});

    // Plays the road; true when it reached its end.
    bool run();

  private:
    // Waits for the scene (an activity when name is empty), reports it and lets it settle.
    bool reach(const std::string& name);
    bool fail(const std::string& why);
    // Taps the baby whose request is the most wanted; false when none has one.
    bool tapRequest();
    // Plays the activity that shows to its finish and leaves it by the next button.
    bool playActivity();
    bool allPlayed() const;
    // Whether the activity of that name still lacks a finished variant.
    bool wanted(const std::string& name) const;
    // Whether that variant of the activity is still to be finished.
    bool needs(const std::string& name, const std::string& variant) const;
    void shoot();

    wendlow::GameDriver& driver_;
    std::ostream& out_;
    std::function<void()> screenshot_;
    // Per activity to finish: the variants to finish (empty: all of them).
    std::map<std::string, std::set<std::string>> only_;
    // Per activity: its variants once known, and those finished.
    std::map<std::string, std::set<std::string>> variants_, finished_;
};

}  // namespace desktop
