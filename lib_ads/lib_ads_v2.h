#pragma once
// The ad manager. Loading it arms its own start 5000 ms later; the start obtains the advertising id,
// applies the ad settings (the cached or built-in ones, downloaded again when due) and arms one preload
// timer per ad unit. From then on each unit's hooks load in rotation through their adapters, and
// interstitials show when the game asks and the show rules allow.
//
// Every call is harmless before the start and in a run without ads: it shows nothing and returns false.
//
// It is composed of parts with one job each: the data file, the settings source, the providers and their
// adapters, serving (rotation, show rules, adapter events), the audio ducking of "itunes" and the
// developer panel. This class starts them, applies the settings and answers the system events.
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
#include "engine/display/display_fwd.h"
#include "engine/net/http_response.h"
#include "lib_ads/ad_provider.h"
#include "lib_ads/ad_types.h"
#include "lib_ads/ads_audio_duck.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/ads_data_file.h"
#include "lib_ads/ads_dev_panel.h"
#include "lib_ads/ads_providers.h"
#include "lib_ads/ads_serving.h"
#include "lib_ads/ads_settings_source.h"
#include "lib_ads/lib_ads_utils.h"
#include "lib_ads/manager_log.h"
#include "lib_ads/rotation.h"

namespace wendlow {

struct App;

class LibAds : public Ads {
  public:
    static constexpr double kStartDelayMs = 5000;
    static constexpr const char* kSettingsFile = AdsSettingsSource::kSettingsFile;
    static constexpr const char* kDataFile = AdsDataFile::kFile;
    static constexpr const char* kSettingsPath = AdsSettingsSource::kSettingsPath;
    static constexpr const char* kBannerImage = AdsBannerBorder::kImage;
    static constexpr size_t kMaxSettingsBytes = AdsSettingsSource::kMaxSettingsBytes;
    static constexpr int kSettingsTimeoutMs = AdsSettingsSource::kSettingsTimeoutMs;

    // The adapter serving a provider, made at most once per run; nullptr when none can.
    using AdapterFactory = AdsProviders::Factory;

    // Reads its ids from config/ads.json in the resource folder.
    explicit LibAds(App& app);
    LibAds(App& app, AdsConfig config);
    ~LibAds() override;
    LibAds(const LibAds&) = delete;
    LibAds& operator=(const LibAds&) = delete;

    // --- What the game calls.
    // True when a loaded full-screen ad has been handed to its adapter for showing.
    bool show_interstitial(const std::string& hook_name, bool force = false,
                           std::optional<bool> panel_off = std::nullopt) override {
        return serving_.show_interstitial(hook_name, force, panel_off);
    }
    // False when refused; true when a loaded panel was handed to its adapter.
    bool show_panel(std::optional<bool> hidden = std::nullopt, bool keep = false) override {
        return serving_.show_panel(hidden, keep);
    }
    void hide_panel(bool keep = false) override { serving_.hide_panel(keep); }
    // False when refused; true when the current banner hook was handed to its adapter.
    bool show_banner(std::optional<bool> next = std::nullopt, bool keep = false) override {
        return serving_.show_banner(next, keep);
    }
    void hide_banner(bool destroy = false, bool keep = false) override {
        serving_.hide_banner(destroy, keep);
    }

    // panel_disabled_on_next_show (of Ads): unset at start; the callers of show_interstitial set it after
    // a true result.

    bool panelKeptHidden() const { return serving_.panelKeptHidden(); }
    bool bannerKeptHidden() const { return serving_.keepBannerHidden().value_or(false); }

    // --- Lifecycle.
    void init();
    void on_settings_updated();
    // mode false: an ad now covers the app; true or unset: it has gone ("itunes" only).
    void on_ios_ads_event(const engine::Value& event) { audio_.on_ios_ads_event(event); }
    void init_providers() { providers_.init_providers(); }
    void cancel_timers();

    // --- Settings.
    bool validate_settings(engine::Value& settings) const { return source_.validate_settings(settings); }
    bool load_settings() { return source_.load_settings(); }
    engine::Value get_settings_version() const { return source_.get_settings_version(); }
    bool should_update_settings() const { return source_.should_update_settings(); }
    void get_remote_settings() { source_.get_remote_settings(); }
    void parse_settings();
    void reset_road_map(ads::AdUnit unit) { serving_.reset_road_map(unit); }

