// The ad manager's developer panel: a column of buttons that drive the manager by hand. Nothing in the
// app builds it.

#include "app/app.h"
#include "app/utils.h"
#include "engine/core/event_bus.h"
#include "engine/device/alerts.h"
#include "engine/widgets/button.h"
#include "lib_ads/adapters/test_panel.h"
#include "lib_ads/lib_ads_v2.h"

namespace wendlow {

namespace {

// The placement the panel's video buttons ask about.
constexpr const char* kVideoHook = "hookname_1";
// Both the button's first label and its lasting key. The label later turns to "Show video", while
// lookups and presses go on using this text.
constexpr const char* kVideoButton = "Video not available";
// A key as well as the start of the label; keepHiddenLabel appends the current state to it.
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
    for (const auto& group : groups) {
        bool first = true;
        for (const char* label : group) {
            adapters::PanelButton b;
            b.label = label;
            b.line = label;  // the action's key: labels change, this does not
            // Only the first button of each group opens a new group, which is where groupStep
            // applies.
            b.newGroup = first;
            first = false;
            panel.buttons.push_back(std::move(b));
        }
    }
    return panel;
}

// Searches the direct children by id, since the labels of two buttons change while the panel is
// open. Gives null when no button has the id.
engine::Button* findButton(const engine::Group& group, const std::string& id) {
    for (const auto& child : group.children())
        if (auto* b = dynamic_cast<engine::Button*>(child.get()); b && b->id() == id) return b;
    return nullptr;
}

}  // namespace

std::string LibAds::keepHiddenLabel() const {
    // The flag has three states, and "nil" stands for never set, which show_banner treats as not
    // hidden.
    return std::string(kKeepHidden) +
           (keep_banner_hidden_ ? (*keep_banner_hidden_ ? "true" : "false") : "nil");
}

std::shared_ptr<engine::Group> LibAds::test(double x, double y) {
    static const adapters::Panel kPanel = managerPanel();
    auto group = adapters::buildTestPanel(
        app_, kPanel, x, y, scope_.handle(),
        [this](const adapters::PanelButton& b, engine::Button* pressed) { pressPanel(b.line, pressed); });
    if (engine::Button* keep = findButton(*group, kKeepHidden)) keep->setLabel(keepHiddenLabel());
    // The listener belongs to the manager's scope and can outlive the group. A weak pointer
    // neither keeps a removed panel alive nor leaves the listener with a dangling one.
    std::weak_ptr<engine::Group> weak = group;
    auto& events = app_.rt.events();
    // One listener at a time: without this, a second panel would make each "playback_ended" raise
    // two alerts.
    events.removeEventListener(panelListener_);
    panelListener_ = events.addEventListener(
        "rewarded_video_event",
        [this, weak](const engine::Value& e) {
            auto panel = weak.lock();
            engine::Button* video = panel ? findButton(*panel, kVideoButton) : nullptr;
            const bool success = engine::isTrue(e, "success");
            const std::string action = engine::getString(e, "action");
            // Does nothing once the panel has gone; the alerts below still appear then.
            auto label = [video](bool ready) {
                if (video) video->setLabel(ready ? "Show video" : kVideoButton);
            };
            if (action == "preload") {
                label(success);
            } else if (action == "playback_ended") {
                if (success)
                    app_.rt.alerts().show(
                        "Thanks", "Thanks for watching.", {"No Problem"}, [](const engine::AlertAnswer&) {},
                        scope_.handle());
                else
                    app_.rt.alerts().show(
                        "Huh", "No prize for you", {"Some other time"}, [](const engine::AlertAnswer&) {},
                        scope_.handle());
                label(is_video_ready(std::string(kVideoHook)));
            }
            return false;
        },
        scope_);
    return group;
}

// The key is the button's fixed line, so a press finds its action whatever the label says. An
// unknown key does nothing.
void LibAds::pressPanel(const std::string& key, engine::Button* pressed) {
    if (key == "Init") {
        init();
    } else if (key == "Preload interstitial") {
        preload_interstitial();
    } else if (key == "Show interstitial") {
        show_interstitial("change_scene");
    } else if (key == "Interstitial BAD HOOK") {
        // Drives the branch of show_interstitial that turns away a name missing from hook_names_.
        show_interstitial("i_am_a_bad_hook_name");
    } else if (key == "Show banner") {
        show_banner();
    } else if (key == "Hide banner") {
        hide_banner();
    } else if (key == "Show NEXT banner") {
        show_banner(true);
    } else if (key == kKeepHidden) {
        // Unset counts as false, so the first press on a fresh manager gives true. Only the flag
        // changes here; the banner itself is neither shown nor hidden.
        keep_banner_hidden_ = !keep_banner_hidden_.value_or(false);
        if (pressed) pressed->setLabel(keepHiddenLabel());
    } else if (key == "Show Panel") {
        show_panel();
    } else if (key == "Hide Panel") {
        hide_panel();
    } else if (key == "Load video") {
        preload_video();
    } else if (key == kVideoButton) {
        check_is_video_ready(std::string(kVideoHook));
    } else if (key == "Is video ready") {
        debug("VIDEO READY: ");
        // With check_only set, a missing video is logged but does not arm a preload timer.
        is_video_ready(std::string(kVideoHook), true);
    } else if (key == "Change scene") {
        change_scene("change_scene");
    } else if (key == "Reset times") {
        // Zero puts the last ad at the start of the clock, so any interval counted from it has
        // long passed.
        showRule_.global_last_ad_shown = 0;
        // The arrays in the data file are the view times per placement, and dropping them resets
        // the daily and hourly limits. Single values such as "last_suspend" stay. The iterator
        // comes from erase, because the erased one may no longer be used.
        for (auto it = data_.begin(); it != data_.end();) {
            if (it.value().is_array())
                it = data_.erase(it);
            else
                ++it;
        }
        save_data_file();
    } else if (key == "Print roadmap") {
        for (ads::AdUnit unit : ads::kAdUnits)
            if (const ads::RoadMap* map = road_map(unit)) dump(map->dump(), ads::unitName(unit));
    } else if (key == "Download settings") {
        get_remote_settings();
    }
}

}  // namespace wendlow
