/*
 * Adds to the table-driven adapter what five networks need beyond their table. System events go to
 * the base handler first and then become bridge commands or timer cancellations. Where a load
 * needs an answer of its own, the adapter reports it either as a network-style event on the bus or
 * as a "preload" adapter event. Vungle's load, status and exit hooks share one map of load checks,
 * keyed by ad kind.
 */
#include "lib_ads/adapters/network_hooks.h"

#include "app/app.h"
#include "engine/time/timers.h"
#include "lib_ads/lib_ads_utils.h"

namespace wendlow::adapters {

// --- AdMob

void AdmobAdapter::onSystemEvent(const engine::Value& event) {
    TableAdapter::onSystemEvent(event);
    const std::string type = engine::getString(event, "type");
    // The bridge is used only in place of a missing plugin; with a plugin present, command() does
    // nothing.
    const bool bridged = !plugin_ && bridge_;
    auto command = [&](const char* word) {
        Call c;
        c.op = word;
        if (bridged) call(c, engine::Value());
    };
    if (type == "applicationSuspend") command("on_pause");
    if (type == "applicationExit") command("on_destroy");
    if (type == "applicationResume") {
        command("on_resume");
        // Not tied to the bridge, so a resume asks for readiness on the plugin path as well.
        is_rewarded_video_ready_check_async();
    }
}

// --- Chartboost

void ChartboostAdapter::load_rewarded_video(const engine::Value& hook) {
    if (pluginHas("load_video")) {
        TableAdapter::load_rewarded_video(hook);
        return;
    }
    debug("load_rewarded_video");
    log("rewarded_load");
    // Told as the network would tell it, so the listener (once init has added it) reports the failure.
    app_.rt.events().dispatch(
        entry_.eventName, {{"provider", entry_.provider}, {"type", "rewardedVideo"}, {"status", "noads"}});
}

void ChartboostAdapter::bridgeCommand(const std::string& command) {
    // Lifecycle commands reach the bridge only off "itunes" and without a plugin; the debug lines
    // of the callers are printed either way.
    if (isItunes() || plugin_ || !bridge_) return;
    Call c;
    c.op = command;
    call(c, engine::Value());
}

void ChartboostAdapter::onSystemEvent(const engine::Value& event) {
    TableAdapter::onSystemEvent(event);
    const std::string type = engine::getString(event, "type");
    if (type == "applicationSuspend" || type == "applicationResume") {
        const bool pause = type == "applicationSuspend";
        debug(std::string("pause_chartboost ") + (pause ? "true" : "false"));
        bridgeCommand(pause ? "on_pause" : "on_resume");
    } else if (type == "applicationExit") {
        debug("destroy chartboost");
        bridgeCommand("destroy");
    }
}

// --- ironSource

void IronsourceAdapter::load_rewarded_video(const engine::Value&) {
    debug("load_rewarded_video");
    log("rewarded_load");
    if (!plugin_) return;
    // The hook plays no part, so readiness is asked with an empty one. Both outcomes are
    // dispatched, and success carries the difference.
    const bool ready = is_rewarded_video_ready(engine::Value());
    log(ready ? "rewarded_loaded" : "rewarded_noads");
    AdapterEvent e;
    e.name = "video_event";
    e.provider = entry_.provider;
    e.action = "preload";
    e.success = ready;
    dispatch(e);
}

// --- Kidoz

void KidozAdapter::afterRow(const EventRow& row) {
    if (row.type != "banner" || row.status != "loaded") return;
    // The callback holds this, so the timer is bound to scope_ rather than left on its own.
    app_.rt.timers().performWithDelay(
        0,
        [this](const engine::TimerEvent&) {
            debug("show_banner: no banner operation; the banner stays as the network left it");
        },
        1, scope_);
}

// --- Vungle

void VungleAdapter::startCheck(const char* kind, const engine::Value& hook) {
    if (!isItunes() || !plugin_) return;
    // A hook without a sid arms nothing, since the later check has no placement to ask about.
    if (auto sid = idText(hook, "sid")) set_loaded_check_timer(true, std::string(kind), *sid);
}

void VungleAdapter::beforePluginCall(Slot slot, const engine::Value& hook) {
    if (slot == Slot::LoadInterstitial) startCheck("interstitial", hook);
    if (slot == Slot::LoadRewardedVideo) startCheck("rewardedVideo", hook);
}

void VungleAdapter::onSystemEvent(const engine::Value& event) {
    TableAdapter::onSystemEvent(event);
    if (engine::getString(event, "type") == "applicationExit") set_loaded_check_timer(false);
}

void VungleAdapter::beforeTranslate(const std::string& type, const std::string& status) {
    // These two type words are also the map's keys. Cancelling here keeps the check from sending a
    // second preload result for a load the network has already reported.
    if (status == "loaded" && (type == "interstitial" || type == "rewardedVideo"))
        set_loaded_check_timer(false, type);
}

void VungleAdapter::cancel(const std::string& kind) {
    auto it = checks_.find(kind);
    if (it == checks_.end()) return;
    debug("cancel timer " + kind);
    app_.rt.timers().cancel(it->second.timer);
    // Erasing comes last because kind may refer to the key inside this very entry, as it does when
    // all checks are cancelled; it must not be read afterwards.
    checks_.erase(it);
}

void VungleAdapter::set_loaded_check_timer(bool start, const std::optional<std::string>& kind,
                                           const std::optional<std::string>& sid) {
    if (kind) {
        // One check per kind: a new load replaces the earlier one. If sid "A" is loaded at 0 s and
        // "B" at 5 s, A's timer is dropped and B's fires at 20 s. With start false, or without a
        // sid, the work ends after this cancel.
        cancel(*kind);
        if (!start || !sid) return;
        debug("start timer " + *kind + " " + *sid);
        // Copied because the callback runs 15 seconds later, when the caller's strings may be
        // gone.
        const std::string k = *kind, s = *sid;
        checks_[k] = {app_.rt.timers().performWithDelay(
                          kCheckMs, [this, k, s](const engine::TimerEvent&) { fire(k, s); }, 1, scope_),
                      s};
        return;
    }
    if (start) {
        debug("timer name not specified");
        return;
    }
    // Each cancel erases its entry, so the loop below takes the first one afresh every time
    // instead of holding an iterator.
    debug("cancel all check timers");
    while (!checks_.empty()) cancel(checks_.begin()->first);
}

void VungleAdapter::fire(const std::string& kind, const std::string& sid) {
    debug("execute timer " + kind + " " + sid);
    if (!plugin_) return;
    const bool rewarded = kind == "rewardedVideo";
    Call c;
    c.op = rewarded ? "is_video_loaded" : "is_interstitial_loaded";
    c.args = {Arg::Sid};
    AdapterEvent e;
    e.name = rewarded ? "video_event" : "interstitial_event";
    e.provider = entry_.provider;
    e.action = "preload";
    // The small hook built here supplies the stored sid to Arg::Sid, as the load's own hook did. A
    // negative answer is dispatched too, so a silent network still yields a result.
    e.success = answers(c, {{"sid", sid}});
    dispatch(e);
}

}  // namespace wendlow::adapters
