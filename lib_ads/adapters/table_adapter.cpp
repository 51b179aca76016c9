/*
 * Drives one ad network from a table entry, so that networks differ by data and not by code. The
 * constructor picks a native plugin or a command bridge, and requests then pass through runGated,
 * which checks ids and readiness before call turns argument names into values with resolve.
 * Answers come back as engine events: on_adsRequest finds the matching row and apply updates the
 * preloaded flag, makes follow-up calls and dispatches the translated event. The listener that
 * feeds this path is added by init, so network events are not translated before it succeeds.
 * Listeners, timers and guarded callbacks are tied to one scope, which the destructor closes.
 */
#include "lib_ads/adapters/table_adapter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "app/app.h"
#include "app/utils.h"
#include "engine/display/display.h"
#include "engine/plugins/plugin_host.h"
#include "engine/time/timers.h"
#include "engine/widgets/button.h"
#include "lib_ads/adapters/lib_tamiro_win.h"
#include "lib_ads/adapters/test_panel.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/lib_ads_utils.h"

namespace wendlow::adapters {

namespace {

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Keeps three states apart: a boolean goes through as it is, null becomes kUnset, and any other
// type is reduced to its truthiness. A plugin can therefore tell a setting that was never made
// from one set to false.
engine::PluginArg optionalSetting(const engine::Value& settings, const char* key) {
    const engine::Value& v = engine::getField(settings, key);
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_null()) return engine::kUnset;
    return engine::truthy(v);
}

engine::PluginArg textOrUnset(const std::optional<std::string>& text) {
    if (text) return *text;
    return engine::kUnset;
}

// Looks at the plugin argument list only; bridgeArgs are not consulted, even when the call will go
// over the bridge.
bool takesSidList(const Call& c) {
    return std::find(c.args.begin(), c.args.end(), Arg::SidList) != c.args.end();
}

// An id counts as present only in the form the call sends: a list of sids only for a call taking the list.
bool needsMet(unsigned needs, const engine::Value& record, const Call& consumer) {
    // Needs are bit flags and each one set must hold. With kPid | kSid, a record holding a pid but
    // no sid fails, while a record checked against no flags passes even if it is null.
    if ((needs & kHook) && !record.is_object()) return false;
    if ((needs & kPid) && !idText(record, "pid")) return false;
    // A sid of ["a","b"] has no text form, so idText rejects it, but it still meets kSid when the
    // consumer takes Arg::SidList. An empty list, or a string of nothing but commas, does not.
    const bool sidList = takesSidList(consumer) && !idList(engine::getField(record, "sid")).empty();
    if ((needs & kSid) && !idText(record, "sid") && !sidList) return false;
    if ((needs & kTid) && !idText(record, "tid")) return false;
    return true;
}

}  // namespace

namespace {

// Network ids are long integers: sent in full decimal, never rounded into an exponent.
std::string idNumberText(const engine::Value& v) {
    if (v.is_number_unsigned()) return std::to_string(v.get<unsigned long long>());
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    // Reached for floating-point values only. A whole number such as 1234567890123.0 prints as
    // "1234567890123", with no exponent and no decimal point. Fractions, NaN and magnitudes of
    // 1e19 or more fall through to numberToText. Below that limit the text needs at most 20
    // characters with its sign, so it fits the buffer.
    const double n = v.get<double>();
    if (n == std::floor(n) && std::fabs(n) < 1e19) {
        std::array<char, 32> buf{};
        auto [ptr, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::fixed, 0);
        if (ec == std::errc()) return std::string(buf.data(), ptr);
    }
    return engine::numberToText(n);
}

}  // namespace

// Accepts strings and numbers, and treats booleans, null, arrays and objects as no id. An empty
// string still counts as an id here, so needsMet lets it through.
std::optional<std::string> idText(const engine::Value& record, std::string_view key) {
    const engine::Value& v = engine::getField(record, key);
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number()) return idNumberText(v);
    return std::nullopt;
}

