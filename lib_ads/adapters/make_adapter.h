#pragma once
// The one place that knows which adapter serves a provider.

#include <memory>
#include <string>

#include "lib_ads/ad_provider.h"

namespace wendlow {

struct App;
class LibAdsUtils;
struct AdsConfig;

// The adapter of a provider, or nullptr for a provider nothing serves. The adapter keeps references to
// the app, the utils and the configuration, which must outlive it.
std::shared_ptr<AdProvider> makeAdapter(App& app, LibAdsUtils& utils, const std::string& provider,
                                        const AdsConfig& config);

}  // namespace wendlow
