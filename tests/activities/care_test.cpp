// The care scene: the three needs in every order lead to the teeth and then to the finish; the nappy
// written to the baby's record; rubbing and brushing counts; the road back to the playroom.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "activities/care/care_scene.h"
#include "activities/frame/progress_bar.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "tests/support/game_fixture.h"

namespace wendlow {
namespace {

// Plays the care scene through simulated touches on a virtual clock and checks the counts, records
// and visible parts that result. Tests enter by gotoCare, or through a playroom request, and then
// chain the nappy, nose, cream and brush helpers. The accessors look the scene, room and baby up
// again at each call, so they follow the scene that is open now. The rubbing and brushing helpers
// leave the finger down, which lets a test add one more move at a threshold; such a touch must be
// ended with up before a new one begins.
class Care : public testing::SceneFixture {
  protected:
    // The tweak is handed to start, and the baby is chosen before the scene change. babyId counts
    // from 1: baby 3 has its record at index 2.
    CareScene* gotoCare(int babyId = 2, const std::function<void(engine::Value&)>& tweak = {}) {
        start(tweak);
        pressPlay();
        app.hub.selected_baby_id = babyId;
        EXPECT_TRUE(rt->scenes().gotoScene("care"));
        settle();
        return care();
    }
    // A failed ASSERT here returns from this helper only; the calling test goes on.
    void toPlayroom() {
        start();
        pressPlay();
        ASSERT_EQ(current(), "playroom");
    }
    CareScene* care() const { return dynamic_cast<CareScene*>(activity("care")); }
    std::shared_ptr<CareRoom> room() const { return care() ? care()->room() : nullptr; }
    std::shared_ptr<Character> baby() const {
        auto r = room();
        return r ? r->baby() : nullptr;
    }
    // An object's x and y are in its parent's coordinates, so the parent does the conversion.
    // Without a parent they are taken as they stand.
    static engine::Point place(const engine::DisplayObject& o) {
        return o.parent() ? o.parent()->localToContent({o.x, o.y}) : engine::Point{o.x, o.y};
    }
    void down(engine::Point at) { driver.touch(engine::TouchPhase::Began, at); }
    void move(engine::Point at) { driver.touch(engine::TouchPhase::Moved, at); }
    void up(engine::Point at) { driver.touch(engine::TouchPhase::Ended, at); }
    // A frame passes before each move, so the moves arrive at different times. The finger must
    // already be down, and it stays down.
    void moveAlong(const std::vector<engine::Point>& points) {
        for (const auto& p : points) {
            driver.frame();
            move(p);
        }
    }

