// The outside scene on the real game: both garden tasks, the birds and the slide played to the finish and
// back to the hub; the hint chain; the seed bag released while its last bounce runs; exact progress.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "activities/outside/outside_birds.h"
#include "activities/outside/outside_flowers.h"
#include "activities/outside/outside_fruit.h"
#include "activities/outside/outside_room.h"
#include "activities/outside/outside_scene.h"
#include "activities/outside/outside_slide.h"
#include "game/lib_characters.h"
#include "tests/support/game_fixture.h"

namespace wendlow {
namespace {

// Plays the outside scene through scripted touches and advanced time, then reads progress, the
// bar, hints, sounds and object positions from the live room. A test first calls enter(), which
// brings up the scene with the garden task it needs; the scene's own solve methods or hand-made
// touches then carry it on. Time has to be advanced between an input and most checks, because
// objects glide, bounce and fade to their results. The base is not a gtest class itself, so plain
// and parameterised fixtures can share it. scene() and room() look the scene up on each call, and
// room() may be used only while that scene is up.
class OutsideBase : protected testing::GameHarness {
  protected:
    // Enters the walk from the hub until the wanted garden task is drawn (each visit draws anew).
    OutsideScene* enter(GardenTask task) {
        start();
        pressPlay();
        EXPECT_EQ(current(), "playroom");
        // Going back to the playroom after a wrong draw makes the next gotoScene start a new visit
        // with a new draw. The limit of 40 turns endless bad luck into a failure instead of a
        // hang.
        for (int tries = 0; tries < 40; ++tries) {
            EXPECT_TRUE(rt->scenes().gotoScene("outside"));
            settle();
            // scene() is tested first because room() dereferences it without a check.
            if (scene() && room().task() == task) return scene();
            EXPECT_TRUE(rt->scenes().gotoScene("playroom"));
            settle();
        }
        // A fatal gtest assertion cannot be used in a function that returns a value, so the
        // failure is recorded and null returned. Callers wrap enter() in ASSERT_NE to stop there.
        ADD_FAILURE() << "the task was never drawn";
        return nullptr;
    }
    OutsideScene* scene() const { return dynamic_cast<OutsideScene*>(activity("outside")); }
    OutsideRoom& room() const { return *scene()->room(); }
    bool next_shown() const { return driver.button("next_button") != nullptr; }
    double baby_scale() const { return scene()->character()->view()->yScale; }
    // A point 40 units above the view's own position. It is read anew on each call, so a point
    // built from it after a move starts from where the baby is by then.
    engine::Point baby_grab() const {
        auto view = scene()->character()->view();
        return {view->x, view->y - 40};
    }
};

class OutsideTest : public ::testing::Test, protected OutsideBase {};
class EveryTask : public ::testing::TestWithParam<GardenTask>, protected OutsideBase {};
class BagRelease : public ::testing::TestWithParam<double>, protected OutsideBase {};

TEST_P(EveryTask, IsPlayedToTheFinishAndBackToTheHub) {
    {
        const GardenTask task = GetParam();
        ASSERT_NE(enter(task), nullptr);
        EXPECT_FALSE(next_shown());
        const int steps = room().steps_count();
        // The flower count adds up from the parts checked in this file: 3 seeds, 3 pots with 3
        // watered stages each, 3 birds and 1 slide, so 3 + 9 + 3 + 1 = 16. For the fruit task,
        // birds and slide give 4 of the 5, which leaves one step beyond the apples themselves.
        if (task == GardenTask::Flower)
            EXPECT_EQ(steps, 16);
        else
            EXPECT_EQ(steps, room().fruit()->total_apples() + 5);
        // Drops the sounds of the way in, so the counts below cover the solving alone.
        rt->simulatedMixer()->clearPlayed();
        scene()->solve(driver);
        driver.advance(1000);
        EXPECT_TRUE(next_shown());
        EXPECT_EQ(room().progress(), steps);
        EXPECT_DOUBLE_EQ(room().bar().fill(), 1.0);
        EXPECT_GE(driver.playedCount("well_done"), 1);
        EXPECT_GE(driver.playedCount("slide"), 1);
        EXPECT_GE(driver.playedCount(task == GardenTask::Fruit ? "apple_box" : "flower_grow"), 1);
        for (int i = 1; i <= 3; ++i) {
            EXPECT_TRUE(room().birds().bird_done(i));
            // A silhouette is hidden once its bird has landed, so none may show through behind the
            // placed birds.
            EXPECT_FALSE(room().item("bird_silhouette_" + std::to_string(i))->isVisible);
        }
        if (task == GardenTask::Flower) {
            EXPECT_FALSE(room().flowers()->watering());
        }
        ASSERT_TRUE(driver.pressNavigation(NavButton::next_button));
        EXPECT_EQ(current(), "playroom");
    }
}

INSTANTIATE_TEST_SUITE_P(Outside, EveryTask, ::testing::Values(GardenTask::Fruit, GardenTask::Flower),
                         [](const ::testing::TestParamInfo<GardenTask>& p) {
                             // gtest appends this to the test name, so it has to be unique among
                             // the parameters and made of letters, digits or underscores.
                             return std::string(p.param == GardenTask::Fruit ? "fruit" : "flower");
                         });

TEST_F(OutsideTest, StepsInAnotherOrderFinishExactlyWithTheLastOne) {
    ASSERT_NE(enter(GardenTask::Fruit), nullptr);
    scene()->solve_slide(driver);
    // The slide is worth one step and the three birds one each, which gives 1 here and 1 + 3 = 4
    // below.
    EXPECT_EQ(room().progress(), 1);
    scene()->solve_birds(driver);
    EXPECT_EQ(room().progress(), 4);
    // A second ride counts nothing.
    scene()->solve_slide(driver);
    EXPECT_EQ(room().progress(), 4);
    // The bar needs time to reach a new value, while progress() is already right.
    driver.advance(400);
    // The fill is the plain share of steps done. With seven apples there would be 12 steps, and 4
    // of them would fill a third.
    EXPECT_DOUBLE_EQ(room().bar().fill(), 4.0 / room().steps_count());
    EXPECT_FALSE(next_shown());
    scene()->solve_fruit(driver);
    driver.advance(400);
    EXPECT_EQ(room().progress(), room().steps_count());
    EXPECT_DOUBLE_EQ(room().bar().fill(), 1.0);
    EXPECT_TRUE(next_shown());
}

TEST_F(OutsideTest, HintsLeadFromTheApplesToTheBirdsToTheBabyAndStopWithoutShrinkingIt) {
    ASSERT_NE(enter(GardenTask::Fruit), nullptr);
    auto apple = room().item("apple_1");
    // 2900 ms and then 150 ms bracket the start of the first hint: the apple is still at rest just
    // before three seconds and already growing at 3050 ms.
    driver.advance(2900);
    EXPECT_DOUBLE_EQ(apple->yScale, 1);
    driver.advance(150);
    EXPECT_GT(apple->yScale, 1);

    scene()->solve_fruit(driver);
    // Finishing the apples clears their hint at once. The next one appears only after a new wait,
    // not in the same moment.
    EXPECT_EQ(room().current_hint(), "");
    driver.advance(3100);
    EXPECT_EQ(room().current_hint(), "birds");
    scene()->solve_birds(driver);
    // The last bird landed under the birds hint: the baby's hint follows, bouncing about its own scale.
    driver.advance(2500);
    // 0.4 is the baby's scale at rest. The hint has not begun here, and the 550 ms that follow
    // take the wait past three seconds.
    EXPECT_DOUBLE_EQ(baby_scale(), 0.4);
    driver.advance(550);
    EXPECT_EQ(room().current_hint(), "character");
    EXPECT_GT(baby_scale(), 0.4);
    // 0.42 is 5 percent above 0.4, so the bounce must be a factor on the baby's own scale. A
    // bounce about 1 would blow the baby up to more than twice its size.
    EXPECT_LT(baby_scale(), 0.42);

    // Grabbed mid-bounce: the hint stops and the baby keeps its scale.
    driver.touch(engine::TouchPhase::Began, baby_grab());
    // Checked with no time advanced after the touch: the grab itself must restore the scale, not a
    // later end of the bounce.
    EXPECT_DOUBLE_EQ(baby_scale(), 0.4);
    // Twice the hint's wait passes with the finger down, so a hint that was still armed during a
    // hold would show here.
    driver.advance(6000);
    EXPECT_DOUBLE_EQ(baby_scale(), 0.4);
    // Dropped away from the slide: it glides back and the hint is armed again.
    driver.touch(engine::TouchPhase::Moved, {baby_grab().x - 60, baby_grab().y});
    driver.touch(engine::TouchPhase::Ended, {baby_grab().x - 60, baby_grab().y});
    // 300 ms for the glide back, then a full hint wait counted from the baby's return.
    driver.advance(300 + 3100);
    EXPECT_GT(baby_scale(), 0.4);
    EXPECT_FALSE(room().slide().completed());
}

// The bag is released after its third seed while its bounce runs, as it ends, or after it: each time it
// leaves once, the can comes in and the task can be finished.
TEST_P(BagRelease, AroundItsLastBounceAlwaysBringsTheCan) {
    {
        const double after_sowing = GetParam();
        ASSERT_NE(enter(GardenTask::Flower), nullptr);
        driver.advance(800);
        auto bag = room().item("seed_bag");
        // Kept outside the loop because the release must happen at the last pot's point; lifting
        // elsewhere would add a move to the case under test.
        engine::Point finger{bag->x, bag->y};
        driver.touch(engine::TouchPhase::Began, finger);
        for (int i = 1; i <= 3; ++i) {
            auto pot = room().groups.at("flower_group_" + std::to_string(i));
            finger = {pot->x + 15, pot->y - 45};
            driver.touch(engine::TouchPhase::Moved, finger);
            // Waits for both the seed and the tool's count, so the delay after the third pot is
            // measured from a sowing that is complete in both.
            driver.waitUntil(
                [&] { return room().flowers()->seed_done(i) && room().flowers()->tool_count(1) == i; }, 1000);
            // Lets the bounce over this pot end before the next one. It is skipped after the third
            // seed, whose bounce must still be running when after_sowing begins.
            if (i < 3) driver.advance(600);
        }
        driver.advance(after_sowing);
        driver.touch(engine::TouchPhase::Ended, finger);
        EXPECT_TRUE(driver.waitUntil([&] { return room().item("watering_group") != nullptr; }, 1500));
        driver.advance(2000);
        // The bag has left past the right edge, and upright: a bounce cut short by the release
        // must not leave it tilted.
        EXPECT_GT(bag->x, room().area().right);
        EXPECT_DOUBLE_EQ(bag->rotation, 0);
        // Exactly one step for each seed. A release handled twice must not add to it.
        EXPECT_EQ(room().progress(), 3);
        scene()->solve_flowers(driver);
        EXPECT_EQ(room().progress(), 12);
        // One finished stage leaves a pot at 2, as the next test shows, so 4 means three stages.
        // Three pots with three stages each on top of the 3 seeds make the 12 above.
        for (int i = 1; i <= 3; ++i) EXPECT_EQ(room().flowers()->water_step(i), 4);
    }
}

// Delays in milliseconds from the third seed. 390, 400 and 417 lie close around the end of the
// bounce, 417 being about one 60 Hz frame after 400; 0 and 200 fall inside it and 700 well after
// it.
INSTANTIATE_TEST_SUITE_P(Outside, BagRelease, ::testing::Values(0.0, 200.0, 390.0, 400.0, 417.0, 700.0));

TEST_F(OutsideTest, TheCanReleasedMidStageFinishesThatStageAndTheNextWaitsForWater) {
    ASSERT_NE(enter(GardenTask::Flower), nullptr);
    driver.advance(800);
    // Three seeds by the script's own path.
    auto bag = room().item("seed_bag");
    std::vector<engine::Point> path{{bag->x, bag->y}};
    for (int i = 1; i <= 3; ++i) {
        auto pot = room().groups.at("flower_group_" + std::to_string(i));
        // Forty equal points hold the finger over the pot for forty moves, which gives the seed
        // time to be sown before the path goes on.
        for (int k = 0; k < 40; ++k) path.push_back({pot->x + 15, pot->y - 45});
    }
    driver.drag(path);
    // The can exists before it can be used: while it is busy its position still changes, and a
    // grab point read too early would miss it.
    ASSERT_TRUE(driver.waitUntil(
        [&] { return room().item("watering_group") && !room().busy("watering_group"); }, 3000));
    auto can = room().item("watering_group");
    auto pot = room().groups.at("flower_group_1");
    driver.touch(engine::TouchPhase::Began, {can->x, can->y});
    driver.touch(engine::TouchPhase::Moved, {pot->x + 50, pot->y - 55});
    driver.advance(300 + 700);
    EXPECT_TRUE(room().flowers()->watering());
    driver.touch(engine::TouchPhase::Ended, {pot->x + 50, pot->y - 55});
    // Pouring stops with the release itself, before any time is advanced, although the stage
    // already begun runs on.
    EXPECT_FALSE(room().flowers()->watering());
    driver.advance(1000);
    EXPECT_EQ(room().flowers()->water_step(1), 2);
    // Three seeds and the one stage that was under way at the release.
    EXPECT_EQ(room().progress(), 4);
    driver.advance(3000);
    EXPECT_EQ(room().flowers()->water_step(1), 2);
    // The stage's picture has faded in completely and is not stuck half transparent where the
    // water stopped.
    EXPECT_DOUBLE_EQ(room().item("flower_phase_1_1")->alpha, 1);
}

TEST_F(OutsideTest, ABirdLandsOnlyNearerThanThirtyToAFreeSilhouetteOfItsKind) {
    ASSERT_NE(enter(GardenTask::Fruit), nullptr);
    auto bird = room().item("bird_1");
    const engine::Point start{bird->x, bird->y};
    // Saved because a bird waiting to be placed need not have scale 1. A failed drop must keep
    // this value, while a landing sets it to 1.
    const double x_scale = bird->xScale;
    int same = 0;
    // Kinds are drawn, so the matching silhouette is searched for. The loop stops at the first
    // match, and 0 is left if there is none.
    for (int s = 1; s <= 3 && same == 0; ++s)
        if (room().birds().silhouette_type(s) == room().birds().bird_type(1)) same = s;
    ASSERT_NE(same, 0);
    auto silhouette = room().item("bird_silhouette_" + std::to_string(same));
    // Exactly 30 below it (and farther from the others): the bird glides back, keeping its scales.
    auto drop = [&](engine::Point bird_at) {
        // bird_at is where the bird should be when let go, not the finger: the finger ends 15
        // units right of and below it, the offset at which the bird is carried.
        driver.drag({{bird->x, bird->y}, {bird_at.x + 15, bird_at.y + 15}});
    };
    drop({silhouette->x, silhouette->y + 30});
    driver.advance(350);
    EXPECT_FALSE(room().birds().bird_done(1));
    EXPECT_DOUBLE_EQ(bird->x, start.x);
    EXPECT_DOUBLE_EQ(bird->y, start.y);
    EXPECT_DOUBLE_EQ(bird->xScale, x_scale);
    EXPECT_EQ(room().progress(), 0);
    drop({silhouette->x, silhouette->y + 29});
    driver.advance(250);
    EXPECT_TRUE(room().birds().bird_done(1));
    // Type 0 marks the silhouette as taken, so it no longer matches the kind of another bird.
    EXPECT_EQ(room().birds().silhouette_type(same), 0);
    EXPECT_DOUBLE_EQ(bird->x, silhouette->x);
    EXPECT_DOUBLE_EQ(bird->xScale, 1);
    EXPECT_EQ(room().progress(), 1);
    // A tap on the placed bird bounces it and drags nothing.
    driver.tap({bird->x, bird->y});
    driver.advance(600);
    EXPECT_DOUBLE_EQ(bird->x, silhouette->x);
    EXPECT_EQ(room().progress(), 1);
}

TEST_F(OutsideTest, LeavingWhileTheCanPoursStopsTheWater) {
    ASSERT_NE(enter(GardenTask::Flower), nullptr);
    driver.advance(800);
    auto bag = room().item("seed_bag");
    std::vector<engine::Point> path{{bag->x, bag->y}};
    for (int i = 1; i <= 3; ++i) {
        auto pot = room().groups.at("flower_group_" + std::to_string(i));
        for (int k = 0; k < 40; ++k) path.push_back({pot->x + 15, pot->y - 45});
    }
    driver.drag(path);
    ASSERT_TRUE(driver.waitUntil(
        [&] { return room().item("watering_group") && !room().busy("watering_group"); }, 3000));
    auto can = room().item("watering_group");
    auto pot = room().groups.at("flower_group_2");
    driver.touch(engine::TouchPhase::Began, {can->x, can->y});
    driver.touch(engine::TouchPhase::Moved, {pot->x + 50, pot->y - 55});
    driver.advance(500);
    // Copied out of the room, since the room cannot be asked once the scene has been left.
    const std::optional<int> channel = room().flowers()->water_channel();
    ASSERT_TRUE(channel.has_value());
    EXPECT_TRUE(rt->simulatedMixer()->isSounding(*channel));
    driver.touch(engine::TouchPhase::Ended, {pot->x + 50, pot->y - 55});
    pressNavigation(NavButton::playroom_button);
    EXPECT_EQ(current(), "playroom");
    // Gives the sound time to end, then asks the mixer itself whether the channel is silent.
    driver.advance(400);
    EXPECT_FALSE(rt->simulatedMixer()->isSounding(*channel));
}

TEST_F(OutsideTest, TheSunKeepsTurningAndTheCloudsWrapWithinTheSky) {
    ASSERT_NE(enter(GardenTask::Fruit), nullptr);
    auto sun = room().item("sun");
    // A turn takes 30 seconds, so 45 seconds end at 180 degrees with the angle wrapped. The
    // tolerance of 2 degrees is a sixth of a second of turning.
    driver.advance(45000);
    // One and a half turns: half way round again, not stuck at a full turn.
    EXPECT_NEAR(sun->rotation, 180, 2);
    const ScreenArea& a = room().area();
    for (const auto& cloud : room().groups.at("clouds_group")->children()) {
        // The range is wider on the right: a cloud may be 150 units past that edge but hardly more
        // than 50 past the left one. Its height stays in a 90 unit band above the centre.
        EXPECT_GE(cloud->x, a.left - 50.2);
        EXPECT_LE(cloud->x, a.right + 150);
        EXPECT_GE(cloud->y, a.cy - 220);
        EXPECT_LE(cloud->y, a.cy - 130);
    }
}

}  // namespace
}  // namespace wendlow
