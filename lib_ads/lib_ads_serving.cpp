// The serving half of the ad manager: the tests every unit passes, the preload timers, the rotation of
// each unit through its adapters, what the game calls to show ads, and the adapter events. Its start, its
// settings and the system events are in lib_ads_v2.cpp.

#include "app/app.h"
#include "app/saved_files.h"
#include "app/utils.h"
#include "engine/display/display.h"
#include "engine/time/timers.h"
#include "lib_ads/lib_ads_v2.h"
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

// Keys of the data file that are not placement names.
bool isReservedDataKey(const std::string& key) {
    // View times are stored in the same object under their placement name. A placement called
    // "last_suspend" would otherwise have its time stamp replaced by a list.
    return key == "last_update" || key == "last_suspend";
}

}  // namespace

// --- Tests used everywhere.

bool LibAds::can_serve(AdUnit unit) const {
    // Three gates in turn: the manager has started, ads are switched on, and the unit has its own
    // go-ahead. Rewarded videos can be on through show_rewarded_ even when "showAds" is off. The
    // go-ahead is an entry in can_serve_ads_, which the preload timer sets when it fires; a
    // missing map or entry means no.
    if (!initialized_) {
        debug("Not initialized - cant serve ads!");
        return false;
    }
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
    auto it = can_serve_ads_->find(unit);
    if (it == can_serve_ads_->end() || !it->second) {
        debug(std::string(ads::unitName(unit)) + " not ready yet - cant serve ads!");
        return false;
    }
    return true;
}

bool LibAds::is_provider_ready(const std::string& provider) const {
    // The first record with this name decides. A provider marked initialised still counts as not
    // ready when it has no adapter.
    for (const auto& record : providers_data_)
        if (record.provider == provider) return record.initialized && adapter(provider) != nullptr;
    return false;
}

// Asks whether the unit is configured at all, not whether it can serve now: neither the start of
// the manager nor the unit's go-ahead matters here. An empty road map counts as disabled.
bool LibAds::ad_unit_enabled(AdUnit unit) const {
    const bool on =
        engine::isTrue(app_.tamiro_settings, "showAds") || (unit == AdUnit::Video && show_rewarded_);
    const RoadMap* map = road_map(unit);
    return on && map && !map->hooks.empty();
}

