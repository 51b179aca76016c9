/*
 * Gives the ad manager's plain records their lookups and readings. Hook reads its tuning keys from
 * the settings record on each call, RoadMap translates 1-based positions into hooks, and the dumps
 * lay the manager's typed fields over the raw record for debugging.
 */
#include "lib_ads/ad_types.h"

namespace wendlow::ads {

const char* unitName(AdUnit unit) {
    switch (unit) {
        case AdUnit::Banner:
            return "banner";
        case AdUnit::Interstitial:
            return "interstitial";
        case AdUnit::Video:
            return "video";
        case AdUnit::Panel:
            return "panel";
    }
    return "?";
}

std::optional<AdUnit> unitOfType(std::string_view ty) {
    if (ty == "interstitial" || ty == "interstitial_video") return AdUnit::Interstitial;
    if (ty == "rewarded_video") return AdUnit::Video;
    if (ty == "banner") return AdUnit::Banner;
    if (ty == "panel") return AdUnit::Panel;
    return std::nullopt;
}

double Hook::cap(double fallback) const {
    return engine::toNumber(engine::getField(record, "cap")).value_or(fallback);
}

bool Hook::showsAtFirstTry() const {
    auto s = engine::toNumber(engine::getField(record, "s"));
    // An s that is missing or unreadable gives an empty optional, which counts as no.
    return s && *s == 1;
}

bool Hook::skipsAfterSameProvider() const {
    const engine::Value& fpe = engine::getField(record, "fpe");
    return fpe.is_number() && fpe.get<double>() == 1;
}

engine::Value Hook::dump() const {
    engine::Value out = record;
    // The typed fields go in last and so replace keys of the same name in the record; the record
    // itself stays unchanged because out is a copy.
    out["displayed"] = displayed;
    if (success) out["success"] = *success;
    if (last_try) out["last_try"] = *last_try;
    return out;
}

Hook* RoadMap::at(int index) {
    // Index 1 is hooks[0]. A counter of 0 gives null, so current() must be checked before use.
    if (index < 1 || index > static_cast<int>(hooks.size())) return nullptr;
    return &hooks[static_cast<size_t>(index - 1)];
}

const Hook* RoadMap::at(int index) const {
    // The non-const at() modifies nothing, so the cast only saves a second copy of the bounds
    // check.
    return const_cast<RoadMap*>(this)->at(index);
}

engine::Value RoadMap::dump() const {
    engine::Value out = engine::Value::object();
    engine::Value list = engine::Value::array();
    for (const auto& h : hooks) list.push_back(h.dump());
    out["hooks"] = std::move(list);
    out["counter"] = counter;
    if (starting_id) out["starting_id"] = *starting_id;
    if (listen_to) out["listen_to"] = *listen_to;
    if (!skipped.empty()) out["skipped"] = skipped;
    if (skippedMode) out["mode"] = "skipped";
    if (last_provider_shown) out["last_provider_shown"] = *last_provider_shown;
    return out;
}

double RotationConstants::quickPreloadDelay(AdUnit unit) const {
    // Banner and panel have no number of their own and get the interstitial one.
    return unit == AdUnit::Video ? quickPreloadVideo : quickPreloadInterstitial;
}

double RotationConstants::defaultCap(AdUnit unit) const {
    return unit == AdUnit::Video ? defaultCapVideo : defaultCapInterstitial;
}

}  // namespace wendlow::ads
