#pragma once
// Where the ad settings in force come from: the cache "lib_ads_settings.json" when it holds valid
// settings, else the built-in defaults; and, when due, a download from the maker's ad-settings endpoint,
// whose valid answer replaces the cache. An answer of any kind calls `answered`. A debug build may point
// the download elsewhere or switch it off (set_debug_params).

#include <functional>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/net/http_response.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/manager_log.h"

namespace wendlow {

struct App;
class AdsDataFile;
class LibAdsUtils;

class AdsSettingsSource {
  public:
    static constexpr const char* kSettingsFile = "lib_ads_settings.json";
    static constexpr const char* kSettingsPath = "/ads/get_settings_v3.php";
    // Ad settings are a few kilobytes; an answer far beyond that is not ad settings.
    static constexpr size_t kMaxSettingsBytes = 256 * 1024;
    static constexpr int kSettingsTimeoutMs = 20000;

    AdsSettingsSource(App& app, const ads::ManagerLog& log, const LibAdsUtils& utils, const AdsConfig& config,
                      AdsDataFile& data, engine::ScopeHandle owner, std::function<void()> answered);

    const engine::Value& settings() const { return settings_; }
    engine::Value& settings() { return settings_; }

    bool validate_settings(engine::Value& settings) const;
    bool load_settings();
    engine::Value get_settings_version() const;
    bool should_update_settings() const;
    void get_remote_settings();
    bool pending() const { return request_ != 0; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    void set_debug_params(const engine::Value& params);

  private:
    std::string settingsUrl() const;
    void on_remote_settings(const engine::HttpResponse& response);

    App& app_;
    const ads::ManagerLog& log_;
    const LibAdsUtils& utils_;
    const AdsConfig& config_;
    AdsDataFile& data_;
    engine::ScopeHandle owner_;
    std::function<void()> answered_;
    bool debugBuild_ = false;

    engine::Value settings_ = engine::Value::object();
    engine::HttpRequestId request_ = 0;
    int timeoutMs_ = kSettingsTimeoutMs;
    // set_debug_params.
    std::optional<std::string> debugUrl_;
    bool downloadDisabled_ = false;
};

namespace ads {
// Hooks as debug dumps show them: the network signature of a chartboost hook stays out of the log.
void maskHooks(engine::Value& list);
}  // namespace ads

}  // namespace wendlow
