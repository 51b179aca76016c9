// Leaving the feed scene at its most delicate moments: mid-drag, mid-pour, while the baby drinks, while the
// fruit waits to be served, while the stirring hint plays, mid-wiggle. Nothing of the visit acts after it
// was left, and the finger still down does no harm wherever it lifts.

#include "tests/activities/feed_fixture.h"

#include "engine/core/value_json.h"
#include "engine/display/sprite.h"

namespace wendlow {
namespace {

enum class Moment { MidDrag, MidPour, WhileDrinking, BeforeServing, DuringRipples, MidWiggle };

struct LeaveCase {
    const char* name;
    Moment moment;
    bool backKey;  // else the playroom button
};

class LeaveAtAMoment : public testing::FeedFixture, public ::testing::WithParamInterface<LeaveCase> {
  protected:
    FeedMode modeOf(Moment m) const {
        switch (m) {
            case Moment::MidDrag:
            case Moment::MidPour:
            case Moment::WhileDrinking:
                return FeedMode::Milk;
            case Moment::BeforeServing:
            case Moment::MidWiggle:
                return FeedMode::Fruit;
            case Moment::DuringRipples:
                return FeedMode::Cereal;
        }
        return FeedMode::Milk;
    }

    // Brings the visit to the moment; returns where the finger is when it is still down.
    std::optional<engine::Point> reach(Moment m) {
        switch (m) {
            case Moment::MidDrag: {
                auto& milk = recipe<MilkRecipe>();
                EXPECT_TRUE(driver.waitUntil([&] { return milk.ingredients().draggable("milk_box"); }, 3000));
                const engine::Point at = place(*room()->item("milk_box"));
                down(at);
                moveAlong({{at.x - 20, at.y - 20}});
                return engine::Point{at.x - 20, at.y - 20};
            }
            case Moment::MidPour:
                recipe<MilkRecipe>().ingredients().solve_drop(driver, "milk_box");
                driver.advance(1000);
                return std::nullopt;
            case Moment::WhileDrinking: {
                auto& milk = recipe<MilkRecipe>();
                milk.solve(driver);
                EXPECT_TRUE(driver.waitUntil([&] { return milk.sprite()->isVisible; }, 1000));
                driver.advance(1000);
                return std::nullopt;
            }
            case Moment::BeforeServing: {
                // Fruit 2 pulled down, landed and cut three times: the last cut waits a second to serve.
                auto menu = fruitMenu();
                const engine::Point start = centre(*menu->icon(2));
                down(start);
                moveAlong({{start.x, start.y + 12}, {160, 300}});
                up({160, 300});
                for (int cut = 1; cut <= 3; ++cut) {
                    EXPECT_TRUE(driver.waitUntil([&] { return menu->cut_ready(); }, 1000));
                    menu->solve_cut(driver);
                }
                driver.advance(500);
                EXPECT_NE(feed()->menu(), nullptr);
                return std::nullopt;
            }
            case Moment::DuringRipples: {
                auto& cereal = recipe<CerealRecipe>();
                for (const char* name : {"yogurt_cup", "flakes_box", "berries_plate"})
                    cereal.ingredients().solve_drop(driver, name);
                EXPECT_TRUE(driver.waitUntil([&] { return cereal.spoon_ready(); }, 5000));
                const engine::Point at = place(*room()->item("flakes_spoon"));
                down(at);
                up(at);
                driver.advance(400);
                return std::nullopt;
            }
            case Moment::MidWiggle:
                playRecipe();
                rub(10);
                return room()->wipe_point();
        }
        return std::nullopt;
    }
};

TEST_P(LeaveAtAMoment, NothingOfTheVisitActsAfterwards) {
    const LeaveCase& c = GetParam();
    const int at = enterHub();
    ASSERT_NE(enterFeed(at, modeOf(c.moment)), nullptr);
    const std::optional<engine::Point> finger = reach(c.moment);
    // The looping drink sound, if one plays, is the room's own.
    std::optional<int> drinkChannel;
    for (const auto& play : rt->simulatedMixer()->played())
        if (play.file.find("food_drink2") != std::string::npos) drinkChannel = play.channel;

    if (c.backKey) {
        driver.pressKey("back");
    } else {
        const engine::Button* leave = driver.button("playroom_button");
        ASSERT_NE(leave, nullptr);
        driver.touch(engine::TouchPhase::Began, centre(*leave), 2);
        driver.touch(engine::TouchPhase::Ended, centre(*leave), 2);
    }
    ASSERT_TRUE(driver.waitForScene("playroom", 1000));
    rt->simulatedMixer()->clearPlayed();
    if (finger) {
        // The finger still down from the visit ended with it: lifted over the requesting baby of the
        // playroom, it opens nothing.
        const PlayroomPlace& spot = playroom_places.at(static_cast<size_t>(at - 1));
        moveAlong({{finger->x + 30, finger->y + 30}, {spot.pos_x, spot.pos_y}});
        up({spot.pos_x, spot.pos_y});
    }
    driver.advance(6000);
    EXPECT_EQ(current(), "playroom");
    EXPECT_EQ(activity("feed"), nullptr);
    EXPECT_EQ(playedCount("sounds/food/"), 0);
    EXPECT_EQ(playedCount("trash"), 0);
    EXPECT_EQ(playedCount("all_well_done"), 0);
    if (drinkChannel) {
        EXPECT_FALSE(rt->audio().isChannelPlaying(*drinkChannel));
    }
    for (const char* emitter : {"MilkEmmiter", "WaterEmmiter", "FlakesEmmiter", "BerriesEmmiter",
                                "EatEmmiter", ActivityScene::kSparkleEmitter})
        EXPECT_EQ(rt->particles().emitter(emitter), nullptr) << emitter;
    // Left early: the baby keeps its request, and the playroom goes on as usual.
    EXPECT_EQ(app.last_button_pressed, "playroom_button");
    EXPECT_EQ(app.hub.states_array.at(static_cast<size_t>(at - 1)).game_id, kFeedId);
    ASSERT_TRUE(driver.pressNavigation(NavButton::home_button));
    EXPECT_EQ(current(), "menu");
}

INSTANTIATE_TEST_SUITE_P(Moments, LeaveAtAMoment,
                         ::testing::Values(LeaveCase{"MidDragByTheBackKey", Moment::MidDrag, true},
                                           LeaveCase{"MidDragByASecondFinger", Moment::MidDrag, false},
                                           LeaveCase{"MidPour", Moment::MidPour, true},
                                           LeaveCase{"WhileDrinking", Moment::WhileDrinking, false},
                                           LeaveCase{"BeforeServing", Moment::BeforeServing, false},
                                           LeaveCase{"DuringRipples", Moment::DuringRipples, true},
                                           LeaveCase{"MidWiggle", Moment::MidWiggle, true}),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                             return std::string(p.param.name);
                         });

}  // namespace
}  // namespace wendlow
