// The bath where things overlap: leaving while the drop pops up, rinsing foam that is still growing, the
// drain while the water or the plug is still moving, rubbing by a touch that did not begin on the head, the
// exact number of rubbing moves in a full drop, and the toys rocking while the tub moves them.

#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/frame/object_clock.h"
#include "engine/core/clock.h"
#include "engine/physics/physics.h"
#include "tests/activities/bath_fixture.h"

namespace wendlow {
namespace {

class BathEdges : public testing::BathFixture {
  protected:
    // Soaps the baby to the shampoo step and pours the drop; the rub is armed.
    void soapAndPour() {
        const auto grid = soapGrid();
        soapAlong({grid.begin(), grid.begin() + 60});
        up(grid[59]);
        pour();
        ASSERT_EQ(room()->current_step(), bath::Step::ShampooDrop);
    }
    size_t bubbleImages() const {
        size_t n = 0;
        for (const auto& child : room()->layer("middle")->children())
            if (child->name.rfind("bubble_", 0) == 0 && !child->isRemoved()) ++n;
        return n;
    }
};

TEST_F(BathEdges, LeavingWhileTheDropPopsUpEndsThePopUp) {
    gotoBath();
    const auto grid = soapGrid();
    soapAlong({grid.begin(), grid.begin() + 60});
    up(grid[59]);
    const engine::Point from = placeOf("shampoo_layer");
    down(from);
    moveAlong({{(from.x + 160) / 2, (from.y + 190) / 2}, {160, 190}});
    up({160, 190});
    auto drop = room()->item("shampoo_drop");
    ASSERT_TRUE(driver.waitUntil([&] { return drop->alpha == 1 && drop->xScale > 0; }, 1000));
    const double growing = drop->xScale;
    driver.advance(50);
    ASSERT_GT(drop->xScale, growing);  // the pop-up runs

    pressNavigation(NavButton::playroom_button);
    ASSERT_EQ(current(), "playroom");
    const double left = drop->xScale;
    driver.advance(800);
    EXPECT_EQ(drop->xScale, left);
}

TEST_F(BathEdges, RinsingFoamStillGrowingTakesEachBubbleOnce) {
    gotoBath();
    auto r = room();
    const size_t before = r->layer("middle")->children().size();
    const auto grid = soapGrid();
    soapAlong({grid.begin(), grid.begin() + 8});
    up(grid[7]);
    ASSERT_EQ(bubbleImages(), 8u);
    driver.tap(placeOf("faucet_button"));  // within the bubbles' 120 ms growth
    ASSERT_TRUE(r->faucet().water_open());
    driver.advance(1500);
    EXPECT_TRUE(r->foam().bubbles().empty());
    EXPECT_EQ(bubbleImages(), 0u);
    EXPECT_EQ(r->layer("middle")->children().size(), before);
    EXPECT_NE(r->baby(), nullptr);
}

TEST_F(BathEdges, TheTowelComesEvenWhenThePlugOrTheWaterWasMoving) {
    gotoBath();
    washToThePlug();
    auto r = room();
    ASSERT_TRUE(r->foam().bubbles().empty());
    engine::TweenTargets sway;
    sway.alpha = 0.5;
    sway.x = 100;
    r->clock().tween(slot_of("water"), r->item("water"), sway, {.time = 10000});
    r->clock().tween(slot_of("plug1"), r->item("plug1"), sway, {.time = 10000});
    driver.tap(placeOf("plug_touch2"));
    ASSERT_TRUE(r->plug().pulled());
    const double pulledAt = rt->clock().nowMs();
    ASSERT_TRUE(driver.waitUntil([&] { return r->towel().towel_ready(); }, 5000));
    EXPECT_NEAR(rt->clock().nowMs() - pulledAt, 3400, 40);
    EXPECT_EQ(r->item("water")->alpha, 0);
}

// Only a touch that began on the head rubs (or, right after the pour, the first finger to move over it);
// a touch that slid off and ended elsewhere leaves nothing armed for the next one.
TEST_F(BathEdges, RubbingCountsOnlyTheTouchThatBeganOnTheHead) {
    gotoBath();
    soapAndPour();
    auto r = room();
    auto drop = r->item("shampoo_drop");
    const auto head = headGrid();
    down(head[0]);
    moveAlong({head[1], head[2]});
    EXPECT_EQ(r->foam().shampoo_count(), 2);
    moveAlong({{30, 60}});
    up({30, 60});
    const double alpha = drop->alpha;

    down({30, 60});
    moveAlong({head[3], head[4], head[5]});
    up(head[5]);
    EXPECT_EQ(r->foam().shampoo_count(), 2);
    EXPECT_EQ(drop->alpha, alpha);

    down(head[6]);
    moveAlong({head[7]});
    EXPECT_EQ(r->foam().shampoo_count(), 3);
}

TEST_F(BathEdges, AFullDropLastsExactly142RubbingMoves) {
    gotoBath();
    soapAndPour();
    auto drop = room()->item("shampoo_drop");
    const engine::Point centre{160, 240 + bath::head_rect(2).dy};
    down(centre);
    std::vector<engine::Point> rub;
    for (int i = 1; i <= 142; ++i)
        rub.push_back({centre.x + 8 * std::cos(i * 0.9), centre.y + 8 * std::sin(i * 0.9)});
    moveAlong(rub);
    EXPECT_NEAR(drop->alpha, 1 - 142 * ShampooBottle::kHeadRubStep, 1e-12);
    EXPECT_GT(drop->alpha, 0);
    moveAlong({centre, {centre.x + 5, centre.y}});
    EXPECT_NEAR(drop->alpha, 1 - 142 * ShampooBottle::kHeadRubStep, 1e-12);
}

// The tub moves a toy's place only; its rocking turns it meanwhile.
TEST_F(BathEdges, AFloatingToyRocksWhileTheTubMovesIt) {
    gotoBath();
    auto r = room();
    r->toys().add_new_toy(1, 160, 400);
    const auto& toy = r->toys().toy(1);
    ASSERT_TRUE(rt->physics().hasBody(toy.body));
    const engine::Point start = place(*toy.image);
    tap(start.x, start.y - 10);  // a poke pushes it away
    driver.advance(3000);        // the first rock starts 2400 ms after the toy lands
    EXPECT_GT(std::fabs(toy.image->rotation), 0.5);
    EXPECT_GT(distance(place(*toy.image), start), 1);
    toy.image->removeSelf();
    driver.frame();
    EXPECT_FALSE(rt->physics().hasBody(toy.body));
    EXPECT_EQ(rt->physics().bodyCount(), 10u);
}

// Toys dropped on the tub's lower row float inside its walls on every screen shape.
class BathToysOnScreens : public ::testing::TestWithParam<const char*> {
  protected:
    BathToysOnScreens() : h(GetParam()) {}
    testing::GameHarness h;
};

TEST_P(BathToysOnScreens, ToysOnTheLowerRowStayInsideTheTub) {
    ASSERT_TRUE(h.enterActivity("bath"));
    auto* scene = dynamic_cast<BathScene*>(h.rt->scenes().getScene("bath"));
    ASSERT_NE(scene, nullptr);
    auto room = scene->room();
    const ScreenArea& area = scene->area();
    for (int kind = 1; kind <= 3; ++kind)
        room->toys().add_new_toy(kind, area.cx + (kind - 2) * 70, area.cy + 220);
    for (int step = 0; step < 20; ++step) {
        h.driver.advance(500);
        for (int slot = 1; slot <= 3; ++slot) {
            const engine::ObjectPtr& toy = room->toys().toy(slot).image;
            ASSERT_NE(toy, nullptr);
            // The body floats at the toy's position, inside the tub's outline.
            const engine::Point at = toy->parent()->localToContent({toy->x, toy->y});
            EXPECT_GT(at.x, 40) << slot;
            EXPECT_LT(at.x, 290) << slot;
            EXPECT_GT(at.y, area.cy + 120) << slot;
            EXPECT_LT(at.y, area.bottom) << slot;
            // And it is drawn around that place.
            const engine::Point centre = GameDriver::centreOf(*toy);
            EXPECT_NEAR(centre.y, at.y, 1) << slot;
        }
        if (HasFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, BathToysOnScreens,
                         ::testing::Values("android-simulator", "iphone", "ipad"));

}  // namespace
}  // namespace wendlow
