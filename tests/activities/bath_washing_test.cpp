// The bath played step by step: the foam and its counts, the hint and the bar, the rinse, the plug that
// waits for the last bubble, the towel's arrival and the stroke that finishes; then the whole road from
// the playroom's request back to the served baby.

#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "engine/core/clock.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "tests/activities/bath_fixture.h"

namespace wendlow {
namespace {

using bath::Step;

class BathWashing : public testing::BathFixture {};

TEST_F(BathWashing, SoapAreaLeavesOutTheHolesButNotTheirRims) {
    gotoBath();
    auto baby = room()->baby();
    ASSERT_NE(baby, nullptr);
    const double bx = baby->view()->x, by = baby->view()->y;
    EXPECT_EQ(by, 240 + 133.5);
    struct Case {
        engine::Point at;
        bool inside;
    };
    const Case cases[] = {
        {{bx, by - 80}, false},                                          // hole 1's centre
        {{bx, by - 80 + 18}, true},                                      // on its rim
        {{bx, by - 80 + 17.9}, false},    {{bx - 28, by - 112}, false},  // hole 2
        {{bx + 28, by - 112 - 17}, true}, {{bx + 50, by - 85}, true},
        {{bx + 56, by - 85}, false},  // outside the rectangle
        {{bx, by - 85 - 61}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(room()->soap().in_soap_area(c.at), c.inside) << c.at.x << "," << c.at.y;
}

TEST_F(BathWashing, StepsFromSoapToTowelWithTheirBarAndHints) {
    gotoBath();
    auto r = room();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->current_step(), Step::Soap);
    EXPECT_EQ(r->hinted(), "soap");
    ASSERT_NE(r->baby()->item("swimsuit"), nullptr);

    // Soap: each grid point a counted bubble; a point closer than 7 to a bubble makes nothing.
    const auto grid = soapGrid();
    ASSERT_GE(grid.size(), 60u);
    soapAlong({grid.begin(), grid.begin() + 10});
    EXPECT_EQ(r->foam().soap_count(), 10);
    EXPECT_EQ(r->foam().bubbles().size(), 10u);
    EXPECT_FALSE(r->hint_running());  // the grab stopped it
    moveAlong({{grid[3].x + 3, grid[3].y}});
    EXPECT_EQ(r->foam().bubbles().size(), 10u);
    EXPECT_EQ(r->foam().soap_count(), 10);
    moveAlong({grid.begin() + 10, grid.begin() + 60});
    EXPECT_EQ(r->foam().soap_count(), 50);  // no more than the target
    EXPECT_EQ(r->foam().bubbles().size(), 60u);
    EXPECT_DOUBLE_EQ(bar(), 0.2);
    EXPECT_EQ(r->current_step(), Step::Shampoo);
    EXPECT_EQ(r->hinted(), "shampoo");  // started while the soap is held
    up(grid[59]);
    EXPECT_TRUE(driver.playedCount("bath_soap") >= 1);

    // Shampoo: the pour, then rubbing the head; the soap bubbles stay while the water is closed.
    pour();
    EXPECT_EQ(r->current_step(), Step::ShampooDrop);
    EXPECT_EQ(r->item("shampoo_drop")->alpha, 1);
    const auto rub = headGrid();
    down(rub.front());
    moveAlong(rub);
    up(rub.back());
    EXPECT_EQ(r->foam().shampoo_count(), 25);
    EXPECT_DOUBLE_EQ(bar(), 0.4);
    EXPECT_EQ(r->current_step(), Step::Faucet);
    EXPECT_EQ(r->hinted(), "faucet_button");
    driver.advance(1000);

    // The water: the plug armed, the bar at 0.6, the foam rinsed away within a second.
    ASSERT_FALSE(r->foam().bubbles().empty());
    tap(placeOf("faucet_button").x, placeOf("faucet_button").y);
    EXPECT_TRUE(r->faucet().water_open());
    EXPECT_EQ(r->current_step(), Step::Plug);
    EXPECT_TRUE(r->plug().armed());
    driver.advance(250);
    EXPECT_DOUBLE_EQ(bar(), 0.6);
    EXPECT_TRUE(r->item("faucet_water1")->isVisible || r->item("faucet_water2")->isVisible);
    // The plug waits for the last bubble.
    tap(placeOf("plug_touch2").x, placeOf("plug_touch2").y);
    EXPECT_FALSE(r->plug().pulled());
    ASSERT_TRUE(driver.waitUntil([&] { return r->foam().bubbles().empty(); }, 1500));
    tap(placeOf("plug_touch2").x, placeOf("plug_touch2").y);
    ASSERT_TRUE(r->plug().pulled());
    const double pulledAt = rt->clock().nowMs();
    EXPECT_FALSE(r->faucet().water_open());
    EXPECT_EQ(r->current_step(), Step::Towel);
    EXPECT_FALSE(rt->physics().hasWorld());
    EXPECT_FALSE(rt->particles().isActive("BubbleEmitter"));
    ASSERT_TRUE(driver.waitUntil([&] { return r->towel().towel_ready(); }, 5000));
    EXPECT_NEAR(rt->clock().nowMs() - pulledAt, 3400, 40);
    EXPECT_DOUBLE_EQ(bar(), 0.8);
    EXPECT_EQ(r->item("water")->alpha, 0);
    EXPECT_GE(playTimes("bath_shower_off").size(), 1u);

    // The towel: 300 strokes in the drying area do not finish, the 301st does.
    const engine::Point towel = placeOf("towel");
    EXPECT_EQ(towel.x, 160 + 115);
    down(towel);
    moveAlong({{160, 305}});
    std::vector<engine::Point> strokes;
    for (int i = 1; i < 300; ++i)
        strokes.push_back({160 + 20 * std::cos(i * 0.5), 305 + 20 * std::sin(i * 0.5)});
    moveAlong(strokes);
    EXPECT_EQ(r->towel().dry_points(), 300);
    EXPECT_FALSE(bath()->finished());
    moveAlong({{150, 300}});
    EXPECT_TRUE(r->towel().is_dry());
    EXPECT_TRUE(bath()->finished());
    EXPECT_EQ(r->current_step(), Step::End);
    driver.advance(250);
    EXPECT_DOUBLE_EQ(bar(), 1);
    // After the finish the towel still moves but nothing counts.
    moveAlong({{160, 300}, {170, 310}});
    EXPECT_EQ(r->towel().dry_points(), 301);
    up({170, 310});
    driver.advance(300);
    EXPECT_EQ(placeOf("towel").x, towel.x);
}

TEST_F(BathWashing, ToysTakeTheOldestSlotAndSettleAtThePlug) {
    gotoBath();
    auto r = room();
    for (int kind = 1; kind <= 5; ++kind) {
        const engine::Point spot = r->toys().calculate_toy_position();
        r->toys().add_new_toy(kind, spot.x, spot.y);
    }
    // The fourth replaced the first (slot 1), the fifth the second (slot 2).
    EXPECT_EQ(r->toys().toy(1).kind, 4);
    EXPECT_EQ(r->toys().toy(2).kind, 5);
    EXPECT_EQ(r->toys().toy(3).kind, 3);
    EXPECT_EQ(r->toys().total_toys_count(), 5);
    EXPECT_EQ(rt->physics().bodyCount(), 10u + 3u);  // the walls and three toys
    EXPECT_EQ(driver.playedCount("bath_splash"), 5);
    // Two pokes within 500 ms: one sound.
    rt->simulatedMixer()->clearPlayed();
    const engine::Point frog = place(*r->toys().toy(3).image);
    tap(frog.x, frog.y - 10);
    driver.advance(100);
    tap(place(*r->toys().toy(3).image).x, place(*r->toys().toy(3).image).y - 10);
    EXPECT_EQ(driver.playedCount("bath_frog"), 1);
    // A toy stays in the tub while it floats.
    driver.advance(3000);
    for (int slot = 1; slot <= 3; ++slot) {
        const engine::Point p = place(*r->toys().toy(slot).image);
        EXPECT_GT(p.x, 30);
        EXPECT_LT(p.x, 300);
        EXPECT_GT(p.y, 240 + 100);
    }
}

TEST_F(BathWashing, RoadFromTheRequestToTheServedBaby) {
    start();
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    int at = 0;
    for (int p = 1; p <= kPlaceCount && !at; ++p) {
        Place& place = app.hub.states_array.at(static_cast<size_t>(p - 1));
        if (!place.game_id) continue;
        place.game_id = 1;
        hub()->playroom()->character(p)->create_dialog("bath");
        at = p;
    }
    ASSERT_NE(at, 0);
    const int babyId = app.hub.states_array.at(static_cast<size_t>(at - 1)).baby_id;
    const PlayroomPlace& spot = playroom_places.at(static_cast<size_t>(at - 1));
    tap(spot.pos_x, spot.pos_y);
    ASSERT_TRUE(driver.waitForScene("bath"));
    ASSERT_NE(room(), nullptr);
    EXPECT_EQ(room()->baby()->id, babyId);

    bath()->solve(driver);
    ASSERT_TRUE(bath()->finished());
    driver.advance(1000);
    EXPECT_EQ(playTimes("all_well_done").size(), 1u);
    auto sparkles = rt->particles().emitter(ActivityScene::kSparkleEmitter);
    ASSERT_NE(sparkles, nullptr);
    EXPECT_EQ(sparkles->parent(), bath()->menu()->layers.at("front").get());

    pressNavigation(NavButton::next_button);
    ASSERT_EQ(current(), "playroom");
    auto served = hub()->playroom()->character(at);
    ASSERT_NE(served, nullptr);
    EXPECT_EQ(served->item("dialog"), nullptr);
    EXPECT_FALSE(app.hub.states_array.at(static_cast<size_t>(at - 1)).game_id);
    EXPECT_EQ(activity("bath"), nullptr);
    for (const char* name : {"BubbleEmitter", "SparkEmitter", "ShowerEmitter", "CharWetEmitter"})
        EXPECT_EQ(rt->particles().emitter(name), nullptr) << name;
    EXPECT_FALSE(rt->physics().hasWorld());
}

TEST_F(BathWashing, LeavingMidBathFadesTheLoopsAndStopsTheTub) {
    gotoBath();
    const auto grid = soapGrid();
    soapAlong({grid.begin(), grid.begin() + 5});
    up(grid[4]);
    tap(placeOf("faucet_button").x, placeOf("faucet_button").y);
    ASSERT_TRUE(room()->faucet().water_open());
    std::vector<int> loops;
    for (const auto& play : rt->simulatedMixer()->played())
        if (play.file.find("bath_soap") != std::string::npos ||
            play.file.find("bath_water.wav") != std::string::npos)
            loops.push_back(play.channel);
    ASSERT_EQ(loops.size(), 2u);
    pressNavigation(NavButton::playroom_button);
    ASSERT_EQ(current(), "playroom");
    EXPECT_FALSE(rt->physics().hasWorld());
    EXPECT_EQ(rt->particles().emitter("ShowerEmitter"), nullptr);
    driver.advance(300);
    for (int channel : loops) EXPECT_FALSE(rt->audio().isChannelPlaying(channel)) << channel;
}

}  // namespace
}  // namespace wendlow
