// The playroom on the real game: its room and babies, the tap on a baby with and without a cloud, the
// toys, the panel ad, the back key, and the road of one request from the title scene and back.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/audio/simulated_mixer.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "lib_ads/lib_ads_v2.h"
#include "tests/support/game_fixture.h"
#include "ui/lib_navigation.h"

namespace wendlow {
namespace {

// Places are numbered from 1 to kPlaceCount while states_array and playroom_places are indexed
// from 0, so each helper here that takes a place p reads index p - 1.
class PlayroomTest : public testing::SceneFixture {
  protected:
    // The title scene, then the play button.
    void enterHub() {
        // The title scene has to be up before its play button can be pressed. The check on the
        // scene name is a fatal assertion, which gtest allows only in functions returning void.
        start();
        pressPlay();
        ASSERT_EQ(current(), "playroom");
    }

    // Dereferences the hub without a check, so call it only while the playroom scene stands. Once
    // the hub has been left, hub() is null.
    Playroom& room() { return *hub()->playroom(); }
    const PlayroomPlace& placeOf(int p) { return playroom_places[static_cast<size_t>(p - 1)]; }

    // Returns the places in ascending order. With the two requests that follow an entry, front()
    // is the lower place and back() the higher one, so the two differ.
    std::vector<int> requestPlaces() const {
        std::vector<int> out;
        for (int p = 1; p <= kPlaceCount; ++p)
            if (app.hub.states_array.at(static_cast<size_t>(p - 1)).game_id) out.push_back(p);
        return out;
    }
    // Gives the lowest place without a request, or nothing when every place has one.
    std::optional<int> placeWithout() const {
        for (int p = 1; p <= kPlaceCount; ++p)
            if (!app.hub.states_array.at(static_cast<size_t>(p - 1)).game_id) return p;
        return std::nullopt;
    }
    // Dereferences the optional game_id, so p must be a place with a request, such as one taken
    // from requestPlaces().
    std::string requestAt(int p) const {
        return std::string(minigame_name(*app.hub.states_array.at(static_cast<size_t>(p - 1)).game_id));
    }

