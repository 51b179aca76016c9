#include "lib_ads/lib_ads_v2.h"

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/core/signal.h"
#include "engine/time/timers.h"

namespace wendlow {

namespace {
constexpr const char* kTag = "LIB_ADS_V2";
}

LibAds::LibAds(App& app) : app_(app) {
    startTimer_ =
        app.rt.timers().performWithDelay(kStartDelayMs, [this](const engine::TimerEvent&) { start(); });
}

LibAds::~LibAds() {
    app_.rt.timers().cancel(startTimer_);
    app_.rt.systemEvents().remove(systemListener_);
}

void LibAds::start() {
    started_ = true;
    systemListener_ = app_.rt.systemEvents().add([this](const engine::SystemEvent& event) {
        app_.debugLine(kTag, "system event: " + std::string(event.type));
        return false;
    });
    // No ad network is reachable in this build, whatever the settings say.
    app_.debugLine(kTag, "ads disabled");
    app_.rt.events().dispatch("lib_ads_v2_event", {{"phase", "init"}, {"result", "ads_disabled"}});
}

bool LibAds::show_interstitial(const std::string& hook_name, bool /*force*/,
                               std::optional<bool> /*panel_off*/) {
    app_.debugLine(kTag, "show_interstitial: " + hook_name + " - no ad at hand");
    return false;
}

bool LibAds::show_panel(std::optional<bool> hidden, bool keep) {
    if (hidden.value_or(false)) {
        panelKeptHidden_ = true;
        return false;
    }
    if (!keep) panelKeptHidden_ = false;
    if (panelKeptHidden_) return false;
    if (panel_disabled_on_next_show.value_or(false)) {
        panel_disabled_on_next_show.reset();
        return false;
    }
    return false;  // no panel ad can be served
}

void LibAds::hide_panel(bool keep) {
    if (!keep) panelKeptHidden_ = true;
}

bool LibAds::show_banner(std::optional<bool> /*next*/, bool /*keep*/) {
    return false;  // banners are off on every target
}

void LibAds::hide_banner(bool /*destroy*/, bool keep) {
    if (!keep) bannerKeptHidden_ = true;
}

}  // namespace wendlow
