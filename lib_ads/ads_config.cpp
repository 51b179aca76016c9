#include "lib_ads/ads_config.h"

#include "engine/files/files.h"

namespace wendlow {

AdsConfig AdsConfig::fromValue(const engine::Value& record) {
    AdsConfig c;
    const engine::Value& devices = engine::getField(record, "test_devices");
    if (devices.is_object()) {
        for (const auto& [store, list] : devices.items()) {
            if (!list.is_array()) continue;
            auto& ids = c.testDevices[store];
            for (const auto& id : list)
                if (id.is_string()) ids.push_back(id.get<std::string>());
        }
    }
    const engine::Value& hooks = engine::getField(record, "default_hooks");
    if (hooks.is_object()) {
        for (const auto& [store, ids] : hooks.items()) {
            if (!ids.is_object()) continue;
            DefaultHookIds& d = c.defaultHooks[store];
            d.chartboostAppId = engine::getString(ids, "chartboost_app_id");
            d.chartboostAppSignature = engine::getString(ids, "chartboost_app_signature");
            d.houseAdId = engine::getString(ids, "house_ad_id");
            d.admobInterstitialUnit = engine::getString(ids, "admob_interstitial_unit");
            d.admobAppId = engine::getString(ids, "admob_app_id");
        }
    }
    const engine::Value& keys = engine::getField(record, "network_keys");
    if (keys.is_object())
        for (const auto& [name, value] : keys.items())
            if (value.is_string()) c.networkKeys[name] = value.get<std::string>();
    const engine::Value& test = engine::getField(record, "test_settings");
    if (test.is_object()) c.testSettings = test;
    return c;
}

AdsConfig AdsConfig::fromFile(const std::filesystem::path& path) {
    auto text = engine::Files::readPath(path);
    if (!text) return {};
    auto record = engine::decodeJson(*text);
    if (!record || !record->is_object()) return {};
    return fromValue(*record);
}

}  // namespace wendlow