// Brings a single id, a comma-separated string and an array to one form, keeping order and
// duplicates. Array items that are neither string nor number are dropped, and any other kind of
// value gives an empty list.
std::vector<std::string> idList(const engine::Value& value) {
    std::vector<std::string> out;
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        size_t start = 0;
        // Empty pieces are skipped and spaces are kept. "12,,34," yields "12" and "34": start
        // moves 0, 3, 4, 7, and the last pass at 7 finds nothing between start and the end. The <=
        // lets start reach the end of the text, and comma + 1 then takes it past the end and stops
        // the loop.
        while (start <= text.size()) {
            size_t comma = text.find(',', start);
            if (comma == std::string::npos) comma = text.size();
            if (comma > start) out.push_back(text.substr(start, comma - start));
            start = comma + 1;
        }
    } else if (value.is_array()) {
        for (const auto& item : value) {
            if (item.is_string())
                out.push_back(item.get<std::string>());
            else if (item.is_number())
                out.push_back(idNumberText(item));
        }
    } else if (value.is_number()) {
        out.push_back(idNumberText(value));
    }
    return out;
}

// These names serve as log text: runGated prints them when the table gives no nameLine of its own.
const char* slotName(Slot slot) {
    switch (slot) {
        case Slot::LoadInterstitial:
            return "load_interstitial";
        case Slot::ShowInterstitial:
            return "show_interstitial";
        case Slot::LoadVideo:
            return "load_video";
        case Slot::ShowVideo:
            return "show_video";
        case Slot::LoadRewardedVideo:
            return "load_rewarded_video";
        case Slot::ShowRewardedVideo:
            return "show_rewarded_video";
        case Slot::LoadBanner:
            return "load_banner";
        case Slot::ShowBanner:
            return "show_banner";
        case Slot::HideBanner:
            return "hide_banner";
        case Slot::DestroyBanner:
            return "destroy_banner";
    }
    return "";
}

// Sets at most one of plugin_ and bridge_, and leaves both empty when the target has no support in
// the entry. The rest of the class relies on this: call tries the plugin first and the bridge
// second, and answers kUnset when there is neither.
TableAdapter::TableAdapter(App& app, LibAdsUtils& utils, const AdsConfig& config, const NetworkEntry& entry)
    : app_(app),
      utils_(utils),
      entry_(entry),
      store_(engine::getString(app.tamiro_settings, "targetPlatform")),
      scope_(app.rt.scopes()),
      config_(config),
      tag_("LIB_ADS_" + upper(entry.provider)) {
    const bool native = engine::isTrue(app.tamiro_settings, "nativeBuild");
    // iOS and Android need a native build, and Android also needs use_android_plugins. The
    // "windows" target is tested by store name alone, so it does not depend on nativeBuild.
    const bool ios = native && store_ == "itunes";
    const bool android = native && utils.use_android_plugins;
    const std::string module = "plugin.tamiro.lib_ads." + entry.provider;
    auto& host = app.rt.plugins();
    switch (entry.bridge) {
        case Bridge::None:
            if ((ios && entry.ios) || (android && entry.android)) plugin_ = host.load(module);
            break;
        case Bridge::Windows:
            // The bridge serves the "windows" target alone: on "itunes" the same global may hold the
            // maker's iOS library, which takes none of these commands.
            if (ios && entry.ios)
                plugin_ = host.load(module);
            else if (store_ == "windows")
                bridge_ = windowsAdBridge(app);
            else if (android && entry.android)
                plugin_ = host.load(module);
            break;
        case Bridge::IosAndWindows:
            // Here iOS goes through the bridge module whatever entry.ios says, unlike the other
            // two kinds, where that flag decides whether the network's own module is loaded.
            if (ios)
                bridge_ = host.load(kIosBridgeModule);
            else if (store_ == "windows")
                bridge_ = windowsAdBridge(app);
            else if (android && entry.android)
                plugin_ = host.load(module);
            break;
    }
    if (pluginHas("SetDebugMode")) plugin_->call("SetDebugMode", {app.debug()});
}

TableAdapter::~TableAdapter() {
    // Closing the scope makes isOpen false for callbacks made by guarded, so a plugin that answers
    // after this adapter is gone no longer reaches its members.
    scope_.close();
}

void TableAdapter::debug(const std::string& message) const {
    app_.debugLine(tag_, message);
}

