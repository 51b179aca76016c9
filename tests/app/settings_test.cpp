/*
 * Pins the record that buildSettings makes from a target and a ServiceConfig. One table crosses
 * setting keys with five targets and tells a missing key from one that is present but false. The
 * shorter tests cover fixed texts, the debug flag and the Android level, and the last one checks
 * how a ServiceConfig is read from a value or a file.
 */
#include "app/settings.h"

#include <gtest/gtest.h>

#include "engine/core/value_json.h"

namespace wendlow {
namespace {

using engine::Value;

// An absent key is written as a null Value.
struct Row {
    const char* key;
    // One column per target, in the order of the targets array in the test.
    Value play, itunes, amazon, windows, ostrevi;
};

TEST(Settings, TargetTable) {
    ServiceConfig config;
    const Value absent;
    // Cells that name a config field compare with the same config object that is passed to
    // buildSettings, so they hold whatever its defaults are.
    const Row rows[] = {
        {"showAds", true, true, false, absent, false},
        {"nativeBuild", true, true, true, true, false},
        {"ads_provider_mode", "config", "config", absent, absent, absent},
        {"ads_offset", 0, 0, 0, 0, 0},
        {"banners_disabled", true, true, true, absent, true},
        {"parental_gate", true, true, true, true, true},
        {"google_analytics", false, false, false, absent, false},
        {"google_firebase", true, true, false, absent, false},
        {"gaId", config.gaId, config.gaId, config.gaId, "", absent},
        {"ReviewURL", config.storeLinkPlay, config.storeLinkItunes, config.storeLinkAmazon,
         config.storeLinkWindows, ""},
        {"hide_crosspromo", false, false, false, false, true},
        {"hide_gdpr_notice", absent, absent, absent, absent, true},
        {"hide_privacy_button", absent, absent, absent, absent, true},
        {"force_show_rewarded", absent, absent, absent, absent, false},
        {"dff", false, false, false, false, false},
        {"rateDialog", false, false, false, false, false},
        {"network_mode", "https://", "https://", "https://", "https://", "https://"},
    };
    const char* targets[] = {"play", "itunes", "amazon", "windows", "ostrevi"};
    for (int t = 0; t < 5; ++t) {
        Value s = buildSettings({targets[t]}, config);
        for (const auto& row : rows) {
            // Index t picks both the target name and its column, so this list and targets must
            // keep the same order.
            const Value* expected[] = {&row.play, &row.itunes, &row.amazon, &row.windows, &row.ostrevi};
            SCOPED_TRACE(std::string(targets[t]) + " / " + row.key);
            // A null cell demands that the key is missing, not that it holds null or false. For
            // showAds, amazon must have the key with false while windows must not have it.
            if (expected[t]->is_null())
                EXPECT_FALSE(s.contains(row.key)) << s[row.key];
            else
                EXPECT_EQ(s.value(row.key, Value()), *expected[t]);
        }
        EXPECT_EQ(s["targetPlatform"], targets[t]);
    }
}

TEST(Settings, SharedValuesAndTexts) {
    Value s = buildSettings({"play"}, ServiceConfig{});
    EXPECT_EQ(s["app_version"], "1.39");
    EXPECT_EQ(s["appName"], "Wendlow");
    EXPECT_EQ(s["rate_dialog_title"], "Rate Wendlow");
    EXPECT_EQ(
        s["rate_dialog_message"],
        "If you enjoy using Wendlow, would you mind taking a moment to rate it? It wouldn't take more than a "
        "minute. Thanks for your support!");
    EXPECT_EQ(s["sku"], "com.tamiro.wendlow");
    EXPECT_EQ(s["more_games_app_id"], "wendlow");
    EXPECT_EQ(s["session_data_file"], "session.dat");
    EXPECT_EQ(s["rate_after_days"], 1);
    // One day in seconds, 24 * 60 * 60, in step with the one day of rate_after_days.
    EXPECT_EQ(s["rate_after_first_run"], 86400);
    EXPECT_EQ(s["orientation"], "portrait");
    EXPECT_EQ(s["child_directed"], true);
}

TEST(Settings, DebugBuildTurnsOnAdTestModeOnly) {
    // The second initializer is the debug flag; the checks below show that it reaches
    // ads_test_mode but leaves fast_forward and simulateAds off.
    Value s = buildSettings({"play", true}, ServiceConfig{});
    EXPECT_EQ(s["debug"], true);
    EXPECT_EQ(s["ads_test_mode"], true);
    EXPECT_EQ(s["fast_forward"], false);
    EXPECT_EQ(s["simulateAds"], false);
    // The same target without the flag, to show that the true above comes from the flag and not
    // from the target.
    EXPECT_EQ(buildSettings({"play"}, ServiceConfig{})["ads_test_mode"], false);
}

TEST(Settings, HttpsEvenOnTheOldAndroidLevel) {
    // Takes 19 and its two neighbours; the other inputs keep their defaults, so the level is what
    // varies.
    for (int level : {18, 19, 20}) {
        SettingsInputs in;
        in.androidApiLevel = level;
        EXPECT_EQ(buildSettings(in, ServiceConfig{})["network_mode"], "https://");
    }
}

TEST(ServiceConfig, FileOverridesDefaults) {
    ServiceConfig c = ServiceConfig::fromValue({{"remote_config_host", "127.0.0.1:8080"}, {"ga_id", 5}});
    EXPECT_EQ(c.remoteConfigHost, "127.0.0.1:8080");
    EXPECT_EQ(c.gaId, ServiceConfig{}.gaId);  // mistyped: ignored
    // A file that cannot be read gives a false result and not a default config, so the caller can
    // tell the two apart.
    EXPECT_FALSE(ServiceConfig::fromFile("/nonexistent/services.json"));
}

}  // namespace
}  // namespace wendlow
