/*
 * Keeps the advertising id both in a saved table and in ADID, prints and forwards ad events, and
 * looks up test devices by store. The constructor reads the app settings once, and later calls
 * work from the values it kept. load_adid() and save_adid() both end by setting ADID when they
 * have a usable id, so callers read one field whichever way the id arrived.
 */
#include "lib_ads/lib_ads_utils.h"

#include "app/analytics.h"
#include "app/app.h"
#include "app/saved_files.h"
#include "app/utils.h"
#include "engine/core/value_json.h"

namespace wendlow {

namespace {
constexpr const char* kTag = "LIB_ADS_UTILS";
}

LibAdsUtils::LibAdsUtils(App& app, std::map<std::string, std::vector<std::string>> testDevices)
    : TEST_DEVICES(std::move(testDevices)), app_(app) {
    store_ = engine::getString(app.tamiro_settings, "targetPlatform");
    loggingDisabled_ = engine::isTrue(app.tamiro_settings, "lib_ads_logging_disabled");
    use_android_plugins = store_ == "play" || store_ == "amazon";
    if (app.debug()) gdpr_request = engine::truthy(app.setting("gdpr_request"));
}

void LibAdsUtils::debug(const std::string& message) const {
    app_.debugLine(kTag, message);
}

void LibAdsUtils::log(const engine::Value& event) {
    if (loggingDisabled_) return;
    debug("-- LIB_ADS_UTILS.log -------------------------------");
    if (app_.utils) app_.utils->print_r(event, "LIB_ADS_UTILS.log");
    debug("----------------------------------------------------");
    const engine::Value& category = engine::getField(event, "category");
    const engine::Value& action = engine::getField(event, "action");
    // Checked after the printing above, so an incomplete event still shows in the debug output
    // although analytics never gets it.
    if (category.is_null() || action.is_null() || !app_.analytics) return;
    app_.analytics->logEvent(category, action, engine::getField(event, "label"));
}

std::optional<std::vector<std::string>> LibAdsUtils::get_test_devices(
    const std::optional<std::string>& store) const {
    std::string key = store.value_or(store_);
    // Mapped after the default is filled in, so an "amazon" build that passes no store also reads
    // the "play" list.
    if (key == "amazon") key = "play";
    auto it = TEST_DEVICES.find(key);
    if (it == TEST_DEVICES.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> LibAdsUtils::load_adid() {
    auto stored = loadTable(app_.rt.files(), ADID_FILENAME);
    if (!stored) {
        debug("ADID not saved");
        return std::nullopt;
    }
    // An empty or non-text id is no id: it would key the house ads' cipher with nothing.
    const engine::Value& adid = engine::getField(*stored, "adid");
    if (!adid.is_string() || adid.get<std::string>().empty()) {
        debug("ADID not saved");
        return std::nullopt;
    }
    // Reached only with a usable id; the early returns leave an ADID set earlier as it was.
    ADID = adid.get<std::string>();
    debug("using saved ADID: " + *ADID);
    return ADID;
}

void LibAdsUtils::save_adid(const std::optional<std::string>& id, bool is_uuid) {
    if (!id || id->empty()) return;
    saveTable(app_.rt.files(), {{"adid", *id}, {"uuid", is_uuid}}, ADID_FILENAME);
    ADID = *id;
    debug("saved new ADID: " + *id);
}

}  // namespace wendlow
