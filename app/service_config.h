#pragma once
// Where the app's outside services live: host names, store links, the privacy page and the web-analytics
// property. One file holds them (config/services.json in the resource folder); a run may point at another
// file, which is how tests aim the services at a loopback server. The built-in defaults are reserved example
// names that never resolve.

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/value.h"

namespace wendlow {

struct ServiceConfig {
    std::string remoteConfigHost = "rc.wendlow.example";
    std::string remoteConfigLocalHost = "rc.local.wendlow.example";  // the developers' test server
    std::string adsHost = "ads.wendlow.example";
    std::string houseAdsHost = "xp.wendlow.example";
    std::string consentHost = "consent.wendlow.example";
    std::string crossPromoHost = "games.wendlow.example";
    std::string privacyUrl = "https://www.wendlow.example/privacy";
    std::string gaId = "UA-00000000-1";
    std::string storeLinkPlay = "https://play.store.example/details?id=com.tamiro.wendlow";
    std::string storeLinkItunes = "https://apps.store.example/app/wendlow";
    std::string storeLinkItunesAdFree = "https://apps.store.example/app/wendlow-ad-free";
    std::string storeLinkAmazon = "https://amazon.store.example/dp/com.tamiro.wendlow";
    std::string storeLinkWindows = "https://windows.store.example/review/wendlow";
    // Replaces the settings' URL scheme for every service when set; test runs use "http://" to reach a
    // plain server on the loopback interface.
    std::string schemeOverride;

    // Every service host becomes `host` and every request uses `scheme`: one server answers for them all.
    void aimEveryServiceAt(const std::string& scheme, const std::string& host);

    // Fields present in the record replace the defaults; unknown or mistyped fields are ignored.
    static ServiceConfig fromValue(const engine::Value& record);
    // Reads a JSON file; nullopt when it is missing or is not a JSON object.
    static std::optional<ServiceConfig> fromFile(const std::filesystem::path& path);
};

}  // namespace wendlow
