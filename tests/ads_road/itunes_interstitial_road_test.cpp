// A network interstitial on the whole road of the itunes target, as the program runs it headless: every
// service aimed at the stand-in and its shipped samples, the front end's session drawing each frame and
// routing each touch and key. The house ad (first in the samples) comes with the play button and is
// closed by its close control; the next ad, the simulated AdMob interstitial, comes on the Navigation's
// way back from an activity, covers the game, keeps the back key and touches from the game under it,
// closes by its own close control, and the game goes on.

#include <gtest/gtest.h>

#include "app/app.h"
#include "desktop/sim_ads_overlay.h"
#include "engine/audio/audio.h"
#include "engine/device/analytics.h"
#include "engine/display/display.h"
#include "engine/plugins/plugin_host.h"
#include "engine/widgets/button.h"
#include "game/rotation.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "tests/devserver/close_controls.h"
#include "tests/devserver/served_game.h"
#include "ui/ui.h"

namespace wendlow {
namespace {

using engine::TouchPhase;

class ItunesInterstitialRoadTest : public ::testing::Test {
  protected:
    ItunesInterstitialRoadTest() : game({.profile = "iphone", .target = "itunes"}) {}

    void SetUp() override {
        // A real ad stays until the player closes it.
        game.rt().plugins().setShowScript({std::nullopt, true});
        game.driver().settle();
    }

    std::string scene() { return game.driver().currentScene(); }
    void tapOn(const engine::DisplayObject& object) {
        const engine::Point at = GameDriver::centreOf(object);
        game.tap(at.x, at.y);
    }
    std::shared_ptr<engine::DisplayObject> houseAdClose() {
        return testing::shownHouseAdClose(game.rt().display().stage());
    }
    // Where a baby with a request sits in the playroom; a tap there opens its activity.
    engine::Point babyWithARequest() {
        for (int p = 1; p <= kPlaceCount; ++p)
            if (game.app().hub.states_array.at(static_cast<size_t>(p - 1)).game_id)
                return {playroom_places[static_cast<size_t>(p - 1)].pos_x,
                        playroom_places[static_cast<size_t>(p - 1)].pos_y};
        ADD_FAILURE() << "no baby with a request";
        return {};
    }
    // What the app's analytics heard from the AdMob adapter.
    std::string admobAnalytics() {
        std::string out;
        for (const auto& record : game.rt().appAnalytics().records())
            if (record.kind == "event" && record.data.dump().find("ads_admob") != std::string::npos)
                out += record.data.dump() + "\n";
        return out;
    }

    testing::ServedGame game;
};

TEST_F(ItunesInterstitialRoadTest, ANetworkAdCoversTheGameUntilClosedAndTheGameGoesOn) {
    // The manager starts a few seconds in and preloads the house ad 17 s later.
    game.runFor(30000);
    auto* title = dynamic_cast<MenuScene*>(game.driver().scene());
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->playButton(), nullptr);
    tapOn(*title->playButton());
    game.runFor(1500);
    ASSERT_EQ(scene(), "playroom");
    auto close = houseAdClose();
    ASSERT_NE(close, nullptr) << "no house ad";
    tapOn(*close);
    game.runFor(1500);
    ASSERT_EQ(houseAdClose(), nullptr) << "the house ad did not close";

    // In an activity past the time between ads, the way back asks for the next ad: AdMob's, now loaded.
    const engine::Point baby = babyWithARequest();
    game.tap(baby.x, baby.y);
    game.driver().settle();
    const std::string activity = scene();
    ASSERT_NE(activity, "playroom");
    game.runFor(20000);
    engine::SimAdPlugin* admob = game.rt().plugins().simulatedAd("admob");
    ASSERT_TRUE(admob->isLoaded(engine::AdKind::Interstitial));
    const engine::Button* back = game.driver().button("playroom_button");
    ASSERT_NE(back, nullptr);
    tapOn(*back);
    game.runFor(1000);
    ASSERT_TRUE(admob->shownAd()) << "no network ad";
    EXPECT_TRUE(admob->misuses().empty()) << ::testing::PrintToString(admob->misuses());

    // It is drawn over the whole game, and the app is silent under it.
    const engine::ScreenMetrics& screen = game.rt().display().screen();
    const desktop::Rgba8 drawn = game.canvas().pixel(static_cast<int>(screen.toPixelX(baby.x)),
                                                     static_cast<int>(screen.toPixelY(baby.y)));
    EXPECT_EQ(drawn.r, 38);
    EXPECT_EQ(drawn.g, 50);
    EXPECT_LT(game.rt().audio().masterVolume(), 0.01);

    // The phone has no back key: Escape, taps on a baby and a drag reach nothing under the ad.
    const std::string under = scene();
    game.pressKey("back");
    game.tap(baby.x, baby.y);
    game.touch(TouchPhase::Began, baby.x, baby.y);
    game.frame();
    game.touch(TouchPhase::Moved, baby.x + 60, baby.y + 60);
    game.frame();
    game.touch(TouchPhase::Ended, baby.x + 60, baby.y + 60);
    game.runFor(2000);
    EXPECT_TRUE(admob->shownAd());
    EXPECT_EQ(scene(), under);
    EXPECT_FALSE(game.rt().scenes().isChanging());

    // Its close control closes it; a second later the sound is back and the game answers taps again.
    const SDL_FRect box = desktop::SimAdsOverlay::closeBox(screen);
    game.tap(box.x + box.w / 2, box.y + box.h / 2);
    EXPECT_FALSE(admob->shownAd());
    game.runFor(1500);
    EXPECT_DOUBLE_EQ(game.rt().audio().masterVolume(), 1.0);
    ASSERT_EQ(scene(), "playroom");
    game.tap(baby.x, baby.y);
    game.driver().settle();
    EXPECT_NE(scene(), "playroom");

    // The adapter's analytics: the load, the show, the ad covering the game and its close.
    const std::string heard = admobAnalytics();
    for (const char* action : {"interstitial_load", "interstitial_loaded", "interstitial_show",
                               "interstitial_displayed", "interstitial_closed"})
        EXPECT_NE(heard.find(std::string("\"") + action + "\""), std::string::npos) << action << "\n"
                                                                                    << heard;
}

}  // namespace
}  // namespace wendlow
