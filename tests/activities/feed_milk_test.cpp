// The milk-bottle recipe: dragging the ingredients, the shake count, the teat's hint and the teat at the
// mouth, and the stain that fades while it is wiped.

#include "tests/activities/feed_fixture.h"

#include "engine/core/value_json.h"
#include "engine/display/sprite.h"

namespace wendlow {
namespace {

class MilkTest : public testing::FeedFixture {
  protected:
    void SetUp() override { ASSERT_NE(gotoFeed(FeedMode::Milk), nullptr); }
    MilkRecipe& milk() const { return recipe<MilkRecipe>(); }
    // The ingredients poured and the teat on: the bottle can be shaken.
    void closeBottle() {
        for (const char* name : {"milk_box", "glass", "bottle_6"})
            milk().ingredients().solve_drop(driver, name);
        ASSERT_TRUE(driver.waitUntil([&] { return milk().bottle_ready(); }, 5000));
    }
    engine::Point grip() const { return place(*room()->item("bottle_1")); }
    engine::Point teatTip() const {
        engine::Point tip = place(*room()->item("bottle_6"));
        tip.y -= 65;
        return tip;
    }
};

TEST_F(MilkTest, AnIngredientLetGoShortGlidesBackAndOneNotMovedKeepsItsShadow) {
    ASSERT_TRUE(driver.waitUntil([&] { return milk().ingredients().draggable("milk_box"); }, 3000));
    auto box = room()->item("milk_box");
    auto shadow = room()->item("milk_box_shadow");
    const engine::Point rest = place(*box);
    EXPECT_TRUE(shadow->isVisible);
    down(rest);
    up(rest);
    driver.advance(300);
    EXPECT_TRUE(shadow->isVisible);
    EXPECT_EQ(place(*box).x, rest.x);

    rt->simulatedMixer()->clearPlayed();
    down(rest);
    moveAlong({{rest.x - 30, rest.y - 20}});
    EXPECT_FALSE(shadow->isVisible);
    up({rest.x - 30, rest.y - 20});
    driver.advance(100);
    EXPECT_EQ(playedCount("food_on_table"), 0);
    driver.advance(150);
    EXPECT_EQ(place(*box).x, rest.x);
    EXPECT_EQ(place(*box).y, rest.y);
    EXPECT_TRUE(shadow->isVisible);
    EXPECT_EQ(playedCount("food_on_table"), 1);
    // It can be dragged again, and poured the moment it reaches the bottle, finger still down.
    const engine::Point drop = place(*room()->item("bottle_5"));
    down(rest);
    moveAlong({{drop.x + 15, drop.y - 15}});
    EXPECT_FALSE(milk().ingredients().draggable("milk_box"));
    moveAlong({{300, 100}});
    up({300, 100});
    driver.advance(200);
    EXPECT_NEAR(place(*box).x, drop.x + 73, 1e-9);
    EXPECT_NEAR(place(*box).y, drop.y - 58, 1e-9);
    EXPECT_EQ(box->rotation, -60);
    EXPECT_EQ(playedCount("food_milk"), 1);
}

struct ShakeCase {
    const char* name;
    double stroke;  // units between the turns
    int moves;      // each more than 100 ms after the last
    bool shaken;
    double mixed;     // the mixed milk's opacity at the end
    int shakeSounds;  // counted turns downwards
};

class Shake : public MilkTest, public ::testing::WithParamInterface<ShakeCase> {};

TEST_P(Shake, TurnsCountOnlyPastThirtyUnitsAndTwentyMixTheMilk) {
    const ShakeCase& c = GetParam();
    closeBottle();
    rt->simulatedMixer()->clearPlayed();
    const engine::Point at = grip();
    down(at);
    for (int i = 1; i <= c.moves; ++i) {
        driver.advance(110);
        move({at.x, at.y + (i % 2 == 1 ? c.stroke : 0)});
    }
    driver.advance(110);
    EXPECT_EQ(milk().shaken(), c.shaken);
    EXPECT_NEAR(room()->item("bottle_4")->alpha, c.mixed, 1e-12);
    EXPECT_NEAR(room()->progress().fill(), c.mixed, 1e-12);
    EXPECT_EQ(playedCount("food_shake"), c.shakeSounds);
    EXPECT_EQ(playedCount("food_succsess"), c.shaken ? 1 : 0);
    EXPECT_EQ(room()->item("bottle_2")->isVisible, !c.shaken);
    up(at);
}

// The first move sets the direction; every later move turns. The first turn counts whatever its length
// (the last turn is taken at 0 when the recipe starts).
INSTANTIATE_TEST_SUITE_P(Strokes, Shake,
                         ::testing::Values(ShakeCase{"ThirtyUnits", 30, 25, false, 0.05, 0},
                                           ShakeCase{"NineteenTurns", 31, 20, false, 0.95, 9},
                                           ShakeCase{"TwentyTurns", 31, 21, true, 1, 10}),
                         [](const ::testing::TestParamInfo<ShakeCase>& p) {
                             return std::string(p.param.name);
                         });

TEST_F(MilkTest, TheTeatDrinksCloserThanTwentyUnitsToTheMouthAndTheBottleComesBack) {
    closeBottle();
    const engine::Point at = grip();
    down(at);
    for (int i = 1; i <= 21; ++i) {
        driver.advance(110);
        move({at.x, at.y + (i % 2 == 1 ? 40 : 0)});
    }
    ASSERT_TRUE(milk().shaken());
    auto baby = room()->baby();
    engine::Point finger = at;
    auto towards = [&](double distanceToMouth) {
        driver.frame();
        const engine::Point mouth = mouth_position(*baby);
        const engine::Point tip = teatTip();
        const engine::Point target{mouth.x - distanceToMouth, mouth.y};
        finger = {finger.x + target.x - tip.x, finger.y + target.y - tip.y};
        move(finger);
    };
    rt->simulatedMixer()->clearPlayed();
    towards(20);
    EXPECT_TRUE(milk().bottle_ready());
    towards(19.9);
    EXPECT_FALSE(milk().bottle_ready());
    towards(60);  // the drink has begun: the finger moves nothing more
    up(finger);
    driver.advance(250);
    EXPECT_TRUE(milk().sprite()->isVisible);
    EXPECT_TRUE(milk().sprite()->isPlaying());
    EXPECT_EQ(playedCount("food_drink2"), 1);
    driver.advance(4000);
    EXPECT_FALSE(milk().sprite()->isVisible);
    driver.advance(400);
    EXPECT_EQ(place(*room()->item("bottle_1")).x, 112.5);
    EXPECT_EQ(place(*room()->item("bottle_1")).y, 376.75);
    EXPECT_EQ(playedCount("food_mmm"), 1);
    EXPECT_NE(handkerchief(), nullptr);
}

TEST_F(MilkTest, TheTeatHintStopsForGoodAtTheFirstTouchAndTheTeatComesBackToScaleOne) {
    milk().ingredients().solve_drop(driver, "milk_box");
    milk().ingredients().solve_drop(driver, "glass");
    ASSERT_TRUE(driver.waitUntil([&] { return milk().ingredients().draggable("bottle_6"); }, 5000));
    auto teat = room()->item("bottle_6");
    auto shadow = room()->item("bottle_6_shadow");
    ASSERT_TRUE(driver.waitUntil([&] { return teat->xScale != 1; }, 3100));
    driver.advance(200);  // mid-bounce
    const engine::Point at = place(*teat);
    down(at);
    driver.advance(60);
    EXPECT_EQ(teat->xScale, 1);
    EXPECT_NE(shadow->xScale, 0.9);  // the shadow finishes its own bounce
    up(at);
    driver.advance(800);
    EXPECT_EQ(shadow->xScale, 0.9);
    driver.advance(7000);
    EXPECT_EQ(teat->xScale, 1);
    EXPECT_EQ(shadow->xScale, 0.9);
}

TEST_F(MilkTest, WipingFadesTheStainOnShowAndTheHundredEightyEighthMoveEndsIt) {
    playRecipe();
    auto opened = room()->item("stain_opened");
    auto closed = room()->item("stain_closed");
    // After the drink the baby smiles: the open-mouth stain is the one on show, full.
    EXPECT_TRUE(opened->isVisible);
    EXPECT_FALSE(closed->isVisible);
    EXPECT_EQ(opened->alpha, 1);
    rub(100);
    EXPECT_NEAR(opened->alpha, 0.6, 1e-12);
    EXPECT_NEAR(closed->alpha, 0.6, 1e-12);
    moveAlong({{10, 10}});  // far from the stain: nothing
    EXPECT_NEAR(opened->alpha, 0.6, 1e-12);
    const engine::Point spot = room()->wipe_point();
    std::vector<engine::Point> more(87, spot);
    moveAlong(more);
    EXPECT_FALSE(room()->wipe_done());
    moveAlong({spot});
    EXPECT_TRUE(room()->wipe_done());
    EXPECT_TRUE(feed()->finished());
    up(spot);
    driver.advance(400);
    EXPECT_EQ(opened->alpha, 0);
    EXPECT_FALSE(handkerchief()->hasTouchListeners());
}

}  // namespace
}  // namespace wendlow
