// The title scene: its screen by settings, the play button's press flag, the music toggle, the privacy
// road through the parental gate and the alert, the cross-promotion button and the consent notice.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/saved_files.h"
#include "app/utils.h"
#include "engine/audio/audio.h"
#include "engine/core/event_bus.h"
#include "engine/device/alerts.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/scene/scene_manager.h"
#include "lib_ads/lib_ads_v2.h"
#include "services/lib_crosspromo_v3.h"
#include "services/lib_gdpr_notice.h"
#include "services/parental_gate.h"
#include "tests/support/game_fixture.h"
#include "ui/toggle.h"
#include "ui/ui.h"

namespace wendlow {
namespace {

// The y value goes through calcYBottom before it is compared, so it is a design position that
// shifts with the screen's height; x is used as it stands.
constexpr double kPlayX = 270, kPlayY = 317;

class MenuTest : public testing::SceneFixture {
  protected:
    // False covers both music that is playing and the absence of a music channel, so an expected
    // false does not prove that sound is running.
    bool musicPaused() {
        auto channel = app.sounds->musicChannel();
        return channel && rt->audio().isChannelPaused(*channel);
    }
    // This reads the saved file and not app.session, so it shows whether a change has reached
    // storage. A missing file reads as music off.
    bool sessionMusic() {
        auto saved = loadTable(rt->files(), "session.dat");
        return saved && engine::isTrue(*saved, "music");
    }
};

TEST_F(MenuTest, ScreenFollowsTheSettings) {
    struct Case {
        const char* name;
        // The change is applied to the settings as the game starts; the first case passes none and
        // so shows the defaults.
        std::function<void(engine::Value&)> tweak;
        bool privacy, crosspromo;
    };
    const Case cases[] = {
        {"play target", nullptr, true, true},
        {"hide_privacy_button", [](engine::Value& s) { s["hide_privacy_button"] = true; }, false, true},
        {"hide_crosspromo", [](engine::Value& s) { s["hide_crosspromo"] = true; }, true, false},
        {"no ads", [](engine::Value& s) { s["showAds"] = false; }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings are handed over at start, so each case needs a whole game of its own, separate
        // from the fixture's.
        testing::GameHarness game;
        game.start(c.tweak);
        MenuScene* scene = game.menu();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->privacyButton() != nullptr, c.privacy);
        EXPECT_EQ(scene->crosspromoButton() != nullptr, c.crosspromo);
        // The plate stays in the group whether or not the button is there.
        ASSERT_NE(scene->crosspromoGroup(), nullptr);
        // One child is the plate alone, two are the plate with its button.
        EXPECT_EQ(scene->crosspromoGroup()->numChildren(), c.crosspromo ? 2u : 1u);
        ASSERT_NE(scene->playButton(), nullptr);
        EXPECT_EQ(scene->playButton()->x, kPlayX);
        EXPECT_EQ(scene->playButton()->y, game.app.utils->calcYBottom(kPlayY));
        ASSERT_NE(scene->versionText(), nullptr);
        EXPECT_EQ(scene->versionText()->text(), "1.39");
    }
}

TEST_F(MenuTest, PlayPressGoesToThePlayroomOnceAndBlocksThePrivacyButton) {
    start([](engine::Value& s) { s["parental_gate"] = false; });
    app.parental_gate = std::make_shared<ParentalGate>(app);  // a touch let through would alert at once
    tapOn(*menu()->playButton());
    // The flag is true while presses are accepted. The first press clears it at once, and that is
    // what blocks the two taps further down.
    EXPECT_FALSE(menu()->pressFlag());
    rt->advance(100);
    tapOn(*menu()->playButton());     // during the bounce: ignored
    tapOn(*menu()->privacyButton());  // so is the privacy button
    EXPECT_EQ(playedCount("snd_generic"), 1);
    EXPECT_TRUE(rt->alerts().openAlerts().empty());
    EXPECT_EQ(current(), "menu");
    // This brings the time since the first press to 350 ms, enough for the bounce to end and the
    // change to follow it.
    rt->advance(250);
    EXPECT_EQ(current(), "playroom");
    settle();
    EXPECT_EQ(rt->scenes().getScene("menu"), nullptr);  // removed when it started to hide
}

TEST_F(MenuTest, APlayPressWhoseChangeIsRefusedAsksForNoAd) {
    struct CountingAds : LibAds {
        using LibAds::LibAds;
        int tries = 0;
        // Each call is counted and answered as if an ad had been shown, so an unwanted request
        // would leave traces in both the count and the panel flag.
        bool show_interstitial(const std::string&, bool, std::optional<bool>) override { return ++tries > 0; }
    };
    start();
    auto ads = std::make_shared<CountingAds>(app);
    // Put in place after the start, so that requests made while the game comes up are not counted.
    app.lib_ads = ads;
    rt->scenes().gotoScene("playroom", {"", 0, {}});
    settle();
    // The long fade leaves about 2000 ms in which a further change is refused. The tap comes 100
    // ms in, and at 500 ms, when its bounce is over, the fade is still running.
    rt->scenes().gotoScene("menu", {"crossFade", 2000, {}});  // the title comes back slowly
    rt->advance(100);
    ASSERT_NE(menu(), nullptr);
    tapOn(*menu()->playButton());
    rt->advance(400);
    ASSERT_TRUE(rt->scenes().isChanging());
    EXPECT_EQ(ads->tries, 0);
    // An ad asked for before the change was known to succeed would set this flag with no playroom
    // to read it.
    EXPECT_FALSE(ads->panel_disabled_on_next_show.has_value());
    settle();
    EXPECT_EQ(current(), "menu");
}

TEST_F(MenuTest, BackKeyDoesNothing) {
    start();
    rt->dispatchKey("back");
    settle();
    EXPECT_EQ(current(), "menu");
    EXPECT_NE(menu(), nullptr);
}

TEST_F(MenuTest, MusicToggleFlipsAtOnceAndActsAfterTheBounce) {
    start();
    auto music = menu()->musicToggle();
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->state);
    tapOn(*music);
    // The face and the state answer within the tap, while the sound and the saved session wait for
    // the bounce. A reader of the toggle can therefore be ahead of both for a moment.
    EXPECT_FALSE(music->state);
    EXPECT_TRUE(music->offFace()->isVisible);
    EXPECT_FALSE(musicPaused());  // not yet: after the bounce
    rt->advance(400);
    EXPECT_TRUE(musicPaused());
    EXPECT_FALSE(sessionMusic());
}

TEST_F(MenuTest, MusicToggleDoubleTapEndsWhereTheFaceShows) {
    start();
    auto music = menu()->musicToggle();
    tapOn(*music);
    rt->advance(100);
    tapOn(*music);  // replaces the first bounce, whose action never runs
    rt->advance(400);
    // Two taps turn the state off and on again. The one action that runs uses the final state, so
    // the music is not paused and the saved value stays true.
    EXPECT_TRUE(music->state);
    EXPECT_TRUE(music->onFace()->isVisible);
    EXPECT_FALSE(musicPaused());
    EXPECT_TRUE(sessionMusic());
}

TEST_F(MenuTest, MusicOffInTheSessionShowsTheOffFace) {
    start([](engine::Value&) {});
    app.session["music"] = false;
    // The face is chosen when the scene is built, so the old scene has to go for the altered
    // session value to be read.
    rt->scenes().removeScene("menu");
    rt->scenes().gotoScene("menu");
    settle();
    EXPECT_FALSE(menu()->musicToggle()->state);
    EXPECT_TRUE(menu()->musicToggle()->offFace()->isVisible);
}

TEST_F(MenuTest, PrivacyWithoutTheGateAsksAndOpensThePageOnYes) {
    start([](engine::Value& s) { s["parental_gate"] = false; });
    app.parental_gate = std::make_shared<ParentalGate>(app);  // the gate reads its switch when made
    // Answers count from 1 in the order of the buttons: 1 is No and 2 is Yes. No comes first, so
    // the single address expected at the end must come from Yes.
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        tapOn(*menu()->privacyButton());
        const engine::AlertInfo* alert = rt->alerts().topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title, "Confirm");
        EXPECT_EQ(alert->message, "Would you like to visit our Privacy Policy webpage?");
        EXPECT_EQ(alert->buttons, (std::vector<std::string>{"No", "Yes"}));
        rt->alerts().answer(alert->handle, answer);
        // The frame lets the answered alert be dealt with before the next tap asks for a new one.
        rt->frame();
    }
    EXPECT_THAT(rt->urls().opened(), ::testing::ElementsAre(app.config.privacyUrl));
}