    // Down and up on the baby standing at place p.
    void tapBaby(int p) { tap(placeOf(p).pos_x, placeOf(p).pos_y); }
};

TEST_F(PlayroomTest, EntryBuildsFourBabiesAtTheirPlacesWithTwoClouds) {
    enterHub();
    // A set drops duplicates, so a size of 4 after four inserts proves four different babies.
    std::set<int> babies;
    int clouds = 0;
    for (int p = 1; p <= kPlaceCount; ++p) {
        SCOPED_TRACE(p);
        auto baby = room().character(p);
        ASSERT_NE(baby, nullptr);
        babies.insert(baby->id);
        // The figure on screen must be the baby the hub state names for this place, as a tap is
        // later recorded with the id from that state.
        EXPECT_EQ(baby->id, app.hub.states_array[static_cast<size_t>(p - 1)].baby_id);
        EXPECT_EQ(baby->position, p);
        EXPECT_EQ(baby->group().x, placeOf(p).pos_x);
        EXPECT_EQ(baby->group().y, placeOf(p).pos_y);
        EXPECT_NEAR(baby->group().xScale, kPlayroomBabyScale, 1e-9);
        auto shadow = room().item("shadow" + std::to_string(p));
        ASSERT_NE(shadow, nullptr);
        // The shadow has a fixed offset of 3 and 28 from the place, plus the baby's own offsets. A
        // baby with a shadow_x_offset of 2 has its shadow at pos_x + 5.
        EXPECT_EQ(shadow->x, placeOf(p).pos_x + 3 + baby->definition().shadow_x_offset);
        EXPECT_EQ(shadow->y, placeOf(p).pos_y + 28 + baby->definition().shadow_y_offset);
        if (baby->item("dialog")) ++clouds;
    }
    EXPECT_EQ(babies.size(), 4u);
    // The clouds are counted on the display objects and the requests in the hub state. Both must
    // come to 2, or picture and state have drifted apart.
    EXPECT_EQ(clouds, 2);
    EXPECT_EQ(requestPlaces().size(), 2u);
    for (int id = 1; id <= 8; ++id) EXPECT_NE(room().item("bg_toy" + std::to_string(id)), nullptr) << id;
    ASSERT_NE(hub()->navigation(), nullptr);
    EXPECT_NE(hub()->navigation()->button(NavButton::home_button), nullptr);
    EXPECT_EQ(playedCount("dress_happy"), 0);  // no return sound after the title
}

TEST_F(PlayroomTest, TapOnABabyWithACloudOpensItsActivity) {
    enterHub();
    // Place, activity and baby are read before the tap, so that the expected values come from the
    // state the player saw.
    const int p = requestPlaces().front();
    const std::string name = requestAt(p);
    const int baby = app.hub.states_array[static_cast<size_t>(p - 1)].baby_id;
    tapBaby(p);
    // The scene name already changes with the tap. The old hub goes only when the change has run
    // its course, which is why its removal is checked after settle().
    EXPECT_EQ(current(), name);
    EXPECT_EQ(app.hub.current_done, p);
    EXPECT_EQ(app.hub.selected_baby_id, baby);
    // isOld takes the visited place here because it was still unset after the entry from the
    // title. A later visit would not overwrite it at the tap.
    EXPECT_EQ(app.hub.isOld, p);
    settle();
    EXPECT_EQ(hub(), nullptr);  // the hub removed itself with its babies
    ActivityScene* scene = activity(name);
    ASSERT_NE(scene, nullptr);
    auto character = scene->character();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->id, baby);
    auto nav = scene->navigation();
    ASSERT_NE(nav, nullptr);
    auto next = nav->button(NavButton::next_button);
    auto back = nav->button(NavButton::playroom_button);
    ASSERT_TRUE(next && back);
    // An activity shows its next button only once it is finished.
    EXPECT_FALSE(next->isVisible);
    EXPECT_TRUE(back->isVisible);
}

TEST_F(PlayroomTest, TapOnARequestDuringTheEntryCrossFadeDoesNothing) {
    start();
    ASSERT_NE(menu(), nullptr);
    const auto play = menu()->playButton();
    ASSERT_NE(play, nullptr);
    tapOn(*play);
    // Steps frame by frame until the playroom is current while the change still runs, the short
    // window this test needs. The limit of 120 frames keeps a change that never gets there from
    // hanging the test, and the assertions below then report it.
    for (int i = 0; i < 120 && !(rt->scenes().isChanging() && current() == "playroom"); ++i) rt->frame();
    rt->frame();
    ASSERT_TRUE(rt->scenes().isChanging());  // the hub is fading in over the title
    ASSERT_EQ(current(), "playroom");
    // A copy, not a reference, so that counts changed by the tap would show up in the comparison.
    const auto before = app.hub.states_array;
    const int p = requestPlaces().front();
    tapBaby(p);
    rt->frame();
    // No visit was recorded and nothing was heard: the change that would carry it never started.
    EXPECT_EQ(current(), "playroom");
    EXPECT_FALSE(app.hub.current_done);
    EXPECT_FALSE(app.hub.isOld);
    // A recorded visit adds 1 to old_count at the places not visited, so equal counts at all
    // places show that no visit was recorded.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(app.hub.states_array[i].old_count, before[i].old_count) << i;
    EXPECT_EQ(playedCount("baby_select"), 0);

    // Once the hub is in place, the same tap opens the activity.
    settle();
    const std::string name = requestAt(p);
    tapBaby(p);
    EXPECT_EQ(current(), name);
    EXPECT_EQ(app.hub.current_done, p);
}

TEST_F(PlayroomTest, TapOnABabyWithoutACloudDoesNothing) {
    enterHub();
    const auto before = app.hub.states_array;
    const auto p = placeWithout();
    ASSERT_TRUE(p);
    tapBaby(*p);
    // Leaves half a second for a scene change that might start late, so the checks do not pass
    // merely because they ran too early.
    rt->advance(500);
    EXPECT_EQ(current(), "playroom");
    EXPECT_FALSE(app.hub.current_done);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(app.hub.states_array[i].old_count, before[i].old_count);
}

TEST_F(PlayroomTest, BackKeyAndHomeButtonLeadToTheTitle) {
    for (bool useKey : {true, false}) {
        SCOPED_TRACE(useKey ? "back key" : "home button");
        // Each pass gets its own game, so the button and hub state of the first way out cannot
        // influence the second. The fixture's own game is not started.
        testing::GameHarness game;
        game.start();
        game.pressPlay();
        ASSERT_EQ(game.current(), "playroom");
        if (useKey) {
            EXPECT_TRUE(game.rt->dispatchKey("back"));
            game.settle();
        } else {
            game.pressNavigation(NavButton::home_button);
            EXPECT_EQ(game.app.last_button_pressed, "home_button");
        }
        EXPECT_EQ(game.current(), "menu");
        EXPECT_EQ(game.hub(), nullptr);
        EXPECT_TRUE(game.app.hub.states_array.empty());  // the title cleared the hub state
    }
}

TEST_F(PlayroomTest, PanelAdFollowsTheFlagReadAtCreation) {
    start();
    // The flag has to be set before the play button is pressed, because the hub takes it over when
    // it is created.
    app.lib_ads->panel_disabled_on_next_show = true;  // as after a shown full-screen ad
    pressPlay();
    EXPECT_EQ(hub()->panelFlag(), std::optional<bool>(true));
    EXPECT_TRUE(dynamic_cast<LibAds&>(*app.lib_ads).panelKeptHidden());
}

// An ad manager that shows its full-screen ad on request and records the hooks asked for.
struct ScriptedAds : LibAds {
    using LibAds::LibAds;
    bool adShown = false;
    std::vector<std::string> hooks;
    // Only the hook is recorded, and the other two arguments are ignored. The return value alone
    // tells the caller whether an ad was shown, and so decides which of the two cases runs.
    bool show_interstitial(const std::string& hook, bool, std::optional<bool>) override {
        hooks.push_back(hook);
        return adShown;
    }
};

TEST_F(PlayroomTest, PlayButtonAdKeepsThePanelHiddenAndTheHubHidesItWhenLeaving) {
    for (bool adShown : {false, true}) {
        SCOPED_TRACE(adShown ? "ad shown" : "no ad");
        testing::GameHarness game;
        game.start();
        auto ads = std::make_shared<ScriptedAds>(game.app);
        ads->adShown = adShown;
        ads->hide_panel();  // marked hidden, so a show_panel without the flag visibly clears the mark
        // The replacement goes in after the start and before the play button, so the request made
        // by that button is the first one it records. The test keeps its own pointer to read the
        // mark after the hub is gone.
        game.app.lib_ads = ads;
        game.pressPlay();
        ASSERT_EQ(game.current(), "playroom");
        EXPECT_EQ(ads->hooks, std::vector<std::string>{"play_button"});
        EXPECT_EQ(game.hub()->panelFlag(), adShown ? std::optional<bool>(true) : std::nullopt);
        // Without an ad the flag is empty and showing the panel clears the mark set above, giving
        // false. With an ad the flag is true and the mark stays.
        EXPECT_EQ(ads->panelKeptHidden(), adShown);
        game.rt->dispatchKey("back");
        game.settle();
        ASSERT_EQ(game.current(), "menu");
        // In the pass without an ad the mark had been cleared on entry, so finding it set here
        // proves that leaving the hub hid the panel again.
        EXPECT_TRUE(ads->panelKeptHidden());
    }
}

TEST_F(PlayroomTest, BallJumpsOnceAtATimeAndSoundsAfter80Ms) {
    enterHub();
    auto ball = room().item("bg_toy4");
    const double restY = ball->y;
    tap(ball->x, ball->y);
    // At 100 ms the sound, due at 80 ms, has been played and the ball is on its way up. Up means a
    // smaller y.
    rt->advance(100);
    EXPECT_EQ(playedCount("play_ball"), 1);
    EXPECT_LT(ball->y, restY);
    const double midY = ball->y;
    tap(ball->x, ball->y);  // mid-jump: nothing
    rt->advance(20);
    // At 120 ms the ball is higher still, so the second tap neither stopped the jump nor sent the
    // ball back to its start.
    EXPECT_LT(ball->y, midY);
    rt->advance(2000);
    // Compared exactly, because a rest position that was off by a little would let the ball wander
    // with repeated jumps.
    EXPECT_EQ(ball->y, restY);
    EXPECT_EQ(playedCount("play_ball"), 1);
    tap(ball->x, ball->y);
    rt->advance(100);
    EXPECT_EQ(playedCount("play_ball"), 2);
}

TEST_F(PlayroomTest, TrainSoundLocksForFiveSecondsAndSmokeRuns) {
    enterHub();
    auto train = room().item("bg_toy8");
    tap(train->x, train->y);
    // Checked before any time passes, so the smoke has to start with the tap itself and not with
    // the sound.
    EXPECT_TRUE(rt->particles().isActive("TrainSmokeEmmiter"));
    rt->advance(300);
    tap(train->x, train->y);
    rt->advance(300);
    EXPECT_EQ(playedCount("play_train"), 1);
    // The taps fall at 0, 300 and 5600 ms. The second is inside the five-second lock and adds no
    // sound. The third is past it, even if the lock were counted from the second tap.
    rt->advance(5000);
    tap(train->x, train->y);
    rt->advance(300);
    EXPECT_EQ(playedCount("play_train"), 2);
}

TEST_F(PlayroomTest, TowerRingsFiveTimesAndATouchMeanwhileOnlyBounces) {
    enterHub();
    auto tower = room().item("bg_toy7");
    tap(tower->x, tower->y);
    // All five emitters exist from the first tap on, but they start one after another. Existence
    // and activity are therefore checked separately.
    for (int n = 1; n <= 5; ++n)
        EXPECT_NE(rt->particles().emitter("TowerEmmiter" + std::to_string(n)), nullptr) << n;
    EXPECT_TRUE(rt->particles().isActive("TowerEmmiter1"));
    rt->advance(600);  // rings 1 to 3 have started
    EXPECT_FALSE(rt->particles().isActive("TowerEmmiter1"));
    EXPECT_FALSE(rt->particles().isActive("TowerEmmiter5"));
    // This tap comes at 600 ms. Had it restarted the sequence, the first emitter would be active
    // again at 650 ms.
    tap(tower->x, tower->y);  // bounces only
    rt->advance(50);
    EXPECT_FALSE(rt->particles().isActive("TowerEmmiter1"));
    rt->advance(400);
    EXPECT_TRUE(rt->particles().isActive("TowerEmmiter5"));  // the fifth ring, 1000 ms after the first
    EXPECT_EQ(playedCount("play_rings"), 1);
    // The time is now 1250 ms, past the fifth ring at 1000 ms, so the next tap counts as a new
    // first one.
    rt->advance(200);
    tap(tower->x, tower->y);  // the sequence and the lock are over: rings and sound again
    EXPECT_TRUE(rt->particles().isActive("TowerEmmiter1"));
    rt->advance(300);
    EXPECT_EQ(playedCount("play_rings"), 2);
}

TEST_F(PlayroomTest, LeavingMidJumpCancelsEverythingOfTheRoom) {
    enterHub();
    auto ballShown = room().item("bg_toy1");
    auto tower = room().item("bg_toy7");
    ASSERT_TRUE(ballShown && tower);
    tap(ballShown->x, ballShown->y);
    tap(tower->x, tower->y);
    std::weak_ptr<engine::DisplayObject> ball = ballShown;
    // The test's own strong pointers must go first, since the weak pointer cannot expire while one
    // of them keeps the object alive.
    ballShown.reset();
    tower.reset();
    rt->dispatchKey("back");
    settle();
    ASSERT_EQ(current(), "menu");
    // Three seconds outlast both the ball's jump and the ring sequence, so a timer or transition
    // left behind by the room would have fired by now.
    rt->advance(3000);
    EXPECT_TRUE(ball.expired());
    EXPECT_EQ(rt->particles().emitter("TowerEmmiter1"), nullptr);  // cleaned up with the hub
    EXPECT_EQ(playedCount("play_ball"), 0);
}

// title -> play -> playroom -> a requesting baby -> its scene -> next -> playroom -> home -> title
TEST_F(PlayroomTest, RoadOfOneRequest) {
    enterHub();
    const int v = requestPlaces().front();
    const int other = requestPlaces().back();
    const int baby = app.hub.states_array[static_cast<size_t>(v - 1)].baby_id;
    const auto otherRequest = app.hub.states_array[static_cast<size_t>(other - 1)].game_id;
    const std::string activity = requestAt(v);

    tapBaby(v);
    settle();
    ASSERT_EQ(current(), activity);
    // The local string activity hides the fixture's method of the same name, hence the call
    // through this. The scene has to be solved first, as its next button stays hidden until then.
    this->activity(activity)->solve(driver);
    // Empties the list of played sounds so that the count below covers the return alone and not
    // the activity.
    rt->simulatedMixer()->clearPlayed();

    pressNavigation(NavButton::next_button);
    ASSERT_EQ(current(), "playroom");
    // The recorded string is "button_next" although the button is called next_button. The rotation
    // tells a finished visit from an abandoned one by this string, so the exact spelling matters.
    EXPECT_EQ(app.last_button_pressed, "button_next");
    EXPECT_EQ(playedCount("dress_happy"), 1);  // one "random_happy" sound
    // The served baby stays, happy and without a cloud; the other request stays; a new one elsewhere.
    auto served = room().character(v);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->id, baby);
    EXPECT_EQ(served->item("dialog"), nullptr);
    ASSERT_NE(served->item("mouth_eat"), nullptr);
    EXPECT_TRUE(served->item("mouth_eat")->isVisible);  // step_done_expression: the eating mouth
    const auto places = requestPlaces();
    // Serving one of the two requests leaves one standing, and the return adds one at another
    // place, so the total is 2 again.
    EXPECT_EQ(places.size(), 2u);
    EXPECT_EQ(std::count(places.begin(), places.end(), v), 0);
    EXPECT_EQ(app.hub.states_array[static_cast<size_t>(other - 1)].game_id, otherRequest);
    for (int p : places) EXPECT_NE(room().character(p)->item("dialog"), nullptr);

