#include "app/settings.h"

#include "engine/core/value_json.h"

namespace wendlow {

bool isStoreTarget(std::string_view target) {
    for (const char* t : kStoreTargets)
        if (target == t) return true;
    return false;
}

engine::Value buildSettings(const SettingsInputs& in, const ServiceConfig& config) {
    using engine::Value;
    const std::string& target = in.targetPlatform;
    Value s = Value::object();

    // 1. Identity and build switches.
    s["app_version"] = "1.39";
    s["targetPlatform"] = target;
    s["nativeBuild"] = true;
    s["debug"] = in.debug;

    // 2. Ads by target; any other target leaves showAds absent.
    if (target == "amazon") s["showAds"] = false;
    if (target == "play" || target == "itunes") s["showAds"] = true;
    auto hasAds = [&] { return engine::isTrue(s, "showAds"); };

    // 3. Flags shared by every target. The services are always reached over https: the platform's plain-http
    // exception for one old Android level would expose every service answer to tampering.
    s["child_directed"] = true;
    s["dff"] = false;
    s["hide_crosspromo"] = false;
    s["ads_test_mode"] = in.debug;
    s["fast_forward"] = false;
    s["simulateAds"] = false;
    s["orientation"] = "portrait";
    s["network_mode"] = "https://";
    s["rateDialog"] = false;
    s["rate_after_days"] = 1;
    s["rate_after_first_run"] = 86400;

    // 4. Store targets with an ad configuration.
    if (target == "amazon" || target == "play" || target == "itunes") {
        s["ads_provider_mode"] = "config";
        s["ads_offset"] = 0;
        s["banners_disabled"] = true;
        s["google_analytics"] = false;
        s["google_firebase"] = target != "amazon";
        if (target == "itunes") s["dff"] = false;
    }

    // 5. Targets without ads.
    if (!hasAds()) {
        s.erase("ads_provider_mode");
        s["ads_offset"] = 0;
    }

    // 6. Identity texts.
    s["sku"] = "com.tamiro.wendlow";
    s["session_data_file"] = "session.dat";
    s["appName"] = "Wendlow";
    s["more_games_app_id"] = "wendlow";
    const std::string appName = s["appName"];
    s["rate_dialog_title"] = "Rate " + appName;
    s["rate_dialog_message"] =
        "If you enjoy using " + appName +
        ", would you mind taking a moment to rate it? It wouldn't take more than a minute. "
        "Thanks for your support!";

    // 7. Store link and analytics property by target.
    if (target == "play") {
        s["ReviewURL"] = config.storeLinkPlay;
        s["gaId"] = config.gaId;
    } else if (target == "itunes") {
        s["ReviewURL"] = hasAds() ? config.storeLinkItunes : config.storeLinkItunesAdFree;
        s["gaId"] = config.gaId;
    } else if (target == "amazon") {
        s["ReviewURL"] = config.storeLinkAmazon;
        s["gaId"] = config.gaId;
    } else if (target == "windows") {
        s["ReviewURL"] = config.storeLinkWindows;
        s["gaId"] = "";
    }

    // 8. The partner build: no ads and no outside services.
    if (target == "ostrevi") {
        s["nativeBuild"] = false;
        s["showAds"] = false;
        s["force_show_rewarded"] = false;
        s.erase("ads_provider_mode");
        s["ads_offset"] = 0;
        s["banners_disabled"] = true;
        s["google_analytics"] = false;
        s["google_firebase"] = false;
        s["rateDialog"] = false;
        s["hide_crosspromo"] = true;
        s["hide_gdpr_notice"] = true;
        s["hide_privacy_button"] = true;
        s["ReviewURL"] = "";
    }

    // Every link that leaves this children's app passes the parental gate, on every target.
    s["parental_gate"] = true;
    return s;
}

}  // namespace wendlow
