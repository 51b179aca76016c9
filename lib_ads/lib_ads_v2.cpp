/*
 * Runs the life of the ad manager: a delayed start, an advertising id, settings, then ad serving.
 * The constructor wires the parts together and sets a timer that calls init(). From there control
 * reaches start_sequence(), either directly or after repeated check_adid() ticks; it closes
 * serving and loads data and settings. on_settings_updated() then applies the settings and opens
 * serving again. A long suspend clears initialized_ and takes the same path through init() once
 * more.
 */
#include "lib_ads/lib_ads_v2.h"

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/signal.h"
#include "engine/device/native_utils.h"
#include "engine/device/system_info.h"
#include "engine/time/timers.h"
#include "lib_ads/ad_settings.h"
#include "lib_ads/adapters/make_adapter.h"

namespace wendlow {

using ads::AdUnit;

namespace {

constexpr double kDefaultTimeBetweenAds = 60;

}  // namespace

LibAds::LibAds(App& app)
    : LibAds(app, AdsConfig::fromFile(app.rt.files().root(engine::BaseDir::Resource) / kAdsConfigFile)) {}

LibAds::LibAds(App& app, AdsConfig config)
    : app_(app),
      scope_(app.rt.scopes()),
      config_(std::move(config)),
      utils_(app, config_.testDevices),
      log_(app),
      isSimulator_(app.rt.system().profile().isSimulator()),
      debugBuild_(app.debug()),
      provider_mode_(engine::getField(app.tamiro_settings, "ads_provider_mode")),
      data_(app, log_),
      providers_(log_, ads::buildProviderTable(provider_mode_, utils_.store())),
      audio_(app, log_, utils_.store(), scope_.handle()),
      source_(app, log_, utils_, config_, data_, scope_.handle(), [this] { on_settings_updated(); }),
      serving_(app, {log_, providers_, data_, audio_, panel_disabled_on_next_show, initialized_},
               scope_.handle()),
      panel_(app, *this, serving_, data_, log_, scope_.handle()) {
    const engine::Value& s = app.tamiro_settings;
    // False on a simulator even in a native build; init() then starts without asking the device
    // for an id.
    hasNativeUtils_ = engine::isTrue(s, "nativeBuild") && !isSimulator_;
    if (hasNativeUtils_) app.rt.nativeUtils().setDebugMode(debugBuild_);
    show_rewarded_ = engine::truthy(engine::getField(s, "force_show_rewarded"));
    // Seconds, compared with the time since the last suspend: ten minutes in debug builds, an hour
    // otherwise.
    reinitAfterSuspend_ = debugBuild_ ? 600 : 3600;

    engine::Value table = engine::Value::object();
    for (const auto& [provider, module] : providers_.modules()) table[provider] = module;
    log_.dump(table, "PROVIDERS:");

    providers_.setFactory(
        [this](const std::string& provider) { return makeAdapter(app_, utils_, provider, config_); });

    // The first init() waits for this single tick, and the system listener is added in the same
    // tick, so on_system_event() receives nothing from it earlier.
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
    // The timers and the listener capture `this`. The destructor body runs before any member is
    // destroyed, so their scope is closed while the object is still whole.
    scope_.close();
}

long long LibAds::now() const {
    return app_.nowSeconds();
}

bool LibAds::adsOn() const {
    // force_show_rewarded alone keeps the manager running, even with showAds off.
    return engine::isTrue(app_.tamiro_settings, "showAds") || show_rewarded_;
}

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
    // Set before the id is known, so a second init() during the wait stops at the check above
    // instead of starting another sequence.
    initialized_ = true;
    if (utils_.load_adid()) {
        start_sequence();
        return;
    }
    if (hasNativeUtils_) {
        app_.rt.nativeUtils().requestAdvertisingIdAsync();
        app_.rt.timers().cancel(check_adid_timer_);
        // One tick a second, ten at most; check_adid() uses the tick count to tell when to give
        // up.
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
        // Stops the remaining ticks, which would otherwise run start_sequence() again: an id found
        // on tick 3 cancels ticks 4 to 10.
        app_.rt.timers().cancel(check_adid_timer_);
        utils_.save_adid(*id);
        start_sequence();
        return;
    }
    if (count < 10) return;
    app_.rt.timers().cancel(check_adid_timer_);
    // After the tenth tick a random UUID takes the id's place and is saved marked as one. Without
    // even that, the sequence still starts and ADID stays as it was.
    if (auto uuid = utilsPlugin.randomUuid(); uuid && !uuid->empty()) {
        utils_.save_adid(*uuid, true);
        debug("Advertising ID Tamiro (UUID): " + *uuid);
    }
    start_sequence();
}

