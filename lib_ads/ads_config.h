#pragma once
// The ad manager's built-in identifiers: the maker's test devices per store and the network ids of the
// default ad settings, and the keys some adapters pass to their networks. They ship in config/ads.json in the
// resource folder rather than in the code, so a build can change them without touching the manager.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/value_json.h"

namespace wendlow {

struct DefaultHookIds {
    std::string chartboostAppId;
    std::string chartboostAppSignature;
    std::string houseAdId;
    std::string admobInterstitialUnit;
    std::string admobAppId;
};

struct AdsConfig {
    std::map<std::string, std::vector<std::string>> testDevices;  // store target -> ids
    std::map<std::string, DefaultHookIds> defaultHooks;           // store target -> ids
    // The initialisation vector the house-ad server's cipher uses, as 16 bytes; empty when the file gives
    // none (or not 32 hex digits). Never printed.
    std::string houseAdCipherIv;
    // Keys the networks' adapters pass to their plugins (an account id, an app key); never printed.
    std::map<std::string, std::string> networkKeys;
    // The developer test panels' records: store target -> provider -> {init_params, interstitial_params,
    // ...}. Development data only.
    engine::Value testSettings = engine::Value::object();

    // Fields present and of the right type are taken; anything else is left empty.
    static AdsConfig fromValue(const engine::Value& record);
    // An empty configuration when the file is missing or is not a JSON object.
    static AdsConfig fromFile(const std::filesystem::path& path);
};

inline constexpr const char* kAdsConfigFile = "config/ads.json";

}  // namespace wendlow
