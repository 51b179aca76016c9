// The developer's switches of a debug build: another settings address, no download, the simulator
// treated as a device. A release build ignores them.

#include <gtest/gtest.h>

#include "engine/net/http.h"
#include "tests/lib_ads/ads_fixture.h"
#include "tests/support/loopback_http.h"

namespace wendlow {
namespace {

using engine::Value;

class AdDebugParamsTest : public testing::AdsFixture {
  protected:
    void SetUp() override {
        testing::AdsFixture::SetUp();
        services.adsHost = "127.0.0.1:1";  // the usual address: nothing answers there
        services.schemeOverride = "http://";
    }
};

TEST_F(AdDebugParamsTest, TheSimulatorStartsWithoutADownloadOnlyInADebugBuild) {
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "debug" : "release");
        freshRuntime();
        makeApp("play", "android-simulator", debug);
        loadAds().set_debug_params({{"skip_simulator_check", true}, {"get_remote_settings_disabled", true}});
        advanceSeconds(5.1);
        ASSERT_EQ(managerEvents.size(), 1u);
        EXPECT_EQ(engine::getString(managerEvents[0], "result"), debug ? "initialized" : "ads_disabled");
        EXPECT_FALSE(ads->hasPendingSettingsRequest());
        EXPECT_EQ(logged("get_remote_settings FORCE DISABLED !!!"), debug);
    }
}

TEST_F(AdDebugParamsTest, SettingsComeFromTheDevelopersAddressWhenItIsSafe) {
    testing::LoopbackEndpoint server{"/dev/settings.php"};
    server.answer(200, testing::adSettings({testing::adHook("admob", "interstitial", 1)}).dump());
    struct Case {
        std::string url;
        bool taken;
    };
    const Case cases[] = {
        {"http://" + server.host() + "/dev/settings.php", true},
        {"http://example.com/dev/settings.php", false},  // plain http only to the loopback host
        {"file:///etc/passwd", false},
        {"http://" + server.host() + "/dev/settings.php?app=other", false},  // the query is the manager's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const size_t before = server.targets().size();
        freshRuntime();
        makeApp("play", "android-device", true);
        storeAdid();
        loadAds().set_debug_params({{"download_settings_url", c.url}});
        advanceSeconds(5.1);
        rt->http().pumpUntil([&] { return !ads->hasPendingSettingsRequest(); }, 400);
        const auto targets = server.targets();
        ASSERT_EQ(targets.size(), before + (c.taken ? 1 : 0));
        EXPECT_EQ(rt->files().exists(LibAds::kSettingsFile), c.taken);  // only an answer is cached
        if (c.taken) {
            EXPECT_EQ(targets.back().rfind("/dev/settings.php?app=wendlow&store=play&", 0), 0u);
        } else {
            EXPECT_TRUE(logged("Download url: http://127.0.0.1:1/ads/get_settings_v3.php?"));
        }
    }
}

}  // namespace
}  // namespace wendlow
