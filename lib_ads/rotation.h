#pragma once
// The rotation and show rules over a unit's road map, as plain functions: which hook loads next, when a
// pass ends and how long the unit then waits, whether a loaded interstitial may show now, what a show
// and a load result change. The manager schedules the waits and calls the adapters; these decide.

#include <functional>
#include <optional>
#include <string>

#include "lib_ads/ad_settings.h"
#include "lib_ads/ad_types.h"

namespace wendlow::ads {

// What a step needs to know about the adapter behind a hook.
struct HookReadiness {
    // The provider has a record with an adapter and that record is initialised.
    std::function<bool(const Hook&)> providerReady;
    // The adapter has the load operation that the hook's type needs in this unit.
    std::function<bool(const Hook&)> canLoad;
};

struct Step {
    enum class Kind {
        Load,     // ask the adapter to load the hook at `index` (counter is on it)
        PassEnd,  // the pass is over: wait `wait` seconds (banner, interstitial, video) or stop (panel)
        Stalled,  // the hook at `index` is ready but its adapter cannot load it: wait for the next trigger
    };
    Kind kind = Kind::Stalled;
    int index = 0;
    double wait = 0;
};

// One step of an interstitial or video rotation: from the hook after the current one, passing over
// hooks at their cap, hooks whose load failed less than retryFailedAfter ago and (held back for the end
// of the pass) hooks of the provider shown last with `fpe` 1. On Load, listen_to is the hook's provider
// already. On PassEnd the road map has been reset.
Step loading_step(RoadMap& map, AdUnit unit, long long now, const RotationConstants& rules,
                  const HookReadiness& ready, const DebugSink& debug_line = {});

// One step of the banner or panel rotation: the current hook again, or (with next, or without a current
// hook) the one after it. A hook is passed over while a failed load is younger than retryFailedAfter.
Step showing_step(RoadMap& map, AdUnit unit, bool next, long long now, const RotationConstants& rules,
                  const HookReadiness& ready, const DebugSink& debug_line = {});

struct ShowRuleState {
    bool was_tried_before = false;
    std::optional<long long> global_last_ad_shown;
};

// Whether a loaded interstitial may show now: the very first try only when the hook's `s` is 1, every
// later one once minTimeBetweenAds has passed since global_last_ad_shown. Marks the rule as tried; an
// allowed show moves global_last_ad_shown to now.
bool should_show_interstitial(ShowRuleState& state, const Hook& hook, long long now, double minTimeBetweenAds,
                              const DebugSink& debug_line = {});

// The bookkeeping of a show of the hook at index: the provider shown last, the shown counts (shared by
// hooks of the same `mid`), no current hook.
void record_show(RoadMap& map, int index, const DebugSink& debug_line = {});

enum class LoadResult {
    NoCurrentHook,  // nothing is loading in this unit: ignored
    OtherProvider,  // not the provider awaited: ignored
    Counted,
};
// A load result for the current hook. With checkSender (interstitials and videos) it counts only from
// the provider awaited, which then is awaited no more; banner and panel results count from anyone.
LoadResult take_load_result(RoadMap& map, const std::string& provider, bool success, long long now,
                            bool checkSender);

}  // namespace wendlow::ads
