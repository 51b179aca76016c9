#include "lib_ads/lib_ads_v2.h"

#include "app/app.h"
#include "app/saved_files.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/core/event_bus.h"
#include "engine/core/signal.h"
#include "engine/device/native_utils.h"
#include "engine/device/system_info.h"
#include "engine/net/http.h"
#include "engine/net/url_encoding.h"
#include "engine/time/timers.h"
#include "lib_ads/ad_settings.h"
#include "lib_ads/adapters/make_adapter.h"
#include "lib_ads/lib_ads_settings.h"
#include "lib_ads/rotation.h"

namespace wendlow {

using ads::AdUnit;
using ads::Hook;
using ads::RoadMap;

namespace {

constexpr const char* kTag = "LIB_ADS_V2";
constexpr double kDefaultTimeBetweenAds = 60;

const char* eventNameOf(AdUnit unit) {
    switch (unit) {
        case AdUnit::Banner:
            return "banner_event";
        case AdUnit::Interstitial:
            return "interstitial_event";
        case AdUnit::Video:
            return "video_event";
        case AdUnit::Panel:
            return "panel_event";
    }
    return "";
}

// Hosts reached over plain http when a test configuration asks for it; everything else goes over https.
bool isLoopbackHost(const std::string& host) {
    std::string name = host;
    if (!name.empty() && name.front() == '[') {
        name = name.substr(0, name.find(']') + 1);
    } else if (name.find(':') == name.rfind(':')) {
        name = name.substr(0, name.find(':'));
    }
    return name == "127.0.0.1" || name == "localhost" || name == "[::1]";
}

// Hooks as debug dumps show them: the network signature of a chartboost hook stays out of the log.
void maskHooks(engine::Value& list) {
    if (!list.is_array()) return;
    for (auto& hook : list)
        if (hook.is_object() && engine::getString(hook, "p") == "chartboost" && hook.contains("sid"))
            hook["sid"] = "***";
}

engine::Value masked(engine::Value settings) {
    if (settings.is_object() && settings.contains("s") && settings["s"].is_object())
        for (auto& [store, list] : settings["s"].items()) maskHooks(list);
    return settings;
}

}  // namespace

LibAds::LibAds(App& app)
    : LibAds(app, AdsConfig::fromFile(app.rt.files().root(engine::BaseDir::Resource) / kAdsConfigFile)) {}

LibAds::LibAds(App& app, AdsConfig config)
    : app_(app), scope_(app.rt.scopes()), config_(std::move(config)), utils_(app, config_.testDevices) {
    const engine::Value& s = app.tamiro_settings;
    isSimulator_ = app.rt.system().profile().isSimulator();
    debugBuild_ = app.debug();
    hasNativeUtils_ = engine::isTrue(s, "nativeBuild") && !isSimulator_;
    if (hasNativeUtils_) app.rt.nativeUtils().setDebugMode(debugBuild_);

    provider_mode_ = engine::getField(s, "ads_provider_mode");
    banners_disabled_ = engine::truthy(engine::getField(s, "banners_disabled"));
    show_rewarded_ = engine::truthy(engine::getField(s, "force_show_rewarded"));
    reinitAfterSuspend_ = debugBuild_ ? 600 : 3600;
    rules_.retryFailedAfter = debugBuild_ ? 10 : 60;
    minTimeBetweenAds_ = kDefaultTimeBetweenAds;
    firstPreloadDelay_ = {
        {AdUnit::Banner, 1}, {AdUnit::Interstitial, 17}, {AdUnit::Video, 20}, {AdUnit::Panel, 5}};
    const std::pair<AdUnit, const char*> delayKeys[] = {{AdUnit::Banner, "preload_time_banner"},
                                                        {AdUnit::Interstitial, "preload_time_interstitial"},
                                                        {AdUnit::Video, "preload_time_video"},
                                                        {AdUnit::Panel, "preload_time_panel"}};
    for (const auto& [unit, key] : delayKeys)
        if (auto n = engine::toNumber(engine::getField(s, key))) firstPreloadDelay_[unit] = *n;
    bannerBorderOffset_ = engine::getString(s, "orientation") == "landscape" ? -8 : 0;
    changeSceneMaxCounter_ =
        static_cast<int>(engine::toNumber(engine::getField(s, "change_scene_max_counter")).value_or(7));

    provider_modules_ = ads::buildProviderTable(provider_mode_, utils_.store());
    engine::Value table = engine::Value::object();
    for (const auto& [provider, module] : provider_modules_) table[provider] = module;
    dump(table, "PROVIDERS:");

    adapterFactory_ = [this](const std::string& provider) {
        return makeAdapter(app_, utils_, provider, config_);
    };

    autoinit_timer_ = app.rt.timers().performWithDelay(
        kStartDelayMs,
        [this](const engine::TimerEvent&) {
            autoinit_timer_ = {};
            app_.rt.systemEvents().remove(systemListener_);
            systemListener_ = app_.rt.systemEvents().add(
                [this](const engine::SystemEvent& e) {
                    return on_system_event({{"name", "system"}, {"type", std::string(e.type)}});
                },
                scope_);
            init();
        },
        1, scope_);
}

LibAds::~LibAds() {
    scope_.close();
    if (banner_bg_) banner_bg_->removeSelf();
}

// --- Small helpers.

void LibAds::debug(const std::string& message) const {
    app_.debugLine(kTag, message);
}

void LibAds::dump(const engine::Value& value, const std::string& title) const {
    if (debugBuild_ && app_.utils) app_.utils->print_r(value, title);
}

ads::DebugSink LibAds::debugSink() const {
    if (!debugBuild_) return {};
    return [this](const std::string& line) { debug(line); };
}

long long LibAds::now() const {
    return app_.nowSeconds();
}

bool LibAds::adsOn() const {
    return engine::isTrue(app_.tamiro_settings, "showAds") || show_rewarded_;
}

RoadMap* LibAds::roadMap(AdUnit unit) {
    auto it = road_map_.find(unit);
    return it == road_map_.end() ? nullptr : &it->second;
}

const RoadMap* LibAds::road_map(AdUnit unit) const {
    auto it = road_map_.find(unit);
    return it == road_map_.end() ? nullptr : &it->second;
}

ads::ProviderRecord* LibAds::providerRecord(const std::string& provider) {
    for (auto& r : providers_data_)
        if (r.provider == provider) return &r;
    return nullptr;
}

std::shared_ptr<AdProvider> LibAds::adapterFor(const std::string& provider) {
    auto it = adapters_.find(provider);
    if (it != adapters_.end()) return it->second;
    std::shared_ptr<AdProvider> made = adapterFactory_ ? adapterFactory_(provider) : nullptr;
    adapters_[provider] = made;
    return made;
}

AdProvider* LibAds::adapter(const std::string& provider) const {
    auto it = adapters_.find(provider);
    return it == adapters_.end() ? nullptr : it->second.get();
}

// --- Lifecycle.

void LibAds::disabled(const std::string& info, const std::string& line) {
    // A run without ads says so once, whatever the build; every later call just shows nothing.
    app_.rt.log().print(line);
    app_.rt.events().dispatch("lib_ads_v2_event",
                              {{"phase", "init"}, {"result", "ads_disabled"}, {"info", info}});
}

void LibAds::init() {
    debug("init()");
    if (!adsOn()) {
        debug("ads disabled");
        disabled("ads_disabled", "LIB_ADS_V2: ads are off in this build; no ad will be shown");
        return;
    }
    if (isSimulator_ && !skipSimulatorCheck_) {
        disabled("is_simulator", "WARNING: LIB_ADS NOT AVAILABLE ON SIMULATOR! EXITING ...");
        return;
    }
    if (!engine::truthy(provider_mode_)) {
        debug("NO PROVIDER MODE SPECIFIED! EXITING ...");
        disabled("no_provider_mode", "LIB_ADS_V2: no ad provider mode in this build; no ad will be shown");
        return;
    }
    if (initialized_) {
        debug("lib_ads already initialized");
        return;
    }
    initialized_ = true;
    if (utils_.load_adid()) {
        start_sequence();
        return;
    }
    if (hasNativeUtils_) {
        app_.rt.nativeUtils().requestAdvertisingIdAsync();
        app_.rt.timers().cancel(check_adid_timer_);
        check_adid_timer_ = app_.rt.timers().performWithDelay(
            1000, [this](const engine::TimerEvent& e) { check_adid(e.count); }, 10, scope_);
        return;
    }
    start_sequence();
}

void LibAds::check_adid(int count) {
    auto& utilsPlugin = app_.rt.nativeUtils();
    auto id = utilsPlugin.storedAdvertisingId();
    debug(std::to_string(count) + ". Advertising ID Tamiro: " + id.value_or("nil"));
    if (id && !id->empty()) {
        app_.rt.timers().cancel(check_adid_timer_);
        utils_.save_adid(*id);
        start_sequence();
        return;
    }
    if (count < 10) return;
    app_.rt.timers().cancel(check_adid_timer_);
    if (auto uuid = utilsPlugin.randomUuid(); uuid && !uuid->empty()) {
        utils_.save_adid(*uuid, true);
        debug("Advertising ID Tamiro (UUID): " + *uuid);
    }
    start_sequence();
}

void LibAds::start_sequence() {
    last_suspended_ = now();
    showRule_.global_last_ad_shown = now();
    cancel_timers();
    can_serve_ads_.reset();
    load_data_file();
    load_settings();
    if (should_update_settings())
        get_remote_settings();
    else
        on_settings_updated();
}

void LibAds::load_data_file() {
    debug("load_data_file()");
    if (app_.rt.files().exists(kDataFile)) {
        auto text = app_.rt.files().read(kDataFile);
        auto decoded = text ? engine::decodeJson(*text) : std::nullopt;
        data_ = decoded && decoded->is_object() ? *decoded : engine::Value::object();
        debug("data file loaded");
        return;
    }
    data_ = engine::Value::object();
    save_data_file();
    debug("data file created");
}

void LibAds::save_data_file() {
    saveTable(app_.rt.files(), data_, kDataFile);
}

void LibAds::on_settings_updated() {
    debug("on_settings_updated()");
    if (!validate_settings(settings_)) return;

    if (auto tba = ads::timeBetweenAds(settings_)) {
        minTimeBetweenAds_ = *tba;
        debug("Setting MIN_TIME_BETWEEN_ADS to: " + engine::numberToText(*tba));
    } else {
        minTimeBetweenAds_ = kDefaultTimeBetweenAds;
        debug("Setting MIN_TIME_BETWEEN_ADS to default: " + engine::numberToText(kDefaultTimeBetweenAds));
    }
    parse_settings();
    add_unit_listeners();
    if (roadMap(AdUnit::Banner)) show_banner_border(true, firstBannerHook(), false);
    if (adsOn()) init_providers();
    can_serve_ads_.emplace();
    for (AdUnit unit : ads::kAdUnits)
        if (roadMap(unit)) set_preload_timer(unit, firstPreloadDelay_[unit]);
    app_.rt.events().dispatch("lib_ads_v2_event", {{"phase", "init"}, {"result", "initialized"}});
}

void LibAds::add_unit_listeners() {
    auto& events = app_.rt.events();
    for (AdUnit unit : ads::kAdUnits) {
        const std::string name = eventNameOf(unit);
        auto it = unitListeners_.find(name);
        if (it != unitListeners_.end()) {
            events.removeEventListener(it->second);
            unitListeners_.erase(it);
        }
        if (!roadMap(unit)) continue;
        engine::EventBus::Listener listener;
        switch (unit) {
            case AdUnit::Banner:
                listener = [this](const engine::Value& e) { return on_banner_event(e); };
                break;
            case AdUnit::Interstitial:
                listener = [this](const engine::Value& e) { return on_interstitial_event(e); };
                break;
            case AdUnit::Video:
                listener = [this](const engine::Value& e) { return on_video_event(e); };
                break;
            case AdUnit::Panel:
                listener = [this](const engine::Value& e) { return on_panel_event(e); };
                break;
        }
        unitListeners_[name] = events.addEventListener(name, std::move(listener), scope_);
    }
}

void LibAds::init_providers() {
    debug("init_providers()");
    for (size_t i = 0; i < providers_data_.size(); ++i) {
        const std::string provider = providers_data_[i].provider;
        std::shared_ptr<AdProvider> adapter = adapterFor(provider);
        if (providers_data_[i].initialized) {
            debug("provider already initialized: " + provider);
            continue;
        }
        if (!adapter || !adapter->has(AdapterOp::Init) || providers_data_[i].init_params.is_null()) {
            debug("provider initialization failed: " + provider);
            continue;
        }
        debug("initializing provider: " + provider);
        const engine::Value params = providers_data_[i].init_params;
        adapter->init(params);
        // The manager does not wait for the network's answer.
        if (auto* record = providerRecord(provider)) record->initialized = true;
    }
}

void LibAds::cancel_timers() {
    auto& timers = app_.rt.timers();
    timers.cancel(autoinit_timer_);
    autoinit_timer_ = {};
    timers.cancel(check_adid_timer_);
    check_adid_timer_ = {};
    for (const auto& [unit, handle] : preload_timers_) {
        debug(std::string("cancel preload timer: ") + ads::unitName(unit));
        timers.cancel(handle);
    }
    preload_timers_.clear();
}

bool LibAds::on_system_event(const engine::Value& event) {
    const std::string type = engine::getString(event, "type");
    debug("-------- " + type + " -------------------------------");
    for (size_t i = 0; i < providers_data_.size(); ++i) {
        std::shared_ptr<AdProvider> adapter = adapterFor(providers_data_[i].provider);
        if (adapter && adapter->has(AdapterOp::OnSystemEvent)) adapter->onSystemEvent(event);
    }
    if (type == "applicationExit") {
        cancel_timers();
    } else if (type == "applicationSuspend") {
        last_suspended_ = now();
    } else if (type == "applicationResume" && adsOn() && initialized_) {
        // Only a manager that has started restarts: one that stopped at its start (the simulator, no
        // provider mode) would only report the same again.
        if (static_cast<double>(now() - last_suspended_.value_or(0)) > reinitAfterSuspend_) {
            debug("Too long in suspend - REINIT LIB_ADS_V2");
            cancel_timers();
            hide_banner(true, true);
            hide_panel(true);
            initialized_ = false;
            init();
        }
    }
    return false;
}

void LibAds::restoreAudio() {
    if (audioLowered_) on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
}

void LibAds::on_ios_ads_event(const engine::Value& event) {
    if (utils_.store() != "itunes" || event.is_null()) return;
    const bool mode = !engine::isFalse(event, "mode");
    debug(std::string("on_ios_ads_event ") + (mode ? "true" : "false"));
    auto& audio = app_.rt.audio();
    auto& timers = app_.rt.timers();
    // One resume at a time: an ad that covers the app within the second after the last one closed must
    // not have the audio come back under it.
    timers.cancel(ios_resume_timer_);
    ios_resume_timer_ = {};
    audioLowered_ = !mode;
    if (!mode) {
        audio.pauseAll();
        audio.setMasterVolume(0.0001);
        debug("on_ios_ads_event - volume set to: 0.0001");
        return;
    }
    ios_resume_timer_ = timers.performWithDelay(
        1000,
        [this](const engine::TimerEvent&) {
            ios_resume_timer_ = {};
            debug("timer : on_ios_ads_event");
            auto& sound = app_.rt.audio();
            sound.resumeAll();
            if (!engine::isTrue(app_.session, "music") && app_.sounds) {
                if (auto channel = app_.sounds->musicChannel()) {
                    sound.pause(*channel);
                    debug("re-pause bg music on channel " + std::to_string(*channel));
                }
            }
            sound.setMasterVolume(1);
            debug("on_ios_ads_event - volume set to: 1");
        },
        1, scope_);
}

// --- Settings.

bool LibAds::validate_settings(engine::Value& settings) const {
    return ads::validate_settings(settings, engine::getString(app_.tamiro_settings, "more_games_app_id"),
                                  utils_.store());
}

bool LibAds::load_settings() {
    debug("load_settings()");
    auto& files = app_.rt.files();
    if (files.exists(kSettingsFile)) {
        auto text = files.read(kSettingsFile);
        auto cached = text ? engine::decodeJson(*text) : std::nullopt;
        if (cached && validate_settings(*cached)) {
            settings_ = std::move(*cached);
            debug("remote settings file loaded");
            return true;
        }
    }
    auto defaults = engine::decodeJson(
        lib_ads_settings(engine::getString(app_.tamiro_settings, "more_games_app_id"), config_));
    settings_ = defaults ? *defaults : engine::Value::object();
    debug("default settings file loaded");
    dump(masked(settings_), "default settings:");
    return true;
}

engine::Value LibAds::get_settings_version() const {
    engine::Value v = ads::get_settings_version(
        settings_, engine::getString(app_.tamiro_settings, "more_games_app_id"), utils_.store());
    debug("Settings version: " + engine::toText(v));
    return v;
}

bool LibAds::should_update_settings() const {
    if (remoteSettingsDisabled_) {
        debug("get_remote_settings FORCE DISABLED !!!");
        return false;
    }
    return ads::should_update_settings(data_, settings_, now(), debugBuild_, debugSink());
}

std::string LibAds::settingsUrl() const {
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
    query.emplace_back("as", engine::toText(engine::getField(app_.session, "coppa")) == "false" ? "1" : "0");
    const std::string address = debugSettingsUrl_ ? *debugSettingsUrl_ : scheme + host + kSettingsPath;
    return address + "?" + engine::buildQuery(query);
}

void LibAds::set_debug_params(const engine::Value& params) {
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
            debugSettingsUrl_ = text;
            debug("download_settings_url: " + text);
        } else {
            debug("download_settings_url refused: " + text);
        }
    }
    if (params.contains("get_remote_settings_disabled"))
        remoteSettingsDisabled_ = engine::truthy(params["get_remote_settings_disabled"]);
    if (params.contains("skip_simulator_check"))
        skipSimulatorCheck_ = engine::truthy(params["skip_simulator_check"]);
}