void TableAdapter::dump(const engine::Value& value, const std::string& title) const {
    if (app_.debug() && app_.utils) app_.utils->print_r(value, title);
}

void TableAdapter::log(const std::string& action) {
    // Table rows and operations without an analytics name pass an empty action, which makes
    // logging a no-op for them; callers need no check of their own.
    if (action.empty()) return;
    utils_.log({{"category", "ads_" + entry_.provider}, {"action", action}});
}

void TableAdapter::dispatch(const AdapterEvent& event) {
    dispatchAdapterEvent(app_.rt.events(), event);
}

// Wraps a callback handed to a plugin, which may keep it longer than the adapter lives. The
// wrapper tests the scope through its own copy of the handle and a reference to the runtime's
// registry, so it touches nothing of the adapter before the test passes. The registry itself must
// outlive the callback.
engine::PluginCallback TableAdapter::guarded(std::function<void(const engine::Value&)> fn) {
    engine::Scopes& scopes = app_.rt.scopes();
    const engine::ScopeHandle scope = scope_.handle();
    return [&scopes, scope, fn = std::move(fn)](const engine::Value& v) {
        if (scopes.isOpen(scope)) fn(v);
    };
}

// Answers from the table and not from the loaded plugin: an operation can be offered here and
// still be refused by runGated, for instance when the network is not reachable. Init is accepted
// for every network, and the panel operations for none.
bool TableAdapter::has(AdapterOp op) const {
    auto offered = [&](Slot s) { return entry_.op(s).offered; };
    switch (op) {
        case AdapterOp::Init:
            return true;
        case AdapterOp::LoadInterstitial:
            return offered(Slot::LoadInterstitial);
        case AdapterOp::LoadVideo:
            return offered(Slot::LoadVideo);
        case AdapterOp::LoadRewardedVideo:
            return offered(Slot::LoadRewardedVideo);
        case AdapterOp::LoadBanner:
            return offered(Slot::LoadBanner);
        case AdapterOp::ShowInterstitial:
            return offered(Slot::ShowInterstitial);
        case AdapterOp::ShowVideo:
            return offered(Slot::ShowVideo);
        case AdapterOp::ShowRewardedVideo:
            return offered(Slot::ShowRewardedVideo);
        case AdapterOp::IsRewardedVideoReady:
            return entry_.ready.offered;
        case AdapterOp::HideBanner:
            return offered(Slot::HideBanner);
        case AdapterOp::DestroyBanner:
            return offered(Slot::DestroyBanner);
        case AdapterOp::OnSystemEvent:
            return entry_.systemEvents;
        case AdapterOp::LoadPanel:
        case AdapterOp::ShowPanel:
        case AdapterOp::HidePanel:
            return false;
    }
    return false;
}

