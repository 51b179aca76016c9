/*
 * Builds the set of service addresses from a JSON record. fromFile reads and decodes the file,
 * then hands the object to fromValue, which lays its strings over the built-in defaults;
 * aimEveryServiceAt redirects the hosts of a finished config.
 */
#include "app/service_config.h"

#include "engine/core/value_json.h"
#include "engine/files/files.h"

namespace wendlow {

ServiceConfig ServiceConfig::fromValue(const engine::Value& record) {
    ServiceConfig c;
    // Pairs a record key with the member it fills. A new field needs a row here as well as the
    // member; without the row its key is ignored.
    struct Field {
        const char* key;
        std::string ServiceConfig::*member;
    };
    static constexpr Field kFields[] = {
        {"remote_config_host", &ServiceConfig::remoteConfigHost},
        {"remote_config_local_host", &ServiceConfig::remoteConfigLocalHost},
        {"scheme_override", &ServiceConfig::schemeOverride},
        {"ads_host", &ServiceConfig::adsHost},
        {"house_ads_host", &ServiceConfig::houseAdsHost},
        {"consent_host", &ServiceConfig::consentHost},
        {"crosspromo_host", &ServiceConfig::crossPromoHost},
        {"privacy_url", &ServiceConfig::privacyUrl},
        {"ga_id", &ServiceConfig::gaId},
        {"store_link_play", &ServiceConfig::storeLinkPlay},
        {"store_link_itunes", &ServiceConfig::storeLinkItunes},
        {"store_link_itunes_ad_free", &ServiceConfig::storeLinkItunesAdFree},
        {"store_link_amazon", &ServiceConfig::storeLinkAmazon},
        {"store_link_windows", &ServiceConfig::storeLinkWindows},
    };
    for (const auto& f : kFields) {
        const engine::Value& v = engine::getField(record, f.key);
        // An empty string still replaces the default; a number or null does not.
        if (v.is_string()) c.*f.member = v.get<std::string>();
    }
    return c;
}

void ServiceConfig::aimEveryServiceAt(const std::string& scheme, const std::string& host) {
    for (std::string* h :
         {&remoteConfigHost, &remoteConfigLocalHost, &adsHost, &houseAdsHost, &consentHost, &crossPromoHost})
        *h = host;
    schemeOverride = scheme;
}

std::optional<ServiceConfig> ServiceConfig::fromFile(const std::filesystem::path& path) {
    auto text = engine::Files::readPath(path);
    if (!text) return std::nullopt;
    auto record = engine::decodeJson(*text);
    if (!record || !record->is_object()) return std::nullopt;
    return fromValue(*record);
}

}  // namespace wendlow