void LibAds::get_remote_settings() {
    debug("get_remote_settings()");
    if (utils_.store().empty() || engine::getString(app_.tamiro_settings, "more_games_app_id").empty())
        return;
    const std::string url = settingsUrl();
    debug("Download url: " + url);
    auto& http = app_.rt.http();
    if (settingsRequest_ != 0) http.cancel(settingsRequest_);
    engine::HttpOptions options;
    options.timeoutMs = settingsTimeoutMs_;
    options.maxBytes = kMaxSettingsBytes;
    options.scope = scope_;
    settingsRequest_ = http.request(
        url, "GET",
        [this](const engine::HttpResponse& response) {
            if (response.id != settingsRequest_) return;
            settingsRequest_ = 0;
            on_remote_settings(response);
        },
        options);
}

void LibAds::on_remote_settings(const engine::HttpResponse& response) {
    if (response.isError) {
        debug("Remote settings download error!");
    } else {
        debug("Remote settings: " + response.body);
        data_["last_update"] = now();
        save_data_file();
        // Only a successful answer carries settings; an error page never replaces them.
        const bool ok = response.status >= 200 && response.status < 300;
        auto decoded = ok ? engine::decodeJson(response.body) : std::nullopt;
        if (decoded && validate_settings(*decoded)) {
            if (saveTable(app_.rt.files(), *decoded, kSettingsFile))
                load_settings();
            else
                settings_ = std::move(*decoded);  // the cache could not be written: use them for this run
            debug("Settings updated!");
        } else {
            debug("No updated settings!");
        }
    }
    on_settings_updated();
}