    pressNavigation(NavButton::home_button);
    ASSERT_EQ(current(), "menu");
    EXPECT_TRUE(app.hub.states_array.empty());
    EXPECT_FALSE(app.hub.current_done);
    EXPECT_FALSE(app.hub.selected_baby_id);
    EXPECT_FALSE(app.hub.isOld);
    EXPECT_TRUE(app.hub.minigame_choose_array.empty());
}

TEST_F(PlayroomTest, AbandonedVisitComesBackSadWithItsRequest) {
    for (bool useKey : {false, true}) {
        SCOPED_TRACE(useKey ? "back key" : "playroom button");
        testing::GameHarness game;
        game.start();
        game.pressPlay();
        // The search is written out here because requestPlaces() reads the fixture's game and not
        // this local one. Zero can stand for no result, as places start at 1.
        const int v = [&] {
            for (int p = 1; p <= kPlaceCount; ++p)
                if (game.app.hub.states_array[static_cast<size_t>(p - 1)].game_id) return p;
            return 0;
        }();
        ASSERT_NE(v, 0);
        // Copied before the tap, which raises old_count at the other places. For that reason only
        // baby and request are compared further down.
        const auto before = game.app.hub.states_array;
        const PlayroomPlace& place = playroom_places[static_cast<size_t>(v - 1)];
        game.tap(place.pos_x, place.pos_y);
        game.settle();
        if (useKey) {
            EXPECT_TRUE(game.rt->dispatchKey("back"));
            game.settle();
        } else {
            game.pressNavigation(NavButton::playroom_button);
        }
        ASSERT_EQ(game.current(), "playroom");
        // The back key leaves the same string as the playroom button, so both ways out are treated
        // as an abandoned visit.
        EXPECT_EQ(game.app.last_button_pressed, "playroom_button");
        auto baby = game.hub()->playroom()->character(v);
        ASSERT_NE(baby, nullptr);
        EXPECT_EQ(baby->id, before[static_cast<size_t>(v - 1)].baby_id);
        EXPECT_NE(baby->item("dialog"), nullptr);
        EXPECT_EQ(baby->face_expression, "sad");
        // The first visit after the title: isOld is this place, so nothing was withdrawn.
        for (size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(game.app.hub.states_array[i].baby_id, before[i].baby_id);
            EXPECT_EQ(game.app.hub.states_array[i].game_id, before[i].game_id);
        }
        EXPECT_EQ(game.playedCount("dress_happy"), 0);
    }
}

}  // namespace
}  // namespace wendlow
