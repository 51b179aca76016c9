// The dress-up scene on the real game: garments pulled from the strip onto the baby, replaced, taken off
// and remembered across visits; the finish that comes and goes with pants or a coverall.

#include <gtest/gtest.h>

#include "activities/dressup/dressup_menu.h"
#include "activities/dressup/dressup_room.h"
#include "activities/dressup/dressup_scene.h"
#include "engine/core/value_json.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {
namespace {

// Plays the dress-up scene through simulated touches and compares three things that must agree:
// the garment shown on the baby, its entry in the baby's record, and whether the scene counts as
// finished. Tests call enter first, which selects baby 2; dress then reads that baby's record at
// index 1. Garments go on through wear and come off through dragToStrip, and both need the scene
// open. The accessors fetch the scene and its menu afresh, so they still work after leaveAndReturn
// has opened the scene a second time.
class Dressup : public SceneFixture {
  protected:
    static constexpr int kDressupId = 3;

    void play() {
        MenuScene* title = menu();
        auto button = title ? title->playButton() : nullptr;
        ASSERT_NE(button, nullptr);
        tapOnAndSettle(*button);
    }
    void enter() {
        // The order matters: the game starts, the title leads to the playroom, and the baby is
        // chosen before the scene that dresses it opens.
        start();
        play();
        ASSERT_EQ(current(), "playroom");
        app.hub.selected_baby_id = 2;
        ASSERT_TRUE(rt->scenes().gotoScene("dressup"));
        settle();
        ASSERT_NE(scene(), nullptr);
    }
    // Leaves by the next button (the playroom button makes the hub clear the garments) and comes back.
    void leaveAndReturn() {
        pressNavigation(NavButton::next_button);
        ASSERT_TRUE(driver.waitForScene("playroom"));
        app.hub.selected_baby_id = 2;
        ASSERT_TRUE(rt->scenes().gotoScene("dressup"));
        settle();
        ASSERT_NE(scene(), nullptr);
    }

    DressupScene* scene() const { return dynamic_cast<DressupScene*>(activity("dressup")); }
    std::shared_ptr<DressupMenu> dmenu() const { return scene() ? scene()->menu() : nullptr; }
    bool nextShown() const { return scene() && scene()->finished(); }
    const engine::Value& dress() const { return app.character_data->at(1).at("dress"); }
    // Unlike dmenu and nextShown this does not check for a missing scene, so call it only after
    // enter has succeeded.
    std::string face() const { return scene()->character()->face_expression; }

