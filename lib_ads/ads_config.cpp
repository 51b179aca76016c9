/*
 * Turns the JSON ad configuration into an AdsConfig. fromFile reads and decodes the text and
 * passes the record to fromValue, which reads each section on its own, so a section of the wrong
 * type leaves its own field at its default and the others intact. No error is reported: the caller
 * sees only fields that were not filled.
 */
#include "lib_ads/ads_config.h"

#include "engine/files/files.h"

namespace wendlow {

namespace {

// The bytes of a text of exactly 2 x size hex digits; empty for anything else.
std::string hexBytes(const std::string& hex, size_t size) {
    // Checked first, since the loop takes the digits in pairs and hex[i + 1] must exist.
    if (hex.size() != 2 * size) return {};
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2) {
        int value = 0;
        for (char c : {hex[i], hex[i + 1]}) {
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) return {};
            // The high digit comes first: "aF" gives 10, then 10 * 16 + 15 = 175.
            value = value * 16 + digit;
        }
        bytes += static_cast<char>(value);
    }
    return bytes;
}

}  // namespace

AdsConfig AdsConfig::fromValue(const engine::Value& record) {
    AdsConfig c;
    const engine::Value& devices = engine::getField(record, "test_devices");
    if (devices.is_object()) {
        for (const auto& [store, list] : devices.items()) {
            if (!list.is_array()) continue;
            // The store's entry is made before its ids are read, so a list without a single text
            // still leaves an empty entry.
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
    c.houseAdCipherIv = hexBytes(engine::getString(engine::getField(record, "house_ads"), "cipher_iv"), 16);
    const engine::Value& keys = engine::getField(record, "network_keys");
    if (keys.is_object())
        for (const auto& [name, value] : keys.items())
            if (value.is_string()) c.networkKeys[name] = value.get<std::string>();
    const engine::Value& test = engine::getField(record, "test_settings");
    // Otherwise testSettings keeps the empty object it starts with, so readers find an object in
    // either case.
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