// Builds positional arguments, so each Arg must push exactly one value; a missing one becomes
// kUnset instead of being skipped, or later arguments would shift. {Pid, Sid, True} with only pid
// "7" gives "7", kUnset, true. A new Arg needs a case that keeps this rule.
engine::PluginArgs TableAdapter::resolve(const std::vector<Arg>& args, const engine::Value& source,
                                         const std::string& configKey,
                                         const engine::PluginCallback& cb) const {
    const engine::Value& settings = app_.tamiro_settings;
    const bool child = engine::truthy(engine::getField(settings, "child_directed"));
    engine::PluginArgs out;
    out.reserve(args.size());
    for (Arg a : args) {
        switch (a) {
            case Arg::Pid:
                out.push_back(textOrUnset(idText(source, "pid")));
                break;
            case Arg::Sid:
                out.push_back(textOrUnset(idText(source, "sid")));
                break;
            case Arg::Tid:
                out.push_back(textOrUnset(idText(source, "tid")));
                break;
            case Arg::SidList:
                out.push_back(idList(engine::getField(source, "sid")));
                break;
            case Arg::YAlign:
                // Anything other than "bottom", including a missing yAlign, ends up as "top", so
                // the plugin sees one of two words.
                out.push_back(
                    std::string(engine::getString(source, "yAlign") == "bottom" ? "bottom" : "top"));
                break;
            case Arg::Size: {
                auto size = idText(source, "size");
                out.push_back(size ? *size : std::string("small"));
                break;
            }
            case Arg::Orientation:
                out.push_back(engine::getString(settings, "orientation", "portrait"));
                break;
            case Arg::TestMode:
                out.push_back(optionalSetting(settings, "ads_test_mode"));
                break;
            case Arg::TestModeOrFalse:
                // Unlike TestMode, a setting that is null is sent as false and not as kUnset, for
                // plugins that expect a definite boolean in this position.
                out.push_back(engine::truthy(engine::getField(settings, "ads_test_mode")));
                break;
            case Arg::ChildDirected:
                out.push_back(optionalSetting(settings, "child_directed"));
                break;
            case Arg::Dff:
                out.push_back(optionalSetting(settings, "dff"));
                break;
            case Arg::GdprConsent:
                out.push_back(utils_.gdpr_consent);
                break;
            case Arg::GdprRequest:
                out.push_back(utils_.gdpr_request);
                break;
            case Arg::GdprRequestNumber:
                out.push_back(utils_.gdpr_request ? 1.0 : 0.0);
                break;
            case Arg::TestDevices:
                out.push_back(utils_.get_test_devices().value_or(std::vector<std::string>{}));
                break;
            case Arg::EmptyList:
                out.push_back(std::vector<std::string>{});
                break;
            case Arg::ConfigKey: {
                // The key is looked up under the call's own configKey, so two calls of one network
                // can send different keys. A key absent from the config is sent as kUnset.
                auto it = config_.networkKeys.find(configKey);
                out.push_back(it == config_.networkKeys.end() ? engine::PluginArg(engine::kUnset)
                                                              : engine::PluginArg(it->second));
                break;
            }
            case Arg::True:
                out.push_back(true);
                break;
            case Arg::False:
                out.push_back(false);
                break;
            case Arg::ReadyCallback:
                out.push_back(cb);
                break;
            case Arg::ModeWord:
                out.push_back(std::string(engine::isTrue(settings, "ads_test_mode") ? "test" : "production"));
                break;
            case Arg::ChildWord:
                out.push_back(child ? engine::PluginArg(std::string("child_directed")) : engine::kUnset);
                break;
            case Arg::ChildWordOrNo:
                out.push_back(std::string(child ? "child_directed" : "no"));
                break;
            case Arg::DffWord:
                out.push_back(engine::truthy(engine::getField(settings, "dff"))
                                  ? engine::PluginArg(std::string("dff"))
                                  : engine::kUnset);
                break;
            case Arg::Unset:
                out.push_back(engine::kUnset);
                break;
        }
    }
    return out;
}

// A loaded plugin has the last word: if it lacks the operation, the result is kUnset and the
// bridge is not tried. kUnset also covers an empty op and the case of no plugin and no bridge, so
// callers can't tell these apart from the result.
engine::PluginResult TableAdapter::call(const Call& c, const engine::Value& source,
                                        engine::PluginCallback cb) {
    if (c.op.empty()) return engine::kUnset;
    if (plugin_) {
        if (!plugin_->has(c.op)) {
            debug(c.op + ": not offered by the plugin");
            return engine::kUnset;
        }
        return plugin_->call(c.op, resolve(c.args, source, c.configKey, cb));
    }
    if (bridge_ && !c.noBridge) {
        if (!bridge_->has(entry_.bridgeOp)) {
            debug(entry_.bridgeOp +
                  " bridge not available: " + (c.bridgeCommand.empty() ? c.op : c.bridgeCommand));
            return engine::kUnset;
        }
        // The bridge has one entry point for all commands, so the command name travels as the
        // first argument and the resolved arguments follow. Without a bridgeCommand the plugin's
        // op name is used, and without bridgeArgs the plugin's argument list.
        engine::PluginArgs args{c.bridgeCommand.empty() ? c.op : c.bridgeCommand};
        for (auto& a : resolve(c.bridgeArgs ? *c.bridgeArgs : c.args, source, c.configKey, cb))
            args.push_back(std::move(a));
        return bridge_->call(entry_.bridgeOp, std::move(args));
    }
    return engine::kUnset;
}

