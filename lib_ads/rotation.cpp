/*
 * Decides which hook of an ad unit to load or show next and keeps the counts behind that decision.
 * It starts no timer and calls no adapter: the time and the readiness tests are passed in, and the
 * returned step tells the caller what to do. A loading step names a hook and the provider to
 * listen to, the load result settles that hook, the show rule gates an interstitial, and recording
 * a show updates the caps. Progress lives in the caller's road map, so a pass can span many calls.
 * Hook indexes start at 1, and counter 0 stands before the first.
 */
#include "lib_ads/rotation.h"

#include <cstdlib>

namespace wendlow::ads {

namespace {

void say(const DebugSink& sink, const std::string& line) {
    // Calling an empty std::function throws, so a missing sink is skipped.
    if (sink) sink(line);
}

std::string num(double n) {
    return engine::numberToText(n);
}

bool anyAtCap(const RoadMap& map, double defaultCap) {
    for (const auto& h : map.hooks)
        if (h.displayed >= h.cap(defaultCap)) return true;
    return false;
}

// Anything but a recorded success counts as failed, while a hook never tried is not held back.
// With retryAfter 60 and a try at 100, the hook is passed over up to 159 and eligible at 160.
bool failedRecently(const Hook& h, long long now, long long retryAfter) {
    return h.success != true && h.last_try && now - *h.last_try < retryAfter;
}

// Wraps around: with three hooks, 0 gives 1, 2 gives 3 and 3 gives 1.
int after(const RoadMap& map, int index) {
    int next = index + 1;
    return next > static_cast<int>(map.hooks.size()) ? 1 : next;
}

}  // namespace

// Walks on from the hook after the counter until one can load, one stalls or the pass ends. With
// three hooks, counter 0 and no provider ready, it tries 1, 2 and 3, then meets starting_id 1
// again and turns to the held-back hooks or ends.
Step loading_step(RoadMap& map, AdUnit unit, long long now, const RotationConstants& rules,
                  const HookReadiness& ready, const DebugSink& debug_line) {
    const bool video = unit == AdUnit::Video;
    const double defaultCap = rules.defaultCap(unit);
    if (map.hooks.empty()) return {Step::Kind::PassEnd, 0, rules.passEndDelay};
    // Each hook once, the held-back ones once more, and the pass ends: a bound that holds whatever the
    // state the road map came in with.
    const size_t bound = 2 * map.hooks.size() + map.skipped.size() + 4;
    for (size_t round = 0;; ++round) {
        int next = after(map, map.counter);
        // In skipped mode each round enters this branch, so hooks come from the held-back queue
        // instead of from the counter.
        const bool passDone = (map.starting_id && next == *map.starting_id) || map.skippedMode;
        if (passDone || round >= bound) {
            say(debug_line, "stop preload loop at counter: " + std::to_string(next) +
                                " - mode: " + (map.skippedMode ? "skipped" : "nil"));
            map.starting_id.reset();
            if (!map.skipped.empty() && round < bound) {
                map.skippedMode = true;
                // Without this the same-provider rule could hold the hook back again and put it
                // straight back in the queue.
                map.last_provider_shown.reset();
                next = map.skipped.front();
                map.skipped.erase(map.skipped.begin());
                say(debug_line, "Trying skipped hook: " + std::to_string(next));
            } else {
                // The delay is chosen before the reset, so it reflects the display counts of the
                // pass that just ended.
                const double wait =
                    anyAtCap(map, defaultCap) ? rules.quickPreloadDelay(unit) : rules.passEndDelay;
                reset_road_map(map);
                return {Step::Kind::PassEnd, 0, wait};
            }
        }
        map.counter = next;
        if (!map.starting_id) {
            map.starting_id = next;
            say(debug_line,
                std::string(video ? "set video preload counter: " : "set interstitial preload counter: ") +
                    std::to_string(next));
        }
        Hook& hook = *map.at(next);
        const std::string provider = hook.provider();
        bool passedOver = false;
        const double cap = hook.cap(defaultCap);
        if (hook.displayed >= cap) {
            say(debug_line, std::string(video ? "video CAP for " : "CAP for ") + provider + ": " +
                                std::to_string(hook.displayed) + "/" + num(cap));
            say(debug_line, std::string(video ? "skipping rewarded_video due to reached CAP for provider: "
                                              : "skipping interstitial due to reached CAP for provider: ") +
                                provider);
            passedOver = true;
        }
        // Unlike a hook held back for its provider, a recently failed one is not queued for a
        // second try in this pass.
        if (!passedOver && failedRecently(hook, now, rules.retryFailedAfter)) passedOver = true;
        if (!passedOver && hook.skipsAfterSameProvider() && map.last_provider_shown == provider) {
            say(debug_line, std::string(video ? "skipping rewarded video due to same last shown provider: "
                                              : "skipping interstitial due to same last shown provider: ") +
                                provider);
            // Queued for the end of the pass, so a repeat of the same provider is a last resort
            // rather than ruled out.
            map.skipped.push_back(next);
            passedOver = true;
        }
        if (!passedOver && ready.providerReady && ready.providerReady(hook)) {
            if (ready.canLoad && ready.canLoad(hook)) {
                // take_load_result compares the answering provider with this, so it must be set
                // before the caller starts the load.
                map.listen_to = provider;
                return {Step::Kind::Load, next, 0};
            }
            // The counter and starting_id stay as they are, so the next call continues with the
            // following hook in the same pass.
            return {Step::Kind::Stalled, next, 0};
        }
    }
}

// Used for units that show as they load. With next false the current hook is tried first and the
// walk advances only if it is unusable; counter 0 has no current hook, so it forces an advance. A
// finished pass clears starting_id but keeps the counter, so rotation resumes from there.
Step showing_step(RoadMap& map, AdUnit unit, bool next, long long now, const RotationConstants& rules,
                  const HookReadiness& ready, const DebugSink& debug_line) {
    const bool banner = unit == AdUnit::Banner;
    if (map.hooks.empty()) return {Step::Kind::PassEnd, 0, rules.passEndDelay};
    if (map.counter == 0) next = true;
    const size_t bound = 2 * map.hooks.size() + 2;
    for (size_t round = 0;; ++round) {
        if (next) {
            const int index = after(map, map.counter);
            if ((map.starting_id && index == *map.starting_id) || round >= bound) {
                say(debug_line, std::string(banner ? "stop show banner loop at counter: "
                                                   : "stop load panel loop at counter: ") +
                                    std::to_string(index));
                map.starting_id.reset();
                return {Step::Kind::PassEnd, 0, rules.passEndDelay};
            }
            map.counter = index;
            if (!map.starting_id) {
                map.starting_id = index;
                say(debug_line,
                    std::string(banner ? "set show banner counter: " : "set show panel counter: ") +
                        std::to_string(index));
            }
        }
        const Hook& hook = *map.current();
        if (!failedRecently(hook, now, rules.retryFailedAfter) && ready.providerReady &&
            ready.providerReady(hook) && ready.canLoad && ready.canLoad(hook))
            return {Step::Kind::Load, map.counter, 0};
        next = true;
    }
}

// Changes the state as well as answering, so call it once per real attempt. A first try passes
// only if the hook allows it, but it is marked as tried either way, and later tries depend on time
// alone. With a minimum of 60 and a last show at 100, 159 is refused and 160 allowed.
bool should_show_interstitial(ShowRuleState& state, const Hook& hook, long long now, double minTimeBetweenAds,
                              const DebugSink& debug_line) {
    // The absolute value keeps the difference positive if the clock was set back. An unset last
    // show counts as time 0.
    const long long since = std::llabs(state.global_last_ad_shown.value_or(0) - now);
    say(debug_line, "global_last_ad_shown difference " + std::to_string(since));
    bool allowed = false;
    if (!state.was_tried_before && hook.showsAtFirstTry()) {
        say(debug_line, "initial show is true, force show");
        allowed = true;
    } else {
        say(debug_line, "initial show is false, check times");
        if (!state.was_tried_before) {
            say(debug_line, "initial show is false, dont allow ad");
        } else if (static_cast<double>(since) < minTimeBetweenAds) {
            say(debug_line, "Not displaying: too small GLOBAL time difference: " + std::to_string(since) +
                                " / " + num(minTimeBetweenAds));
        } else {
            allowed = true;
        }
    }
    // Must follow the tests above, which need to know whether this is the first try.
    state.was_tried_before = true;
    const std::string rule = "------------------------------------------------------------";
    say(debug_line, rule);
    say(debug_line, std::string("Should show (interstitial): ") + (allowed ? "true" : "false"));
    say(debug_line, rule);
    if (allowed) state.global_last_ad_shown = now;
    return allowed;
}

void record_show(RoadMap& map, int index, const DebugSink& debug_line) {
    Hook* hook = map.at(index);
    if (!hook) return;
    map.last_provider_shown = hook->provider();
    // Held-back hooks were judged against the previous provider, so they are dropped; in skipped
    // mode the queue is being worked through and is kept.
    if (!map.skippedMode) map.skipped.clear();
    hook->displayed += 1;
    const engine::Value mid = engine::getField(hook->record, "mid");
    // A missing or zero mid means the hook shares its count with no other.
    const bool shared = !mid.is_null() && !(mid.is_number() && mid.get<double>() == 0);
    if (shared) {
        say(debug_line, "is multi " + engine::toText(mid));
        for (int i = 1; i <= static_cast<int>(map.hooks.size()); ++i) {
            Hook& other = *map.at(i);
            if (i == index || engine::getField(other.record, "mid") != mid) continue;
            say(debug_line, "found multi " + std::to_string(i));
            // Copied, not incremented, so the group shares one cap: if hooks 1 and 3 have the same
            // mid and hook 1 goes from 2 to 3, hook 3 becomes 3 as well.
            other.displayed = map.at(index)->displayed;
        }
    }
    // The next advance by counter lands on hook 1, giving the front of the list priority after
    // each show.
    map.counter = 0;
}

// Books the answer on the current hook. With checkSender, an answer from a provider not being
// listened to changes nothing, and a counted one clears listen_to, so a repeated answer is not
// counted twice.
LoadResult take_load_result(RoadMap& map, const std::string& provider, bool success, long long now,
                            bool checkSender) {
    Hook* hook = map.current();
    if (!hook) return LoadResult::NoCurrentHook;
    if (checkSender) {
        if (map.listen_to != provider) return LoadResult::OtherProvider;
        map.listen_to.reset();
    }
    hook->last_try = now;
    hook->success = success;
    // Success closes the pass. After a failure starting_id stays, so the next step moves on and
    // still knows where to stop.
    if (success) map.starting_id.reset();
    return LoadResult::Counted;
}

}  // namespace wendlow::ads