    // --- Rotation and the calls nothing in the game makes.
    bool is_interstitial_available() { return serving_.is_interstitial_available(); }
    bool preload_interstitial() { return serving_.preload_interstitial(); }
    bool preload_video() { return serving_.preload_video(); }
    bool preload_panel(bool next = false) { return serving_.preload_panel(next); }
    void show_video(const std::optional<std::string>& hook_name = std::nullopt) {
        serving_.show_video(hook_name);
    }
    bool is_video_ready(const std::optional<std::string>& hook_name = std::nullopt, bool check_only = false) {
        return serving_.is_video_ready(hook_name, check_only);
    }
    bool check_is_video_ready(const std::optional<std::string>& hook_name) {
        return is_video_ready(hook_name, true);
    }
    void set_preload_timer(ads::AdUnit unit, std::optional<double> seconds = std::nullopt) {
        serving_.set_preload_timer(unit, seconds);
    }
    bool ad_unit_enabled(ads::AdUnit unit) const { return serving_.ad_unit_enabled(unit); }
    bool change_scene(const std::string& hook_name) { return serving_.change_scene(hook_name); }
    void show_admob_banner(bool show) {
        if (show)
            show_banner();
        else
            hide_banner();
    }
    bool load_kidoz_panel(std::optional<bool> hidden = std::nullopt, bool keep = false) {
        return show_panel(hidden, keep);
    }
    void hide_kidoz_panel(bool keep = false) { hide_panel(keep); }

    // --- The developer panel: a column of buttons at (x, y) driving the manager by hand, which also
    // reports the rewarded video's preloads and playback ends. Nothing in the app builds it.
    std::shared_ptr<engine::Group> test(double x = 0, double y = 0) { return panel_.test(x, y); }

    // --- Debug builds only; nothing in the app calls it. `download_settings_url` replaces the address the
    // settings are requested from (https, or plain http to the loopback host), `get_remote_settings_disabled`
    // stops the download, and `skip_simulator_check` lets the manager start in the simulator.
    void set_debug_params(const engine::Value& params);

    // --- For the embedding program and tests.
    // Replaces how adapters are made (before the settings are first applied).
    void setAdapterFactory(AdapterFactory factory) { providers_.setFactory(std::move(factory)); }
    void setSettingsTimeoutMs(int ms) { source_.setTimeoutMs(ms); }

    LibAdsUtils& utils() { return utils_; }
    const engine::Value& settings() const { return source_.settings(); }
    const engine::Value& data() const { return data_.values(); }
    const ads::RoadMap* road_map(ads::AdUnit unit) const { return serving_.road_map(unit); }
    const std::vector<ads::ProviderRecord>& providers_data() const { return providers_.records(); }
    const std::set<std::string>& hook_names() const { return serving_.hook_names(); }
    const ads::ProviderTable& provider_modules() const { return providers_.modules(); }
    // The adapter made for a provider, if any.
    AdProvider* adapter(const std::string& provider) const { return providers_.adapter(provider); }
    bool initialized() const { return initialized_; }
    bool interstitials_disabled() const { return serving_.interstitials_disabled(); }
    bool is_eu() const { return serving_.is_eu(); }
    double MIN_TIME_BETWEEN_ADS() const { return serving_.MIN_TIME_BETWEEN_ADS(); }
    bool was_tried_before() const { return serving_.showRule().was_tried_before; }
    std::optional<long long> global_last_ad_shown() const { return serving_.showRule().global_last_ad_shown; }
    const std::shared_ptr<engine::ImageRect>& banner_bg() const { return serving_.banner_bg(); }
    bool hasPendingSettingsRequest() const { return source_.pending(); }

  private:
    void debug(const std::string& message) const { log_.debug(message); }
    long long now() const;
    bool adsOn() const;
    void disabled(const std::string& info, const std::string& line);
    void start_sequence();
    void check_adid(int count);
    bool on_system_event(const engine::Value& event);

    App& app_;
    // Owns every timer, request and listener of the manager: closing it ends them all.
    engine::OwnerScope scope_;
    AdsConfig config_;
    LibAdsUtils utils_;
    ads::ManagerLog log_;

    // Fixed when the manager loads.
    bool isSimulator_ = false;
    bool hasNativeUtils_ = false;
    bool debugBuild_ = false;
    engine::Value provider_mode_;
    bool show_rewarded_ = false;
    double reinitAfterSuspend_ = 3600;
    bool skipSimulatorCheck_ = false;  // set_debug_params

    // Lifecycle.
    bool initialized_ = false;
    engine::TimerHandle autoinit_timer_;
    engine::TimerHandle check_adid_timer_;
    std::optional<long long> last_suspended_;
    engine::Handle<engine::SystemSignal> systemListener_;

    // The parts.
    AdsDataFile data_;
    AdsProviders providers_;
    AdsAudioDuck audio_;
    AdsSettingsSource source_;
    AdServing serving_;
    AdsDevPanel panel_;
};

}  // namespace wendlow
