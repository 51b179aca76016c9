// The cereal recipe: the spoon's first touch, stirring, scooping the portions in their order and
// carrying them to the mouth.

#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "tests/activities/feed_fixture.h"

namespace wendlow {
namespace {

class CerealTest : public testing::FeedFixture {
  protected:
    static constexpr double kTip = CerealRecipe::kSpoonWidth / 3;

    void SetUp() override {
        ASSERT_NE(gotoFeed(FeedMode::Cereal), nullptr);
        for (const char* name : {"yogurt_cup", "flakes_box", "berries_plate"})
            cereal().ingredients().solve_drop(driver, name);
        ASSERT_TRUE(driver.waitUntil([&] { return cereal().spoon_ready(); }, 5000));
        spoon = room()->item("flakes_spoon");
        rest = place(*spoon);
    }
    CerealRecipe& cereal() const { return recipe<CerealRecipe>(); }
    // With the spoon held from its centre: the finger where the spoon's stirring point is at the bowl's
    // middle (offset), and where its tip is at a point.
    engine::Point stirAt(double dx = 0) const {
        const engine::Point bowl = place(*room()->item("flakes_plate"));
        return {bowl.x + 15 + dx, bowl.y - 30};
    }
    static engine::Point tipAt(engine::Point p) { return {p.x + kTip, p.y}; }
    // Stirs with `moves` moves inside the bowl, the finger kept down.
    void stir(int moves) {
        std::vector<engine::Point> path;
        for (int i = 0; i < moves; ++i) path.push_back(stirAt(i % 2 == 0 ? 5 : -5));
        moveAlong(path);
    }
    // Scoops at portion point n from above, the finger kept down.
    void overPoint(int n) {
        const engine::Point p = feed::flake_portion_points[static_cast<size_t>(n - 1)];
        moveAlong({tipAt({p.x, 370}), tipAt(p)});
    }

    engine::ObjectPtr spoon;
    engine::Point rest;
};

TEST_F(CerealTest, TheFirstTouchStopsTheHintBringsTheSpoonBackToScaleOneAndShowsRipplesThatGo) {
    auto shadow = room()->item("flakes_spoon_shadow");
    ASSERT_TRUE(driver.waitUntil([&] { return spoon->xScale != 1; }, 3100));
    driver.advance(200);  // mid-bounce
    const size_t onStage = rt->display().stage().numChildren();
    down(rest);
    driver.advance(60);
    EXPECT_EQ(spoon->xScale, 1);
    EXPECT_EQ(shadow->xScale, 1);
    up(rest);
    driver.advance(700);
    // Five ripples over the bowl, each gone once it has played.
    EXPECT_GT(rt->display().stage().numChildren(), onStage);
    driver.advance(1500);
    EXPECT_EQ(rt->display().stage().numChildren(), onStage);
    driver.advance(6000);
    EXPECT_EQ(spoon->xScale, 1);
}

TEST_F(CerealTest, TwoHundredStirsMixTheBowlAndTheStirringSoundKeepsItsPace) {
    rt->simulatedMixer()->clearPlayed();
    down(rest);
    moveAlong({{rest.x, rest.y - 60}});  // away from the bowl: no stir
    stir(199);
    EXPECT_FALSE(cereal().mixed());
    EXPECT_NEAR(room()->item("fleks_mix1")->alpha, 0.995, 1e-12);
    EXPECT_NEAR(room()->item("yogurt")->alpha, 0.005, 1e-12);
    stir(1);
    EXPECT_TRUE(cereal().mixed());
    for (int i = 1; i <= 7; ++i) EXPECT_EQ(room()->item("fleks_mix" + std::to_string(i))->alpha, 1);
    EXPECT_EQ(room()->item("berries")->alpha, 0);
    EXPECT_EQ(playedCount("food_succsess"), 1);
    const auto sounds = playTimes("food_flakes_mix3");
    ASSERT_GE(sounds.size(), 5u);
    for (size_t i = 1; i < sounds.size(); ++i) EXPECT_GE(sounds[i] - sounds[i - 1], 600 - 1e-6);
    driver.advance(150);
    EXPECT_EQ(room()->progress().fill(), 1);
    // Over the bowl once mixed: the first portion is scooped, and the strip slides away.
    overPoint(1);
    EXPECT_EQ(cereal().carry_index(), 1);
    EXPECT_FALSE(room()->item("fleks_mix1")->isVisible);
    driver.advance(250);
    EXPECT_FALSE(room()->progress().shown());
    up(tipAt(feed::flake_portion_points[0]));
}

TEST_F(CerealTest, PortionsComeFromTheFirstThreePointsFirstAndASpoonfulStaysOnTheSpoon) {
    down(rest);
    moveAlong({{rest.x, rest.y - 60}});
    stir(200);
    ASSERT_TRUE(cereal().mixed());
    overPoint(4);
    EXPECT_FALSE(cereal().carry_index());
    overPoint(2);
    EXPECT_EQ(cereal().carry_index(), 2);
    overPoint(3);  // one spoonful at a time
    EXPECT_EQ(cereal().carry_index(), 2);
    // Let go short of the mouth: the spoonful glides back with the spoon and stays on it.
    up(tipAt(feed::flake_portion_points[2]));
    driver.advance(250);
    auto spoonful = room()->item("flake_on_spoon");
    EXPECT_TRUE(spoonful->isVisible);
    EXPECT_NEAR(place(*spoonful).x, rest.x - kTip, 1e-9);
    EXPECT_NEAR(place(*spoonful).y, rest.y - 10, 1e-9);
    EXPECT_EQ(place(*spoon).x, rest.x);

    auto baby = room()->baby();
    auto feedOne = [&] {
        down(rest);
        driver.frame();
        moveAlong({{rest.x, 370}, tipAt(mouth_position(*baby))});
        up(tipAt(mouth_position(*baby)));
        driver.advance(250);
    };
    feedOne();
    EXPECT_EQ(cereal().eat_count(), 1);
    EXPECT_FALSE(cereal().carry_index());
    EXPECT_NEAR(room()->item("stain_closed")->alpha, 1.0 / 7, 1e-12);
    // A point is scooped once; the later points open after three portions.
    for (int n : {2, 1, 3}) {
        down(rest);
        overPoint(n);
        up(tipAt(feed::flake_portion_points[static_cast<size_t>(n - 1)]));
        driver.advance(250);
        if (n == 2) {
            EXPECT_FALSE(cereal().carry_index());
            continue;
        }
        EXPECT_EQ(cereal().carry_index(), n);
        feedOne();
    }
    EXPECT_EQ(cereal().eat_count(), 3);
    for (int n : {4, 5, 6, 7}) {
        down(rest);
        overPoint(n);
        EXPECT_EQ(cereal().carry_index(), n);
        driver.frame();
        moveAlong({{rest.x, 370}, tipAt(mouth_position(*baby))});
        if (n == 7) {
            // The seventh: the wiping step starts at once; the spoon is given up when the finger lifts.
            EXPECT_NE(handkerchief(), nullptr);
            EXPECT_TRUE(spoon->hasTouchListeners());
        }
        up(tipAt(mouth_position(*baby)));
        driver.advance(250);
    }
    EXPECT_EQ(cereal().eat_count(), 7);
    EXPECT_FALSE(spoon->hasTouchListeners());
}

}  // namespace
}  // namespace wendlow
