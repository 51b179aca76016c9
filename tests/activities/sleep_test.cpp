// The sleep scene on the real game: the pacifier, the blanket, the light and the rocking put the crying
// baby to sleep; undoing a step wakes it and withdraws the finish, redoing it needs seven new swings.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "activities/frame/dragged_tool.h"
#include "activities/sleep/sleep_menu.h"
#include "activities/sleep/sleep_room.h"
#include "activities/sleep/sleep_scene.h"
#include "activities/sleep/sleep_tables.h"
#include "app/utils.h"
#include "engine/core/value_json.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"
#include "tests/support/game_fixture.h"

namespace wendlow {
namespace {

// Puts the baby to sleep through scripted touches and then undoes, repeats or interrupts single
// steps, checking the face, the bar, the finish button and where objects end up. The pacifier, the
// blanket, the light and the rocking each fill a quarter of the bar. enter() must come first;
// ready() and asleep() build on it and leave the scene calm or finished for tests that start from
// there. The blanket and light solvers work as toggles, so a second call undoes the first.
// let_bar_settle() belongs between a step and a reading of the bar, which moves to its new value
// over time.
class SleepTest : public testing::SceneFixture {
  protected:
    SleepScene* enter() {
        start();
        pressPlay();
        EXPECT_EQ(current(), "playroom");
        // The baby is chosen before the scene is entered, so the visit starts with it.
        app.hub.selected_baby_id = 2;
        EXPECT_TRUE(rt->scenes().gotoScene("sleep"));
        settle();
        return scene();
    }
    SleepScene* scene() const { return dynamic_cast<SleepScene*>(activity("sleep")); }
    SleepRoom& room() const { return *scene()->room(); }
    std::string face() const { return scene()->character()->face_expression; }
    double bar() const { return room().bar().fill(); }
    bool next_shown() const { return driver.button("next_button") != nullptr; }
    void let_bar_settle() { driver.advance(400); }
    // Whether obj lies under a point, over whatever other parts of the room lie there.
    bool on_top(const engine::ObjectPtr& obj, engine::Point at) const {
        // Walks the objects under the point until one decides. Parts without touch listeners let
        // the touch through and are passed over, as is eyes_touch; another listener met before obj
        // would get the touch first, so the answer is then false.
        for (const engine::ObjectPtr& hit : rt->touch().hitTest(at)) {
            if (hit == obj) return true;
            if (hit->name != "eyes_touch" && hit->hasTouchListeners()) return false;
        }
        return false;
    }