ads::HookReadiness LibAds::readiness(AdUnit unit) const {
    // Gives the rotation its two questions about a hook without tying it to the manager. The
    // functions hold this, so they must not be kept longer than the manager lives.
    ads::HookReadiness r;
    r.providerReady = [this](const Hook& hook) { return is_provider_ready(hook.provider()); };
    r.canLoad = [this, unit](const Hook& hook) {
        const AdProvider* a = adapter(hook.provider());
        if (!a) return false;
        const std::string ty = hook.type();
        // The hook's type must belong to the unit and the adapter must have the matching load
        // operation. The interstitial unit takes two types, each with its own operation: an
        // "interstitial_video" hook needs LoadVideo even if the adapter can load plain
        // interstitials.
        switch (unit) {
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

void LibAds::set_preload_timer(AdUnit unit, std::optional<double> seconds) {
    // Each unit has at most one timer, so the pending one is cancelled first. Calling this without
    // a wait, or for a disabled unit, therefore only cancels.
    auto& timers = app_.rt.timers();
    if (auto it = preload_timers_.find(unit); it != preload_timers_.end()) {
        debug(std::string("removing preload timer for: ") + ads::unitName(unit));
        timers.cancel(it->second);
        preload_timers_.erase(it);
    }
    if (!seconds || !ad_unit_enabled(unit)) return;
    const double wait = *seconds;
    debug(std::string("setting preload timer for: ") + ads::unitName(unit) + " in " +
          engine::numberToText(wait) + " sec");
    preload_timers_[unit] = timers.performWithDelay(
        1000 * wait,
        [this, unit, wait](const engine::TimerEvent&) {
            // The entry goes before the preload runs, because that preload may arm a new timer for
            // the same unit. Erasing afterwards would lose the new handle, and it could no longer
            // be cancelled.
            preload_timers_.erase(unit);
            debug(std::string("preload_timer fired for: ") + ads::unitName(unit) + " after " +
                  engine::numberToText(wait) + " sec");
            const RoadMap* map = road_map(unit);
            // Checked again here, since the road map or the manager's state may have changed
            // during the wait.
            if (!initialized_ || !map || map->hooks.empty() || !can_serve_ads_) return;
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
                    // Keeps the hidden flag as it is: a timer must not bring back a banner that
                    // was hidden on purpose.
                    show_banner(std::nullopt, true);
                    break;
            }
        },
        1, scope_);
}

// --- Interstitials and rewarded videos.

bool LibAds::loading_step(AdUnit unit) {
    // Asks the rotation for the next step and carries it out. The end of a pass arms the timer for
    // the wait the rotation names, and a stalled step waits for something else to call again. True
    // means that an adapter was asked to load, not that an ad has arrived; the result comes
    // through the unit's event handler.
    RoadMap* map = roadMap(unit);
    if (!map) return false;
    const ads::Step step = ads::loading_step(*map, unit, now(), rules_, readiness(unit), debugSink());
    switch (step.kind) {
        case ads::Step::Kind::PassEnd:
            set_preload_timer(unit, step.wait);
            return false;
        case ads::Step::Kind::Stalled:
            return false;
        case ads::Step::Kind::Load:
            break;
    }
    // The adapter may answer inside the call; listen_to is set already, and the hook is passed as a copy.
    const Hook hook = *map->at(step.index);
    std::shared_ptr<AdProvider> adapter = adapterFor(hook.provider());
    const std::string ty = hook.type();
    if (unit == AdUnit::Video)
        adapter->load_rewarded_video(hook.record);
    else if (ty == "interstitial_video")
        adapter->load_video(hook.record);
    else
        adapter->load_interstitial(hook.record);
    return true;
}

bool LibAds::preload_interstitial() {
    if (interstitials_disabled_) {
        debug("preload_interstitial - interstitials disabled");
        return false;
    }
    debug("preload_interstitial()");
    // Tested before the road map is touched. After a failed load on_interstitial_event calls this
    // method again, so these tests apply to every step of a pass.
    if (!can_serve(AdUnit::Interstitial)) return false;
    if (!roadMap(AdUnit::Interstitial)) {
        debug("no interstitial road_map");
        return false;
    }
    return loading_step(AdUnit::Interstitial);
}

bool LibAds::preload_video() {
    debug("preload_video()");
    // As for interstitials, but a failed video load comes back here through a timer instead of
    // directly.
    if (!can_serve(AdUnit::Video)) return false;
    if (!roadMap(AdUnit::Video)) {
        debug("no video road_map");
        return false;
    }
    return loading_step(AdUnit::Video);
}

bool LibAds::should_show_interstitial(const Hook& hook) {
    const bool allowed =
        ads::should_show_interstitial(showRule_, hook, now(), minTimeBetweenAds_, debugSink());
    // A yes has an effect: the time is written to the data file at once. Callers should therefore
    // ask only when they are about to show.
    if (allowed) {
        data_["last_suspend"] = now();
        save_data_file();
    }
    return allowed;
}

bool LibAds::show_interstitial(const std::string& hook_name, bool force, std::optional<bool> panel_off) {
    if (interstitials_disabled_) {
        debug("show_interstitial - interstitials disabled");
        return false;
    }
    // Only the name is checked against the known placements; which ad is shown depends on the road
    // map's current hook.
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
    dump(current ? current->dump() : engine::Value(), "Trying to show:");
    // The success flag may be unset, which means no answer yet, and that counts as not loaded just
    // like false. The call then starts a load and shows nothing.
    if (!current || current->success != true) {
        preload_interstitial();
        return false;
    }
    // The position and a copy of the hook are taken now, because the adapter may answer during the
    // call and move the road map on. The position later tells whether the answer still fits.
    const int index = map->counter;
    const Hook hook = *current;
    // Taken before the interval test gets the state, so that a show the adapter turns down can put
    // the earlier time back.
    const ads::ShowRuleState ruleBefore = showRule_;
    if (!force && !should_show_interstitial(hook)) return false;
    if (!is_provider_ready(hook.provider())) return false;

    // Hidden but not destroyed, and with the keep flag, so the banner may return after the ad
    // through its timer.
    hide_banner(false, true);
    hide_panel(true);
    // Remembered for later: if true, the next show_panel that gets as far as testing it does
    // nothing and clears it.
    panel_disabled_on_next_show = panel_off;
    std::shared_ptr<AdProvider> adapter = adapterFor(hook.provider());
    const bool video = hook.type() == "interstitial_video";
    const AdapterOp op = video ? AdapterOp::ShowVideo : AdapterOp::ShowInterstitial;
    if (!adapter->has(op)) return false;
    return handOver(*adapter, op, AdUnit::Interstitial, index, hook, ruleBefore.global_last_ad_shown);
}

bool LibAds::handOver(AdProvider& adapter, AdapterOp op, AdUnit unit, int index, const Hook& hook,
                      std::optional<long long> lastShownBefore) {
    // The adapter answers inside the call, or later for a network whose readiness answer comes later.
    struct Answer {
        bool returned = false;
        std::optional<bool> handed;
    };
    // Shared with the callback, which may run long after this call has returned. An answer inside
    // the call is only stored, and the code after hand_over settles it; a later one finds returned
    // set and settles the show itself. Either way the show is settled in one place, and the return
    // value can reflect an early no.
    auto answer = std::make_shared<Answer>();
    engine::Scopes& scopes = app_.rt.scopes();
    const engine::ScopeHandle scope = scope_.handle();
    const std::string provider = hook.provider();
    // Set before the adapter is called, because "displayed" may arrive inside the call and
    // showFits would ignore it without this entry.
    showing_[unit] = provider;
    adapter.hand_over(op, hook.record, [=, this, &scopes](bool handed) {
        if (!answer->returned) {
            answer->handed = handed;
            return;
        }
        // The scope is tested before any member is used: the manager may have gone by the time a
        // late answer comes.
        if (scopes.isOpen(scope)) settleShow(unit, index, provider, handed, lastShownBefore);
    });
    answer->returned = true;
    // Waiting for the network's answer counts as handed over; a no undoes the show later.
    if (!answer->handed) return true;
    settleShow(unit, index, provider, *answer->handed, lastShownBefore);
    return *answer->handed;
}

void LibAds::settleShow(AdUnit unit, int index, const std::string& provider, bool handed,
                        std::optional<long long> lastShownBefore) {
    // An answer may come late, when the road map has been replaced or has moved on. Both the
    // position and the provider must still match before the map is changed; otherwise the result
    // would be booked on a different ad.
    RoadMap* map = roadMap(unit);
    const bool stillCurrent =
        map && map->counter == index && map->current() && map->current()->provider() == provider;
    if (handed) {
        if (stillCurrent) ads::record_show(*map, index, debugSink());
        return;
    }
    debug(std::string(ads::unitName(unit)) + " not shown by " + provider + " - loading again");
    // The entry is removed only while it still names this provider, so a late no cannot end
    // another provider's show.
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
    restoreAudio();
    // The unit loads again after one second. The banner gets a timer too, because the show had
    // already hidden it.
    set_preload_timer(unit, 1);
    set_preload_timer(AdUnit::Banner, 1);
}

bool LibAds::showFits(AdUnit unit, const AdapterEvent& e) {
    // Reports are matched against the provider the unit was last handed to. If "tamiro" is
    // showing, a "closed" from another network is dropped; it would otherwise bring the sound back
    // and restart the timers under an open ad.
    auto it = showing_.find(unit);
    if (it != showing_.end() && it->second == e.provider) return true;
    debug("ignoring " + e.action + " from " + e.provider + ": none of its ads is showing");
    return false;
}

void LibAds::showEnded(AdUnit unit) {
    // From here showFits refuses this unit's reports, so a repeated "closed" has no effect.
    showing_.erase(unit);
}

bool LibAds::change_scene(const std::string& hook_name) {
    if (interstitials_disabled_) {
        debug("change scene - interstitials disabled");
        return false;
    }
    RoadMap* map = roadMap(AdUnit::Interstitial);
    if (!map || !can_serve(AdUnit::Interstitial)) return false;
    // Counts only the scene changes at which an interstitial could be served. With a maximum of 3,
    // the first two calls just count and the third tries to show; if the interval test says no,
    // the counter stays and the next change tries again.
    ++change_scene_counter_;
    debug("Change scene " + std::to_string(change_scene_counter_) + " / " +
          std::to_string(changeSceneMaxCounter_));
    if (engine::isTrue(app_.tamiro_settings, "showAds") && initialized_ &&
        change_scene_counter_ >= changeSceneMaxCounter_) {
        if (!hook_names_.contains(hook_name)) {
            debug("change scene() - bad hook name: " + hook_name);
            return false;
        }
        // The test gets a copy of the hook. Having passed here, it is skipped inside
        // show_interstitial by the force argument, so the time is not tested and saved twice.
        if (const Hook* current = map->current(); current && should_show_interstitial(Hook(*current))) {
            change_scene_counter_ = 0;
            show_interstitial(hook_name, true);
            return true;
        }
    }
    debug("change scene() - interstitals not ready");
    return false;
}

bool LibAds::is_interstitial_available() {
    if (interstitials_disabled_) {
        debug("is_interstitial_available - interstitials disabled");
        return false;
    }
    if (!can_serve(AdUnit::Interstitial)) return false;
    // Looks at the stored load result only; unlike show_interstitial, it never starts a load.
    const RoadMap* map = road_map(AdUnit::Interstitial);
    const Hook* current = map ? map->current() : nullptr;
    return current && current->success == true;
}

void LibAds::recordRewardedView(const std::string& hook_name) {
    if (isReservedDataKey(hook_name)) return;
    // The placement's entry is a list of view times, which is_video_ready counts against the
    // limits. A new entry, or one of another kind, starts as an empty list.
    engine::Value& views = data_[hook_name];
    if (!views.is_array()) views = engine::Value::array();
    views.push_back(now());
    save_data_file();
}

void LibAds::show_video(const std::optional<std::string>& hook_name) {
    debug("show_video()");
    RoadMap* map = roadMap(AdUnit::Video);
    if (!map) {
        debug("no video road_map");
        return;
    }
    if (!can_serve(AdUnit::Video)) return;
    // Every condition must hold, and a failed one ends the call silently without starting a load;
    // is_video_ready is the method that can arm a new preload.
    const Hook* current = map->current();
    if (!current || current->success != true || !is_provider_ready(current->provider()) ||
        current->type() != "rewarded_video")
        return;
    std::shared_ptr<AdProvider> adapter = adapterFor(current->provider());
    if (!adapter->has(AdapterOp::ShowRewardedVideo)) return;
    const int index = map->counter;
    const Hook hook = *current;
    dump(hook.dump(), "Trying to show RV:");
    hide_banner(false, true);
    hide_panel(true);
    // Without a placement name the view is not counted towards any limit.
    if (hook_name) recordRewardedView(*hook_name);
    // No earlier time is passed on, because settleShow puts the interval back for interstitials
    // only.
    handOver(*adapter, AdapterOp::ShowRewardedVideo, AdUnit::Video, index, hook, std::nullopt);
}

bool LibAds::is_video_ready(const std::optional<std::string>& hook_name, bool check_only) {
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
    if (!is_provider_ready(current->provider())) {
        debug("is_video_ready - bad provider");
        return false;
    }
    if (current->type() != "rewarded_video") {
        debug("is_video_ready - bad type");
        return false;
    }
    // The adapter is asked directly instead of relying on the stored load result, since a loaded
    // video may have become unusable in the meantime.
    std::shared_ptr<AdProvider> adapter = adapterFor(current->provider());
    if (!adapter->has(AdapterOp::IsRewardedVideoReady)) {
        debug("is_video_ready - missing check function");
        return false;
    }
    const Hook hook = *current;
    bool ready = adapter->is_rewarded_video_ready(hook.record);
    debug("is_video_ready - check provider lib: " + hook.provider() + " - " + yesNo(ready));
    if (!ready) {
        // A missing video arms a preload in one second, unless the caller only wants to know. A
        // video held back by the limits below does not, as the ad itself is still there.
        if (!check_only) {
            debug("is_video_ready - no video, preload new one");
            set_preload_timer(AdUnit::Video, 1);
        } else {
            debug("is_video_ready - check only");
        }
    } else if (hook_name) {
        debug("checking availability for " + *hook_name);
        // The limits sit in the hook's record under the placement's name, so one placement can
        // have different limits with different providers. A missing limit means none.
        const engine::Value& limits = engine::getField(hook.record, *hook_name);
        const auto perDay = engine::toNumber(engine::getField(limits, "shows_per_day"));
        const auto perHour = engine::toNumber(engine::getField(limits, "shows_per_hour"));
        // A limit of zero or less switches the placement off without looking at the views.
        if ((perDay && *perDay <= 0) || (perHour && *perHour <= 0)) {
            debug("hookname disabled: " + *hook_name);
            ready = false;
        } else if ((perDay || perHour) && !isReservedDataKey(*hook_name) &&
                   engine::getField(data_, *hook_name).is_array()) {
            dump(data_[*hook_name], "view data for " + *hook_name);
            const long long t = now();
            engine::Value kept = engine::Value::array();
            int lastHour = 0;
            for (const auto& view : data_[*hook_name]) {
                auto at = engine::toNumber(view);
                // Entries that are not numbers or are older than 86400 seconds are dropped. What
                // is left is the day's count, and those from the last 3600 seconds are the hour's.
                if (!view.is_number() || !at || *at < static_cast<double>(t - 86400)) continue;
                kept.push_back(view);
                if (*at > static_cast<double>(t - 3600)) ++lastHour;
            }
            const int lastDay = static_cast<int>(kept.size());
            // Writing back the shortened list keeps the data file from growing with views that no
            // longer matter.
            data_[*hook_name] = std::move(kept);
            save_data_file();
            debug("rewarded views last day:  " + std::to_string(lastDay));
            debug("rewarded views last hour: " + std::to_string(lastHour));
            // The limit is the number allowed: with "shows_per_day" at 3, three kept views already
            // block a fourth. The day is tested before the hour.
            if (perDay && *perDay <= lastDay) {
                debug("too many rewarded views last day");
                ready = false;
            } else if (perHour && *perHour <= lastHour) {
                debug("too many rewarded views last hour");
                ready = false;
            }
        }
    }
    debug("is_video_ready: " + yesNo(ready));
    return ready;
}

// --- Banners and panels.

const Hook* LibAds::firstBannerHook() const {
    // Points into the road map, so the result is good only until the hooks change. Null when there
    // are none.
    const RoadMap* map = road_map(AdUnit::Banner);
    return map && !map->hooks.empty() ? &map->hooks.front() : nullptr;
}

bool LibAds::showing_step(AdUnit unit, bool next) {
    RoadMap* map = roadMap(unit);
    if (!map) return false;
    // Banners and panels share this step. At the end of a pass only the banner arms a timer; a
    // panel waits for the next call. The hook is copied before the load, because the adapter's
    // answer may change the road map.
    const ads::Step step = ads::showing_step(*map, unit, next, now(), rules_, readiness(unit), debugSink());
    if (step.kind == ads::Step::Kind::PassEnd) {
        if (unit == AdUnit::Banner) set_preload_timer(AdUnit::Banner, rules_.passEndDelay);
        return false;
    }
    if (step.kind != ads::Step::Kind::Load) return false;
    const Hook hook = *map->at(step.index);
    std::shared_ptr<AdProvider> adapter = adapterFor(hook.provider());
    if (unit == AdUnit::Banner)
        adapter->load_banner(hook.record);
    else
        adapter->load_panel(hook.record);
    return true;
}

bool LibAds::show_banner(std::optional<bool> next, bool keep) {
    if (!ad_unit_enabled(AdUnit::Banner) || banners_disabled_) {
        debug("show_banner() - banners disabled");
        return false;
    }
    debug("show_banner()");
    // A plain call cancels an earlier hide, while timers and load results pass keep and respect
    // it. An unset flag does not block the banner.
    if (!keep) keep_banner_hidden_ = false;
    if (keep_banner_hidden_ == true) return false;
    // The border comes before the serving test, so it can stand while the banner is still loading.
    // The first hook decides whether it sits at the top or the bottom.
    show_banner_border(true, firstBannerHook(), false);
    if (!can_serve(AdUnit::Banner)) return false;
    return showing_step(AdUnit::Banner, next.value_or(false));
}

void LibAds::hide_banner(bool destroy, bool keep) {
    debug("hide_banner() " + yesNo(destroy));
    if (!keep) keep_banner_hidden_ = true;
    if (const RoadMap* map = road_map(AdUnit::Banner)) {
        // Goes through all hooks, not just the current one, since an earlier provider's banner may
        // still be on screen. The copy keeps the loop valid if an adapter's answer changes the
        // road map.
        const std::vector<Hook> hooks = map->hooks;
        for (const Hook& hook : hooks) {
            if (!providerRecord(hook.provider())) continue;
            std::shared_ptr<AdProvider> adapter = adapterFor(hook.provider());
            if (!adapter) continue;
            // An adapter that cannot destroy its banner is asked to hide it instead.
            if (destroy && adapter->has(AdapterOp::DestroyBanner)) {
                adapter->destroy_banner(hook.record);
            } else if (adapter->has(AdapterOp::HideBanner)) {
                dump(hook.dump(), "hide banner");
                adapter->hide_banner(hook.record);
            }
        }
    }
    show_banner_border(false, nullptr, destroy);
}

void LibAds::show_admob_banner(bool show) {
    if (show)
        show_banner();
    else
        hide_banner();
}

void LibAds::show_banner_border(bool show, const Hook* hook, bool destroy) {
    if (banners_disabled_ || !ad_unit_enabled(AdUnit::Banner)) {
        debug("show_banner_border - banners disabled");
        return;
    }
    // A request to show still gives way to the hidden flag, and the last line then hides an
    // existing border.
    const bool visible = show && keep_banner_hidden_ != true;
    auto& display = app_.rt.display();
    if (visible) {
        // Made on first use and kept for later shows, until a call that hides it also asks to
        // destroy it.
        if (!banner_bg_) {
            banner_bg_ = display.newImageRect(kBannerImage, 570, 60);
            banner_bg_->anchorX = 0.5;
            banner_bg_->anchorY = 0;
            banner_bg_->addTouchListener([](engine::TouchEvent&) { return true; });
        }
        const auto& screen = display.screen();
        banner_bg_->x = screen.contentWidth() / 2;
        if (hook && engine::getString(hook->record, "yAlign") == "bottom") {
            // The image hangs from its upper edge, so half a turn makes it reach upwards from y.
            // With a content height of 480, an origin of -20 and no offset, y is 500 and the
            // 60-high border covers 440 to 500. At the top the same values give y -20 and cover
            // -20 to 40.
            banner_bg_->rotation = 180;
            banner_bg_->y = screen.contentHeight() - screen.screenOriginY() - bannerBorderOffset_;
        } else {
            banner_bg_->rotation = 0;
            banner_bg_->y = screen.screenOriginY() + bannerBorderOffset_;
        }
    } else if (destroy && banner_bg_) {
        banner_bg_->removeSelf();
        banner_bg_.reset();
    }
    if (banner_bg_) banner_bg_->isVisible = visible;
}

bool LibAds::preload_panel(bool next) {
    debug("preload_panel()");
    if (!can_serve(AdUnit::Panel)) return false;
    if (!roadMap(AdUnit::Panel)) {
        debug("no panel road_map");
        return false;
    }
    // Loads through showing_step; a successful result makes on_panel_event show the panel.
    return showing_step(AdUnit::Panel, next);
}

bool LibAds::show_panel(std::optional<bool> hidden, bool keep) {
    debug("show_panel()");
    // Passing true here hides nothing on screen; it only sets the flag that stops later shows made
    // with keep.
    if (hidden == true) {
        keep_panel_hidden_ = true;
        return false;
    }
    if (!keep) keep_panel_hidden_ = false;
    if (keep_panel_hidden_) return false;
    // A single-use block left by show_interstitial: it is cleared as it takes effect, so the
    // following call goes through.
    if (panel_disabled_on_next_show == true) {
        debug("show_panel() - panel_disabled_on_next_show");
        panel_disabled_on_next_show = false;
        return false;
    }
    if (!can_serve(AdUnit::Panel)) return false;
    RoadMap* map = roadMap(AdUnit::Panel);
    if (!map) {
        debug("no panel road_map");
        return false;
    }
    const Hook* current = map->current();
    dump(current ? current->dump() : engine::Value(), "Trying to show:");
    if (current && current->success == true && is_provider_ready(current->provider()) &&
        current->type() == "panel") {
        std::shared_ptr<AdProvider> adapter = adapterFor(current->provider());
        if (adapter->has(AdapterOp::ShowPanel)) {
            const Hook hook = *current;
            adapter->show_panel(hook.record);
            return true;
        }
    }
    // Nothing ready, so the next hook is loaded. The call returns false even though the panel may
    // appear by itself once that load succeeds.
    preload_panel(true);
    return false;
}

void LibAds::hide_panel(bool keep) {
    debug("hide_panel()");
    if (!keep) keep_panel_hidden_ = true;
    const RoadMap* map = road_map(AdUnit::Panel);
    if (!map) return;
    // Handled as in hide_banner: every provider is asked, over a copy of the hooks.
    const std::vector<Hook> hooks = map->hooks;
    for (const Hook& hook : hooks) {
        if (!providerRecord(hook.provider())) continue;
        std::shared_ptr<AdProvider> adapter = adapterFor(hook.provider());
        if (adapter && adapter->has(AdapterOp::HidePanel)) adapter->hide_panel(hook.record);
    }
}

// --- Adapter events.

void LibAds::eventFrame(const std::string& title, const engine::Value& event) const {
    // Other builds leave at once, so the record is not dumped there.
    if (!debugBuild_) return;
    debug(kFrame);
    debug(title);
    dump(event, "*****");
    debug(kFrame);
}

void LibAds::dispatchRewardedEvent(const std::string& action, bool success) {
    // Tells listeners outside the manager about rewarded videos; the developer panel uses it to
    // change its label and raise its alerts.
    app_.rt.events().dispatch("rewarded_video_event", {{"action", action}, {"success", success}});
}

bool LibAds::on_interstitial_event(const engine::Value& record) {
    eventFrame("-- INTERSTITIAL EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    // Only reports about an open ad are matched against the show. A "preload" passes, because
    // loads also run while nothing is showing.
    if ((e.action == "displayed" || e.action == "closed") && !showFits(AdUnit::Interstitial, e)) return false;
    if (e.action == "preload" && e.success != true && showing_.contains(AdUnit::Interstitial) &&
        showing_[AdUnit::Interstitial] == e.provider) {
        // The ad handed over failed to show: nothing covers the game any more.
        showEnded(AdUnit::Interstitial);
        restoreAudio();
        set_preload_timer(AdUnit::Banner, 1);
    }
    if (e.action == "preload") {
        RoadMap* map = roadMap(AdUnit::Interstitial);
        // A counter of zero means that no pass is under way, for instance after settleShow has
        // reset it, so there is no load this result could belong to.
        if (!map || map->counter <= 0) {
            debug("interstitial counter not set, exiting listener");
            return false;
        }
        debug("interstitial provider - expected: " + map->listen_to.value_or("nil") + ", got: " + e.provider);
        if (ads::take_load_result(*map, e.provider, e.success == true, now(), true) ==
            ads::LoadResult::OtherProvider) {
            debug("interstitial providers dont match, ignoring preload event");
            return false;
        }
        // Cancels a pending timer, since the result has come. After a failure the next hook is
        // tried at once, and loading_step arms a new timer when the pass ends.
        set_preload_timer(AdUnit::Interstitial);
        if (e.success == true)
            debug("reset interstitial preload counter");
        else
            preload_interstitial();
    } else if (e.action == "displayed") {
        // House ads are drawn by the app itself and do not silence it.
        if (e.provider != "tamiro") on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
    } else if (e.action == "closed") {
        showEnded(AdUnit::Interstitial);
        // The interval between ads counts from the close, so a long ad does not use up part of it.
        showRule_.global_last_ad_shown = now();
        set_preload_timer(AdUnit::Banner, 1);
        set_preload_timer(AdUnit::Interstitial, rules_.quickPreloadDelay(AdUnit::Interstitial));
        on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
    }
    return false;
}

bool LibAds::on_video_event(const engine::Value& record) {
    eventFrame("-- VIDEO EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    // The shorter wait used after a failed load and after a finished or abandoned video.
    const double quick = rules_.quickPreloadDelay(AdUnit::Video);
    if ((e.action == "displayed" || e.action == "playback_ended" || e.action == "closed") &&
        !showFits(AdUnit::Video, e))
        return false;
    // A failed "preload" from the provider now showing means that its video never opened or could
    // not go on. The show ends here and the banner returns, then the result is handled below like
    // any other.
    if (e.action == "preload" && e.success != true && showing_.contains(AdUnit::Video) &&
        showing_[AdUnit::Video] == e.provider) {
        showEnded(AdUnit::Video);
        restoreAudio();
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
        // Unlike interstitials, the next video hook waits for the quick delay. The first call
        // cancels a timer still pending.
        if (!success) set_preload_timer(AdUnit::Video, quick);
    } else if (e.action == "displayed") {
        // No reward until "playback_ended" says so, which lets "closed" recognise a video that was
        // left early.
        rewarded_video_success_ = false;
        on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", false}});
    } else if (e.action == "playback_ended") {
        const bool success = e.success == true;
        // A rewarded video also starts the interval for interstitials, so one does not follow
        // straight after it.
        showRule_.global_last_ad_shown = now();
        showRule_.was_tried_before = true;
        rewarded_video_success_ = success;
        dispatchRewardedEvent("playback_ended", success);
        set_preload_timer(AdUnit::Video, quick);
        set_preload_timer(AdUnit::Banner, 1);
        on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
    } else if (e.action == "closed") {
        // Closed without a successful end: listeners get a "playback_ended" with false, and the
        // timers are armed here. After a successful end both have been done already.
        if (rewarded_video_success_ != true) {
            dispatchRewardedEvent("playback_ended", false);
            set_preload_timer(AdUnit::Video, quick);
            set_preload_timer(AdUnit::Banner, 1);
        }
        // The show ends only now and not at "playback_ended", otherwise showFits would drop the
        // "closed" that follows.
        showEnded(AdUnit::Video);
        rewarded_video_success_ = false;
        on_ios_ads_event({{"name", "ios_ads_event"}, {"mode", true}});
    }
    return false;
}

bool LibAds::on_banner_event(const engine::Value& record) {
    eventFrame("-- BANNER EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    if (e.action != "show") return false;
    RoadMap* map = roadMap(AdUnit::Banner);
    if (!map ||
        ads::take_load_result(*map, e.provider, e.success == true, now(), false) != ads::LoadResult::Counted)
        return false;
    // The pending timer is cancelled for either result. A failure moves on to the next hook, with
    // keep set so that a hidden banner stays hidden.
    set_preload_timer(AdUnit::Banner);
    if (e.success == true)
        firstPreloadDelay_[AdUnit::Banner] = 5;
    else
        show_banner(true, true);
    return false;
}

bool LibAds::on_panel_event(const engine::Value& record) {
    eventFrame("-- PANEL EVENT", record);
    const AdapterEvent e = AdapterEvent::fromValue(record);
    if (e.action != "preload") return false;
    RoadMap* map = roadMap(AdUnit::Panel);
    if (!map ||
        ads::take_load_result(*map, e.provider, e.success == true, now(), false) != ads::LoadResult::Counted)
        return false;
    if (e.success == true) {
        debug("reset panel preload counter");
        // Shows what has just loaded, but with keep, so a panel hidden on purpose while it was
        // loading stays hidden. On failure the next hook is loaded instead.
        show_panel(std::nullopt, true);
    } else {
        preload_panel(true);
    }
    return false;
}

}  // namespace wendlow
