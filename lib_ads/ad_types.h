#pragma once
// The ad manager's plain data: ad units, the hooks of the ad settings as a unit's rotation holds them,
// the rotation record of each unit (its road map) and the record of each provider. Nothing here touches
// a runtime, so the rules over this data are tested on their own.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value_json.h"

namespace wendlow::ads {

enum class AdUnit { Banner, Interstitial, Video, Panel };
// In the order the manager arms their first preload timers.
inline constexpr std::array<AdUnit, 4> kAdUnits = {AdUnit::Banner, AdUnit::Interstitial, AdUnit::Video,
                                                   AdUnit::Panel};

// "banner", "interstitial", "video", "panel".
const char* unitName(AdUnit unit);
// The unit of a hook type: "interstitial" and "interstitial_video" -> interstitial, "rewarded_video" ->
// video, "banner", "panel"; nothing for any other type.
std::optional<AdUnit> unitOfType(std::string_view ty);

// Where the rules print their debug lines; empty: nowhere.
using DebugSink = std::function<void(const std::string&)>;

// One entry of the ad settings in a unit's rotation. The record is the settings entry with the keys of
// its `par` merged in: it is what adapters receive. What the manager learns about the hook lives in
// typed fields beside it, so nothing in the settings can set them.
struct Hook {
    engine::Value record = engine::Value::object();
    int displayed = 0;                  // shows in the current pass
    std::optional<bool> success;        // result of the last load
    std::optional<long long> last_try;  // time of that result, seconds

    std::string provider() const { return engine::getString(record, "p"); }
    std::string type() const { return engine::getString(record, "ty"); }
    double priority() const { return engine::getNumber(record, "pr"); }
    // `cap` read as a number, else the fallback.
    double cap(double fallback) const;
    // `s` reads as 1: the hook may show at the very first try.
    bool showsAtFirstTry() const;
    // `fpe` is the number 1 (a text "1" does not count).
    bool skipsAfterSameProvider() const;
    // The record with the manager's keys, for debug dumps.
    engine::Value dump() const;
};

// The rotation of one unit. Indices are 1-based; 0 means no current hook.
struct RoadMap {
    std::vector<Hook> hooks;  // by `pr` ascending
    int counter = 0;
    std::optional<int> starting_id;
    std::optional<std::string> listen_to;
    std::vector<int> skipped;  // held back by `fpe` in this pass
    bool skippedMode = false;  // the held-back hooks are being tried
    std::optional<std::string> last_provider_shown;

    Hook* at(int index);
    const Hook* at(int index) const;
    Hook* current() { return at(counter); }
    const Hook* current() const { return at(counter); }
    engine::Value dump() const;
};

struct ProviderRecord {
    std::string provider;
    std::string lib;  // the adapter module's name ("lib_ads.lib_ads_admob")
    engine::Value init_params;
    bool initialized = false;
};

// provider key -> adapter module name, fixed for the run.
using ProviderTable = std::map<std::string, std::string>;

// The fixed numbers of the rotation.
struct RotationConstants {
    long long retryFailedAfter = 60;  // seconds
    double passEndDelay = 45;
    double quickPreloadInterstitial = 5;
    double quickPreloadVideo = 3;
    double defaultCapInterstitial = 1;
    double defaultCapVideo = 1;

    double quickPreloadDelay(AdUnit unit) const;
    double defaultCap(AdUnit unit) const;
};

}  // namespace wendlow::ads