    // Pacifier, blanket and light: the baby calm and ready to be rocked.
    void ready() {
        // Leaves the bar at 0.75 with ready_to_rock set and no swing counted. Rocking before this
        // point would count nothing.
        scene()->solve_pacifier(driver);
        scene()->solve_blanket(driver);
        scene()->solve_light(driver);
        let_bar_settle();
    }
    void asleep() {
        ready();
        // Nine swings where seven are needed, so the finish does not hang on the last one being
        // complete.
        scene()->solve_rock(driver, 9);
        let_bar_settle();
    }
    // Drags the placed pacifier out of the mouth and drops it on the strip.
    void take_pacifier_out() {
        engine::ObjectPtr pacifier = scene()->menu()->item("pacifier");
        // A failure here leaves only this helper, since a fatal assertion returns from the
        // function it stands in; the calling test goes on.
        ASSERT_NE(pacifier, nullptr);
        // The pacifier's x and y are relative to its parent, while touches are given in content
        // coordinates.
        const engine::Point from = pacifier->parent()->localToContent({pacifier->x, pacifier->y});
        std::vector<engine::Point> path;
        // Eleven points straight up to y = 30, on the strip. From y = 230 they go 230, 210, 190
        // and so on down to 30, with x unchanged.
        for (int i = 0; i <= 10; ++i) path.push_back({from.x, from.y + (30 - from.y) * i / 10.0});
        driver.drag(path);
        driver.advance(300);
    }
};

TEST_F(SleepTest, EachStepFillsItsShareAndSevenSwingsPutTheBabyToSleep) {
    ASSERT_NE(enter(), nullptr);
    EXPECT_FALSE(next_shown());
    EXPECT_EQ(face(), "sad");

    scene()->solve_pacifier(driver);
    let_bar_settle();
    EXPECT_EQ(face(), "normal");
    EXPECT_TRUE(scene()->menu()->pulsing());
    EXPECT_DOUBLE_EQ(bar(), 0.25);
    EXPECT_GE(playedCount("sleep_pacifier1"), 1);

    scene()->solve_blanket(driver);
    let_bar_settle();
    EXPECT_TRUE(room().sheet_on());
    EXPECT_DOUBLE_EQ(bar(), 0.5);

    scene()->solve_light(driver);
    let_bar_settle();
    EXPECT_FALSE(room().light_on());
    EXPECT_DOUBLE_EQ(bar(), 0.75);
    EXPECT_TRUE(room().ready_to_rock);
    EXPECT_FALSE(next_shown());

    // One short of the seven needed: the swings count, but neither sleep nor the finish may come
    // yet.
    scene()->solve_rock(driver, 6);
    let_bar_settle();
    EXPECT_EQ(room().swing_count, 6);
    EXPECT_FALSE(next_shown()) << "asleep before the seventh swing";

    // The count goes on from six across calls, so the first of these three swings completes the
    // seven.
    scene()->solve_rock(driver, 3);
    let_bar_settle();
    EXPECT_TRUE(next_shown());
    // Compared exactly and not with DOUBLE_EQ, so four added quarters must give 1.0 without a
    // rounding remainder.
    EXPECT_EQ(bar(), 1.0) << "the shares fill the bar exactly";
    EXPECT_GE(playedCount("well_done"), 1);
    EXPECT_TRUE(room().is_asleep);

    ASSERT_TRUE(driver.pressNavigation(NavButton::next_button));
    EXPECT_EQ(current(), "playroom");
    EXPECT_EQ(activity("sleep"), nullptr);
}

TEST_F(SleepTest, RockingBeforeTheBabyIsReadyCreaksAndCountsNothing) {
    ASSERT_NE(enter(), nullptr);
    scene()->solve_rock(driver, 4);
    let_bar_settle();
    EXPECT_EQ(room().swing_count, 0);
    // The two creaks are added up, so it does not matter which of them a swing plays.
    EXPECT_GE(playedCount("sleep_bed_creak1") + playedCount("sleep_bed_creak2"), 3);
    // Even swings that count nothing must bring the cot back to exactly 0, with no drift left
    // over.
    EXPECT_EQ(room().layer("middle")->x, 0) << "the cot comes back to the centre";
    EXPECT_LE(bar(), 0.001);
}

TEST_F(SleepTest, SwitchingTheLightOnWakesTheBabyAndRedoingNeedsSevenNewSwings) {
    ASSERT_NE(enter(), nullptr);
    asleep();
    ASSERT_TRUE(next_shown());

    scene()->solve_light(driver);  // on again
    let_bar_settle();
    EXPECT_FALSE(next_shown());
    EXPECT_EQ(face(), "sad");
    EXPECT_FALSE(room().is_asleep);
    // From 1.0 the light's quarter and the quarter earned by rocking go, which leaves the pacifier
    // and the blanket.
    EXPECT_DOUBLE_EQ(bar(), 0.5) << "the light's share and the swings' share taken back";
    EXPECT_NE(scene()->menu()->item("pacifier"), nullptr);

    scene()->solve_light(driver);  // off: calm again without a new pacifier
    let_bar_settle();
    EXPECT_EQ(face(), "normal");
    EXPECT_TRUE(room().ready_to_rock);
    // Only the light's quarter comes back. The swings made before the waking are lost, so the
    // finish stays hidden until the baby is rocked again.
    EXPECT_DOUBLE_EQ(bar(), 0.75);
    EXPECT_FALSE(next_shown());

    scene()->solve_rock(driver, 9);
    let_bar_settle();
    EXPECT_TRUE(next_shown());
    EXPECT_EQ(bar(), 1.0);
}

TEST_F(SleepTest, PullingTheBlanketDownUnderASleepingBabyWakesIt) {
    ASSERT_NE(enter(), nullptr);
    asleep();
    scene()->solve_blanket(driver);  // down
    let_bar_settle();
    EXPECT_FALSE(room().sheet_on());
    EXPECT_FALSE(next_shown());
    EXPECT_EQ(face(), "sad");
    // As with the light, two quarters are lost: the blanket's own and that of the rocking.
    EXPECT_DOUBLE_EQ(bar(), 0.5);
    scene()->solve_blanket(driver);  // up again
    let_bar_settle();
    EXPECT_EQ(face(), "normal");
    EXPECT_DOUBLE_EQ(bar(), 0.75);
}

TEST_F(SleepTest, TakingThePacifierOutWithdrawsTheFinishAndANewOneCountsOnce) {
    ASSERT_NE(enter(), nullptr);
    asleep();
    take_pacifier_out();
    let_bar_settle();
    // The item is looked up again because the menu itself must have let go of the pacifier, not
    // merely hidden it.
    EXPECT_EQ(scene()->menu()->item("pacifier"), nullptr) << "dropped on the strip it is thrown away";
    EXPECT_FALSE(next_shown());
    EXPECT_EQ(face(), "sad");
    EXPECT_DOUBLE_EQ(bar(), 0.5);
    EXPECT_FALSE(scene()->menu()->pulsing());

    // Woken with the light on and the pacifier back twice: it is counted once.
    scene()->solve_pacifier(driver);
    // The second call must not add another quarter: 0.5 and one pacifier make 0.75, where counting
    // twice would already show a full bar.
    scene()->solve_pacifier(driver);
    let_bar_settle();
    EXPECT_DOUBLE_EQ(bar(), 0.75);
    scene()->solve_rock(driver, 9);
    let_bar_settle();
    EXPECT_TRUE(next_shown());
    EXPECT_EQ(bar(), 1.0);
}

TEST_F(SleepTest, ToysLandAtTheNearestCotPlaceAndLeaveTheStateAlone) {
    ASSERT_NE(enter(), nullptr);
    asleep();
    const engine::Point place = room().cot_place_point(2);
    // Dropped 10 units right of and 5 below the place, about 11 away. The checks below allow half
    // a unit, so the toy must have moved onto the place and not stayed where it was let go.
    scene()->menu()->solve_place(driver, 2, {place.x + 10, place.y + 5});
    let_bar_settle();
    engine::ObjectPtr toy = scene()->menu()->item("toy2");
    ASSERT_NE(toy, nullptr);
    const engine::Point at = toy->parent()->localToContent({toy->x, toy->y});
    EXPECT_NEAR(at.x, place.x, 0.5);
    EXPECT_NEAR(at.y, place.y, 0.5);
    EXPECT_GE(playedCount("sleep_rattle"), 1);
    // Handling a toy is no step of its own: it neither wakes the baby nor changes the bar.
    EXPECT_TRUE(next_shown());
    EXPECT_EQ(bar(), 1.0);
}

TEST_F(SleepTest, TheHintMovesTheNextThingToUseAndNoneWhileTheBabyCries) {
    ASSERT_NE(enter(), nullptr);
    engine::ObjectPtr blanket = room().item("bedspread");
    engine::ObjectPtr arrow = room().item("bed_hint");
    const double down = blanket->y;
    // Nearly six seconds without input, about as long as the wait allowed below for the blanket's
    // hint, so a hint that ignored the crying would show.
    driver.advance(5600);
    EXPECT_EQ(blanket->y, down) << "no hint while the baby cries";

    scene()->solve_pacifier(driver);
    bool wiggled = false;
    // The single equals sign is meant: it stores the latest answer for the check below and returns
    // it, so the wait ends at the first wiggle. Smaller y is higher, and more than one unit of
    // movement is asked for.
    driver.waitUntil([&] { return wiggled = blanket->y < down - 1; }, 6000);
    EXPECT_TRUE(wiggled) << "the blanket wiggles";

    scene()->solve_blanket(driver);
    scene()->solve_light(driver);
    bool shown = false;
    driver.waitUntil([&] { return shown = arrow->alpha > 0.5; }, 5000);
    EXPECT_TRUE(shown) << "the rocking arrow";
    // Read as soon as the arrow is more than half visible, while it still has its first direction.
    EXPECT_EQ(arrow->rotation, 180) << "pointing left first";
}

// Rocks the cot with finger `id` from the bed's side by +15 units; returns where the finger is.
engine::Point rockRight(GameDriver& driver, const ScreenArea& area, int id) {
    // Starts 150 units left of the centre and then makes five moves of 3, one after each frame.
    // The finger stays down at the end, so a caller that wants the cot to swing back must lift the
    // same id at the returned point.
    engine::Point at{area.cx - 150, area.cy + 40};
    driver.touch(engine::TouchPhase::Began, at, id);
    for (int i = 0; i < 5; ++i) {
        driver.frame();
        at.x += 3;
        driver.touch(engine::TouchPhase::Moved, at, id);
    }
    // The cot follows with a delay; this lets it catch up before callers read its position.
    driver.advance(600);
    return at;
}

// The blanket is pulled by a vertical swipe only: a sideways one that begins on it rocks the cot below.
TEST_F(SleepTest, ASidewaysSwipeFromTheBlanketRocksTheCot) {
    ASSERT_NE(enter(), nullptr);
    engine::ObjectPtr blanket = room().item("bedspread");
    auto cot = room().layer("middle");
    const double down = blanket->y;
    const ScreenArea& area = scene()->area();
    const engine::Bounds box = blanket->contentBounds();
    // Takes the higher of the blanket's lower edge and the end of the rocking band, then goes 10
    // units up. With edges at 470 and 440 the touch begins at 430, on the blanket and inside the
    // band at once.
    engine::Point at{area.cx, std::min(box.yMax, area.bottom - SleepRoom::kBandBottomMargin) - 10};
    // Without this the test could pass by touching the bare cot, which proves nothing about the
    // blanket.
    ASSERT_TRUE(on_top(blanket, at));
    driver.touch(engine::TouchPhase::Began, at);
    for (int i = 0; i < 5; ++i) {
        driver.frame();
        at.x += 3;
        driver.touch(engine::TouchPhase::Moved, at);
    }
    driver.advance(600);
    // The finger has moved 15 units; more than 5 is enough to show that the swipe went to the cot,
    // whatever was lost before it took hold.
    EXPECT_GT(cot->x, 5) << "the cot follows the swipe";
    EXPECT_EQ(blanket->y, down) << "the blanket stays down";
    driver.touch(engine::TouchPhase::Ended, at);
    driver.advance(1000);
    EXPECT_EQ(cot->x, 0);
    EXPECT_FALSE(room().sheet_on());
}

// Left with a finger on the blanket: the finger's pull after the scene hides reaches nothing of the room.
TEST_F(SleepTest, LeavingWithAFingerOnTheBlanketLeavesNothingBehind) {
    ASSERT_NE(enter(), nullptr);
    // A weak pointer, because an owning one would itself keep the room alive and spoil the last
    // check.
    std::weak_ptr<SleepRoom> left = scene()->room();
    app.tamiro_settings["debug"] = true;
    engine::ObjectPtr blanket = room().item("bedspread");
    const ScreenArea& area = scene()->area();
    engine::Point at{area.cx, std::min(blanket->contentBounds().yMax, area.bottom) - 40};
    ASSERT_TRUE(on_top(blanket, at));
    driver.touch(engine::TouchPhase::Began, at);
    driver.frame();
    driver.pressKey("back");
    ASSERT_TRUE(driver.waitForScene("playroom", 2000)) << current();
    // Sounds and log lines of the visit are dropped here, so what is found below can only come
    // from after the leave.
    rt->simulatedMixer()->clearPlayed();
    rt->log().clearCaptured();
    for (int i = 0; i < 6; ++i) {
        driver.frame();
        // Six moves of 5 units up make a vertical swipe of 30, the kind that pulls the blanket in
        // a running scene.
        at.y -= 5;
        driver.touch(engine::TouchPhase::Moved, at);
    }
    driver.touch(engine::TouchPhase::Ended, at);
    driver.advance(1000);
    EXPECT_EQ(playedCount("sleep_cover"), 0);
    EXPECT_FALSE(driver.logged(std::string(SleepRoom::kTag) + " ("));
    // The test still holds the blanket at this point, so an object that owned its room would be
    // caught here too.
    EXPECT_TRUE(left.expired()) << "something still holds the room";
    EXPECT_EQ(current(), "playroom");
}

// A toy taken out of a cot rocked aside stays under the finger as it leaves the cot.
TEST_F(SleepTest, AToyTakenFromARockedCotStaysUnderTheFinger) {
    enter();
    const engine::Point place = room().cot_place_point(2);
    scene()->menu()->solve_place(driver, 2, place);
    driver.advance(300);
    engine::ObjectPtr toy = scene()->menu()->item("toy2");
    ASSERT_NE(toy, nullptr);
    // Finger 2 stays down and holds the cot aside, while the toy is taken with the driver's
    // default finger.
    rockRight(driver, scene()->area(), 2);
    ASSERT_GT(room().layer("middle")->x, 10);

    // The toy is gripped off its own position, so the checks can tell a kept grip from a toy that
    // jumps to the finger.
    const engine::Point grip{3, 2};
    const engine::Point shown = toy->parent()->localToContent({toy->x, toy->y});
    engine::Point at{shown.x + grip.x, shown.y + grip.y};
    ASSERT_TRUE(on_top(toy, at));
    driver.touch(engine::TouchPhase::Began, at);
    for (int i = 0; i < 4; ++i) {
        driver.frame();
        at.y += 10;
        driver.touch(engine::TouchPhase::Moved, at);
    }
    const engine::Point now = toy->parent()->localToContent({toy->x, toy->y});
    // Taken out of the shifted cot, the toy gets a new parent, and its position has to be
    // converted on the way. Carrying the old numbers over would throw it off by the cot's shift,
    // here more than 10 units.
    EXPECT_NEAR(now.x, at.x - grip.x, 1e-6);
    EXPECT_NEAR(now.y, at.y - grip.y, 1e-6);
    EXPECT_NE(toy->parent(), room().layer("middle").get()) << "lifted out of the cot";
}

// On a tall screen the finger can leave the bed inside the rocking band: the cot still comes back.
TEST(SleepCot, TheRockEndsWithItsTouchWhereverItLifts) {
    // Builds its own harness in place of the fixture, because the case needs a screen with free
    // room above the bed.
    testing::GameHarness h("iphone");
    ASSERT_TRUE(h.enterActivity("sleep"));
    auto* scene = dynamic_cast<SleepScene*>(h.rt->scenes().getScene("sleep"));
    ASSERT_NE(scene, nullptr);
    auto room = scene->room();
    auto cot = room->layer("middle");
    const double bedTop = room->item("bed")->contentBounds().yMin;
    // The band's top is given in layout units and converted for this screen, so it can be compared
    // with the bed's bounds.
    const double bandTop = h.app.utils->calcY(SleepRoom::kBandTop);
    ASSERT_LT(bandTop + 10, bedTop) << "the screen leaves no band above the bed";
    engine::Point at = rockRight(h.driver, scene->area(), 1);
    ASSERT_GT(cot->x, 10);
    // Straight up off the bed, still in the band, and lifted there.
    while (at.y > bedTop - 5) {
        h.driver.frame();
        // Steps of 10 until the finger is at least 5 above the bed: with the bed's top at 200 it
        // passes 200 and stops at 190.
        at.y -= 10;
        h.driver.touch(engine::TouchPhase::Moved, at, 1);
    }
    // The lift happens where the bed no longer lies under the finger. The rock must end with the
    // touch that began it, or the cot would stay aside.
    h.driver.touch(engine::TouchPhase::Ended, at, 1);
    h.driver.advance(1000);
    EXPECT_EQ(cot->x, 0);
}

// A toy dropped while a second finger rocks the cot lands on its place, there once the cot is at rest.
TEST_F(SleepTest, AToyDroppedDuringARockRestsOnItsPlace) {
    enter();
    // The test needs a toy that rests in the cot, and a pacifier goes to the mouth instead.
    ASSERT_FALSE(sleep::sleep_record(2)->pacifier);
    const engine::Point rocking = rockRight(driver, scene()->area(), 2);
    ASSERT_GT(room().layer("middle")->x, 10);
    // Index 1 is the second place in the table; its id is used from here on, also for the name of
    // the toy lying there.
    const sleep::CotPlace& place = sleep::cot_places().at(1);
    scene()->menu()->solve_place(driver, 2, room().cot_place_point(place.id));
    // The toy is already down when the rocking finger lifts, so the cot carries it along on the
    // way back.
    driver.touch(engine::TouchPhase::Ended, rocking, 2);
    driver.advance(1000);
    ASSERT_EQ(room().layer("middle")->x, 0);
    auto toy = scene()->menu()->item("toy" + std::to_string(place.id));
    ASSERT_NE(toy, nullptr);
    const engine::Point shown = toy->parent()->localToContent({toy->x, toy->y});
    // Compared with the place as it is with the cot at rest. A toy fixed to the screen point of
    // the drop would now be off by the distance the cot has moved back.
    EXPECT_DOUBLE_EQ(shown.x, room().cot_place_point(place.id).x);
    EXPECT_DOUBLE_EQ(shown.y, room().cot_place_point(place.id).y);
}

}  // namespace
}  // namespace wendlow
