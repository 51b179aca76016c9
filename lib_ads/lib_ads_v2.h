#pragma once
// The ad manager. Loading it arms its own start 5000 ms later; the start obtains the advertising id,
// applies the ad settings (the cached or built-in ones, downloaded again when due) and arms one preload
// timer per ad unit. From then on each unit's hooks load in rotation through their adapters, and
// interstitials show when the game asks and the show rules allow.
//
// Every call is harmless before the start and in a run without ads: it shows nothing and returns false.
//
// Lifetimes: the manager's timers, network answers and listeners belong to its owner scope, closed when it
// is destroyed; nothing it scheduled runs after that.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ads.h"
#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/display/display_object.h"
#include "engine/net/http_response.h"
#include "lib_ads/ad_provider.h"
#include "lib_ads/ad_types.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/lib_ads_utils.h"
#include "lib_ads/rotation.h"

namespace engine {
class Button;
}

namespace wendlow {

struct App;

class LibAds : public Ads {
  public:
    static constexpr double kStartDelayMs = 5000;
    static constexpr const char* kSettingsFile = "lib_ads_settings.json";
    static constexpr const char* kDataFile = "lib_ads_data.json";
    static constexpr const char* kSettingsPath = "/ads/get_settings_v3.php";
    static constexpr const char* kBannerImage = "lib_ads/lib_ads_banner.png";
    // Ad settings are a few kilobytes; an answer far beyond that is not ad settings.
    static constexpr size_t kMaxSettingsBytes = 256 * 1024;
    static constexpr int kSettingsTimeoutMs = 20000;

    // The adapter serving a provider, made at most once per run; nullptr when none can.
    using AdapterFactory = std::function<std::shared_ptr<AdProvider>(const std::string& provider)>;

    // Reads its ids from config/ads.json in the resource folder.
    explicit LibAds(App& app);
    LibAds(App& app, AdsConfig config);
    ~LibAds() override;
    LibAds(const LibAds&) = delete;
    LibAds& operator=(const LibAds&) = delete;

    // --- What the game calls.
    // True when a loaded full-screen ad has been handed to its adapter for showing.
    bool show_interstitial(const std::string& hook_name, bool force = false,
                           std::optional<bool> panel_off = std::nullopt) override;
    // False when refused; true when a loaded panel was handed to its adapter.
    bool show_panel(std::optional<bool> hidden = std::nullopt, bool keep = false) override;
    void hide_panel(bool keep = false) override;
    // False when refused; true when the current banner hook was handed to its adapter.
    bool show_banner(std::optional<bool> next = std::nullopt, bool keep = false) override;
    void hide_banner(bool destroy = false, bool keep = false) override;

    // panel_disabled_on_next_show (of Ads): unset at start; the callers of show_interstitial set it after
    // a true result.

    bool panelKeptHidden() const { return keep_panel_hidden_; }
    bool bannerKeptHidden() const { return keep_banner_hidden_.value_or(false); }

    // --- Lifecycle.
    void init();
    void on_settings_updated();
    // mode false: an ad now covers the app; true or unset: it has gone ("itunes" only).
    void on_ios_ads_event(const engine::Value& event);
    void init_providers();
    void cancel_timers();

    // --- Settings.
    bool validate_settings(engine::Value& settings) const;
    bool load_settings();
    engine::Value get_settings_version() const;
    bool should_update_settings() const;
    void get_remote_settings();
    void parse_settings();
    void reset_road_map(ads::AdUnit unit);

    // --- Rotation and the calls nothing in the game makes.
    bool is_interstitial_available();
    bool preload_interstitial();
    bool preload_video();
    bool preload_panel(bool next = false);
    void show_video(const std::optional<std::string>& hook_name = std::nullopt);
    bool is_video_ready(const std::optional<std::string>& hook_name = std::nullopt, bool check_only = false);
    bool check_is_video_ready(const std::optional<std::string>& hook_name) {
        return is_video_ready(hook_name, true);
    }
    void set_preload_timer(ads::AdUnit unit, std::optional<double> seconds = std::nullopt);
    bool ad_unit_enabled(ads::AdUnit unit) const;
    bool change_scene(const std::string& hook_name);
    void show_admob_banner(bool show);
    bool load_kidoz_panel(std::optional<bool> hidden = std::nullopt, bool keep = false) {
        return show_panel(hidden, keep);
    }
    void hide_kidoz_panel(bool keep = false) { hide_panel(keep); }

    // --- The developer panel: a column of buttons at (x, y) driving the manager by hand, which also
    // reports the rewarded video's preloads and playback ends. Nothing in the app builds it.
    std::shared_ptr<engine::Group> test(double x = 0, double y = 0);

    // --- For the embedding program and tests.
    // Replaces how adapters are made (before the settings are first applied).
    void setAdapterFactory(AdapterFactory factory) { adapterFactory_ = std::move(factory); }
    void setSettingsTimeoutMs(int ms) { settingsTimeoutMs_ = ms; }

    LibAdsUtils& utils() { return utils_; }
    const engine::Value& settings() const { return settings_; }
    const engine::Value& data() const { return data_; }
    const ads::RoadMap* road_map(ads::AdUnit unit) const;
    const std::vector<ads::ProviderRecord>& providers_data() const { return providers_data_; }
    const std::set<std::string>& hook_names() const { return hook_names_; }
    const ads::ProviderTable& provider_modules() const { return provider_modules_; }
    // The adapter made for a provider, if any.
    AdProvider* adapter(const std::string& provider) const;
    bool initialized() const { return initialized_; }
    bool interstitials_disabled() const { return interstitials_disabled_; }
    bool is_eu() const { return is_eu_; }
    double MIN_TIME_BETWEEN_ADS() const { return minTimeBetweenAds_; }
    bool was_tried_before() const { return showRule_.was_tried_before; }
    std::optional<long long> global_last_ad_shown() const { return showRule_.global_last_ad_shown; }
    const std::shared_ptr<engine::ImageRect>& banner_bg() const { return banner_bg_; }
    bool hasPendingSettingsRequest() const { return settingsRequest_ != 0; }

