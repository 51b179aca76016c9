/*
 * Builds a column of buttons and maps presses to calls on the ad manager, its serving side and its
 * data file. test() makes the group and subscribes to the rewarded video's reports; press() gets a
 * button's fixed key and runs the matching action. The key, not the visible label, ties the parts
 * together, since two of the buttons change their label while the panel is up.
 */
#include "lib_ads/ads_dev_panel.h"

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/device/alerts.h"
#include "engine/widgets/button.h"
#include "lib_ads/adapters/test_panel.h"
#include "lib_ads/ads_data_file.h"
#include "lib_ads/ads_serving.h"
#include "lib_ads/lib_ads_v2.h"

namespace wendlow {

namespace {

// The placement name under which the panel asks for rewarded videos; limits and view times kept
// under this name apply to its answers.
constexpr const char* kVideoHook = "hookname_1";
// Serves as the button's first label, as its key in press() and as the id findButton() looks for,
// so all three change together. The trailing space of the next constant belongs to its key as
// well.
constexpr const char* kVideoButton = "Video not available";
constexpr const char* kKeepHidden = "Keep banner hidden ";

adapters::Panel managerPanel() {
    adapters::Panel panel;
    panel.groupStep = 35;  // 10 more than between buttons
    const std::vector<std::vector<const char*>> groups = {
        {"Init"},
        {"Preload interstitial", "Show interstitial", "Interstitial BAD HOOK"},
        {"Show banner", "Hide banner", "Show NEXT banner", kKeepHidden},
        {"Show Panel", "Hide Panel"},
        {"Load video", kVideoButton, "Is video ready"},
        {"Change scene", "Reset times", "Print roadmap", "Download settings"},
    };
    // The first button of a group carries newGroup, which marks where the wider step applies.
    for (const auto& group : groups) {
        bool first = true;
        for (const char* label : group) {
            adapters::PanelButton b;
            b.label = label;
            b.line = label;  // the action's key: labels change, this does not
            b.newGroup = first;
            first = false;
            panel.buttons.push_back(std::move(b));
        }
    }
    return panel;
}

// Looks through the group's direct children only. The cast skips children that are not buttons,
// and a missing id gives nullptr, which callers have to test.
engine::Button* findButton(const engine::Group& group, const std::string& id) {
    for (const auto& child : group.children())
        if (auto* b = dynamic_cast<engine::Button*>(child.get()); b && b->id() == id) return b;
    return nullptr;
}

}  // namespace

std::string AdsDevPanel::keepHiddenLabel() const {
    // The flag has three states: not set yet, kept hidden, and not kept hidden. The label shows
    // the first as nil.
    const auto& keep = serving_.keepBannerHidden();
    return std::string(kKeepHidden) + (keep ? (*keep ? "true" : "false") : "nil");
}

std::shared_ptr<engine::Group> AdsDevPanel::test(double x, double y) {
    // Built once and shared by later calls, as the button list does not depend on the instance.
    static const adapters::Panel kPanel = managerPanel();
    auto group = adapters::buildTestPanel(
        app_, kPanel, x, y, owner_,
        [this](const adapters::PanelButton& b, engine::Button* pressed) { press(b.line, pressed); });
    // The button starts with the bare key as its label, so the current state is written on it
    // straight away.
    if (engine::Button* keep = findButton(*group, kKeepHidden)) keep->setLabel(keepHiddenLabel());
    // The listener holds the group weakly, so it does not keep a removed panel alive. Once the
    // panel is gone the label updates do nothing, while the alerts still appear.
    std::weak_ptr<engine::Group> weak = group;
    auto& events = app_.rt.events();
    // The listener of an earlier panel goes first; otherwise one video would raise an alert for
    // each panel built.
    events.removeEventListener(listener_);
    listener_ = events.addEventListener(
        "rewarded_video_event",
        [this, weak](const engine::Value& e) {
            auto panel = weak.lock();
            engine::Button* video = panel ? findButton(*panel, kVideoButton) : nullptr;
            const bool success = engine::isTrue(e, "success");
            const std::string action = engine::getString(e, "action");
            auto label = [video](bool ready) {
                if (video) video->setLabel(ready ? "Show video" : kVideoButton);
            };
            // A preload report carries the new state itself, so the label follows its success
            // flag.
            if (action == "preload") {
                label(success);
            } else if (action == "playback_ended") {
                if (success)
                    app_.rt.alerts().show(
                        "Thanks", "Thanks for watching.", {"No Problem"}, [](const engine::AlertAnswer&) {},
                        owner_);
                else
                    app_.rt.alerts().show(
                        "Huh", "No prize for you", {"Some other time"}, [](const engine::AlertAnswer&) {},
                        owner_);
                // The end of playback says nothing about the next video, so the manager is asked
                // again, with the placement name, before the label is set.
                label(ads_.is_video_ready(std::string(kVideoHook)));
            }
            return false;
        },
        owner_);
    return group;
}

// The keys must match the labels in managerPanel() exactly; a key with no branch here does
// nothing.
void AdsDevPanel::press(const std::string& key, engine::Button* pressed) {
    LibAds& a = ads_;
    if (key == "Init") {
        a.init();
    } else if (key == "Preload interstitial") {
        a.preload_interstitial();
    } else if (key == "Show interstitial") {
        a.show_interstitial("change_scene");
    } else if (key == "Interstitial BAD HOOK") {
        a.show_interstitial("i_am_a_bad_hook_name");
    } else if (key == "Show banner") {
        a.show_banner();
    } else if (key == "Hide banner") {
        a.hide_banner();
    } else if (key == "Show NEXT banner") {
        a.show_banner(true);
    } else if (key == kKeepHidden) {
        serving_.toggleKeepBannerHidden();
        // The label is read back from the serving side after the toggle, so it shows the state
        // really held.
        if (pressed) pressed->setLabel(keepHiddenLabel());
    } else if (key == "Show Panel") {
        a.show_panel();
    } else if (key == "Hide Panel") {
        a.hide_panel();
    } else if (key == "Load video") {
        a.preload_video();
    } else if (key == kVideoButton) {
        a.check_is_video_ready(std::string(kVideoHook));
    } else if (key == "Is video ready") {
        log_.debug("VIDEO READY: ");
        // The second argument makes this a pure check: a missing video does not start a new
        // preload.
        a.is_video_ready(std::string(kVideoHook), true);
    } else if (key == "Change scene") {
        a.change_scene("change_scene");
    } else if (key == "Reset times") {
        serving_.resetLastAdShown();
        // Clears the other time record as well: the views counted against a placement's daily and
        // hourly limits. Without a list those counts no longer hold a video back.
        data_.clearViews();
    } else if (key == "Print roadmap") {
        // Units without a road map are left out of the log.
        for (ads::AdUnit unit : ads::kAdUnits)
            if (const ads::RoadMap* map = a.road_map(unit)) log_.dump(map->dump(), ads::unitName(unit));
    } else if (key == "Download settings") {
        a.get_remote_settings();
    }
}

}  // namespace wendlow