    void nappy(int id) { care()->menu()->solve(driver, id); }
    void nose() {
        auto box = room()->item("handkerchief_box");
        // The press lands half a width left of x, at mid-width if x is the right edge.
        const engine::Point from{box->x - box->width() / 2, box->y};
        auto snot = baby()->item("snot");
        const engine::Point to = place(*snot);
        std::vector<engine::Point> path;
        // Both ends are included, which makes 13 points: i = 0 is the box, 6 the midpoint and 12
        // the snot itself.
        for (int i = 0; i <= 12; ++i)
            path.push_back({from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12});
        driver.drag(path);
        driver.advance(1800);
    }
    // Taps the tube and rubs the body `moves` times; the finger stays down.
    void cream(int moves) {
        // Once the full tube is hidden the tap is skipped, so a later call goes straight to
        // rubbing.
        auto full = room()->item("cream_full");
        if (full->isVisible) {
            tap(full->x - full->width() / 2, full->y);
            driver.advance(300);
        }
        const engine::Point c = place(*baby()->item("body"));
        down(c);
        std::vector<engine::Point> rub;
        // The points lie on a circle of radius 10. A step of 0.7 radians puts neighbours about 6.9
        // units apart, so each move really changes the position while staying close to the centre.
        for (int i = 1; i <= moves; ++i)
            rub.push_back({c.x + 10 * std::cos(i * 0.7), c.y + 10 * std::sin(i * 0.7)});
        moveAlong(rub);
    }
    // Takes the brush onto the scraps and brushes `moves` times; the finger stays down.
    engine::Point brush(int moves) {
        auto inactive = room()->item("toothbrush_inactive");
        const engine::Point from{inactive->x - inactive->width() / 2, inactive->y};
        const engine::Point scraps = place(*baby()->item("tooth_dirt"));
        // Keeps the grab offset so that the point 50 units left of the brush's x reaches the
        // scraps. With a width of 80 the grab is at x - 40, so the finger goes 10 units right of
        // the scraps.
        const engine::Point finger{scraps.x + from.x - (inactive->x - 50), scraps.y};
        down(from);
        moveAlong({finger});
        std::vector<engine::Point> path;
        // Starts at 1 because the move onto the scraps is the first of the count: 140 gives that
        // move and 139 small ones.
        for (int i = 1; i < moves; ++i) path.push_back({finger.x + (i % 2 ? 2 : -2), finger.y});
        moveAlong(path);
        return finger;
    }
};

TEST_F(Care, EveryOrderOfTheNeedsLeadsToTheTeethAndTheFinish) {
    // next_permutation stops after the last sorted order, so the array must begin ascending for
    // all six orders to run.
    std::array<int, 3> order{0, 1, 2};
    do {
        SCOPED_TRACE(std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]));
        gotoCare();
        ASSERT_NE(room(), nullptr);
        EXPECT_EQ(baby()->face_expression, "sad");
        for (int need : order) {
            // The scraps may be absent or merely hidden before the last need is met; both pass.
            EXPECT_FALSE(baby()->item("tooth_dirt") && baby()->item("tooth_dirt")->isVisible);
            if (need == 0) nappy(3);
            if (need == 1) nose();
            if (need == 2) {
                cream(150);
                up({0, 0});
                driver.advance(600);
            }
            // No hint while the dirty nappy is on.
            if (baby()->poppy_cnt.value_or(1) != 0) {
                // A poppy_cnt without a value reads as 1 and so counts as a nappy still on. In the
                // order 1, 2, 0 this check runs twice; in 0, 1, 2 it does not run.
                auto r = room();
                ASSERT_TRUE(r);
                EXPECT_EQ(r->hint().current_step(), "");
            }
        }
        EXPECT_EQ(baby()->poppy_cnt, 0);
        EXPECT_EQ(baby()->snort_cnt, 0);
        EXPECT_EQ(baby()->rash_cnt, 0);
        ASSERT_NE(baby()->item("tooth_dirt"), nullptr);
        EXPECT_TRUE(baby()->item("tooth_dirt")->isVisible);
        EXPECT_EQ(baby()->face_expression, "smile");
        EXPECT_FALSE(care()->finished());
        // 140 moves leave the scraps in place and the single move after them is the 141st, which
        // clears them.
        const engine::Point finger = brush(140);
        EXPECT_TRUE(baby()->item("tooth_dirt")->isVisible);
        moveAlong({{finger.x + 1, finger.y}});
        EXPECT_FALSE(baby()->item("tooth_dirt")->isVisible);
        EXPECT_TRUE(care()->finished());  // with the brush still held
        EXPECT_DOUBLE_EQ(room()->progress().fill(), 1);
        up({0, 0});
        driver.advance(400);
        EXPECT_TRUE(room()->item("toothbrush_inactive")->isVisible);
        pressNavigation(NavButton::playroom_button);
        ASSERT_EQ(current(), "playroom");
    } while (std::next_permutation(order.begin(), order.end()));
}

// The next button shown from the start must not stop the goal test, which moves care on to the teeth.
TEST_F(Care, WithTheNextButtonShownFromTheStartTheNeedsStillLeadToTheTeeth) {
    gotoCare(2, [](engine::Value& settings) { settings["fast_forward"] = true; });
    ASSERT_TRUE(driver.button("next_button"));
    nappy(3);
    nose();
    cream(150);
    up({0, 0});
    driver.advance(600);
    ASSERT_NE(baby()->item("tooth_dirt"), nullptr);
    EXPECT_TRUE(baby()->item("tooth_dirt")->isVisible);
    EXPECT_FALSE(care()->finished());
    // Here the 141 moves come in one call, the same total as 140 and one more in the test of the
    // orders.
    const engine::Point finger = brush(141);
    up(finger);
    EXPECT_TRUE(care()->finished());
    driver.advance(1000);
    // The wait gives a late sound time to start, so the zero also covers a delayed play.
    EXPECT_EQ(driver.playedCount("all_well_done"), 0);
}

TEST_F(Care, TheNappyGoesIntoTheBabysRecordAndOnlyTheFirstCounts) {
    gotoCare(3);
    nappy(2);
    const double after = room()->progress().progress();
    EXPECT_DOUBLE_EQ(after, 0.2);
    engine::Value& pants = app.character_data[2]["dress"]["pants"];
    EXPECT_EQ(engine::getInt(pants, "id", 0), 2);
    nappy(5);
    EXPECT_DOUBLE_EQ(room()->progress().progress(), after);
    // The record is looked up again from the top, so the check does not depend on the pants
    // reference taken before the second nappy.
    EXPECT_EQ(engine::getInt(app.character_data[2]["dress"]["pants"], "id", 0), 5);
    EXPECT_EQ(engine::getString(app.character_data[2]["dress"]["pants"], "group"), "pants");
}