  private:
    void debug(const std::string& message) const;
    void dump(const engine::Value& value, const std::string& title) const;
    ads::DebugSink debugSink() const;
    long long now() const;
    bool adsOn() const;
    void disabled(const std::string& info, const std::string& line);
    void start_sequence();
    void check_adid(int count);
    void load_data_file();
    void save_data_file();
    void on_remote_settings(const engine::HttpResponse& response);
    std::string settingsUrl() const;
    void add_unit_listeners();
    bool on_system_event(const engine::Value& event);

    bool can_serve(ads::AdUnit unit) const;
    bool is_provider_ready(const std::string& provider) const;
    ads::ProviderRecord* providerRecord(const std::string& provider);
    std::shared_ptr<AdProvider> adapterFor(const std::string& provider);
    ads::RoadMap* roadMap(ads::AdUnit unit);
    ads::HookReadiness readiness(ads::AdUnit unit) const;
    bool loading_step(ads::AdUnit unit);
    bool should_show_interstitial(const ads::Hook& hook);
    bool showing_step(ads::AdUnit unit, bool next);
    void show_banner_border(bool show, const ads::Hook* hook, bool destroy);
    const ads::Hook* firstBannerHook() const;
    void recordRewardedView(const std::string& hook_name);

    // Hands a show to the adapter; true when it went to the network (or waits for its answer).
    bool handOver(AdProvider& adapter, AdapterOp op, ads::AdUnit unit, int index, const ads::Hook& hook,
                  std::optional<long long> lastShownBefore);
    void settleShow(ads::AdUnit unit, int index, const std::string& provider, bool handed,
                    std::optional<long long> lastShownBefore);
    // Whether a displayed, playback or close event comes from the provider whose ad was handed over.
    bool showFits(ads::AdUnit unit, const AdapterEvent& e);
    void showEnded(ads::AdUnit unit);
    void restoreAudio();
    void pressPanel(const std::string& key, engine::Button* pressed);
    std::string keepHiddenLabel() const;

    bool on_interstitial_event(const engine::Value& event);
    bool on_video_event(const engine::Value& event);
    bool on_banner_event(const engine::Value& event);
    bool on_panel_event(const engine::Value& event);
    void dispatchRewardedEvent(const std::string& action, bool success);
    void eventFrame(const std::string& title, const engine::Value& event) const;

    App& app_;
    // Owns every timer, request and listener of the manager: closing it ends them all.
    engine::OwnerScope scope_;
    AdsConfig config_;
    LibAdsUtils utils_;
    AdapterFactory adapterFactory_;
    std::map<std::string, std::shared_ptr<AdProvider>> adapters_;  // made once, kept for the run

    // Fixed when the manager loads.
    bool isSimulator_ = false;
    bool hasNativeUtils_ = false;
    bool debugBuild_ = false;
    engine::Value provider_mode_;
    ads::ProviderTable provider_modules_;
    bool banners_disabled_ = false;
    bool show_rewarded_ = false;
    double reinitAfterSuspend_ = 3600;
    ads::RotationConstants rules_;
    std::map<ads::AdUnit, double> firstPreloadDelay_;
    double bannerBorderOffset_ = 0;
    int changeSceneMaxCounter_ = 7;

    // Settings and their parse.
    engine::Value data_ = engine::Value::object();
    engine::Value settings_ = engine::Value::object();
    std::vector<ads::ProviderRecord> providers_data_;
    std::map<ads::AdUnit, ads::RoadMap> road_map_;
    std::set<std::string> hook_names_;
    bool interstitials_disabled_ = false;
    bool is_eu_ = false;
    double minTimeBetweenAds_ = 60;

    // Lifecycle.
    bool initialized_ = false;
    std::optional<std::map<ads::AdUnit, bool>> can_serve_ads_;
    std::map<ads::AdUnit, engine::TimerHandle> preload_timers_;
    engine::TimerHandle autoinit_timer_;
    engine::TimerHandle check_adid_timer_;
    engine::TimerHandle ios_resume_timer_;  // one: a new ad cancels the pending resume
    std::optional<long long> last_suspended_;
    engine::HttpRequestId settingsRequest_ = 0;
    int settingsTimeoutMs_ = kSettingsTimeoutMs;

    // Show state.
    ads::ShowRuleState showRule_;
    std::optional<bool> keep_banner_hidden_;
    bool keep_panel_hidden_ = true;
    std::optional<bool> rewarded_video_success_;
    std::map<ads::AdUnit, std::string> showing_;  // the provider whose full-screen ad was handed over
    bool audioLowered_ = false;                   // "itunes": the volume is down for an ad
    std::shared_ptr<engine::ImageRect> banner_bg_;
    int change_scene_counter_ = 0;

    engine::Handle<engine::SystemSignal> systemListener_;
    std::map<std::string, engine::ListenerHandle> unitListeners_;
    engine::ListenerHandle panelListener_;

    // The one lifetime guard: timers take it as their owner and network answers check it.
};

}  // namespace wendlow
