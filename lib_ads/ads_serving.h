#pragma once
// Serving: once the settings are applied, each ad unit's hooks load in rotation through their adapters
// on the unit's preload timer, and the game's calls show what has loaded when the show rules allow. The
// adapters' events count a load, end a show, and move the rotation on. Nothing is served before the
// manager has started (`started`) and a unit's first preload timer has fired.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "lib_ads/ad_provider.h"
#include "lib_ads/ad_settings.h"
#include "lib_ads/ad_types.h"
#include "lib_ads/ads_banner_border.h"
#include "lib_ads/manager_log.h"
#include "lib_ads/rotation.h"

namespace wendlow {

struct App;
class AdsAudioDuck;
class AdsDataFile;
class AdsProviders;

class AdServing {
  public:
    struct Parts {
        const ads::ManagerLog& log;
        AdsProviders& providers;
        AdsDataFile& data;
        AdsAudioDuck& audio;
        // The manager's own `panel_disabled_on_next_show`, which the game reads and writes too.
        std::optional<bool>& panelDisabledOnNextShow;
        // The manager has started.
        const bool& started;
    };

    AdServing(App& app, Parts parts, engine::ScopeHandle owner);
    AdServing(const AdServing&) = delete;
    AdServing& operator=(const AdServing&) = delete;

    // --- From the lifecycle.
    // The rotation of a new parse; serving stays closed until open().
    void apply(ads::ParsedSettings& parsed);
    void setMinTimeBetweenAds(double seconds) { minTimeBetweenAds_ = seconds; }
    void onStart(long long now) { showRule_.global_last_ad_shown = now; }
    // Closed: nothing is served until the first preload timers fire after open().
    void close() { can_serve_ads_.reset(); }
    // Opens serving, arms each unit's first preload timer, and listens to the units' adapter events.
    void open();
    void listenToUnits();
    void cancelPreloadTimers();
    void showBorderAtFirstHook();

    // --- The manager's calls (see LibAds).
    bool show_interstitial(const std::string& hook_name, bool force = false,
                           std::optional<bool> panel_off = std::nullopt);
    bool show_panel(std::optional<bool> hidden = std::nullopt, bool keep = false);
    void hide_panel(bool keep = false);
    bool show_banner(std::optional<bool> next = std::nullopt, bool keep = false);
    void hide_banner(bool destroy = false, bool keep = false);
    bool is_interstitial_available();
    bool preload_interstitial();
    bool preload_video();
    bool preload_panel(bool next = false);
    void show_video(const std::optional<std::string>& hook_name);
    bool is_video_ready(const std::optional<std::string>& hook_name, bool check_only);
    void set_preload_timer(ads::AdUnit unit, std::optional<double> seconds = std::nullopt);
    bool ad_unit_enabled(ads::AdUnit unit) const;
    bool change_scene(const std::string& hook_name);
    void reset_road_map(ads::AdUnit unit);

    // --- State.
    const ads::RoadMap* road_map(ads::AdUnit unit) const;
    const std::set<std::string>& hook_names() const { return hook_names_; }
    bool interstitials_disabled() const { return interstitials_disabled_; }
    bool is_eu() const { return is_eu_; }
    double MIN_TIME_BETWEEN_ADS() const { return minTimeBetweenAds_; }
    const ads::ShowRuleState& showRule() const { return showRule_; }
    bool panelKeptHidden() const { return keep_panel_hidden_; }
    const std::optional<bool>& keepBannerHidden() const { return keep_banner_hidden_; }
    const std::shared_ptr<engine::ImageRect>& banner_bg() const { return border_.image(); }

    // --- The developer panel's switches.
    void toggleKeepBannerHidden() { keep_banner_hidden_ = !keep_banner_hidden_.value_or(false); }
    void resetLastAdShown() { showRule_.global_last_ad_shown = 0; }

  private:
    void debug(const std::string& message) const { log_.debug(message); }
    long long now() const;
    bool can_serve(ads::AdUnit unit) const;
    ads::RoadMap* roadMap(ads::AdUnit unit);
    ads::HookReadiness readiness(ads::AdUnit unit) const;
    bool loading_step(ads::AdUnit unit);
    bool should_show_interstitial(const ads::Hook& hook);
    bool showing_step(ads::AdUnit unit, bool next);
    void show_banner_border(bool show, const ads::Hook* hook, bool destroy);
    const ads::Hook* firstBannerHook() const;

    // Hands a show to the adapter; true when it went to the network (or waits for its answer).
    bool handOver(AdProvider& adapter, AdapterOp op, ads::AdUnit unit, int index, const ads::Hook& hook,
                  std::optional<long long> lastShownBefore);
    void settleShow(ads::AdUnit unit, int index, const std::string& provider, bool handed,
                    std::optional<long long> lastShownBefore);
    // Whether a displayed, playback or close event comes from the provider whose ad was handed over.
    bool showFits(ads::AdUnit unit, const AdapterEvent& e);
    void showEnded(ads::AdUnit unit);

    bool on_interstitial_event(const engine::Value& event);
    bool on_video_event(const engine::Value& event);
    bool on_banner_event(const engine::Value& event);
    bool on_panel_event(const engine::Value& event);
    void dispatchRewardedEvent(const std::string& action, bool success);
    void eventFrame(const std::string& title, const engine::Value& event) const;

    App& app_;
    const ads::ManagerLog& log_;
    AdsProviders& providers_;
    AdsDataFile& data_;
    AdsAudioDuck& audio_;
    std::optional<bool>& panel_disabled_on_next_show_;
    const bool& started_;
    engine::ScopeHandle owner_;
    AdsBannerBorder border_;

    // Fixed when the manager loads.
    bool debugBuild_ = false;
    bool banners_disabled_ = false;
    bool show_rewarded_ = false;
    ads::RotationConstants rules_;
    std::map<ads::AdUnit, double> firstPreloadDelay_;
    int changeSceneMaxCounter_ = 7;

    // The parse of the settings in force.
    std::map<ads::AdUnit, ads::RoadMap> road_map_;
    std::set<std::string> hook_names_;
    bool interstitials_disabled_ = false;
    bool is_eu_ = false;
    double minTimeBetweenAds_ = 60;

    std::optional<std::map<ads::AdUnit, bool>> can_serve_ads_;
    std::map<ads::AdUnit, engine::TimerHandle> preload_timers_;
    std::map<std::string, engine::ListenerHandle> unitListeners_;

    // Show state.
    ads::ShowRuleState showRule_;
    std::optional<bool> keep_banner_hidden_;
    bool keep_panel_hidden_ = true;
    std::optional<bool> rewarded_video_success_;
    std::map<ads::AdUnit, std::string> showing_;  // the provider whose full-screen ad was handed over
    int change_scene_counter_ = 0;
};

}  // namespace wendlow
