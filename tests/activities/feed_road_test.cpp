// Each recipe of the feed scene on the road of one request: the playroom's baby asks to be fed, the visit
// is played to its finish by the scene's own script, the next button leads back to the playroom, where
// the baby counts as served.

#include "tests/activities/feed_fixture.h"

#include "engine/core/value_json.h"
#include "engine/particles/emitter.h"

namespace wendlow {
namespace {

class FeedRoad : public testing::FeedFixture, public ::testing::WithParamInterface<FeedMode> {};

TEST_P(FeedRoad, PlaysToTheFinishAndBackToTheServedBaby) {
    const int at = enterHub();
    const int babyId = app.hub.states_array.at(static_cast<size_t>(at - 1)).baby_id;
    FeedScene* scene = enterFeed(at, GetParam());
    ASSERT_NE(scene, nullptr);
    auto baby = room()->baby();
    ASSERT_NE(baby, nullptr);
    EXPECT_EQ(baby->id, babyId);
    // The baby at the table, wearing its bib, behind the table; no next button yet.
    EXPECT_EQ(place(*baby->view()).x, 160);
    EXPECT_EQ(place(*baby->view()).y, 370);
    ASSERT_NE(baby->item("bib"), nullptr);
    EXPECT_TRUE(baby->item("bib")->isOnDisplay());
    auto back = room()->layer("back");
    EXPECT_LT(back->indexOf(*baby->view()), back->indexOf(*room()->item("table")));
    EXPECT_FALSE(driver.button("next_button"));
    EXPECT_EQ(scene->menu() != nullptr, GetParam() == FeedMode::Fruit);

    rt->simulatedMixer()->clearPlayed();
    scene->solve(driver);
    ASSERT_TRUE(scene->finished());
    driver.advance(1000);
    // The finish: "well_done" 200 ms after it, the baby's happy reaction 600 ms after that, sparkles.
    const auto wellDone = playTimes("all_well_done");
    ASSERT_EQ(wellDone.size(), 1u);
    std::vector<double> happy = playTimes("all_happy");
    for (double t : playTimes("all_laugh")) happy.push_back(t);
    ASSERT_EQ(happy.size(), 1u);
    EXPECT_NEAR(happy[0] - wellDone[0], 600, 17);
    auto sparkles = rt->particles().emitter(ActivityScene::kSparkleEmitter);
    ASSERT_NE(sparkles, nullptr);
    EXPECT_GT(sparkles->liveParticles(), 0u);
    EXPECT_EQ(sparkles->parent(), room()->layer("front").get());
    // The stain is gone, and a second finish changes nothing.
    EXPECT_EQ(room()->item("stain_closed")->alpha, 0);
    scene->check_finish();
    driver.advance(1000);
    EXPECT_EQ(playedCount("all_well_done"), 1);
    EXPECT_EQ(endHappySounds(), 1);

    pressNavigation(NavButton::next_button);
    ASSERT_EQ(current(), "playroom");
    EXPECT_EQ(app.last_button_pressed, "button_next");
    auto served = hub()->playroom()->character(at);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->id, babyId);
    EXPECT_EQ(served->item("dialog"), nullptr);
    EXPECT_FALSE(app.hub.states_array.at(static_cast<size_t>(at - 1)).game_id);
    // Nothing of the visit is left.
    EXPECT_EQ(activity("feed"), nullptr);
    EXPECT_EQ(rt->particles().emitter(ActivityScene::kSparkleEmitter), nullptr);
    EXPECT_EQ(rt->particles().emitter("EatEmmiter"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Recipes, FeedRoad,
                         ::testing::Values(FeedMode::Milk, FeedMode::Cereal, FeedMode::Fruit),
                         testing::recipeLabel);

}  // namespace
}  // namespace wendlow