TEST_F(MenuTest, PrivacyWithTheGateOpensTheGateFirst) {
    start();  // every target has the gate on
    tapOn(*menu()->privacyButton());
    ASSERT_NE(app.parental_gate, nullptr);
    EXPECT_NE(dynamic_cast<ParentalGate&>(*app.parental_gate).dialog(), nullptr);
    // The alert must wait until the gate has been passed; both appearing together would let the
    // question be answered without it.
    EXPECT_TRUE(rt->alerts().openAlerts().empty());
}

TEST_F(MenuTest, CrosspromoButtonFollowsTheRemoteSwitch) {
    start();
    auto button = menu()->crosspromoButton();
    ASSERT_NE(button, nullptr);
    engine::Group& view = button->group();
    EXPECT_FALSE(view.isVisible);  // the switch is unset until the remote answer

    app.tamiro_settings["more_tamiro_games"] = true;
    rt->events().dispatch("remote_config_event", {{"status", "refresh"}});
    EXPECT_TRUE(view.isVisible);
    // The button is made visible at a tiny scale and then grows, so visibility alone does not mean
    // that it has its full size.
    EXPECT_NEAR(view.xScale, 0.01, 1e-9);
    rt->advance(400);
    EXPECT_NEAR(view.xScale, 1, 1e-9);

    // A refresh that brings the same value must not restart the growth. If it did, the scale would
    // be back at 0.01 here.
    rt->events().dispatch("remote_config_event", {{"status", "refresh"}});  // unchanged: nothing
    EXPECT_NEAR(view.xScale, 1, 1e-9);

    app.tamiro_settings["more_tamiro_games"] = false;
    rt->events().dispatch("remote_config_event", {{"status", "refresh"}});
    // Hiding runs the other way round: the button stays visible while it shrinks and is switched
    // off at the end.
    EXPECT_TRUE(view.isVisible);
    rt->advance(200);
    EXPECT_FALSE(view.isVisible);
}

