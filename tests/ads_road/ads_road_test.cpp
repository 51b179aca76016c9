// The whole road of an ad: the game on an Android device of the "play" store, its ad settings served by
// a loopback endpoint, interstitials from the simulated AdMob network, and the title's play button, the
// playroom's panel and the Navigation's way back asking for ads as a player moves through the game over
// several virtual hours.

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/net/http.h"
#include "game/rotation.h"
#include "lib_ads/adapters/make_adapter.h"
#include "lib_ads/lib_ads_v2.h"
#include "tests/lib_ads/ads_fixture.h"
#include "tests/lib_ads/recording_adapter.h"
#include "tests/support/game_fixture.h"
#include "tests/support/loopback_http.h"

namespace wendlow {
namespace {

using engine::Value;

class AdRoadTest : public ::testing::Test, protected testing::GameHarness {
  protected:
    LibAds& manager() { return dynamic_cast<LibAds&>(*app.lib_ads); }

    AdsConfig adsConfig;  // outlives the adapters made with it

    void SetUp() override {
        rt->system().setProfile(*engine::findDeviceProfile("android-device"));
        // Every service of the app is aimed at the loopback server; only the ad settings are served.
        for (std::string* host : {&app.config.adsHost, &app.config.remoteConfigHost, &app.config.houseAdsHost,
                                  &app.config.consentHost, &app.config.crossPromoHost})
            *host = server.host();
        app.config.schemeOverride = "http://";
        server.answer(200, settings().dump());
        start();
        // The panel comes from a network whose adapter offers panels; the rest from their own adapters.
        manager().setAdapterFactory([this](const std::string& provider) -> std::shared_ptr<AdProvider> {
            if (provider != "kidoz") return makeAdapter(app, manager().utils(), provider, adsConfig);
            panel = std::make_shared<testing::RecordingAdapter>(
                provider, rt->events(),
                std::set<AdapterOp>{AdapterOp::Init, AdapterOp::LoadPanel, AdapterOp::ShowPanel,
                                    AdapterOp::HidePanel});
            return panel;
        });
        rt->plugins().setShowScript({2000, true});  // a player closes each ad after two seconds
        applied_ = rt->events().addEventListener(
            "lib_ads_v2_event",
            [this](const Value& e) {
                if (e["result"] == "initialized") appliedAtMs.push_back(rt->nowMs());
                return false;
            },
            engine::kNoOwner);
    }

    static Value settings() {
        return testing::adSettings(
            {testing::adHook("admob", "interstitial", 1), testing::adHook("kidoz", "panel", 2)},
            {{"h", "game_restart, play_button"}, {"uh", "6"}});
    }

    // Runs the game until the manager has applied its settings once more (downloading them when due).
    void untilSettingsApplied() {
        const size_t before = appliedAtMs.size();
        for (int i = 0; i < 2000 && appliedAtMs.size() == before; ++i) {
            rt->frame();
            if (!manager().hasPendingSettingsRequest()) continue;
            ASSERT_TRUE(rt->http().pumpUntil([&] { return !manager().hasPendingSettingsRequest(); }, 400));
        }
        ASSERT_GT(appliedAtMs.size(), before);
    }
    // Runs frames until `seconds` after the settings were last applied.
    void at(double seconds) {
        const double target = appliedAtMs.back() + seconds * 1000;
        if (rt->nowMs() < target) rt->advance(target - rt->nowMs());
    }

    size_t interstitialsShown() { return rt->plugins().simulatedAd("admob")->callCount("show_interstitial"); }
    size_t panelsShown() const { return panel ? panel->count("show_panel") : 0; }

    // The title scene's play button.
    void play() {
        MenuScene* title = menu();
        ASSERT_NE(title, nullptr);
        ASSERT_NE(title->playButton(), nullptr);
        tapOnAndSettle(*title->playButton());
    }

    // From the playroom into the activity of a baby with a request.
    void enterActivity() {
        ASSERT_EQ(current(), "playroom");
        for (int p = 1; p <= kPlaceCount; ++p) {
            if (!app.hub.states_array.at(static_cast<size_t>(p - 1)).game_id) continue;
            const auto& place = playroom_places[static_cast<size_t>(p - 1)];
            tap(place.pos_x, place.pos_y);
            settle();
            ASSERT_NE(current(), "playroom");
            return;
        }
        FAIL() << "no baby with a request";
    }
    void suspendFor(double seconds) {
        rt->queueSystemEvent("applicationSuspend");
        rt->frame();
        rt->virtualClock()->advanceWallSeconds(seconds);
        rt->queueSystemEvent("applicationResume");
    }

    testing::LoopbackEndpoint server{LibAds::kSettingsPath};
    std::shared_ptr<testing::RecordingAdapter> panel;
    std::vector<double> appliedAtMs;
    engine::ListenerHandle applied_;
};

TEST_F(AdRoadTest, AdsShowExactlyWhenTheRulesAllowAcrossHours) {
    untilSettingsApplied();
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_TRUE(rt->files().exists(LibAds::kSettingsFile));

    // The first try is refused (the hook's s is 0); the playroom then shows its panel.
    at(30);
    play();
    EXPECT_EQ(interstitialsShown(), 0u);
    ASSERT_EQ(current(), "playroom");
    EXPECT_EQ(panelsShown(), 1u);

    // Back from an activity within 120 s of the start: no ad, and the panel shows again.
    enterActivity();
    EXPECT_EQ(panel->count("hide_panel"), 1u);
    at(60);
    pressNavigation(NavButton::playroom_button);
    EXPECT_EQ(interstitialsShown(), 0u);
    EXPECT_EQ(panelsShown(), 2u);

    // 130 s in, the play button brings an ad; the playroom behind it keeps its panel hidden.
    rt->dispatchKey("back");
    settle();
    ASSERT_EQ(current(), "menu");
    at(130);
    play();
    EXPECT_EQ(interstitialsShown(), 1u);
    EXPECT_EQ(app.lib_ads->panel_disabled_on_next_show, std::optional<bool>(true));
    ASSERT_EQ(current(), "playroom");
    EXPECT_EQ(panelsShown(), 2u);
    EXPECT_TRUE(manager().panelKeptHidden());

    // A minute after that ad closed, the way back from an activity shows none.
    enterActivity();
    at(192);
    rt->dispatchKey("back");
    settle();
    ASSERT_EQ(current(), "playroom");
    EXPECT_EQ(interstitialsShown(), 1u);

    // Two hours away: the manager starts again from its cache, and counts the time between ads from then.
    enterActivity();
    suspendFor(2 * 3600);
    untilSettingsApplied();
    EXPECT_EQ(server.targets().size(), 1u);
    at(60);
    rt->dispatchKey("back");
    settle();
    EXPECT_EQ(interstitialsShown(), 1u);
    enterActivity();
    at(125);
    pressNavigation(NavButton::playroom_button);
    EXPECT_EQ(interstitialsShown(), 2u);
    ASSERT_EQ(current(), "playroom");

    // Seven hours on the settings are due again and are downloaded with the next start.
    suspendFor(7 * 3600);
    untilSettingsApplied();
    EXPECT_EQ(server.targets().size(), 2u);
    EXPECT_EQ(manager().road_map(ads::AdUnit::Interstitial)->hooks.size(), 1u);
}

}  // namespace
}  // namespace wendlow
