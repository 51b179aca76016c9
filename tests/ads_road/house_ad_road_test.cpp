// The house ad on the whole road, against the services stand-in and its sample answers: the game on an
// Android device of the "play" store, every service aimed at the stand-in, the title's play button bringing
// the house ad (first in the samples, as in the shipped defaults) and the back key closing it.

#include <gtest/gtest.h>

#include <algorithm>

#include "devserver/standin_server.h"
#include "engine/device/system_info.h"
#include "engine/net/http.h"
#include "tests/support/game_fixture.h"

namespace wendlow {
namespace {

class HouseAdRoadTest : public ::testing::Test, protected testing::GameHarness {
  protected:
    void SetUp() override {
        ASSERT_TRUE(standin.start()) << standin.error();
        rt->system().setProfile(*engine::findDeviceProfile("android-device"));
        app.config.aimEveryServiceAt("http://", standin.host());
        start();
    }

    // Frames on the virtual clock until `ms` since the start; each waits for the stand-in's answers.
    void runUntil(double ms) {
        while (rt->nowMs() < ms) {
            rt->frame();
            rt->http().pumpFor(20);
        }
    }
    bool served(const std::string& fragment) {
        auto requests = standin.requests();
        return std::any_of(requests.begin(), requests.end(), [&](const std::string& r) {
            return r.starts_with("200 ") && r.find(fragment) != r.npos;
        });
    }

    standin::StandinServer standin{{WENDLOW_STANDIN_SAMPLES, WENDLOW_RESOURCE_DIR}};
};

TEST_F(HouseAdRoadTest, ThePlayButtonBringsTheHouseAdAndTheBackKeyClosesIt) {
    // The manager starts a few seconds in and preloads its first interstitial 17 s later.
    runUntil(30000);
    for (const char* fragment : {"/ads/get_settings_v3.php", "/tamiro_xp.php?", "/xp/house_ad_bg",
                                 "/xp/house_ad_button", "/xp/house_ad_close"})
        EXPECT_TRUE(served(fragment)) << fragment << "\n" << ::testing::PrintToString(standin.requests());
    ASSERT_EQ(current(), "menu");
    ASSERT_FALSE(app.KEY_EVENT_BLOCKED);

    pressPlay();
    runUntil(rt->nowMs() + 1000);
    // The ad covers the playroom the play button leads to, and holds the back key for itself.
    EXPECT_TRUE(app.KEY_EVENT_BLOCKED) << "no house ad";
    ASSERT_EQ(current(), "playroom");

    rt->dispatchKey("back");
    runUntil(rt->nowMs() + 2000);
    settle();
    EXPECT_FALSE(app.KEY_EVENT_BLOCKED);
    EXPECT_EQ(current(), "playroom");
    EXPECT_TRUE(served("cn=")) << "no statistics ping for the shown ad";
}

}  // namespace
}  // namespace wendlow
