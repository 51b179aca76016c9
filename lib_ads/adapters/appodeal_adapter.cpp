/*
 * Translates between the ad manager's contract and the Appodeal plugin: manager calls become
 * plugin calls, and plugin callbacks become adapter events on the runtime's bus. A load requests
 * nothing from the network here; it asks the plugin whether an ad is loaded and dispatches that
 * answer at once. The show operations ask the same question first. What happens to a shown ad
 * comes back through the listener that init passes to the plugin, is looked up by type and phase
 * in a fixed table, then logged and, for some rows, dispatched. The test panel drives the same
 * methods by hand.
 */
#include "lib_ads/adapters/appodeal_adapter.h"

#include "app/app.h"
#include "app/utils.h"
#include "engine/plugins/plugin_host.h"
#include "lib_ads/adapters/network_entry.h"
#include "lib_ads/adapters/table_adapter.h"
#include "lib_ads/adapters/test_panel.h"
#include "lib_ads/lib_ads_utils.h"

namespace wendlow::adapters {

namespace {

EventRow row(std::string type, std::string phase, std::string event, std::string action,
             std::optional<bool> success, std::string analytics) {
    return eventRow(std::move(type), std::move(phase), std::move(event), std::move(action), success,
                    std::move(analytics));
}

// The network's own load results are only logged: the manager learns of a load from the load's answer.
// A rewarded video that the player leaves early ends with "closed", which the manager reads as a playback
// that earned nothing.
const std::vector<EventRow>& phaseMap() {
    // Rows are matched on type and phase, and the first match wins, so a second row for the same
    // pair would never be reached. For example, "rewardedVideo" with "playbackEnded" logs
    // rewarded_finished and stands for a video_event with action playback_ended and success true.
    static const std::vector<EventRow> rows = {
        row("interstitial", "loaded", "", "", std::nullopt, "interstitial_loaded"),
        row("interstitial", "failed", "", "", std::nullopt, "interstitial_noads"),
        row("interstitial", "displayed", "interstitial_event", "displayed", std::nullopt,
            "interstitial_displayed"),
        row("interstitial", "closed", "interstitial_event", "closed", std::nullopt, "interstitial_closed"),
        row("interstitial", "clicked", "", "", std::nullopt, "interstitial_clicked"),
        row("rewardedVideo", "loaded", "", "", std::nullopt, "rewarded_loaded"),
        row("rewardedVideo", "failed", "", "", std::nullopt, "rewarded_noads"),
        row("rewardedVideo", "playbackBegan", "video_event", "displayed", std::nullopt, "rewarded_displayed"),
        row("rewardedVideo", "playbackEnded", "video_event", "playback_ended", true, "rewarded_finished"),
        row("rewardedVideo", "closed", "video_event", "closed", std::nullopt, "rewarded_closed"),
        row("rewardedVideo", "clicked", "", "", std::nullopt, "rewarded_clicked"),
        row("banner", "loaded", "", "", std::nullopt, "banner_loaded"),
        row("banner", "failed", "", "", std::nullopt, "banner_noads"),
        row("banner", "clicked", "", "", std::nullopt, "banner_clicked"),
    };
    return rows;
}

// Everything except the exact text "bottom" gives "top", so banner calls pass the plugin one of
// just two positions.
engine::Value alignOf(const engine::Value& hook) {
    return engine::getString(hook, "yAlign") == "bottom" ? "bottom" : "top";
}

}  // namespace

// The load may leave plugin_ empty, which is why each use tests it, and tests has() for the
// function, before calling.
AppodealAdapter::AppodealAdapter(App& app, LibAdsUtils& utils, const engine::Value& testSettings)
    : app_(app),
      utils_(utils),
      plugin_(app.rt.plugins().load(kAppodealModule)),
      scope_(app.rt.scopes()),
      testSettings_(testSettings) {}

// Closing the scope silences the listener that init gave to the plugin, which may still call it
// after this object is gone.
AppodealAdapter::~AppodealAdapter() {
    scope_.close();
}

void AppodealAdapter::debug(const std::string& message) const {
    app_.debugLine("LIB_ADS_APPODEAL", message);
}

void AppodealAdapter::log(const std::string& action) {
    if (!action.empty()) utils_.log({{"category", "ads_appodeal"}, {"action", action}});
}

// The operations not listed keep the base class's empty bodies. The manager goes by this answer,
// so a newly overridden operation needs its case here as well.
bool AppodealAdapter::has(AdapterOp op) const {
    switch (op) {
        case AdapterOp::Init:
        case AdapterOp::LoadInterstitial:
        case AdapterOp::ShowInterstitial:
        case AdapterOp::LoadBanner:
        case AdapterOp::HideBanner:
        case AdapterOp::LoadRewardedVideo:
        case AdapterOp::ShowRewardedVideo:
        case AdapterOp::IsRewardedVideoReady:
            return true;
        default:
            return false;
    }
}

void AppodealAdapter::init(const engine::Value& init_params) {
    debug("init");
    if (initialized) return;
    // Set before the checks below, so a first call that stops for want of a pid or a plugin counts
    // too, and later calls do nothing.
    initialized = true;
    auto key = idText(init_params, "pid");
    if (!key) return;
    log("init");
    // The settings keys and the plugin's type names differ: rewarded_video becomes
    // "rewardedVideo", the spelling that the phase table and the readiness tests also use. With
    // banner and rewarded_video true, the list is "banner", "rewardedVideo".
    std::vector<std::string> types;
    if (engine::isTrue(init_params, "banner")) types.push_back("banner");
    if (engine::isTrue(init_params, "interstitial")) types.push_back("interstitial");
    if (engine::isTrue(init_params, "rewarded_video")) types.push_back("rewardedVideo");
    if (app_.debug() && app_.utils) app_.utils->print_r(types, "supported ad types:");
    if (!plugin_ || !plugin_->has("initialize")) return;
    engine::Scopes& scopes = app_.rt.scopes();
    const engine::ScopeHandle scope = scope_.handle();
    // The open test uses only the captured handle and the runtime's scopes, never the adapter
    // itself, so it must stay ahead of the call through this.
    engine::PluginCallback listener = [this, &scopes, scope](const engine::Value& e) {
        if (scopes.isOpen(scope)) on_adsRequest(e);
    };
    engine::PluginArgs args{listener, *key,
                            engine::truthy(engine::getField(app_.tamiro_settings, "ads_test_mode")), true};
    // The arguments are positional. When no type is enabled the list is left out altogether, and
    // the plugin gets four arguments instead of a fifth that is empty.
    if (!types.empty()) args.push_back(types);
    plugin_->call("initialize", std::move(args));
}

// A missing plugin, a missing isLoaded function and an answer that is not a boolean all count as
// not ready. The position is passed on only when it is text, so interstitials and rewarded videos
// are asked about by type alone.
bool AppodealAdapter::ready(const std::string& type, const engine::Value& yAlign) const {
    if (!plugin_ || !plugin_->has("isLoaded")) return false;
    engine::PluginArgs args{type};
    if (yAlign.is_string()) args.push_back(yAlign.get<std::string>());
    return engine::resultBool(plugin_->call("isLoaded", std::move(args))).value_or(false);
}

// Does not test readiness itself; the callers do that first.
void AppodealAdapter::show(const std::string& type, const engine::Value& yAlign) {
    if (!plugin_ || !plugin_->has("show")) return;
    engine::PluginArgs args{type};
    if (yAlign.is_string()) args.push_back(yAlign.get<std::string>());
    plugin_->call("show", std::move(args));
}

// plugin_event stays null, which marks the event as made by the adapter and not sent by the
// plugin.
void AppodealAdapter::answerLoad(const char* name, const char* action, bool success) {
    AdapterEvent e;
    e.name = name;
    e.provider = provider_;
    e.action = action;
    e.success = success;
    dispatchAdapterEvent(app_.rt.events(), e);
}

void AppodealAdapter::load_interstitial(const engine::Value&) {
    debug("load_interstitial");
    log("interstitial_load");
    answerLoad("interstitial_event", "preload", ready("interstitial"));
}

void AppodealAdapter::load_rewarded_video(const engine::Value&) {
    debug("load_rewarded_video");
    log("rewarded_load");
    answerLoad("video_event", "preload", ready("rewardedVideo"));
}

// Unlike the other loads, this one puts the banner on screen straight away, so its answer carries
// the action "show" instead of "preload". The success flag is the readiness found before showing.
void AppodealAdapter::load_banner(const engine::Value& hook) {
    debug("load_banner");
    log("banner_load");
    const bool isReady = ready("banner", alignOf(hook));
    if (isReady)
        show_banner(hook);
    else
        debug("banner not available - load");
    answerLoad("banner_event", "show", isReady);
}

void AppodealAdapter::show_interstitial(const engine::Value&) {
    showLoaded("show_interstitial", "interstitial_show", "interstitial");
}

// Shared by the plain show operations and hand_over. The analytics line is written before the
// readiness test, so it counts attempts, including those that find no ad. The result is false when
// nothing was ready and show was not called.
bool AppodealAdapter::showLoaded(const char* op, const char* analytics, const std::string& type) {
    debug(op);
    log(analytics);
    if (!ready(type)) {
        debug(type + " not available");
        return false;
    }
    show(type);
    return true;
}

// Replaces the base version, which reports true every time, with the real readiness result. The
// answer is given before this returns. Every operation other than ShowRewardedVideo is treated as
// an interstitial.
void AppodealAdapter::hand_over(AdapterOp op, const engine::Value&, std::function<void(bool)> handed) {
    if (op == AdapterOp::ShowRewardedVideo)
        handed(showLoaded("show_rewarded_video", "rewarded_show", "rewardedVideo"));
    else
        handed(showLoaded("show_interstitial", "interstitial_show", "interstitial"));
}

void AppodealAdapter::show_rewarded_video(const engine::Value&) {
    showLoaded("show_rewarded_video", "rewarded_show", "rewardedVideo");
}

// Tests readiness again although load_banner has just done so, because the test panel comes here
// directly. The same position goes into the test and the show.
void AppodealAdapter::show_banner(const engine::Value& hook) {
    debug("show_banner");
    const engine::Value align = alignOf(hook);
    if (ready("banner", align))
        show("banner", align);
    else
        debug("banner not available - show");
}

void AppodealAdapter::hide_banner(const engine::Value&) {
    debug("hide_banner");
    if (plugin_ && plugin_->has("hide")) plugin_->call("hide", {std::string("banner")});
}

bool AppodealAdapter::is_rewarded_video_ready(const engine::Value&) {
    const bool answer = ready("rewardedVideo");
    debug(std::string("is_rewarded_video_ready: ") + (answer ? "true" : "false"));
    return answer;
}

void AppodealAdapter::on_adsRequest(const engine::Value& event) {
    const std::string dashes(38, '-');
    debug(dashes);
    if (app_.debug() && app_.utils) app_.utils->print_r(event, "APPODEAL ADS EVENT:");
    debug(dashes);
    const std::string type = engine::getString(event, "type");
    const std::string phase = engine::getString(event, "phase");
    // A type and phase pair without a row falls out of the loop and is neither logged under a name
    // nor dispatched.
    for (const EventRow& r : phaseMap()) {
        if (r.type != type || r.status != phase) continue;
        log(r.analytics);
        if (auto out = rowEvent(r, provider_, event)) {
            // Only the end of a playback carries the plugin's data field on to the manager.
            if (r.action == "playback_ended") out->data = engine::getField(event, "data");
            dispatchAdapterEvent(app_.rt.events(), *out);
        }
        return;
    }
}

namespace {

// For a PluginAnswer button, call.op holds the plugin's ad type, such as "banner", and line is the
// text printed before the answer.
PanelButton panelButton(std::string label, PanelAction action, std::string type = "", std::string line = "") {
    PanelButton b;
    b.label = std::move(label);
    b.action = action;
    b.call.op = std::move(type);
    b.line = std::move(line);
    return b;
}

Panel appodealPanel() {
    using P = PanelAction;
    Panel p;
    p.buttons = {panelButton("Init", P::Init),
                 panelButton("Load banner", P::LoadBanner),
                 panelButton("Show banner", P::ShowBanner),
                 panelButton("Hide banner", P::HideBanner),
                 panelButton("Banner ready", P::PluginAnswer, "banner", "banner ready: "),
                 panelButton("Load interstitial", P::LoadInterstitial),
                 panelButton("Show interstitial", P::ShowInterstitial),
                 panelButton("Interstitial ready", P::PluginAnswer, "interstitial", "interstitial ready: "),
                 panelButton("Load rewarded", P::LoadRewardedVideo),
                 panelButton("Show rewarded", P::ShowRewardedVideo),
                 panelButton("Rewarded ready", P::RewardedReady)};
    // The positions count from 0 in the list above: 1, 5 and 8 are the three load buttons, each
    // opening its ad type's group. Inserting or moving a button means adjusting them.
    p.buttons[1].newGroup = p.buttons[5].newGroup = p.buttons[8].newGroup = true;
    return p;
}

}  // namespace

// The panel description is built once and shared by later calls, while the handler is made anew
// and captures this adapter; the scope handle goes along to the builder.
std::shared_ptr<engine::Group> AppodealAdapter::test(double x, double y) {
    debug("Generate test buttons");
    static const Panel panel = appodealPanel();
    const engine::Value none;
    return buildTestPanel(
        app_, panel, x, y, scope_.handle(), [this, none](const PanelButton& b, engine::Button*) {
            switch (b.action) {
                case PanelAction::Init: {
                    const std::string store = engine::getString(app_.tamiro_settings, "targetPlatform");
                    const engine::Value& params = testRecord(testSettings_, store, provider_, "init_params");
                    // Missing test parameters become an empty record, so init receives an object
                    // either way. The button has no effect beyond a debug line once init has run.
                    init(params.is_null() ? engine::Value::object() : params);
                    break;
                }
                case PanelAction::LoadBanner:
                    load_banner(none);
                    break;
                case PanelAction::ShowBanner:
                    show_banner(none);
                    break;
                case PanelAction::HideBanner:
                    hide_banner(none);
                    break;
                case PanelAction::PluginAnswer:
                    // Asks by type without a position, even for the banner, and prints for example
                    // "banner ready: true".
                    debug(b.line + (ready(b.call.op) ? "true" : "false"));
                    break;
                case PanelAction::LoadInterstitial:
                    load_interstitial(none);
                    break;
                case PanelAction::ShowInterstitial:
                    show_interstitial(none);
                    break;
                case PanelAction::LoadRewardedVideo:
                    load_rewarded_video(none);
                    break;
                case PanelAction::ShowRewardedVideo:
                    show_rewarded_video(none);
                    break;
                case PanelAction::RewardedReady:
                    // The returned answer can be dropped because the method prints it itself.
                    is_rewarded_video_ready(none);
                    break;
                default:
                    break;
            }
        });
}

}  // namespace wendlow::adapters