bool TableAdapter::answers(const Call& c, const engine::Value& source) {
    // An answer that is not a boolean, such as kUnset from a missing plugin, counts as "not
    // ready".
    return engine::resultBool(call(c, source)).value_or(false);
}

// Succeeds at most once. When the gate refuses, initialized stays false, so a later call with
// complete ids can still start a NeedsIds network. A FirstCall network takes its single turn even
// without ids: it is marked initialized, startNetwork is skipped, and later calls return at the
// top.
void TableAdapter::init(const engine::Value& init_params) {
    debug("init");
    if (initialized) return;
    const InitRule& s = entry_.init;
    const bool ids = needsMet(s.needs, init_params, s.start);
    const bool initialises = s.gate == InitGate::FirstCall || (s.gate == InitGate::NeedsIds && ids) ||
                             (s.gate == InitGate::NeedsPluginAndIds && ids && plugin_);
    // EveryTry logs even an attempt that the gate refuses. InitLog::FirstCall logs once the gate
    // opens, with or without ids, and any other log rule also wants the ids to be there.
    if (s.log == InitLog::EveryTry || (initialises && (s.log == InitLog::FirstCall || ids))) log("init");
    if (!initialises) return;
    initialized = true;
    if (ids && reachable()) startNetwork(init_params);
    // These extras do not depend on the ids or on startNetwork having run, only on a plugin. Those
    // marked afterStart are handled in startNetwork and skipped here so that they are not called
    // twice.
    for (const InitExtra& extra : s.extras) {
        if (extra.afterStart) continue;
        if (plugin_) call(extra.call, init_params);
    }
    if (!s.listenerNeedsPlugin || plugin_) addListener();
}

// Runs once at most, from init, with ids already checked and the network reachable. The start call
// goes first because the afterStart extras are meant to find the SDK started.
void TableAdapter::startNetwork(const engine::Value& init_params) {
    const InitRule& s = entry_.init;
    if (!s.sidSplitLine.empty() && engine::getField(init_params, "sid").is_string()) debug(s.sidSplitLine);
    if (!s.sidDumpTitle.empty()) dump(idList(engine::getField(init_params, "sid")), s.sidDumpTitle);
    if (!s.debugGdpr.empty()) debug(s.debugGdpr + (utils_.gdpr_request ? "1" : "0"));
    call(s.start, init_params);
    for (const InitExtra& extra : s.extras) {
        if (!extra.afterStart || !plugin_) continue;
        if (extra.cond == Cond::NotItunes && isItunes()) continue;
        if (extra.cond == Cond::ParentalGateSetting &&
            !engine::truthy(engine::getField(app_.tamiro_settings, "parental_gate")))
            continue;
        // Checked here although call makes the same test, because call would print a "not offered"
        // line; an extra the plugin lacks is passed over quietly.
        if (!pluginHas(extra.call.op)) continue;
        call(extra.call, init_params);
    }
}

void TableAdapter::addListener() {
    // Never twice: a listener is removed before it is added.
    auto& events = app_.rt.events();
    events.removeEventListener(listener_);
    listener_ = events.addEventListener(
        entry_.eventName, [this](const engine::Value& e) { return on_adsRequest(e); }, scope_);
}

void TableAdapter::run(Slot slot, const engine::Value& hook) {
    runGated(slot, hook, {});
}

// Show operations are the ones meant here: any op other than ShowVideo and ShowRewardedVideo is
// taken as ShowInterstitial. `handed` learns whether the show was passed on, which may happen
// after this method has returned.
void TableAdapter::hand_over(AdapterOp op, const engine::Value& hook, std::function<void(bool)> handed) {
    const Slot slot = op == AdapterOp::ShowVideo           ? Slot::ShowVideo
                      : op == AdapterOp::ShowRewardedVideo ? Slot::ShowRewardedVideo
                                                           : Slot::ShowInterstitial;
    runGated(slot, hook, std::move(handed));
}

