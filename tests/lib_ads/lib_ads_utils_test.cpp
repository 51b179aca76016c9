/*
 * Checks LibAdsUtils without an ad manager: which test devices a store gets, which log records
 * reach analytics, and how the advertising id, the consent request and the log output depend on
 * stored data and on the build. A test calls makeApp first, because each LibAdsUtils is built on
 * the fixture's app. State outlives a single object in the runtime's files and analytics records,
 * so some tests build a second object to see what it picks up.
 */
#include "lib_ads/lib_ads_utils.h"

#include <gtest/gtest.h>

#include "engine/device/analytics.h"
#include "tests/lib_ads/ads_fixture.h"

namespace wendlow {
namespace {

using engine::Value;

class LibAdsUtilsTest : public testing::AdsFixture {
  protected:
    // There is no amazon or windows entry: amazon is expected to get the play list, windows to get
    // nothing.
    std::map<std::string, std::vector<std::string>> devices{{"play", {"P1", "P2"}}, {"itunes", {"i1"}}};

    std::vector<std::string> analyticsEvents() const {
        std::vector<std::string> out;
        for (const auto& r : rt->appAnalytics().records())
            if (r.kind == "event") out.push_back(r.data.dump());
        return out;
    }
};

TEST_F(LibAdsUtilsTest, TestDevicesByStore) {
    for (auto [target, expected] :
         {std::pair{"play", std::optional<std::vector<std::string>>({"P1", "P2"})},
          std::pair{"amazon", std::optional<std::vector<std::string>>({"P1", "P2"})},
          std::pair{"itunes", std::optional<std::vector<std::string>>({"i1"})},
          std::pair{"windows", std::optional<std::vector<std::string>>()}}) {
        SCOPED_TRACE(target);
        makeApp(target);
        LibAdsUtils utils(*app, devices);
        EXPECT_EQ(utils.get_test_devices(), expected);
        EXPECT_EQ(utils.use_android_plugins,
                  std::string(target) == "play" || std::string(target) == "amazon");
    }
    // The app is still the windows one from the last round, so the store passed in decides here,
    // not the app's own target.
    LibAdsUtils utils(*app, devices);
    EXPECT_EQ(utils.get_test_devices("amazon"), (std::vector<std::string>{"P1", "P2"}));
    EXPECT_FALSE(utils.get_test_devices("ostrevi"));

    // The shipped configuration holds the lists in their form.
    AdsConfig shipped = AdsConfig::fromFile(WENDLOW_SOURCE_DIR "/assets/config/ads.json");
    // Without these counts an empty list would pass, since the loops below would then check
    // nothing.
    ASSERT_EQ(shipped.testDevices["play"].size(), 32u);
    ASSERT_EQ(shipped.testDevices["itunes"].size(), 9u);
    for (const auto& id : shipped.testDevices["play"])
        EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    for (const auto& id : shipped.testDevices["itunes"]) {
        EXPECT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST_F(LibAdsUtilsTest, LogSendsOnlyCompleteRecordsUnlessLoggingIsOff) {
    makeApp("play");
    app->analytics->init_firebase_analytics();
    LibAdsUtils utils(*app, devices);
    utils.log({{"category", "ads_admob"}, {"action", "init"}});
    utils.log({{"category", "ads_admob"}});
    utils.log({{"action", "init"}});
    // Three calls leave one event: a record lacking its action or its category is dropped. The
    // ASSERT also guards the index on the next line.
    ASSERT_EQ(analyticsEvents().size(), 1u);
    EXPECT_NE(analyticsEvents()[0].find("ads_admob"), std::string::npos);

    app->tamiro_settings["lib_ads_logging_disabled"] = true;
    LibAdsUtils quiet(*app, devices);
    // Both objects write to the same runtime records, so a count still at 1 means that this call
    // added nothing.
    quiet.log({{"category", "ads_admob"}, {"action", "init"}});
    EXPECT_EQ(analyticsEvents().size(), 1u);
}

TEST_F(LibAdsUtilsTest, AdvertisingIdFile) {
    makeApp("play");
    LibAdsUtils utils(*app, devices);
    EXPECT_FALSE(utils.load_adid());
    EXPECT_FALSE(utils.ADID);

    utils.save_adid(std::nullopt);
    utils.save_adid("");
    EXPECT_FALSE(rt->files().exists("adid.json"));
    EXPECT_FALSE(utils.ADID);

    utils.save_adid("id-1");
    EXPECT_EQ(loadTable(rt->files(), "adid.json"), Value({{"adid", "id-1"}, {"uuid", false}}));
    EXPECT_EQ(utils.ADID, "id-1");
    utils.save_adid("uuid-2", true);
    EXPECT_EQ(loadTable(rt->files(), "adid.json"), Value({{"adid", "uuid-2"}, {"uuid", true}}));

    // A new object over the same files stands for a later run: load_adid both returns the stored
    // id and fills ADID.
    LibAdsUtils next(*app, devices);
    EXPECT_EQ(next.load_adid(), "uuid-2");
    EXPECT_EQ(next.ADID, "uuid-2");

    // An id that is empty, not a text, or missing is no id at all.
    for (const char* stored :
         {R"({"adid":"","uuid":false})", R"({"adid":5})", R"({"uuid":true})", "not json"}) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(rt->files().write("adid.json", stored));
        LibAdsUtils fresh(*app, devices);
        EXPECT_FALSE(fresh.load_adid());
        EXPECT_FALSE(fresh.ADID);
    }
}

TEST_F(LibAdsUtilsTest, ConsentRequestStartsFromTheSettingOnlyInADebugBuild) {
    for (bool debug : {false, true}) {
        makeApp("play", "android-device", debug);
        app->tamiro_settings["gdpr_request"] = true;
        LibAdsUtils utils(*app, devices);
        // The setting is true in both rounds, so only the build type can make the difference.
        EXPECT_EQ(utils.gdpr_request, debug);
        EXPECT_FALSE(utils.gdpr_consent);
    }
}

TEST_F(LibAdsUtilsTest, IdentifiersAppearOnlyInADebugBuild) {
    for (bool debug : {false, true}) {
        makeApp("play", "android-device", debug);
        // Clearing after makeApp limits the check to what this object and its save and load write.
        rt->log().clearCaptured();
        LibAdsUtils utils(*app, devices);
        utils.save_adid("secret-id");
        utils.load_adid();
        EXPECT_EQ(logged("secret-id"), debug);
    }
}

}  // namespace
}  // namespace wendlow
