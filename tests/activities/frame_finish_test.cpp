// The activity frame's finish on the feed scene: the next button, "well_done" and the baby's happy
// reaction 800 ms after the finish, which never comes once the visit has been left.

#include "tests/activities/feed_fixture.h"

#include "engine/core/value_json.h"
#include "engine/particles/emitter.h"

namespace wendlow {
namespace {

// Plays a fruit visit to its finish, then stays or leaves, and checks whether the delayed happy
// reaction still sounds. The parameter picks the way out after a shared path: enter from the hub,
// play the recipe, clear the recorded sounds, wipe to the end. Clearing comes before the wiping,
// so the counts cover only the finish and what follows. A second fixture starts with fast_forward
// set and expects the same goal to pass silently.
enum class Leave { Stay, PlayroomButton, BackKey };

struct LeaveCase {
    const char* name;
    Leave leave;
};

class FinishThenLeave : public testing::FeedFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(FinishThenLeave, TheHappyReactionComesOnlyToAVisitStillShowing) {
    const int at = enterHub();
    ASSERT_NE(enterFeed(at, FeedMode::Fruit), nullptr);
    playRecipe();
    rt->simulatedMixer()->clearPlayed();
    // Stops one move short: the 188th wiping move, made below with the finger still down, is the
    // one that finishes the visit.
    rub(187);
    EXPECT_FALSE(room()->wipe_done());
    EXPECT_FALSE(feed()->finished());
    moveAlong({room()->wipe_point()});
    ASSERT_TRUE(feed()->finished());
    up(room()->wipe_point());

    switch (GetParam().leave) {
        case Leave::Stay:
            // Runs 200 ms past the reaction's due time; the return skips the checks meant for a
            // visit that was left.
            driver.advance(1000);
            EXPECT_EQ(endHappySounds(), 1);
            return;
        case Leave::PlayroomButton:
            tapOn(*driver.button("playroom_button"));
            break;
        case Leave::BackKey:
            // Still well before 800 ms, so the reaction is pending when the back key is pressed.
            driver.advance(300);  // the sparkles are out
            if (auto sparkles = rt->particles().emitter(ActivityScene::kSparkleEmitter))
                EXPECT_GT(sparkles->liveParticles(), 0u);
            else
                ADD_FAILURE() << "no sparkles";
            driver.pressKey("back");
            break;
    }
    ASSERT_TRUE(driver.waitForScene("playroom", 800));
    // Long enough for a reaction that outlived the visit to be heard.
    driver.advance(2000);
    EXPECT_EQ(endHappySounds(), 0);
    // The back key is recorded under the button's name too.
    EXPECT_EQ(app.last_button_pressed, "playroom_button");
    // Left early: the baby keeps its request.
    EXPECT_EQ(app.hub.states_array.at(static_cast<size_t>(at - 1)).game_id, kFeedId);
    auto baby = hub()->playroom()->character(at);
    ASSERT_NE(baby, nullptr);
    EXPECT_NE(baby->item("dialog"), nullptr);
    // The feed's particles went with it; the playroom's babies keep theirs.
    EXPECT_EQ(rt->particles().emitter(ActivityScene::kSparkleEmitter), nullptr);
    EXPECT_EQ(rt->particles().emitter("EatEmmiter"), nullptr);
    for (int p = 1; p <= kPlaceCount; ++p) {
        auto other = hub()->playroom()->character(p);
        ASSERT_NE(other, nullptr);
        EXPECT_NE(rt->particles().emitter(other->snot_emitter_name()), nullptr) << p;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, FinishThenLeave,
                         ::testing::Values(LeaveCase{"Stay", Leave::Stay},
                                           LeaveCase{"PlayroomButton", Leave::PlayroomButton},
                                           LeaveCase{"BackKeyDuringTheSparkles", Leave::BackKey}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                             return std::string(p.param.name);
                         });

class FastForward : public testing::FeedFixture {};

TEST_F(FastForward, TheGoalShowsNoBurstAndPlaysNoFinish) {
    start([](engine::Value& settings) { settings["fast_forward"] = true; });
    play();
    engine::GotoOptions go;
    go.params = engine::Value::object();
    go.params["feed_mode"] = static_cast<int>(FeedMode::Fruit);
    ASSERT_TRUE(rt->scenes().gotoScene("feed", go));
    settle();
    // Offered before anything is solved, whereas an ordinary visit has no next button at the
    // start.
    EXPECT_TRUE(driver.button("next_button"));
    feed()->solve(driver);
    driver.advance(1500);
    // Proves the goal was reached, so the silence below isn't that of an unfinished visit.
    EXPECT_TRUE(room()->wipe_done());
    EXPECT_EQ(playedCount("all_well_done"), 0);
    EXPECT_EQ(endHappySounds(), 0);
    EXPECT_FALSE(rt->particles().isActive(ActivityScene::kSparkleEmitter));
}

}  // namespace
}  // namespace wendlow