// Refuses in a fixed order: not offered, ids missing, optional and absent, not reachable, not
// ready. Analytics are written after the id check but before the readiness check, so they count
// requests and not shows.
void TableAdapter::runGated(Slot slot, const engine::Value& hook, std::function<void(bool)> handed) {
    // Every path tells `handed` exactly once, when a caller waits for it.
    auto tell = [&handed](bool shown) {
        if (handed) handed(shown);
    };
    const Operation& o = entry_.op(slot);
    const std::string name = o.nameLine.empty() ? std::string(slotName(slot)) : o.nameLine;
    // A network whose name line carries the readiness answer asks before it prints, and only once.
    std::optional<bool> asked;
    if (o.offered && o.nameWithAnswer && o.gate == Gate::Plugin) {
        asked = reachable() && answers(o.check, hook);
        debug(name + " " + (*asked ? "true" : "false"));
    } else {
        debug(name);
    }
    if (!o.offered) return tell(false);
    // Ids are checked against the plugin call that will consume them, so a list of sids is enough
    // only if that call takes Arg::SidList.
    const bool met = needsMet(o.needs, hook, o.plugin);
    if (o.log == LogWhen::Always || (o.log == LogWhen::WithNeeds && met)) log(o.analytics);
    if (!met) return tell(false);
    // Only a plugin can satisfy an optional operation; over the bridge alone it is reported as not
    // implemented.
    if (o.optional && !pluginHas(o.plugin.op)) {
        debug(std::string(slotName(slot)) + " not implemented");
        return tell(false);
    }
    if (!reachable()) return tell(false);
    auto refuse = [&] {
        // A line ending in a space asks for the pid behind it: "not ready: " with pid 42 prints
        // "not ready: 42". The emptiness test must come first, since back() on an empty string is
        // undefined.
        if (!o.notReadyLine.empty())
            debug(o.notReadyLine + (o.notReadyLine.back() == ' ' ? idText(hook, "pid").value_or("") : ""));
        tell(false);
    };
    switch (o.gate) {
        case Gate::None:
            break;
        case Gate::Flag:
            if (!rewarded_video_preloaded.value_or(false)) return refuse();
            break;
        case Gate::Ready:
            if (!is_rewarded_video_ready(hook)) return refuse();
            break;
        case Gate::Plugin:
            // Reuses the answer already taken for the name line, so the plugin is not asked a
            // second time and the printed answer is the one acted on.
            if (!(asked ? *asked : answers(o.check, hook))) return refuse();
            break;
        case Gate::PluginCallback: {
            // The plugin answers later; the show happens in its answer, unless the answer is too late.
            auto waiting = std::make_shared<std::function<void(bool)>>(std::move(handed));
            auto settle = [waiting](bool shown) {
                if (!*waiting) return false;
                // The callback is taken out and the slot cleared before it runs, so a second
                // settle, even one made from inside the callback, finds nothing left to call.
                auto done = std::move(*waiting);
                *waiting = nullptr;
                done(shown);
                return true;
            };
            // The caller's hook is a reference that may be gone by the time the plugin answers, so
            // the answer works on a copy.
            const engine::Value kept = hook;
            // Without this one-shot timer, a plugin that never calls back would leave the caller
            // waiting for good; after the limit it is told false.
            auto timeout = app_.rt.timers().performWithDelay(
                kReadyAnswerTimeoutMs,
                [this, settle, slot](const engine::TimerEvent&) {
                    debug(std::string(slotName(slot)) + ": no readiness answer");
                    settle(false);
                },
                1, scope_);
            auto answered = std::make_shared<bool>(false);
            call(o.check, hook,
                 guarded([this, slot, kept, settle, timeout, answered](const engine::Value& loaded) {
                     // A plugin may call its callback more than once; only the first call is acted
                     // on, so one request can't lead to two shows.
                     if (*answered) return;
                     *answered = true;
                     app_.rt.timers().cancel(timeout);
                     if (!engine::truthy(loaded)) {
                         settle(false);
                         return;
                     }
                     const Operation& op = entry_.op(slot);
                     if (op.clearFlag) rewarded_video_preloaded = false;
                     beforePluginCall(slot, kept);
                     call(op.plugin, kept);
                     settle(true);
                 }));
            return;
        }
    }
    // The preloaded ad is used up by this show. The flag drops before the plugin is called, so
    // that an event raised during the call can set it again through apply without being
    // overwritten. clearFlagOnBridge limits this to networks running over the bridge.
    if (o.clearFlag || (o.clearFlagOnBridge && !plugin_ && bridge_)) rewarded_video_preloaded = false;
    beforePluginCall(slot, hook);
    call(o.plugin, hook);
    // `true` means that the show was passed on; the result of the call is not looked at, and what
    // becomes of the ad arrives as events.
    tell(true);
}

