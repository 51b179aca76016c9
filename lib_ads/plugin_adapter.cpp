/*
 * Translates in both directions between the adapter contract and a native ad plugin, guided by the
 * network's tables of operations and status words. Going out, a hook call looks up its operation,
 * fills the argument list by position and calls the plugin. Coming back, events arrive through a
 * callback handed over at init or through an engine listener, and both end in one handler that
 * logs them and dispatches adapter events. The rewarded-video flag links the two directions: load
 * results set it, and showing consumes it. Since init registers both return paths, it has to run
 * before loads can be answered.
 */
#include "lib_ads/plugin_adapter.h"

#include <algorithm>
#include <cctype>

#include "app/app.h"
#include "app/utils.h"
#include "engine/plugins/plugin_host.h"
#include "lib_ads/house/lib_ads_tamiro.h"
#include "lib_ads/lib_ads_utils.h"

namespace wendlow {

namespace {

using engine::AdKind;
using engine::AdOpRole;

// A skippable video reports under the same event name as an interstitial, so listeners handle both
// kinds alike.
const char* eventNameOf(AdKind kind) {
    switch (kind) {
        case AdKind::Interstitial:
        case AdKind::SkippableVideo:
            return "interstitial_event";
        case AdKind::RewardedVideo:
            return "video_event";
        case AdKind::Banner:
            return "banner_event";
        case AdKind::NativeAd:
            return "native_ad_event";
    }
    return "";
}

// The analytics word of a plugin status, by kind.
std::string analyticsWord(AdKind kind, const std::string& what) {
    // A native ad yields an empty word, which log() drops, so its statuses are still dispatched
    // but leave no analytics record.
    switch (kind) {
        case AdKind::Interstitial:
        case AdKind::SkippableVideo:
            return "interstitial_" + what;
        case AdKind::RewardedVideo:
            if (what == "displayed") return "rewarded_displayed";
            return "rewarded_" + what;
        case AdKind::Banner:
            return "banner_" + what;
        case AdKind::NativeAd:
            return "";
    }
    return "";
}

}  // namespace

// The network parameter is moved into the member first, so the body must read network_; the
// parameter is already emptied.
PluginAdapter::PluginAdapter(App& app, LibAdsUtils& utils, engine::AdNetwork network)
    : app_(app), utils_(utils), network_(std::move(network)) {
    tag_ = "LIB_ADS_" + network_.provider;
    // The unsigned char parameter matters: toupper is undefined for negative char values other
    // than EOF.
    std::transform(tag_.begin(), tag_.end(), tag_.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    const bool nativeBuild = engine::isTrue(app.tamiro_settings, "nativeBuild");
    const std::string store = engine::getString(app.tamiro_settings, "targetPlatform");
    // In a native build "itunes" loads the plugin regardless of use_android_plugins, "windows"
    // does not load it, and other stores need that flag. If nothing is loaded plugin_ stays null,
    // which call() and init() test for.
    if (nativeBuild && (store == "itunes" || (store != "windows" && utils.use_android_plugins)))
        plugin_ = app.rt.plugins().load(network_.moduleName);
    if (plugin_ && plugin_->has("SetDebugMode")) plugin_->call("SetDebugMode", {app.debug()});
}

// The listener captures a bare this, so it must be gone before the object is. The init callback
// needs no removal: it sees owner_ expire.
PluginAdapter::~PluginAdapter() {
    app_.rt.events().removeEventListener(listener_);
}

void PluginAdapter::debug(const std::string& message) const {
    app_.debugLine(tag_, message);
}

void PluginAdapter::log(const std::string& action) {
    if (action.empty()) return;
    utils_.log({{"category", "ads_" + network_.provider}, {"action", action}});
}

// The kind counts for Load and Show alone; for the other roles the first row with that role wins,
// whatever kind the caller passes. The result points into network_.operations, so it must not
// outlive the adapter.
const engine::AdOperation* PluginAdapter::find(AdOpRole role, AdKind kind) const {
    const bool byKind = role == AdOpRole::Load || role == AdOpRole::Show;
    for (const auto& op : network_.operations)
        if (op.role == role && (!byKind || op.kind == kind)) return &op;
    return nullptr;
}

bool PluginAdapter::has(AdapterOp op) const {
    // Answers from the network's table, not from the loaded plugin, so an operation can be
    // reported as present while call() still does nothing. Rewarded readiness shares the row of
    // the rewarded show because this class tracks it itself.
    switch (op) {
        case AdapterOp::Init:
            return find(AdOpRole::Init, AdKind::Interstitial) != nullptr;
        case AdapterOp::LoadInterstitial:
            return find(AdOpRole::Load, AdKind::Interstitial) != nullptr;
        case AdapterOp::LoadVideo:
            return find(AdOpRole::Load, AdKind::SkippableVideo) != nullptr;
        case AdapterOp::LoadRewardedVideo:
            return find(AdOpRole::Load, AdKind::RewardedVideo) != nullptr;
        case AdapterOp::LoadBanner:
            return find(AdOpRole::Load, AdKind::Banner) != nullptr;
        case AdapterOp::ShowInterstitial:
            return find(AdOpRole::Show, AdKind::Interstitial) != nullptr;
        case AdapterOp::ShowVideo:
            return find(AdOpRole::Show, AdKind::SkippableVideo) != nullptr;
        case AdapterOp::ShowRewardedVideo:
        case AdapterOp::IsRewardedVideoReady:
            return find(AdOpRole::Show, AdKind::RewardedVideo) != nullptr;
        case AdapterOp::HideBanner:
            return find(AdOpRole::HideBanner, AdKind::Banner) != nullptr;
        case AdapterOp::DestroyBanner:
            return find(AdOpRole::DestroyBanner, AdKind::Banner) != nullptr;
        case AdapterOp::OnSystemEvent:
            return true;
        case AdapterOp::LoadPanel:
        case AdapterOp::ShowPanel:
        case AdapterOp::HidePanel:
            return false;
    }
    return false;
}

// Callers log before coming here, so analytics count a request even when the plugin or the
// operation is absent.
void PluginAdapter::call(const engine::AdOperation& op, engine::PluginArgs args) {
    if (!plugin_ || !plugin_->has(op.name)) return;
    plugin_->call(op.name, std::move(args));
}

void PluginAdapter::init(const engine::Value& init_params) {
    debug("init");
    if (initialized) return;
    log("init");
    // Set before the plugin is called, so a nested or repeated init returns early and cannot
    // register twice.
    initialized = true;
    const engine::AdOperation* op = find(AdOpRole::Init, AdKind::Interstitial);
    if (op && plugin_) {
        // Arguments are filled by position and the rest keep their default value. With minArgs 3
        // and callbackArg 1, slot 0 gets the id, slot 1 the callback and slot 2 stays default. The
        // clamp stops a negative count from turning into a huge size_t.
        engine::PluginArgs args(static_cast<size_t>(std::max(op->minArgs, 0)));
        // "sid" takes precedence; "pid" is read when "sid" is empty.
        std::string id = engine::getString(init_params, "sid");
        if (id.empty()) id = engine::getString(init_params, "pid");
        for (size_t i = 0; i < args.size(); ++i) {
            if (static_cast<int>(i) == op->callbackArg) {
                // The plugin may keep this callback longer than the adapter lives. The weak
                // pointer is tested before this is touched, so a late call does nothing.
                std::weak_ptr<int> owner = owner_;
                args[i] = engine::PluginCallback([this, owner](const engine::Value& e) {
                    if (!owner.expired()) onPluginEvent(e);
                });
            } else if (i == 0) {
                args[i] = id;
            }
        }
        call(*op, std::move(args));
    }
    // Stands outside the plugin test, so a network with an event name is listened to even when no
    // plugin was loaded.
    if (!network_.eventName.empty()) {
        app_.rt.events().removeEventListener(listener_);
        listener_ = app_.rt.events().addEventListener(
            network_.eventName, [this](const engine::Value& e) { return onPluginEvent(e); });
    }
}

void PluginAdapter::load(AdKind kind, const engine::Value& hook, const char* action) {
    const engine::Value& pid = engine::getField(hook, "pid");
    if (pid.is_null()) return;  // without the network's id there is nothing to ask for
    log(action);
    const engine::AdOperation* op = find(AdOpRole::Load, kind);
    if (!op) return;
    // The alignment slot is tested first and the network's id takes slot 0 otherwise. With minArgs
    // 2 and alignArg 1, a hook without yAlign sends its pid as text, then "top".
    engine::PluginArgs args(static_cast<size_t>(std::max(op->minArgs, 0)));
    for (size_t i = 0; i < args.size(); ++i) {
        if (static_cast<int>(i) == op->alignArg)
            args[i] = engine::getString(hook, "yAlign", "top");
        else if (i == 0)
            args[i] = engine::toText(pid);
    }
    call(*op, std::move(args));
}

// The hook is not consulted: the operation gets minArgs default arguments, and the id was already
// given at load time.
void PluginAdapter::show(AdKind kind, const char* action) {
    log(action);
    if (const engine::AdOperation* op = find(AdOpRole::Show, kind))
        call(*op, engine::PluginArgs(static_cast<size_t>(std::max(op->minArgs, 0))));
}

void PluginAdapter::load_interstitial(const engine::Value& hook) {
    debug("load_interstitial");
    load(AdKind::Interstitial, hook, "interstitial_load");
}

// Logged with the interstitial's word, matching the event name and analytics words its statuses
// get on the way back.
void PluginAdapter::load_video(const engine::Value& hook) {
    debug("load_video");
    load(AdKind::SkippableVideo, hook, "interstitial_load");
}

void PluginAdapter::load_rewarded_video(const engine::Value& hook) {
    debug("load_rewarded_video");
    load(AdKind::RewardedVideo, hook, "rewarded_load");
}

void PluginAdapter::load_banner(const engine::Value& hook) {
    debug("load_banner");
    load(AdKind::Banner, hook, "banner_load");
}

void PluginAdapter::show_interstitial(const engine::Value&) {
    debug("show_interstitial");
    show(AdKind::Interstitial, "interstitial_show");
}

void PluginAdapter::show_video(const engine::Value&) {
    debug("show_video");
    show(AdKind::SkippableVideo, "interstitial_show");
}

void PluginAdapter::show_rewarded_video(const engine::Value& hook) {
    debug("show_rewarded_video");
    // A show without a loaded video is still logged as an attempt, but it reaches neither the
    // plugin nor the listeners.
    if (!is_rewarded_video_ready(hook)) {
        log("rewarded_show");
        return;
    }
    rewarded_video_preloaded = false;  // a second show waits for the next load
    show(AdKind::RewardedVideo, "rewarded_show");
}

bool PluginAdapter::is_rewarded_video_ready(const engine::Value&) {
    // Unset means no load result has arrived yet, which counts as not ready.
    const bool ready = rewarded_video_preloaded.value_or(false);
    debug(std::string("is_rewarded_video_ready: ") + (ready ? "true" : "false"));
    return ready;
}

void PluginAdapter::hide_banner(const engine::Value&) {
    debug("hide_banner");
    if (const engine::AdOperation* op = find(AdOpRole::HideBanner, AdKind::Banner)) call(*op, {});
}

void PluginAdapter::destroy_banner(const engine::Value&) {
    debug("destroy_banner");
    if (const engine::AdOperation* op = find(AdOpRole::DestroyBanner, AdKind::Banner)) call(*op, {});
}

// Prints the event type and changes no state.
void PluginAdapter::onSystemEvent(const engine::Value& event) {
    debug(engine::getString(event, "type"));
}

// Both return paths end here. The event is printed before the provider test, so another network's
// events show up in this adapter's debug output too. The result is false on every path.
bool PluginAdapter::onPluginEvent(const engine::Value& event) {
    if (app_.utils) app_.utils->print_r(event, tag_ + " ADS EVENT:");
    if (engine::getString(event, "provider") != network_.provider) return false;
    const std::string type = engine::getString(event, "type");
    const std::string status = engine::getString(event, network_.statusField);
    for (const auto& words : network_.kinds) {
        // An empty status is rejected here, so it cannot match a status word the table leaves
        // empty.
        if (words.type != type || status.empty()) continue;
        AdapterEvent out;
        out.name = eventNameOf(words.kind);
        out.provider = network_.provider;
        out.plugin_event = event;
        const bool banner = words.kind == AdKind::Banner;
        const bool rewarded = words.kind == AdKind::RewardedVideo;
        std::string word;
        // The first equal word decides. A loaded or failed banner is reported as "show" rather
        // than "preload", as its load and its appearance are one step for listeners.
        if (status == words.loaded) {
            out.action = banner ? "show" : "preload";
            out.success = true;
            // Updated before the dispatch below, so a listener that asks for readiness at once
            // gets the new answer.
            if (rewarded) rewarded_video_preloaded = true;
            word = "loaded";
        } else if (status == words.failed) {
            out.action = banner ? "show" : "preload";
            out.success = false;
            // Banner and rewarded failures carry no info, and for the other kinds it is passed on
            // only when it is text.
            if (!banner && !rewarded) {
                const engine::Value& info = engine::getField(event, "info");
                if (info.is_string()) out.info = info.get<std::string>();
            }
            if (rewarded) rewarded_video_preloaded = false;
            word = "noads";
        } else if (status == words.displayed) {
            out.action = "displayed";
            word = "displayed";
        } else if (status == words.closed) {
            out.action = "closed";
            word = "closed";
        } else if (status == words.finished) {
            // Finished and aborted share this action; success alone tells whether the video was
            // watched to its end.
            out.action = "playback_ended";
            out.success = true;
            word = "finished";
        } else if (status == words.aborted) {
            out.action = "playback_ended";
            out.success = false;
            word = "aborted";
        } else {
            // The same type may have another row whose words fit, so the search goes on; a match
            // returns after one dispatch.
            continue;
        }
        log(analyticsWord(words.kind, word));
        dispatchAdapterEvent(app_.rt.events(), out);
        return false;
    }
    return false;
}

// "tamiro" is answered before the table is consulted. Other names need a row with exactly that
// provider and the matching module: "admob" requires "plugin.tamiro.lib_ads.admob". Otherwise the
// result is nullptr, which callers must handle.
std::shared_ptr<AdProvider> makeStandInAdapter(App& app, LibAdsUtils& utils, const std::string& provider) {
    if (provider == "tamiro") return makeHouseAdapter(app, utils);
    const auto& networks = app.rt.plugins().networks();
    const engine::AdNetwork* net = engine::findAdNetwork(networks, provider);
    if (!net || net->provider != provider || net->moduleName != "plugin.tamiro.lib_ads." + provider)
        return nullptr;
    return std::make_shared<PluginAdapter>(app, utils, *net);
}

}  // namespace wendlow