void LibAds::start_sequence() {
    last_suspended_ = now();
    serving_.onStart(now());
    cancel_timers();
    // Serving stays closed while data and settings load; on_settings_updated() reopens it as
    // nearly its last step.
    serving_.close();
    data_.load();
    source_.load_settings();
    // Both branches lead to on_settings_updated(): directly here, or through the callback given to
    // source_ in the constructor.
    if (source_.should_update_settings())
        source_.get_remote_settings();
    else
        on_settings_updated();
}

void LibAds::on_settings_updated() {
    debug("on_settings_updated()");
    // Settings that fail validation leave serving closed and send no "initialized" event.
    if (!source_.validate_settings(source_.settings())) return;

    // Tests whether a value is present, not its size, so a 0 is used as given. Settings with 120
    // give 120 seconds; settings without a value give 60.
    if (auto tba = ads::timeBetweenAds(source_.settings())) {
        serving_.setMinTimeBetweenAds(*tba);
        debug("Setting MIN_TIME_BETWEEN_ADS to: " + engine::numberToText(*tba));
    } else {
        serving_.setMinTimeBetweenAds(kDefaultTimeBetweenAds);
        debug("Setting MIN_TIME_BETWEEN_ADS to default: " + engine::numberToText(kDefaultTimeBetweenAds));
    }
    // Comes first because it replaces the road maps and provider records that belong to the new
    // settings, before units are listened to and providers initialised.
    parse_settings();
    serving_.listenToUnits();
    serving_.showBorderAtFirstHook();
    if (adsOn()) providers_.init_providers();
    serving_.open();
    app_.rt.events().dispatch("lib_ads_v2_event", {{"phase", "init"}, {"result", "initialized"}});
}

void LibAds::cancel_timers() {
    auto& timers = app_.rt.timers();
    timers.cancel(autoinit_timer_);
    autoinit_timer_ = {};
    timers.cancel(check_adid_timer_);
    check_adid_timer_ = {};
    serving_.cancelPreloadTimers();
}

bool LibAds::on_system_event(const engine::Value& event) {
    const std::string type = engine::getString(event, "type");
    debug("-------- " + type + " -------------------------------");
    // Loops over a copy, so the loop stays valid if an adapter's handler causes the records to be
    // replaced.
    for (const auto& record : std::vector<ads::ProviderRecord>(providers_.records())) {
        std::shared_ptr<AdProvider> adapter = providers_.adapterFor(record.provider);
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
            // The comparison is strict: in a debug build 600 seconds away changes nothing, 601
            // restarts.
            debug("Too long in suspend - REINIT LIB_ADS_V2");
            cancel_timers();
            hide_banner(true, true);
            hide_panel(true);
            // Must be cleared before init(), which would otherwise return as already initialized.
            initialized_ = false;
            init();
        }
    }
    return false;
}

void LibAds::parse_settings() {
    ads::ParseInputs in;
    in.store = utils_.store();
    in.showAds = engine::isTrue(app_.tamiro_settings, "showAds");
    in.showRewarded = show_rewarded_;
    in.bannersDisabled = engine::truthy(engine::getField(app_.tamiro_settings, "banners_disabled"));
    in.providers = &providers_.modules();
    ads::ParsedSettings parsed = ads::parse_settings(source_.settings(), in, log_.sink());
    // Moved out before apply(), which therefore sees `parsed` with an empty provider list; the
    // records go to providers_ below.
    std::vector<ads::ProviderRecord> records = std::move(parsed.providers);
    serving_.apply(parsed);
    // Read after apply() so it follows the new settings, and it replaces the starting value a
    // debug build took from the app setting. on_settings_updated() initialises the providers only
    // after this.
    utils_.gdpr_request = serving_.is_eu();
    providers_.setRecords(std::move(records));
    if (debugBuild_) {
        engine::Value maps = engine::Value::object();
        for (AdUnit unit : ads::kAdUnits) {
            const ads::RoadMap* map = serving_.road_map(unit);
            if (!map) continue;
            engine::Value m = map->dump();
            // Hooks are masked in the dumped value before it is added to what gets logged.
            ads::maskHooks(m["hooks"]);
            maps[ads::unitName(unit)] = std::move(m);
        }
        log_.dump(maps, "ROAD MAP:");
    }
}

void LibAds::set_debug_params(const engine::Value& params) {
    if (!debugBuild_ || !params.is_object()) return;
    source_.set_debug_params(params);
    // The flag changes only when the key is present, so a later call without it keeps the earlier
    // choice. init() reads it each time it runs.
    if (params.contains("skip_simulator_check"))
        skipSimulatorCheck_ = engine::truthy(engine::getField(params, "skip_simulator_check"));
}

}  // namespace wendlow