// Answers from the flag kept by events, or by asking the plugin, as the entry says. A network that
// doesn't use the flag reads as not ready when it has no plugin or the ids are missing, so a
// bridge-only network needs fromFlag to become ready.
bool TableAdapter::is_rewarded_video_ready(const engine::Value& hook) {
    const Readiness& r = entry_.ready;
    if (r.printName) debug("is_rewarded_video_ready");
    bool ready = false;
    if (r.fromFlag)
        ready = rewarded_video_preloaded.value_or(false);
    else if (plugin_ && needsMet(r.needs, hook, r.check))
        ready = answers(r.check, hook);
    debug(std::string("is_rewarded_video_ready: ") + (ready ? "true" : "false"));
    return ready;
}

// Refreshes the flag instead of returning an answer, so is_rewarded_video_ready with fromFlag sees
// the result only after the plugin has called back.
void TableAdapter::is_rewarded_video_ready_check_async() {
    debug("is_rewarded_video_ready_check_async");
    Call c;
    c.op = "is_video_loaded";
    c.args = {Arg::ReadyCallback};
    c.bridgeCommand = "isVideoLoaded";
    // The callback must hold its place for the bridge: after the command name come four unset
    // arguments, which makes it the sixth. The plugin form gets the callback as its sole argument.
    c.bridgeArgs = {Arg::Unset, Arg::Unset, Arg::Unset, Arg::Unset, Arg::ReadyCallback};
    call(c, engine::Value(), guarded([this](const engine::Value& loaded) {
             rewarded_video_preloaded = engine::truthy(loaded);
             debug(std::string("is_rewarded_video_ready_check_native: ") +
                   (*rewarded_video_preloaded ? "true" : "false"));
         }));
}

void TableAdapter::onSystemEvent(const engine::Value& event) {
    const std::string type = engine::getString(event, "type");
    debug(type);
    if (entry_.destroyBannerOnExit && type == "applicationExit") destroy_banner(engine::Value());
}

// Returns false on every path, whether or not a row matched. With the filter on, events of another
// name or provider are dropped after the dump but before beforeTranslate sees them.
bool TableAdapter::on_adsRequest(const engine::Value& event) {
    dump(event, entry_.dumpTitle);
    if (entry_.filter && (engine::getString(event, "name") != entry_.eventName ||
                          engine::getString(event, "provider") != entry_.provider))
        return false;
    const std::string type = engine::getString(event, "type");
    const std::string status = engine::getString(event, "status");
    beforeTranslate(type, status);
    bool typeKnown = false;
    // The first row matching both type and status wins, so table order matters when rows overlap.
    // A known type with an unlisted status is ignored without a message; the unknown-type line is
    // kept for types that no row mentions.
    for (const EventRow& row : entry_.events) {
        if (row.type != type) continue;
        typeKnown = true;
        if (row.status != status) continue;
        apply(row, event);
        return false;
    }
    if (!typeKnown && !entry_.unknownTypeLine.empty()) debug(entry_.unknownTypeLine);
    return false;
}

// A row without an event name gives nothing to dispatch, which suits rows that only set the flag,
// make a call or log. `info` is copied only when the row asks for it and the plugin sent a string,
// while the whole plugin event goes along in any case.
std::optional<AdapterEvent> rowEvent(const EventRow& row, const std::string& provider,
                                     const engine::Value& pluginEvent) {
    if (row.event.empty()) return std::nullopt;
    AdapterEvent out;
    out.name = row.event;
    out.provider = provider;
    out.action = row.action;
    out.success = row.success;
    if (row.info) {
        const engine::Value& info = engine::getField(pluginEvent, "info");
        if (info.is_string()) out.info = info.get<std::string>();
    }
    out.plugin_event = pluginEvent;
    return out;
}