void LibAds::parse_settings() {
    ads::ParseInputs in;
    in.store = utils_.store();
    in.showAds = engine::isTrue(app_.tamiro_settings, "showAds");
    in.showRewarded = show_rewarded_;
    in.bannersDisabled = banners_disabled_;
    in.providers = &provider_modules_;
    ads::ParsedSettings parsed = ads::parse_settings(settings_, in, debugSink());
    providers_data_ = std::move(parsed.providers);
    road_map_ = std::move(parsed.road_map);
    hook_names_ = std::move(parsed.hook_names);
    is_eu_ = parsed.is_eu;
    interstitials_disabled_ = parsed.interstitials_disabled;
    utils_.gdpr_request = is_eu_;
    for (const auto& record : providers_data_) adapterFor(record.provider);
    if (debugBuild_) {
        engine::Value maps = engine::Value::object();
        for (const auto& [unit, map] : road_map_) {
            engine::Value m = map.dump();
            maskHooks(m["hooks"]);
            maps[ads::unitName(unit)] = std::move(m);
        }
        dump(maps, "ROAD MAP:");
    }
}

void LibAds::reset_road_map(AdUnit unit) {
    if (RoadMap* map = roadMap(unit); map && !map->hooks.empty()) {
        debug(std::string("reset roadmap for ") + ads::unitName(unit));
        ads::reset_road_map(*map);
    }
}

}  // namespace wendlow
