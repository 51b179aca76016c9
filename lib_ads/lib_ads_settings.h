#pragma once
// The two built-in texts of the ad manager: the default ad settings, used until the ad-settings endpoint
// has answered once, and the table of which ad networks each store target may use at all.

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/value.h"
#include "lib_ads/ads_config.h"

namespace wendlow {

// The default ad settings as JSON text: placements "game_restart", 120 s between ads, a refresh every six
// hours, and for "play" and "itunes" a house-ad hook (carried as a chartboost hook with the house-ad id in
// `tid`) before an AdMob interstitial. The network ids come from the configuration.
std::string lib_ads_settings(const std::string& appId, const AdsConfig& config);

// Store target -> provider key -> whether its adapter may be used. The text closes its outermost object
// with a comma after the last member, as the original table does.
std::string_view lib_ads_config();

// JSON that may carry a comma before a closing brace or bracket.
std::optional<engine::Value> decodeJsonAllowingTrailingCommas(std::string_view text);

}  // namespace wendlow
