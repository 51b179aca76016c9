#pragma once
// The ad manager's developer panel: a column of buttons that drive the manager by hand, which also
// reports the rewarded video's preloads and playback ends on its video button and in an alert. Nothing
// in the app builds it.

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/display/display_fwd.h"

namespace engine {
class Button;
}

namespace wendlow {

struct App;
class AdServing;
class AdsDataFile;
class LibAds;
namespace ads {
class ManagerLog;
}

class AdsDevPanel {
  public:
    AdsDevPanel(App& app, LibAds& ads, AdServing& serving, AdsDataFile& data, const ads::ManagerLog& log,
                engine::ScopeHandle owner)
        : app_(app), ads_(ads), serving_(serving), data_(data), log_(log), owner_(owner) {}

    // Builds the panel at (x, y); a new one takes over the rewarded reports from the last.
    std::shared_ptr<engine::Group> test(double x, double y);

  private:
    void press(const std::string& key, engine::Button* pressed);
    std::string keepHiddenLabel() const;

    App& app_;
    LibAds& ads_;
    AdServing& serving_;
    AdsDataFile& data_;
    const ads::ManagerLog& log_;
    engine::ScopeHandle owner_;
    engine::ListenerHandle listener_;
};

}  // namespace wendlow