    void wear(int category, int id) { dmenu()->solve_wear(driver, category, id); }
    // Drags a worn garment from its place up onto the strip and lets go there.
    void dragToStrip(const std::string& key, bool settleAfter = true) {
        auto g = dmenu()->worn(key);
        ASSERT_NE(g, nullptr);
        const engine::Point from = GameDriver::centreOf(*g);
        std::vector<engine::Point> path;
        // The path ends at y = 30 whatever the starting height, with x unchanged. From y = 362
        // each step rises 33.2 units, and i = 10 gives exactly 30.
        for (int i = 0; i <= 10; ++i) path.push_back({from.x, from.y + (30 - from.y) * i / 10});
        driver.drag(path);
        // Passing false leaves the clock just after the release, so a caller can look at
        // overlapping animations.
        if (settleAfter) driver.advance(400);
    }
};

TEST_F(Dressup, RequestFromThePlayroomPlaysToTheFinishAndBack) {
    start();
    play();
    int place = 0;
    // Takes the first place with a request of whatever kind and makes it ask for dressing up;
    // place stays 0 when there is none.
    for (int p = 1; p <= kPlaceCount && !place; ++p) {
        Place& at = app.hub.states_array.at(static_cast<size_t>(p - 1));
        if (!at.game_id) continue;
        at.game_id = kDressupId;
        hub()->playroom()->character(p)->create_dialog("dressup");
        place = p;
    }
    ASSERT_NE(place, 0);
    const PlayroomPlace& at = playroom_places.at(static_cast<size_t>(place - 1));
    tap(at.pos_x, at.pos_y);
    ASSERT_TRUE(driver.waitForScene("dressup"));
    EXPECT_FALSE(nextShown());
    scene()->solve(driver);
    ASSERT_TRUE(nextShown());
    EXPECT_TRUE(driver.waitUntil([&] { return playedCount("well_done") == 1; }, 1000));
    pressNavigation(NavButton::next_button);
    EXPECT_TRUE(driver.waitForScene("playroom"));
}

TEST_F(Dressup, PantsSnapOntoTheBabyAndFinish) {
    enter();
    wear(1, 3);
    auto pants = dmenu()->worn("pants");
    ASSERT_NE(pants, nullptr);
    const engine::Point at = GameDriver::centreOf(*pants);
    EXPECT_NEAR(at.x, 160.5, 0.5);
    // The sum gives 362, the height that the test of a second visit expects again.
    EXPECT_NEAR(at.y, 240 + 105 + 17, 0.5);
    EXPECT_EQ(engine::getInt(dress().at("pants"), "id"), 3);
    EXPECT_EQ(engine::getString(dress().at("pants"), "group"), "pants");
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(face(), "smile");
    EXPECT_EQ(playedCount("dress_on"), 1);
    // The smile is there at once, but the happy sound is only counted after this wait.
    driver.advance(600);
    EXPECT_EQ(playedCount("char_happy"), 1);
}

TEST_F(Dressup, SocksAndShoesAloneNeverFinish) {
    enter();
    wear(3, 2);
    wear(4, 5);
    EXPECT_NE(dmenu()->worn("socks"), nullptr);
    EXPECT_NE(dmenu()->worn("shoes"), nullptr);
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(face(), "normal");
}

TEST_F(Dressup, ASecondGarmentOfACategoryReplacesTheWornOne) {
    enter();
    wear(1, 1);
    wear(1, 7);
    EXPECT_EQ(engine::getInt(dress().at("pants"), "id"), 7);
    // Counts visible children only, so a replaced image may stay in the layer as long as it is
    // hidden.
    int pantsImages = 0;
    for (const auto& child : dmenu()->layers.at("pants")->children()) pantsImages += child->isVisible ? 1 : 0;
    EXPECT_EQ(pantsImages, 1);
}

TEST_F(Dressup, TakingOffTheLastOfPantsAndCoverallWithdrawsTheFinish) {
    enter();
    wear(1, 2);
    wear(2, 4);
    ASSERT_TRUE(nextShown());
    dragToStrip("coverall");  // drawn over the pants
    EXPECT_EQ(dmenu()->worn("coverall"), nullptr);
    EXPECT_FALSE(dress().contains("coverall"));
    // Either garment is enough for the finish, so it must hold until the second one is gone too.
    EXPECT_TRUE(nextShown()) << "the pants still finish";
    dragToStrip("pants");
    EXPECT_FALSE(dress().contains("pants"));
    EXPECT_FALSE(nextShown());
    EXPECT_EQ(face(), "normal");
    // The first finish may already have played this sound, so the new finish is measured as one
    // more than the count so far.
    const int sparkles = playedCount("well_done");
    wear(1, 9);
    EXPECT_TRUE(nextShown());
    driver.advance(300);
    EXPECT_EQ(playedCount("well_done"), sparkles + 1);
    EXPECT_EQ(face(), "smile");
}

TEST_F(Dressup, ACopyDroppedBackOnTheStripVanishesAndTakesNothingOff) {
    enter();
    wear(1, 2);
    auto icon = dmenu()->icon(1);
    const engine::Point from = GameDriver::centreOf(*icon);
    std::vector<engine::Point> path;
    // The copy is pulled down 40 units in steps of 5, and the next loop brings it back to its
    // starting point, so the release is over the strip.
    for (int i = 0; i <= 8; ++i) path.push_back({from.x, from.y + 5.0 * i});
    for (int i = 0; i <= 8; ++i) path.push_back({from.x, from.y + 40 - 5.0 * i});
    driver.drag(path);
    driver.advance(300);
    EXPECT_EQ(dmenu()->copy(), nullptr);
    // The copy came from pants icon 1 while pants 2 was worn; the record still holding 2 shows
    // that nothing was replaced.
    EXPECT_EQ(engine::getInt(dress().at("pants"), "id"), 2);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(playedCount("trash"), 1);
}

TEST_F(Dressup, WornGarmentsComeBackOnTheNextVisitWithoutAFinish) {
    enter();
    wear(1, 5);
    wear(3, 6);
    leaveAndReturn();
    auto pants = dmenu()->worn("pants");
    ASSERT_NE(pants, nullptr);
    // A garment restored from the record must sit at the same height as one just dropped on the
    // baby.
    EXPECT_NEAR(GameDriver::centreOf(*pants).y, 240 + 105 + 17, 0.5);
    EXPECT_NE(dmenu()->worn("socks"), nullptr);
    EXPECT_FALSE(nextShown()) << "no finish test at build";
    // Taking the socks off is a change: the pants finish.
    dragToStrip("socks");
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(engine::getInt(dress().at("pants"), "id"), 5);
}

TEST_F(Dressup, ATakeOffFadeOverlappedByALandingKeepsTheNewGarmentAndItsRecord) {
    enter();
    wear(1, 1);
    // A second pants is let go below the strip (it lands in 250 ms) ...
    auto icon = dmenu()->icon(2);
    const engine::Point from = GameDriver::centreOf(*icon);
    std::vector<engine::Point> path;
    // Ends 200 units below the icon, far enough to leave the strip.
    for (int i = 0; i <= 10; ++i) path.push_back({from.x, from.y + 20.0 * i});
    driver.drag(path);
    ASSERT_NE(dmenu()->copy(), nullptr);
    // ... and while it glides the worn pants is thrown onto the strip (a 150 ms fade).
    driver.advance(100);
    // No settling here: its 400 ms would hide what happens while the landing and the fade overlap.
    dragToStrip("pants", false);
    // Longer than the 250 ms landing and the 150 ms fade together, so both have ended before the
    // checks.
    driver.advance(600);
    auto pants = dmenu()->worn("pants");
    ASSERT_NE(pants, nullptr);
    // Full alpha shows that the old garment's fade did not carry over to the new one.
    EXPECT_DOUBLE_EQ(pants->alpha, 1);
    ASSERT_TRUE(dress().contains("pants"));
    // The end of the take-off must not erase the entry written by the landing: 2 is the new
    // garment, 1 the old.
    EXPECT_EQ(engine::getInt(dress().at("pants"), "id"), 2);
    EXPECT_TRUE(nextShown());
}

TEST_F(Dressup, CategoryButtonsSelectOneStrip) {
    enter();
    EXPECT_EQ(dmenu()->category(), 1);
    auto socks = dmenu()->side_button(3);
    tap(socks->x, socks->y);
    settle();
    EXPECT_EQ(dmenu()->category(), 3);
    EXPECT_TRUE(dmenu()->side_button(3)->state);
    EXPECT_FALSE(dmenu()->side_button(1)->state);
    // A second tap on the same button must not switch it off, or no strip would be selected.
    tap(socks->x, socks->y);
    settle();
    EXPECT_TRUE(dmenu()->side_button(3)->state) << "the selected button stays on";
    EXPECT_EQ(dmenu()->category(), 3);
}

TEST_F(Dressup, ARoomToyTappedDuringABounceDoesNothing) {
    enter();
    auto room = scene()->room();
    auto dog = room->item("toy_dog");
    auto whizzer = room->item("toy_whizzer");
    tapOn(*dog);
    driver.advance(100);
    // This tap comes 100 ms after the dog's, while the dog is still bouncing.
    tapOn(*whizzer);
    driver.advance(400);
    EXPECT_EQ(playedCount("sleep_dog"), 1);
    // Still zero 400 ms later, so the tap was dropped and not kept for after the bounce.
    EXPECT_EQ(playedCount("dress_rattle"), 0);
    // The same toy answers once the bounce is over, which shows that the block is lifted again.
    tapOn(*whizzer);
    driver.advance(300);
    EXPECT_EQ(playedCount("dress_rattle"), 1);
}

}  // namespace
}  // namespace wendlow::testing
