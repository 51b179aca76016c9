#pragma once
// The rules over the ad settings, as plain functions: the provider table, validation, the version sent
// back, the refresh by age, the time between ads, and the parse into provider records, placement names
// and one road map per ad unit.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/core/value.h"
#include "lib_ads/ad_types.h"

namespace wendlow::ads {

// From the settings value ads_provider_mode: "config" takes every provider that the built-in table marks
// true for the store; "fyber" and "appodeal" name two providers each; anything else gives none.
ProviderTable buildProviderTable(const engine::Value& providerMode, const std::string& store);
// "lib_ads.lib_ads_" followed by the provider key.
std::string adapterModuleName(const std::string& provider);

// Whether decoded ad settings are usable for this app and store: `a` is the app id, `s` holds a list for
// the store, every element is a record with `p`, `pid`, `pr` and `ty`. Each `pr` is converted to a number
// in place; one that does not read as a number makes the settings invalid.
bool validate_settings(engine::Value& settings, const std::string& appId, const std::string& store);

// The `v` of the store list's first hook, or 0.
engine::Value get_settings_version(engine::Value settings, const std::string& appId,
                                   const std::string& store);

// True unless a download happened (data's last_update), this is not a debug build, and less than `uh`
// hours (0 when it does not read as a number) have passed since.
bool should_update_settings(const engine::Value& data, const engine::Value& settings, long long now,
                            bool debug, const DebugSink& debug_line = {});

// `tba` when it reads as a number above 0.
std::optional<double> timeBetweenAds(const engine::Value& settings);

struct ParseInputs {
    std::string store;
    bool showAds = false;
    bool showRewarded = false;
    bool bannersDisabled = false;
    const ProviderTable* providers = nullptr;
};

struct ParsedSettings {
    std::vector<ProviderRecord> providers;  // in the order the settings list first names them
    std::set<std::string> hook_names;
    std::map<AdUnit, RoadMap> road_map;  // only units with hooks
    bool is_eu = false;
    bool interstitials_disabled = true;

    ProviderRecord* provider(const std::string& key);
};

// The remaps and removals change the store's list inside settings; the road maps hold copies.
ParsedSettings parse_settings(engine::Value& settings, const ParseInputs& in,
                              const DebugSink& debug_line = {});

// Starts a new pass: no hook shown, no current hook, nothing awaited, nothing held back. starting_id stays.
void reset_road_map(RoadMap& map);

}  // namespace wendlow::ads
