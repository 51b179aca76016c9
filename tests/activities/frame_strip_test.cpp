// The activity frame's top item strip, on the feed scene's fruit strip: how far a finger must move on an
// icon to lift a copy or to scroll, and where a copy let go is thrown away.

#include "engine/core/value_json.h"
#include "engine/widgets/scroll_view.h"
#include "tests/activities/feed_fixture.h"

namespace wendlow {
namespace {

struct StripMove {
    const char* name;
    double dx, dy;
    bool lifts;
    bool scrolls;
};

class StripThresholds : public testing::FeedFixture, public ::testing::WithParamInterface<StripMove> {};

TEST_P(StripThresholds, LiftOrScrollOnlyPastTheirDistance) {
    const StripMove& m = GetParam();
    ASSERT_NE(gotoFeed(FeedMode::Fruit), nullptr);
    auto menu = fruitMenu();
    const engine::Point start = centre(*menu->icon(2));
    down(start);
    moveAlong({{start.x + m.dx, start.y + m.dy}});
    ASSERT_EQ(menu->copy() != nullptr, m.lifts);
    if (m.lifts) {
        // The copy has the finger: it follows the next move.
        moveAlong({{start.x + m.dx, start.y + 60}});
        EXPECT_EQ(place(*menu->copy()).y, start.y + 60);
    } else {
        // A move as far the other way: only a strip that took the touch follows it.
        moveAlong({{start.x - m.dx, start.y}});
        EXPECT_EQ(menu->strip()->getContentPosition().x != 0, m.scrolls);
    }
    up({start.x, start.y + 60});
}

INSTANTIATE_TEST_SUITE_P(
    Moves, StripThresholds,
    ::testing::Values(StripMove{"Down10", 0, 10, false, false}, StripMove{"Up10", 0, -10, false, false},
                      StripMove{"Down11Sideways30", 30, 11, true, false},
                      StripMove{"Up11", 0, -11, true, false}, StripMove{"Left20", -20, 0, false, false},
                      StripMove{"Right21", 21, 0, false, true}, StripMove{"Left21", -21, 0, false, true}),
    [](const ::testing::TestParamInfo<StripMove>& p) { return std::string(p.param.name); });

class StripDrop : public testing::FeedFixture {
  protected:
    // Pulls fruit `id` down and lets it go with its top edge `above` units above the strip background's
    // bottom edge (negative: below it).
    void pullAndDrop(int id, double above) {
        auto menu = fruitMenu();
        const double height = wendlow::feed::fruit_record(id)->out_height;
        const double stripBottom = place(*menu->item("bg_navigator")).y + 65.0 / 2;
        const engine::Point start = centre(*menu->icon(id));
        const double y = stripBottom - above + height / 2;
        down(start);
        moveAlong({{start.x, start.y + 12}, {160, y}});
        up({160, y});
    }
};

TEST_F(StripDrop, ACopyLetGoOverTheStripFadesAwayAndOneBelowLandsOnTheBoard) {
    ASSERT_NE(gotoFeed(FeedMode::Fruit), nullptr);
    auto menu = fruitMenu();
    pullAndDrop(1, 1);
    auto copy = menu->copy();
    ASSERT_NE(copy, nullptr);
    driver.advance(75);
    EXPECT_GT(copy->alpha, 0);
    EXPECT_LT(copy->alpha, 1);
    driver.advance(100);
    EXPECT_EQ(menu->copy(), nullptr);
    EXPECT_FALSE(copy->isOnDisplay());
    driver.advance(600);
    EXPECT_FALSE(menu->board_up());

    pullAndDrop(1, -1);
    ASSERT_NE(menu->copy(), nullptr);
    driver.advance(520);
    EXPECT_TRUE(menu->board_up());
    EXPECT_EQ(place(*menu->copy()).x, 160);
    EXPECT_EQ(place(*menu->copy()).y, 250);
    EXPECT_EQ(menu->copy()->xScale, 1);
    EXPECT_EQ(menu->cut_count(), 1);
}

TEST_F(StripDrop, ANewPullWhileTheLastCopyGlidesRemovesItAndItNeverLands) {
    ASSERT_NE(gotoFeed(FeedMode::Fruit), nullptr);
    auto menu = fruitMenu();
    pullAndDrop(2, -20);
    auto first = menu->copy();
    driver.advance(200);
    ASSERT_TRUE(first->isOnDisplay());
    // Fruit 3 is pulled and held while fruit 2 is still on its way to the table.
    const engine::Point start = centre(*menu->icon(3));
    down(start);
    moveAlong({{start.x, start.y + 12}, {start.x, start.y + 100}});
    EXPECT_FALSE(first->isOnDisplay());
    EXPECT_EQ(menu->fruit_id(), 3);
    driver.advance(800);
    EXPECT_FALSE(menu->board_up());
    up({start.x, start.y + 100});
}

}  // namespace
}  // namespace wendlow
