/*
 * Decides when each ad unit loads and shows, and passes the work to the network adapters. apply()
 * installs the road maps, listenToUnits() subscribes to the units' events and open() sets the
 * first timers; a timer that fires opens its unit and starts a load. The rotation picks a hook,
 * its adapter is called, and the answer returns as an event that ends the search, tries another
 * hook or sets a timer. Full-screen ads go through handOver() and settleShow(), with showing_
 * naming the provider whose ad is up. Banner and panel are hidden before such an ad, without being
 * marked as hidden on request.
 */
#include "lib_ads/ads_serving.h"

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/time/timers.h"
#include "lib_ads/ads_audio_duck.h"
#include "lib_ads/ads_data_file.h"
#include "lib_ads/ads_providers.h"
#include "lib_ads/rotation.h"

namespace wendlow {

using ads::AdUnit;
using ads::Hook;
using ads::RoadMap;

namespace {

constexpr const char* kFrame = "-----------------------------------------------------------";  // 59

std::string yesNo(bool b) {
    return b ? "true" : "false";
}

// The name serves both as the event to listen for and as the key in unitListeners_.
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

}  // namespace

// --- The lifecycle's side.

AdServing::AdServing(App& app, Parts parts, engine::ScopeHandle owner)
    : app_(app),
      log_(parts.log),
      providers_(parts.providers),
      data_(parts.data),
      audio_(parts.audio),
      panel_disabled_on_next_show_(parts.panelDisabledOnNextShow),
      started_(parts.started),
      owner_(owner),
      border_(app),
      debugBuild_(app.debug()) {
    const engine::Value& s = app.tamiro_settings;
    banners_disabled_ = engine::truthy(engine::getField(s, "banners_disabled"));
    show_rewarded_ = engine::truthy(engine::getField(s, "force_show_rewarded"));
    // A debug build uses a shorter retry time for failed hooks, 10 instead of 60.
    rules_.retryFailedAfter = debugBuild_ ? 10 : 60;
    // Seconds from open() to a unit's first load. The values are spread out so that the units do
    // not start together: banner, panel, interstitial, then video.
    firstPreloadDelay_ = {
        {AdUnit::Banner, 1}, {AdUnit::Interstitial, 17}, {AdUnit::Video, 20}, {AdUnit::Panel, 5}};
    const std::pair<AdUnit, const char*> delayKeys[] = {{AdUnit::Banner, "preload_time_banner"},
                                                        {AdUnit::Interstitial, "preload_time_interstitial"},
                                                        {AdUnit::Video, "preload_time_video"},
                                                        {AdUnit::Panel, "preload_time_panel"}};
    // A setting replaces the default only when it reads as a number, so a missing key keeps the
    // value above.
    for (const auto& [unit, key] : delayKeys)
        if (auto n = engine::toNumber(engine::getField(s, key))) firstPreloadDelay_[unit] = *n;
    // With the default of 7, the seventh counted scene change is the first that may bring an
    // interstitial.
    changeSceneMaxCounter_ =
        static_cast<int>(engine::toNumber(engine::getField(s, "change_scene_max_counter")).value_or(7));
}

long long AdServing::now() const {
    return app_.nowSeconds();
}

// Gives nullptr for a unit the settings do not name. The pointer holds only until apply() replaces
// the maps, so it should not be stored.
RoadMap* AdServing::roadMap(AdUnit unit) {
    auto it = road_map_.find(unit);
    return it == road_map_.end() ? nullptr : &it->second;
}

const RoadMap* AdServing::road_map(AdUnit unit) const {
    auto it = road_map_.find(unit);
    return it == road_map_.end() ? nullptr : &it->second;
}

// Moves the maps and names out of the parsed settings, which the caller should not read for them
// afterwards. The rotation state lives in the maps and is replaced with them. Listeners are chosen
// by which maps exist, so listenToUnits() belongs after this.
void AdServing::apply(ads::ParsedSettings& parsed) {
    road_map_ = std::move(parsed.road_map);
    hook_names_ = std::move(parsed.hook_names);
    is_eu_ = parsed.is_eu;
    interstitials_disabled_ = parsed.interstitials_disabled;
}

void AdServing::open() {
    // Starts with an empty table, which closes units that an earlier call had opened. A unit opens
    // again when its own timer fires.
    can_serve_ads_.emplace();
    for (AdUnit unit : ads::kAdUnits)
        if (roadMap(unit)) set_preload_timer(unit, firstPreloadDelay_[unit]);
}

void AdServing::listenToUnits() {
    auto& events = app_.rt.events();
    for (AdUnit unit : ads::kAdUnits) {
        const std::string name = eventNameOf(unit);
        // The old listener is removed before the road map is tested, so a unit missing from new
        // settings stops listening, and a second call does not subscribe twice.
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
        unitListeners_[name] = events.addEventListener(name, std::move(listener), owner_);
    }
}

void AdServing::cancelPreloadTimers() {
    auto& timers = app_.rt.timers();
    for (const auto& [unit, handle] : preload_timers_) {
        debug(std::string("cancel preload timer: ") + ads::unitName(unit));
        timers.cancel(handle);
    }
    // Handles are dropped after cancelling, so set_preload_timer() finds no stale entry.
    preload_timers_.clear();
}

void AdServing::showBorderAtFirstHook() {
    // The frame may appear before a banner has loaded; it takes its place from the first hook.
    if (roadMap(AdUnit::Banner)) show_banner_border(true, firstBannerHook(), false);
}

void AdServing::reset_road_map(AdUnit unit) {
    if (RoadMap* map = roadMap(unit); map && !map->hooks.empty()) {
        debug(std::string("reset roadmap for ") + ads::unitName(unit));
        ads::reset_road_map(*map);
    }
}

// --- Tests used everywhere.

bool AdServing::can_serve(AdUnit unit) const {
    // The tests run from the whole manager down to the single unit: started, ads switched on,
    // open() called, and the unit's timer fired. The first one that fails is logged.
    if (!started_) {
        debug("Not initialized - cant serve ads!");
        return false;
    }
    // Rewarded videos can be served with showAds off when force_show_rewarded is set; the other
    // units cannot.
    const bool on =
        engine::isTrue(app_.tamiro_settings, "showAds") || (unit == AdUnit::Video && show_rewarded_);
    if (!on) {
        debug("Ads disabled - cant serve ads!");
        return false;
    }
    if (!can_serve_ads_) {
        debug(std::string(ads::unitName(unit)) + " not ready yet - cant serve ads!");
        return false;
    }
    // A unit without an entry counts as closed, which is its state from open() until its first
    // timer fires.
    auto it = can_serve_ads_->find(unit);
    if (it == can_serve_ads_->end() || !it->second) {
        debug(std::string(ads::unitName(unit)) + " not ready yet - cant serve ads!");
        return false;
    }
    return true;
}

// A weaker test than can_serve(): it does not ask whether the unit is open. set_preload_timer()
// relies on that, because the timer is what opens the unit, and the stronger test would keep the
// first one from being set.
bool AdServing::ad_unit_enabled(AdUnit unit) const {
    const bool on =
        engine::isTrue(app_.tamiro_settings, "showAds") || (unit == AdUnit::Video && show_rewarded_);
    const RoadMap* map = road_map(unit);
    return on && map && !map->hooks.empty();
}

ads::HookReadiness AdServing::readiness(AdUnit unit) const {
    ads::HookReadiness r;
    // The rotation knows nothing of adapters, so it gets these two tests: whether the hook's
    // provider is initialised, and whether its adapter can load the hook's type for this unit.
    r.providerReady = [this](const Hook& hook) { return providers_.ready(hook.provider()); };
    r.canLoad = [this, unit](const Hook& hook) {
        const AdProvider* a = providers_.adapter(hook.provider());
        if (!a) return false;
        const std::string ty = hook.type();
        switch (unit) {
            // The interstitial unit mixes two hook types, each with its own load operation; the
            // other units accept one type. A hook of a foreign type is refused even if its adapter
            // could load it.
            case AdUnit::Interstitial:
                if (ty == "interstitial_video") return a->has(AdapterOp::LoadVideo);
                return ty == "interstitial" && a->has(AdapterOp::LoadInterstitial);
            case AdUnit::Video:
                return ty == "rewarded_video" && a->has(AdapterOp::LoadRewardedVideo);
            case AdUnit::Banner:
                return ty == "banner" && a->has(AdapterOp::LoadBanner);
            case AdUnit::Panel:
                return ty == "panel" && a->has(AdapterOp::LoadPanel);
        }
        return false;
    };
    return r;
}

// --- Preload timers.

void AdServing::set_preload_timer(AdUnit unit, std::optional<double> seconds) {
    auto& timers = app_.rt.timers();
    // A unit has at most one timer, so a new call replaces the pending one. Called without seconds
    // it just cancels, which the event handlers use once a load result has arrived.
    if (auto it = preload_timers_.find(unit); it != preload_timers_.end()) {
        debug(std::string("removing preload timer for: ") + ads::unitName(unit));
        timers.cancel(it->second);
        preload_timers_.erase(it);
    }
    if (!seconds || !ad_unit_enabled(unit)) return;
    const double wait = *seconds;
    debug(std::string("setting preload timer for: ") + ads::unitName(unit) + " in " +
          engine::numberToText(wait) + " sec");
    // The wait is kept in seconds and the timer takes milliseconds, so 17 becomes 17000.
    preload_timers_[unit] = timers.performWithDelay(
        1000 * wait,
        [this, unit, wait](const engine::TimerEvent&) {
            // The entry of the fired timer goes first. The load below may set a new timer, and
            // erasing afterwards would lose that handle.
            preload_timers_.erase(unit);
            debug(std::string("preload_timer fired for: ") + ads::unitName(unit) + " after " +
                  engine::numberToText(wait) + " sec");
            const RoadMap* map = road_map(unit);
            // Settings may have changed during the wait, so the state is tested again before the
            // unit is opened.
            if (!started_ || !map || map->hooks.empty() || !can_serve_ads_) return;
            (*can_serve_ads_)[unit] = true;
            switch (unit) {
                case AdUnit::Interstitial:
                    preload_interstitial();
                    break;
                case AdUnit::Panel:
                    preload_panel();
                    break;
                case AdUnit::Video:
                    preload_video();
                    break;
                case AdUnit::Banner:
                    // The second argument keeps an earlier request to hide the banner in force;
                    // without it the timer would bring the banner back against that request.
                    show_banner(std::nullopt, true);
                    break;
            }
        },
        1, owner_);
}

// --- Interstitials and rewarded videos.

bool AdServing::loading_step(AdUnit unit) {
    // Asks the rotation for the next hook to load and calls its adapter. True means that a load
    // was requested; whether an ad came is told later by the unit's event.
    RoadMap* map = roadMap(unit);
    if (!map) return false;
    const ads::Step step = ads::loading_step(*map, unit, now(), rules_, readiness(unit), log_.sink());
    switch (step.kind) {
        case ads::Step::Kind::PassEnd:
            // The pass ended without a hook to load, so the unit tries again after the wait the
            // rotation gives. A stalled step sets no timer.
            set_preload_timer(unit, step.wait);
            return false;
        case ads::Step::Kind::Stalled:
            return false;
        case ads::Step::Kind::Load:
            break;
    }
    // The adapter may answer inside the call; listen_to is set already, and the hook is passed as a copy.
    const Hook hook = *map->at(step.index);
    std::shared_ptr<AdProvider> adapter = providers_.adapterFor(hook.provider());
    const std::string ty = hook.type();
    // The unit decides for rewarded videos; within the interstitial unit the hook's type chooses
    // between the video and the still ad.
    if (unit == AdUnit::Video)
        adapter->load_rewarded_video(hook.record);
    else if (ty == "interstitial_video")
        adapter->load_video(hook.record);
    else
        adapter->load_interstitial(hook.record);
    return true;
}

bool AdServing::preload_interstitial() {
    if (interstitials_disabled_) {
        debug("preload_interstitial - interstitials disabled");
        return false;
    }
    debug("preload_interstitial()");
    if (!can_serve(AdUnit::Interstitial)) return false;
    if (!roadMap(AdUnit::Interstitial)) {
        debug("no interstitial road_map");
        return false;
    }
    return loading_step(AdUnit::Interstitial);
}

bool AdServing::preload_video() {
    debug("preload_video()");
    if (!can_serve(AdUnit::Video)) return false;
    if (!roadMap(AdUnit::Video)) {
        debug("no video road_map");
        return false;
    }
    return loading_step(AdUnit::Video);
}

bool AdServing::should_show_interstitial(const Hook& hook) {
    // Asking has effects. An allowed show is written to the data file as last_suspend, so a caller
    // that only wants to know whether an ad is loaded should use is_interstitial_available().
    const bool allowed =
        ads::should_show_interstitial(showRule_, hook, now(), minTimeBetweenAds_, log_.sink());
    if (allowed) data_.set("last_suspend", now());
    return allowed;
}

bool AdServing::show_interstitial(const std::string& hook_name, bool force, std::optional<bool> panel_off) {
    if (interstitials_disabled_) {
        debug("show_interstitial - interstitials disabled");
        return false;
    }
    // The name only has to be known; the ad shown is the road map's current hook, whatever the
    // name.
    if (!hook_names_.contains(hook_name)) {
        debug("show_interstitial() - bad hook name: " + hook_name);
        return false;
    }
    debug("show_interstitial(" + hook_name + ") - force show: " + yesNo(force));
    if (force) debug("trying to force show interstitial");
    if (!can_serve(AdUnit::Interstitial)) return false;
    RoadMap* map = roadMap(AdUnit::Interstitial);
    if (!map) {
        debug("no interstitial road_map");
        return false;
    }
    const Hook* current = map->current();
    log_.dump(current ? current->dump() : engine::Value(), "Trying to show:");
    // Nothing is loaded, so a load is started and this request ends. The ad is not shown by itself
    // when it arrives; the caller has to ask again.
    if (!current || current->success != true) {
        preload_interstitial();
        return false;
    }
    const int index = map->counter;
    // Index and hook are copied, because the calls below reach adapters that may send events and
    // move the road map on.
    const Hook hook = *current;
    // Taken before the rule is asked, so that settleShow() can put the last time back if the
    // network refuses the ad.
    const ads::ShowRuleState ruleBefore = showRule_;
    // With force the rule is not asked at all, so last_suspend is not written here either.
    if (!force && !should_show_interstitial(hook)) return false;
    if (!providers_.ready(hook.provider())) return false;

    // The second argument leaves keep_banner_hidden_ alone, so the banner timer set after the ad
    // can show the banner again.
    hide_banner(false, true);
    hide_panel(true);
    // Read by the next show_panel() that gets as far as testing it: true makes that call skip the
    // panel once.
    panel_disabled_on_next_show_ = panel_off;
    std::shared_ptr<AdProvider> adapter = providers_.adapterFor(hook.provider());
    const bool video = hook.type() == "interstitial_video";
    const AdapterOp op = video ? AdapterOp::ShowVideo : AdapterOp::ShowInterstitial;
    if (!adapter->has(op)) return false;
    return handOver(*adapter, op, AdUnit::Interstitial, index, hook, ruleBefore.global_last_ad_shown);
}

bool AdServing::handOver(AdProvider& adapter, AdapterOp op, AdUnit unit, int index, const Hook& hook,
                         std::optional<long long> lastShownBefore) {
    // The adapter answers inside the call, or later for a network whose readiness answer comes later.
    struct Answer {
        bool returned = false;
        std::optional<bool> handed;
    };
    // Shared with the callback, because a late answer arrives after this function's own variables
    // are gone.
    auto answer = std::make_shared<Answer>();
    engine::Scopes& scopes = app_.rt.scopes();
    const engine::ScopeHandle scope = owner_;
    const std::string provider = hook.provider();
    // Set before the call, since the adapter may report its ad as displayed while still inside it,
    // and showFits() would drop an event from a provider not named here.
    showing_[unit] = provider;
    adapter.hand_over(op, hook.record, [=, this, &scopes](bool handed) {
        // An answer inside the call is stored and settled below, where it also becomes the return
        // value. A later one has no caller waiting and is settled here.
        if (!answer->returned) {
            answer->handed = handed;
            return;
        }
        // The owner may have ended before a late answer comes, so its scope is tested before any
        // member is used.
        if (scopes.isOpen(scope)) settleShow(unit, index, provider, handed, lastShownBefore);
    });
    answer->returned = true;
    // Waiting for the network's answer counts as handed over; a no undoes the show later.
    if (!answer->handed) return true;
    settleShow(unit, index, provider, *answer->handed, lastShownBefore);
    return *answer->handed;
}

void AdServing::settleShow(AdUnit unit, int index, const std::string& provider, bool handed,
                           std::optional<long long> lastShownBefore) {
    RoadMap* map = roadMap(unit);
    // A late answer may find the road map reset or replaced. Its state is touched only if the same
    // index and provider are still current: a show at index 2 does not alter a map whose counter
    // is back at 0.
    const bool stillCurrent =
        map && map->counter == index && map->current() && map->current()->provider() == provider;
    if (handed) {
        if (stillCurrent) ads::record_show(*map, index, log_.sink());
        return;
    }
    debug(std::string(ads::unitName(unit)) + " not shown by " + provider + " - loading again");
    // Removed only if this provider is still the one named, so a late refusal does not clear
    // another provider's ad.
    if (auto it = showing_.find(unit); it != showing_.end() && it->second == provider) showing_.erase(it);
    // Nothing covered the game: the interval does not start, and the unit loads again at once.
    if (unit == AdUnit::Interstitial) showRule_.global_last_ad_shown = lastShownBefore;
    if (stillCurrent) {
        // A new pass from the first hook, as after a close.
        map->current()->success.reset();
        map->current()->last_try.reset();
        map->counter = 0;
        map->starting_id.reset();
    }
    audio_.restore();
    // Both units get a timer: the refused one to load again, and the banner because it was hidden
    // before the hand-over.
    set_preload_timer(unit, 1);
    set_preload_timer(AdUnit::Banner, 1);
}

// Accepts an event only from the provider whose ad is up. A stray close from another network would
// otherwise restart the sound and the interval while an ad still covers the game.
bool AdServing::showFits(AdUnit unit, const AdapterEvent& e) {
    auto it = showing_.find(unit);
    if (it != showing_.end() && it->second == e.provider) return true;
    debug("ignoring " + e.action + " from " + e.provider + ": none of its ads is showing");
    return false;
}

void AdServing::showEnded(AdUnit unit) {
    // From here on a repeated close from the same provider fails showFits() and is ignored.
    showing_.erase(unit);
}

bool AdServing::change_scene(const std::string& hook_name) {
    if (interstitials_disabled_) {
        debug("change scene - interstitials disabled");
        return false;
    }
    RoadMap* map = roadMap(AdUnit::Interstitial);
    if (!map || !can_serve(AdUnit::Interstitial)) return false;
    // Changes made while interstitials cannot be served are not counted.
    ++change_scene_counter_;
    debug("Change scene " + std::to_string(change_scene_counter_) + " / " +
          std::to_string(changeSceneMaxCounter_));
    // The counter is not cleared when no ad is allowed, so with a limit of 7 the eighth and later
    // changes try again at once.
    if (engine::isTrue(app_.tamiro_settings, "showAds") && started_ &&
        change_scene_counter_ >= changeSceneMaxCounter_) {
        if (!hook_names_.contains(hook_name)) {
            debug("change scene() - bad hook name: " + hook_name);
            return false;
        }
        // The rule is asked here and the show is then forced, so it is not asked a second time
        // after its state has changed.
        if (const Hook* current = map->current(); current && should_show_interstitial(Hook(*current))) {
            change_scene_counter_ = 0;
            show_interstitial(hook_name, true);
            return true;
        }
    }
    debug("change scene() - interstitals not ready");
    return false;
}

bool AdServing::is_interstitial_available() {
    if (interstitials_disabled_) {
        debug("is_interstitial_available - interstitials disabled");
        return false;
    }
    if (!can_serve(AdUnit::Interstitial)) return false;
    // Looks at the loaded state alone. The interval between ads is not tested, so true does not
    // promise that show_interstitial() will show one.
    const RoadMap* map = road_map(AdUnit::Interstitial);
    const Hook* current = map ? map->current() : nullptr;
    return current && current->success == true;
}

void AdServing::show_video(const std::optional<std::string>& hook_name) {
    debug("show_video()");
    RoadMap* map = roadMap(AdUnit::Video);
    if (!map) {
        debug("no video road_map");
        return;
    }
    if (!can_serve(AdUnit::Video)) return;
    const Hook* current = map->current();
    // Unlike an interstitial request, this starts no load when nothing is ready; the timers and
    // is_video_ready() do that.
    if (!current || current->success != true || !providers_.ready(current->provider()) ||
        current->type() != "rewarded_video")
        return;
    std::shared_ptr<AdProvider> adapter = providers_.adapterFor(current->provider());
    if (!adapter->has(AdapterOp::ShowRewardedVideo)) return;
    const int index = map->counter;
    const Hook hook = *current;
    log_.dump(hook.dump(), "Trying to show RV:");
    hide_banner(false, true);
    hide_panel(true);
    // The view counts from the start, so a video closed early uses up part of the placement's
    // limits too.
    if (hook_name) data_.recordView(*hook_name, now());
    // No earlier time is passed, because settleShow() puts it back for interstitials only.
    handOver(*adapter, AdapterOp::ShowRewardedVideo, AdUnit::Video, index, hook, std::nullopt);
}

// Goes from the unit to the current hook and its provider, then to the placement's own limits.
// Unless check_only is set, a missing video also starts a new load.
bool AdServing::is_video_ready(const std::optional<std::string>& hook_name, bool check_only) {
    if (!can_serve(AdUnit::Video)) {
        debug("is_video_ready - cant serve video");
        return false;
    }
    RoadMap* map = roadMap(AdUnit::Video);
    if (!map) {
        debug("is_video_ready - bad video roadmap");
        return false;
    }
    const Hook* current = map->current();
    if (!current) {
        debug("is_video_ready - bad hook_settings");
        return false;
    }
    if (!providers_.ready(current->provider())) {
        debug("is_video_ready - bad provider");
        return false;
    }
    if (current->type() != "rewarded_video") {
        debug("is_video_ready - bad type");
        return false;
    }
    std::shared_ptr<AdProvider> adapter = providers_.adapterFor(current->provider());
    if (!adapter->has(AdapterOp::IsRewardedVideoReady)) {
        debug("is_video_ready - missing check function");
        return false;
    }
    const Hook hook = *current;
    // The adapter is asked afresh instead of relying on the stored load result.
    bool ready = adapter->is_rewarded_video_ready(hook.record);
    debug("is_video_ready - check provider lib: " + hook.provider() + " - " + yesNo(ready));
    if (!ready) {
        if (!check_only) {
            debug("is_video_ready - no video, preload new one");
            set_preload_timer(AdUnit::Video, 1);
        } else {
            debug("is_video_ready - check only");
        }
    } else if (hook_name) {
        debug("checking availability for " + *hook_name);
        // Limits sit in the hook's record under the placement name. Without such an entry neither
        // number is found and the placement is unlimited.
        const engine::Value& limits = engine::getField(hook.record, *hook_name);
        const auto perDay = engine::toNumber(engine::getField(limits, "shows_per_day"));
        const auto perHour = engine::toNumber(engine::getField(limits, "shows_per_hour"));
        // A limit of zero or less switches the placement off without looking at its views.
        if ((perDay && *perDay <= 0) || (perHour && *perHour <= 0)) {
            debug("hookname disabled: " + *hook_name);
            ready = false;
        } else if (perDay || perHour) {
            // No list means that no view was recorded, so no limit can be reached. Counting also
            // drops old views and rewrites the data file.
            if (auto views = data_.pruneViews(*hook_name, now())) {
                debug("rewarded views last day:  " + std::to_string(views->lastDay));
                debug("rewarded views last hour: " + std::to_string(views->lastHour));
                // The limit is the number of views allowed: with shows_per_day at 3, two views in
                // the last day still allow another and three do not. The hour is tested only if
                // the day passes.
                if (perDay && *perDay <= views->lastDay) {
                    debug("too many rewarded views last day");
                    ready = false;
                } else if (perHour && *perHour <= views->lastHour) {
                    debug("too many rewarded views last hour");
                    ready = false;
                }
            }
        }
    }
    debug("is_video_ready: " + yesNo(ready));
    return ready;
}

// --- Banners and panels.

const Hook* AdServing::firstBannerHook() const {
    // The frame keeps the first hook's place, whichever hook the rotation is at.
    const RoadMap* map = road_map(AdUnit::Banner);
    return map && !map->hooks.empty() ? &map->hooks.front() : nullptr;
}

// The counterpart of loading_step() for banners and panels. With next set, the rotation is asked
// to move on from the current hook.
bool AdServing::showing_step(AdUnit unit, bool next) {
    RoadMap* map = roadMap(unit);
    if (!map) return false;
    const ads::Step step = ads::showing_step(*map, unit, next, now(), rules_, readiness(unit), log_.sink());
    if (step.kind == ads::Step::Kind::PassEnd) {
        // A banner starts another pass by itself after the delay. A panel gets no timer here and
        // waits for the next request.
        if (unit == AdUnit::Banner) set_preload_timer(AdUnit::Banner, rules_.passEndDelay);
        return false;
    }
    if (step.kind != ads::Step::Kind::Load) return false;
    const Hook hook = *map->at(step.index);
    std::shared_ptr<AdProvider> adapter = providers_.adapterFor(hook.provider());
    if (unit == AdUnit::Banner)
        adapter->load_banner(hook.record);
    else
        adapter->load_panel(hook.record);
    return true;
}

bool AdServing::show_banner(std::optional<bool> next, bool keep) {
    if (!ad_unit_enabled(AdUnit::Banner) || banners_disabled_) {
        debug("show_banner() - banners disabled");
        return false;
    }
    debug("show_banner()");
    // A direct request lifts an earlier hide, while calls from timers and events pass keep and
    // respect it. An unset flag counts as not hidden.
    if (!keep) keep_banner_hidden_ = false;
    if (keep_banner_hidden_ == true) return false;
    // Comes before the can_serve() test, so the frame is up while the unit still waits for its
    // first timer.
    show_banner_border(true, firstBannerHook(), false);
    if (!can_serve(AdUnit::Banner)) return false;
    return showing_step(AdUnit::Banner, next.value_or(false));
}

void AdServing::hide_banner(bool destroy, bool keep) {
    debug("hide_banner() " + yesNo(destroy));
    if (!keep) keep_banner_hidden_ = true;
    if (const RoadMap* map = road_map(AdUnit::Banner)) {
        // A copy is walked, because the adapter calls may send events that change the road map.
        const std::vector<Hook> hooks = map->hooks;
        for (const Hook& hook : hooks) {
            // The hooks' providers are told one by one, not just the current one, since an earlier
            // banner may come from another network. Those without a record in the settings are
            // passed over.
            if (!providers_.record(hook.provider())) continue;
            std::shared_ptr<AdProvider> adapter = providers_.adapterFor(hook.provider());
            if (!adapter) continue;
            // An adapter that cannot destroy its banner is asked to hide it instead.
            if (destroy && adapter->has(AdapterOp::DestroyBanner)) {
                adapter->destroy_banner(hook.record);
            } else if (adapter->has(AdapterOp::HideBanner)) {
                log_.dump(hook.dump(), "hide banner");
                adapter->hide_banner(hook.record);
            }
        }
    }
    show_banner_border(false, nullptr, destroy);
}

void AdServing::show_banner_border(bool show, const Hook* hook, bool destroy) {
    if (banners_disabled_ || !ad_unit_enabled(AdUnit::Banner)) {
        debug("show_banner_border - banners disabled");
        return;
    }
    // The frame follows the banner's hidden flag, so it does not stand empty after a request to
    // hide.
    border_.place(show && keep_banner_hidden_ != true, hook, destroy);
}

bool AdServing::preload_panel(bool next) {
    debug("preload_panel()");
    if (!can_serve(AdUnit::Panel)) return false;
    if (!roadMap(AdUnit::Panel)) {
        debug("no panel road_map");
        return false;
    }
    return showing_step(AdUnit::Panel, next);
}

bool AdServing::show_panel(std::optional<bool> hidden, bool keep) {
    debug("show_panel()");
    // Only notes the wish for later calls; a panel already on screen is taken down by
    // hide_panel().
    if (hidden == true) {
        keep_panel_hidden_ = true;
        return false;
    }
    if (!keep) keep_panel_hidden_ = false;
    if (keep_panel_hidden_) return false;
    // Set by the last interstitial shown. It is cleared on use, so one call is skipped and the
    // next goes through.
    if (panel_disabled_on_next_show_ == true) {
        debug("show_panel() - panel_disabled_on_next_show_");
        panel_disabled_on_next_show_ = false;
        return false;
    }
    if (!can_serve(AdUnit::Panel)) return false;
    RoadMap* map = roadMap(AdUnit::Panel);
    if (!map) {
        debug("no panel road_map");
        return false;
    }
    const Hook* current = map->current();
    log_.dump(current ? current->dump() : engine::Value(), "Trying to show:");
    if (current && current->success == true && providers_.ready(current->provider()) &&
        current->type() == "panel") {
        std::shared_ptr<AdProvider> adapter = providers_.adapterFor(current->provider());
        if (adapter->has(AdapterOp::ShowPanel)) {
            const Hook hook = *current;
            adapter->show_panel(hook.record);
            return true;
        }
    }
    // No loaded panel is at hand, so the next hook is loaded. Its event calls show_panel() again,
    // which is how the panel appears after this returned false.
    preload_panel(true);
    return false;
}

void AdServing::hide_panel(bool keep) {
    debug("hide_panel()");
    // With keep set the panel goes away for now, and a later automatic show may bring it back.
    if (!keep) keep_panel_hidden_ = true;
    const RoadMap* map = road_map(AdUnit::Panel);
    if (!map) return;
    const std::vector<Hook> hooks = map->hooks;
    for (const Hook& hook : hooks) {
        if (!providers_.record(hook.provider())) continue;
        std::shared_ptr<AdProvider> adapter = providers_.adapterFor(hook.provider());
        if (adapter && adapter->has(AdapterOp::HidePanel)) adapter->hide_panel(hook.record);
    }
}

// --- Adapter events.

void AdServing::eventFrame(const std::string& title, const engine::Value& event) const {
    // Returns early so that a release build does not dump events.
    if (!debugBuild_) return;
    debug(kFrame);
    debug(title);
    log_.dump(event, "*****");
    debug(kFrame);
}

void AdServing::dispatchRewardedEvent(const std::string& action, bool success) {
    app_.rt.events().dispatch("rewarded_video_event", {{"action", action}, {"success", success}});
}

bool AdServing::on_interstitial_event(const engine::Value& record) {
    eventFrame("-- INTERSTITIAL EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    // Only these two actions concern an ad on screen. A preload result may come from a provider
    // that shows nothing and is matched against the road map below.
    if ((e.action == "displayed" || e.action == "closed") && !showFits(AdUnit::Interstitial, e)) return false;
    if (e.action == "preload" && e.success != true && showing_.contains(AdUnit::Interstitial) &&
        showing_[AdUnit::Interstitial] == e.provider) {
        // The ad handed over failed to show: nothing covers the game any more.
        showEnded(AdUnit::Interstitial);
        audio_.restore();
        set_preload_timer(AdUnit::Banner, 1);
    }
    if (e.action == "preload") {
        RoadMap* map = roadMap(AdUnit::Interstitial);
        // A counter of zero means that no pass is under way, so there is no hook the result could
        // belong to.
        if (!map || map->counter <= 0) {
            debug("interstitial counter not set, exiting listener");
            return false;
        }
        debug("interstitial provider - expected: " + map->listen_to.value_or("nil") + ", got: " + e.provider);
        // The result counts for the provider the rotation listens to. An answer from another one,
        // perhaps late from an earlier hook, must not move the pass on.
        if (ads::take_load_result(*map, e.provider, e.success == true, now(), true) ==
            ads::LoadResult::OtherProvider) {
            debug("interstitial providers dont match, ignoring preload event");
            return false;
        }
        // The result is in, so a pending timer is cancelled. After a failure the next hook is
        // tried at once, until one loads or the pass ends.
        set_preload_timer(AdUnit::Interstitial);
        if (e.success == true)
            debug("reset interstitial preload counter");
        else
            preload_interstitial();
    } else if (e.action == "displayed") {
        // House ads are drawn by the app itself and do not silence it.
        if (e.provider != "tamiro") audio_.on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
    } else if (e.action == "closed") {
        showEnded(AdUnit::Interstitial);
        // The interval to the next ad counts from the close, so time spent in a long ad does not
        // shorten it.
        showRule_.global_last_ad_shown = now();
        set_preload_timer(AdUnit::Banner, 1);
        set_preload_timer(AdUnit::Interstitial, rules_.quickPreloadDelay(AdUnit::Interstitial));
        audio_.on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
    }
    return false;
}

bool AdServing::on_video_event(const engine::Value& record) {
    eventFrame("-- VIDEO EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    const double quick = rules_.quickPreloadDelay(AdUnit::Video);
    if ((e.action == "displayed" || e.action == "playback_ended" || e.action == "closed") &&
        !showFits(AdUnit::Video, e))
        return false;
    // A failed preload from the provider whose ad is up means that the ad did not show. The state
    // is cleared here, and the event then goes on as an ordinary load result.
    if (e.action == "preload" && e.success != true && showing_.contains(AdUnit::Video) &&
        showing_[AdUnit::Video] == e.provider) {
        showEnded(AdUnit::Video);
        audio_.restore();
        set_preload_timer(AdUnit::Banner, 1);
    }
    if (e.action == "preload") {
        RoadMap* map = roadMap(AdUnit::Video);
        if (!map || map->counter <= 0) {
            debug("rewarded video counter not set, exiting listener");
            return false;
        }
        debug("rewarded video provider - expected: " + map->listen_to.value_or("nil") +
              ", got: " + e.provider);
        const bool success = e.success == true;
        if (ads::take_load_result(*map, e.provider, success, now(), true) == ads::LoadResult::OtherProvider) {
            debug("rewarded video providers dont match, ignoring preload event");
            return false;
        }
        dispatchRewardedEvent("preload", success);
        set_preload_timer(AdUnit::Video);
        // A failed rewarded video waits for the quick delay before the next hook, where an
        // interstitial goes on at once.
        if (!success) set_preload_timer(AdUnit::Video, quick);
    } else if (e.action == "displayed") {
        // Cleared at the start, so a video closed without a playback report counts as unrewarded.
        rewarded_video_success_ = false;
        audio_.on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
    } else if (e.action == "playback_ended") {
        const bool success = e.success == true;
        // A rewarded video starts the interstitial interval as well, so that an interstitial does
        // not follow straight after it.
        showRule_.global_last_ad_shown = now();
        showRule_.was_tried_before = true;
        rewarded_video_success_ = success;
        dispatchRewardedEvent("playback_ended", success);
        set_preload_timer(AdUnit::Video, quick);
        set_preload_timer(AdUnit::Banner, 1);
        audio_.on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
    } else if (e.action == "closed") {
        // After a successful playback_ended the close adds no second report. If the video was
        // displayed and then closed with no end reported, listeners get one playback_ended with
        // success false from here.
        if (rewarded_video_success_ != true) {
            dispatchRewardedEvent("playback_ended", false);
            set_preload_timer(AdUnit::Video, quick);
            set_preload_timer(AdUnit::Banner, 1);
        }
        // The provider stays in showing_ through playback_ended and is removed here, because the
        // close that follows must still pass showFits().
        showEnded(AdUnit::Video);
        rewarded_video_success_ = false;
        audio_.on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
    }
    return false;
}

bool AdServing::on_banner_event(const engine::Value& record) {
    eventFrame("-- BANNER EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    if (e.action != "show") return false;
    RoadMap* map = roadMap(AdUnit::Banner);
    // Results the rotation does not count leave the timer and the current banner as they are.
    if (!map ||
        ads::take_load_result(*map, e.provider, e.success == true, now(), false) != ads::LoadResult::Counted)
        return false;
    set_preload_timer(AdUnit::Banner);
    // After a first success a later open() waits 5 seconds for the banner instead of the starting
    // value. A failure moves to the next hook, still respecting a request to hide.
    if (e.success == true)
        firstPreloadDelay_[AdUnit::Banner] = 5;
    else
        show_banner(true, true);
    return false;
}

bool AdServing::on_panel_event(const engine::Value& record) {
    eventFrame("-- PANEL EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    if (e.action != "preload") return false;
    RoadMap* map = roadMap(AdUnit::Panel);
    if (!map ||
        ads::take_load_result(*map, e.provider, e.success == true, now(), false) != ads::LoadResult::Counted)
        return false;
    // A loaded panel is shown as soon as it arrives, unless it was hidden on request. A failed one
    // passes the turn to the next hook.
    if (e.success == true) {
        debug("reset panel preload counter");
        show_panel(std::nullopt, true);
    } else {
        preload_panel(true);
    }
    return false;
}

}  // namespace wendlow
