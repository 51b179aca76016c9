/*
 * Keeps one settings table in memory and refreshes it over the network. load_settings fills the
 * table from the cache file or from the built-in text, and the request URL reports the version of
 * that table, so loading comes before downloading. An answer to get_remote_settings is validated,
 * saved and then read back through load_settings, so a downloaded table normally takes the same
 * path as a cached one. The owner asks should_update_settings first, since get_remote_settings
 * does not check it.
 */
#include "lib_ads/ads_settings_source.h"

#include "app/app.h"
#include "app/saved_files.h"
#include "engine/device/system_info.h"
#include "engine/net/http.h"
#include "engine/net/url_encoding.h"
#include "lib_ads/ad_settings.h"
#include "lib_ads/ads_data_file.h"
#include "lib_ads/lib_ads_settings.h"
#include "lib_ads/lib_ads_utils.h"

namespace wendlow {

namespace {

// Hosts reached over plain http when a test configuration asks for it; everything else goes over https.
bool isLoopbackHost(const std::string& host) {
    // Drops the port before comparing: "localhost:8080" becomes "localhost" and "[::1]:8080"
    // becomes "[::1]". A name with several colons and no bracket, such as "::1", is left whole and
    // does not match. An opening bracket without a closing one gives an empty name, because npos +
    // 1 wraps to 0.
    std::string name = host;
    if (!name.empty() && name.front() == '[') {
        name = name.substr(0, name.find(']') + 1);
    } else if (name.find(':') == name.rfind(':')) {
        name = name.substr(0, name.find(':'));
    }
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

// Takes its argument by value, so the masking changes a copy and the table in force keeps its real
// "sid" values.
engine::Value masked(engine::Value settings) {
    if (settings.is_object() && settings.contains("s") && settings["s"].is_object())
        for (auto& [store, list] : settings["s"].items()) ads::maskHooks(list);
    return settings;
}

}  // namespace

void ads::maskHooks(engine::Value& list) {
    if (!list.is_array()) return;
    for (auto& hook : list)
        if (hook.is_object() && engine::getString(hook, "p") == "chartboost" && hook.contains("sid"))
            hook["sid"] = "***";
}

AdsSettingsSource::AdsSettingsSource(App& app, const ads::ManagerLog& log, const LibAdsUtils& utils,
                                     const AdsConfig& config, AdsDataFile& data, engine::ScopeHandle owner,
                                     std::function<void()> answered)
    : app_(app),
      log_(log),
      utils_(utils),
      config_(config),
      data_(data),
      owner_(owner),
      answered_(std::move(answered)),
      debugBuild_(app.debug()) {}

bool AdsSettingsSource::validate_settings(engine::Value& settings) const {
    return ads::validate_settings(settings, engine::getString(app_.tamiro_settings, "more_games_app_id"),
                                  utils_.store());
}

// Returns true on either path. A cache that is missing, unreadable, undecodable or invalid falls
// through to the defaults, which are not validated here.
bool AdsSettingsSource::load_settings() {
    log_.debug("load_settings()");
    auto& files = app_.rt.files();
    if (files.exists(kSettingsFile)) {
        auto text = files.read(kSettingsFile);
        auto cached = text ? engine::decodeJson(*text) : std::nullopt;
        if (cached && validate_settings(*cached)) {
            settings_ = std::move(*cached);
            log_.debug("remote settings file loaded");
            return true;
        }
    }
    auto defaults = engine::decodeJson(
        lib_ads_settings(engine::getString(app_.tamiro_settings, "more_games_app_id"), config_));
    // If the built-in text does not decode, the table becomes an empty object rather than keeping
    // its earlier content.
    settings_ = defaults ? *defaults : engine::Value::object();
    log_.debug("default settings file loaded");
    log_.dump(masked(settings_), "default settings:");
    return true;
}

engine::Value AdsSettingsSource::get_settings_version() const {
    engine::Value v = ads::get_settings_version(
        settings_, engine::getString(app_.tamiro_settings, "more_games_app_id"), utils_.store());
    log_.debug("Settings version: " + engine::toText(v));
    return v;
}

bool AdsSettingsSource::should_update_settings() const {
    if (downloadDisabled_) {
        log_.debug("get_remote_settings FORCE DISABLED !!!");
        return false;
    }
    // Works on the same data table and clock that on_remote_settings uses when it stamps
    // "last_update".
    return ads::should_update_settings(data_.values(), settings_, app_.nowSeconds(), debugBuild_,
                                       log_.sink());
}

std::string AdsSettingsSource::settingsUrl() const {
    const auto& s = app_.tamiro_settings;
    const auto& profile = app_.rt.system().profile();
    const std::string host = app_.config.adsHost;
    std::string scheme = app_.serviceScheme();
    // Plain http only toward the loopback test server; the real service is reached over https.
    if (scheme != "https://" && !isLoopbackHost(host)) scheme = "https://";
    std::vector<std::pair<std::string, std::string>> query = {
        {"app", engine::getString(s, "more_games_app_id")},
        {"store", utils_.store()},
        {"version", engine::toText(get_settings_version())},
        {"app_version", engine::toText(engine::getField(s, "app_version"))},
        {"app_version_string", app_.platformVersionText()},
        {"build", app_.engineBuildText()},
    };
    if (profile.isAndroid()) query.emplace_back("api", std::to_string(profile.androidApiLevel));
    // "as" is "1" only when the session's "coppa" reads as false; any other text gives "0".
    query.emplace_back("as", engine::toText(engine::getField(app_.session, "coppa")) == "false" ? "1" : "0");
    // A debug address replaces scheme, host and path together, but still gets the query built
    // above.
    const std::string address = debugUrl_ ? *debugUrl_ : scheme + host + kSettingsPath;
    return address + "?" + engine::buildQuery(query);
}

void AdsSettingsSource::set_debug_params(const engine::Value& params) {
    if (!debugBuild_ || !params.is_object()) return;
    if (const engine::Value& url = engine::getField(params, "download_settings_url"); url.is_string()) {
        const std::string text = url.get<std::string>();
        const std::string plain = "http://";
        const bool https = text.rfind("https://", 0) == 0;
        const bool loopback =
            text.rfind(plain, 0) == 0 &&
            isLoopbackHost(text.substr(plain.size(), text.find('/', plain.size()) - plain.size()));
        // The address carries the query built here; one with its own query or another scheme is refused.
        if ((https || loopback) && text.find_first_of("?#") == std::string::npos) {
            debugUrl_ = text;
            log_.debug("download_settings_url: " + text);
        } else {
            log_.debug("download_settings_url refused: " + text);
        }
    }
    // Independent of the address above: a refused address does not stop this switch, and an absent
    // key leaves it as it was.
    if (params.contains("get_remote_settings_disabled"))
        downloadDisabled_ = engine::truthy(params["get_remote_settings_disabled"]);
}

// Without a store or an app id no request starts, and `answered_` is not called either.
void AdsSettingsSource::get_remote_settings() {
    log_.debug("get_remote_settings()");
    if (utils_.store().empty() || engine::getString(app_.tamiro_settings, "more_games_app_id").empty())
        return;
    const std::string url = settingsUrl();
    log_.debug("Download url: " + url);
    auto& http = app_.rt.http();
    // One request at a time: a new call replaces the one still pending.
    if (request_ != 0) http.cancel(request_);
    engine::HttpOptions options{.scope = owner_};
    options.timeoutMs = timeoutMs_;
    options.maxBytes = kMaxSettingsBytes;
    request_ = http.request(
        url, "GET",
        [this](const engine::HttpResponse& response) {
            // An answer to a replaced request is dropped here, so it can neither clear the newer
            // id nor reach `answered_`.
            if (response.id != request_) return;
            // Cleared before the answer is handled, so pending() is already false when `answered_`
            // runs and a request started from there is not mistaken for this one.
            request_ = 0;
            on_remote_settings(response);
        },
        options);
}

void AdsSettingsSource::on_remote_settings(const engine::HttpResponse& response) {
    if (response.isError) {
        log_.debug("Remote settings download error!");
    } else {
        log_.debug("Remote settings: " + response.body);
        // Stamped for any answer from the server, even a 500 or an invalid table; a failed
        // transfer leaves the old stamp.
        data_.set("last_update", app_.nowSeconds());
        // Only a successful answer carries settings; an error page never replaces them.
        const bool ok = response.status >= 200 && response.status < 300;
        auto decoded = ok ? engine::decodeJson(response.body) : std::nullopt;
        if (decoded && validate_settings(*decoded)) {
            // After a successful save the table is read back from the file, so settings_ matches
            // what the next start will load.
            if (saveTable(app_.rt.files(), *decoded, kSettingsFile))
                load_settings();
            else
                settings_ = std::move(*decoded);  // the cache could not be written: use them for this run
            log_.debug("Settings updated!");
        } else {
            log_.debug("No updated settings!");
        }
    }
    // Reached on failure as well as success, so the callback cannot take it as a sign that the
    // settings changed.
    answered_();
}

}  // namespace wendlow