TEST_F(MenuTest, CrosspromoPressClicksAndBouncesThenOpensTheScreen) {
    // With the switch already set at the start, the button shows without waiting for a remote
    // event.
    start([](engine::Value& s) { s["more_tamiro_games"] = true; });
    auto button = menu()->crosspromoButton();
    ASSERT_TRUE(button->group().isVisible);
    tapOn(*button->item("button"));
    // The button is disabled for the length of the bounce, which keeps a second tap from opening
    // the screen twice; it is enabled again once the screen exists.
    EXPECT_FALSE(button->enabled);
    EXPECT_EQ(playedCount("snd_generic"), 1);
    EXPECT_EQ(app.crosspromo->crosspromo_obj(), nullptr);
    rt->advance(500);
    EXPECT_TRUE(button->enabled);
    EXPECT_NE(app.crosspromo->crosspromo_obj(), nullptr);
    EXPECT_EQ(current(), "menu");
    EXPECT_TRUE(rt->urls().opened().empty());
}

TEST_F(MenuTest, LeavingTheTitleDestroysTheCrosspromoButton) {
    start();
    // A weak pointer is needed here, because a shared one would keep the button alive and hide a
    // failure to release it.
    std::weak_ptr<CrosspromoButton> button = menu()->crosspromoButton();
    ASSERT_FALSE(button.expired());
    EXPECT_EQ(rt->events().listenerCount("remote_config_event"), 1u);
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    EXPECT_TRUE(button.expired());
    EXPECT_EQ(rt->events().listenerCount("remote_config_event"), 0u);
    app.tamiro_settings["more_tamiro_games"] = true;
    // The switch is turned on first, so a leftover listener would have something to show and would
    // act on a destroyed button.
    rt->events().dispatch("remote_config_event", {{"status", "refresh"}});  // reaches nothing
    rt->advance(300);
}

TEST_F(MenuTest, ConsentNoticeStartsOnceAndEndsWithItsScene) {
    start();
    ASSERT_NE(app.gdpr_notice, nullptr);
    // The address is kept to compare with later. The notice belongs to the app and outlives the
    // title scene, so returning must find the same object and not a new one.
    GdprNotice* first = app.gdpr_notice.get();
    EXPECT_TRUE(first->initialized());
    EXPECT_EQ(first->sceneName(), "menu");
    pressPlay();
    EXPECT_FALSE(first->initialized());
    rt->dispatchKey("back");  // the playroom's back key: to the title
    settle();
    ASSERT_EQ(current(), "menu");
    EXPECT_EQ(app.gdpr_notice.get(), first);
    EXPECT_FALSE(first->initialized());  // a later load does nothing
}

TEST_F(MenuTest, HideGdprNoticeLoadsNothing) {
    start({}, "ostrevi");  // the partner build hides the notice
    ASSERT_EQ(current(), "menu");
    EXPECT_EQ(app.gdpr_notice, nullptr);
}

TEST_F(MenuTest, CreatingTheTitleResetsTheBabiesRecords) {
    start();
    // A garment is put on the first baby so that there is something to clear; the title is then
    // left and built again, and the clearing happens in that creation.
    app.character_data[0]["dress"]["coverall"] = {{"id", 3}};
    pressPlay();
    rt->dispatchKey("back");
    settle();
    ASSERT_EQ(current(), "menu");
    EXPECT_TRUE(app.character_data[0]["dress"].empty());
}

}  // namespace
}  // namespace wendlow