void TableAdapter::apply(const EventRow& row, const engine::Value& event) {
    // The flag is set before the dispatch further down, so a handler that asks for readiness
    // during the event gets the new state. Rows without a flag leave it as it was.
    if (row.flag) rewarded_video_preloaded = *row.flag;
    if (!row.call.op.empty() && pluginHas(row.call.op)) call(row.call, event);
    log(row.analytics);
    if (auto out = rowEvent(row, entry_.provider, event)) dispatch(*out);
    afterRow(row);
}

std::shared_ptr<engine::Group> TableAdapter::test(double x, double y) {
    debug("Generate test buttons");
    if (entry_.panel.dumpsParams)
        dump(engine::getField(engine::getField(config_.testSettings, store_), entry_.provider),
             "test params");
    // The panel gets the scope handle along with a callback that captures this adapter, so presses
    // lead back to press on the same object.
    return buildTestPanel(app_, entry_.panel, x, y, scope_.handle(),
                          [this](const PanelButton& b, engine::Button* pressed) { press(b, pressed); });
}

void TableAdapter::press(const PanelButton& b, engine::Button* pressed) {
    // The developer's test records, by store target and then by provider; an empty record without one.
    const engine::Value& mine =
        engine::getField(engine::getField(config_.testSettings, store_), entry_.provider);
    const engine::Value hook = b.params.empty() ? engine::Value() : engine::getField(mine, b.params);
    // A button with no line prints its answer only when bareAnswer is set; the call behind the
    // button is made either way.
    auto say = [&](const std::string& line, const std::string& answer) {
        if (!line.empty() || b.bareAnswer) debug(line + answer);
    };
    switch (b.action) {
        case PanelAction::Init:
            // init gets an empty object in place of null, so a rule that needs only kHook is met
            // by a button without parameters, while missing ids still count as missing.
            init(hook.is_null() ? engine::Value::object() : hook);
            break;
        case PanelAction::LoadInterstitial:
            load_interstitial(hook);
            break;
        case PanelAction::ShowInterstitial:
            show_interstitial(hook);
            break;
        case PanelAction::LoadVideo:
            load_video(hook);
            break;
        case PanelAction::ShowVideo:
            show_video(hook);
            break;
        case PanelAction::LoadRewardedVideo:
            load_rewarded_video(hook);
            break;
        case PanelAction::ShowRewardedVideo:
            show_rewarded_video(hook);
            break;
        case PanelAction::RewardedReady:
            say(b.line, is_rewarded_video_ready(hook) ? "true" : "false");
            break;
        case PanelAction::LoadBanner:
            load_banner(hook);
            break;
        case PanelAction::ShowBanner:
            show_banner(hook);
            break;
        case PanelAction::HideBanner:
            hide_banner(hook);
            break;
        case PanelAction::PluginCall:
            if (pluginHas(b.call.op)) call(b.call, hook);
            break;
        case PanelAction::PluginAnswer:
            if (pluginHas(b.call.op)) {
                const engine::PluginResult r = call(b.call, hook);
                // The boolean is tried before the number, and a result that is neither prints as
                // "nil", so the tester sees something for every kind of answer.
                if (auto flag = engine::resultBool(r))
                    say(b.line, *flag ? "true" : "false");
                else if (auto n = engine::resultNumber(r))
                    say(b.line, engine::numberToText(*n));
                else
                    say(b.line, "nil");
            }
            break;
        case PanelAction::ToggleLogging:
            sdkLogging_ = !sdkLogging_;
            if (pluginHas("SetSDKLogging")) plugin_->call("SetSDKLogging", {sdkLogging_});
            // The label names what the next press will do: once logging is on, it reads "Turn SDK
            // logging OFF". A button labelled "SDK logging" keeps its text, though its state still
            // flips.
            if (pressed && b.label != "SDK logging")
                pressed->setLabel(sdkLogging_ ? "Turn SDK logging OFF" : "Turn SDK logging ON");
            break;
    }
}

}  // namespace wendlow::adapters