TEST_F(Care, CreamMove149KeepsTheRashAnd150StartsItsFade) {
    gotoCare();
    cream(149);
    // The wait shows that time alone does not start the fade after 149 moves.
    driver.advance(600);
    EXPECT_EQ(baby()->rash_cnt, 2);
    // The finger is still down from cream, so this is move 150 of the same touch.
    moveAlong({{place(*baby()->item("body")).x + 3, place(*baby()->item("body")).y}});
    driver.advance(600);
    EXPECT_EQ(baby()->rash_cnt, 0);
    EXPECT_FALSE(baby()->item("rash_body")->isVisible);
}

// A rubbing touch that slid off the baby and ended elsewhere arms nothing: the next touch, begun off the
// baby, does not rub when it moves over the body.
TEST_F(Care, CreamRubbingCountsOnlyTheTouchThatBeganOnThePart) {
    gotoCare();
    cream(5);
    auto rash = baby()->item("rash_body");
    // Five moves take off exactly five steps: the press itself takes off none.
    EXPECT_DOUBLE_EQ(rash->alpha, 1 - 5 * care::kRubStep);
    moveAlong({{20, 100}});
    up({20, 100});
    const engine::Point body = place(*baby()->item("body"));
    down({20, 100});
    moveAlong({body, {body.x + 4, body.y}, {body.x, body.y + 4}});
    up(body);
    EXPECT_DOUBLE_EQ(rash->alpha, 1 - 5 * care::kRubStep);
    // A new press on the body goes on from the earlier five moves, so one move makes six.
    down(body);
    moveAlong({{body.x + 4, body.y}});
    EXPECT_DOUBLE_EQ(rash->alpha, 1 - 6 * care::kRubStep);
}

// The nappy goes into the record of the chosen baby only while that record exists; the baby is dressed
// either way.
TEST_F(Care, ANappyForABabyWithoutARecordDressesItAndWritesNothing) {
    gotoCare(3);
    const engine::Value records = app.character_data;
    for (int id : {0, 6, -1}) {
        SCOPED_TRACE(id);
        // The id changes while the scene stays open; the baby on stage is still the one gotoCare
        // brought in.
        app.hub.selected_baby_id = id;
        nappy(4);
        EXPECT_EQ(app.character_data, records);
    }
    EXPECT_EQ(baby()->poppy_cnt, 0);
    // Three nappies in a row give the same 0.2 as one.
    EXPECT_DOUBLE_EQ(room()->progress().progress(), 0.2);
}

TEST_F(Care, BrushingBeforeTheTeethPhaseDoesNothing) {
    gotoCare();
    auto inactive = room()->item("toothbrush_inactive");
    down({inactive->x - inactive->width() / 2, inactive->y});
    moveAlong({{200, 200}, {180, 180}, {150, 160}});
    EXPECT_EQ(room()->toothbrush().brush_moves(), 0);
    EXPECT_EQ(driver.playedCount("brush_teeth"), 0);
}

TEST_F(Care, RoadFromTheRequestToTheServedBaby) {
    toPlayroom();
    int at = 0;
    // Stops at the first place that has a request and turns it into a care request. Places count
    // from 1 and the array from 0, which leaves 0 free to mean none found.
    for (int p = 1; p <= kPlaceCount && !at; ++p) {
        Place& place_ = app.hub.states_array.at(static_cast<size_t>(p - 1));
        if (!place_.game_id) continue;
        place_.game_id = 2;
        hub()->playroom()->character(p)->create_dialog("care");
        at = p;
    }
    ASSERT_NE(at, 0);
    const PlayroomPlace& spot = playroom_places.at(static_cast<size_t>(at - 1));
    tap(spot.pos_x, spot.pos_y);
    ASSERT_TRUE(driver.waitForScene("care"));
    CareScene* scene = care();
    ASSERT_NE(scene, nullptr);
    scene->solve(driver);
    ASSERT_TRUE(scene->finished());
    driver.advance(1000);
    EXPECT_EQ(driver.playedCount("all_well_done"), 1);
    pressNavigation(NavButton::next_button);
    ASSERT_EQ(current(), "playroom");
    // Finishing the care and leaving by the next button clears the request at that place.
    EXPECT_FALSE(app.hub.states_array.at(static_cast<size_t>(at - 1)).game_id);
    EXPECT_EQ(rt->particles().emitter("BABY_E_FOAM"), nullptr);
}

}  // namespace
}  // namespace wendlow
