// The fruit recipe: the cutting board, the swipes that cut, the sliced fruit's masks, and the pieces on
// the plate fed one by one.

#include "engine/core/value_json.h"
#include "engine/widgets/scroll_view.h"
#include "tests/activities/feed_fixture.h"

namespace wendlow {
namespace {

class FruitTest : public testing::FeedFixture {
  protected:
    void SetUp() override { ASSERT_NE(gotoFeed(FeedMode::Fruit), nullptr); }
    FruitPlate& plate() const { return recipe<FruitPlate>(); }
    // Pulls fruit `id` from the strip and lets it land; the board is up and the cut line ready after.
    void land(int id) {
        auto menu = fruitMenu();
        const engine::Point start = centre(*menu->icon(id));
        down(start);
        moveAlong({{start.x, start.y + 12}, {160, 300}});
        up({160, 300});
        ASSERT_TRUE(driver.waitUntil([&] { return menu->cut_ready(); }, 1000));
    }
    engine::ObjectPtr area() const { return fruitMenu()->item("cut_line_touch_rect"); }
    // Two points on the cut area's axis, `fraction` of its length apart around its middle.
    std::pair<engine::Point, engine::Point> along(double fraction) const {
        auto a = area();
        return {a->localToContent({0, -100 * fraction}), a->localToContent({0, 100 * fraction})};
    }
};

struct FruitCase {
    int id;
    int pieces;
    int stain;
};

class EveryFruit : public FruitTest, public ::testing::WithParamInterface<FruitCase> {};

TEST_P(EveryFruit, IsCutServedOnThePlateAndEatenPieceByPiece) {
    const FruitCase& c = GetParam();
    fruitMenu()->solve(driver, c.id);
    ASSERT_TRUE(driver.waitUntil([&] { return plate().served(); }, 2000));
    // The board and the menu are gone; the pieces lie on the plate, under its front rim.
    EXPECT_EQ(feed()->menu(), nullptr);
    EXPECT_EQ(plate().eat_total_count(), c.pieces);
    auto front = room()->layer("front");
    const auto rim = front->indexOf(*room()->item("fruit_plate2"));
    const auto& layout = feed::fruit_piece_layout(c.id);
    for (int j = 1; j <= c.pieces; ++j) {
        auto piece = room()->item("fruit_feed" + std::to_string(j));
        ASSERT_NE(piece, nullptr);
        EXPECT_LT(front->indexOf(*piece), rim);
        EXPECT_EQ(place(*piece).x, layout.positions[static_cast<size_t>(j - 1)].x / 4);
        EXPECT_EQ(piece->xScale, layout.positions[static_cast<size_t>(j - 1)].ref ? -1 : 1);
    }
    auto stain = std::static_pointer_cast<engine::ImageRect>(room()->item("stain_closed"));
    EXPECT_NE(stain->file.find("stain_c" + std::to_string(c.stain) + ".png"), std::string::npos);
    // No progress strip, no hint, in the fruit recipe.
    EXPECT_FALSE(room()->progress().shown());
    EXPECT_FALSE(room()->clock().timer_pending("hint_timer"));

    plate().solve(driver);
    EXPECT_EQ(plate().eat_count(), c.pieces);
    EXPECT_NEAR(stain->alpha, 1, 1e-12);
    EXPECT_NE(handkerchief(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Fruits, EveryFruit,
                         ::testing::Values(FruitCase{1, 5, 3}, FruitCase{2, 5, 1}, FruitCase{3, 5, 4},
                                           FruitCase{4, 5, 1}, FruitCase{5, 4, 1}, FruitCase{6, 4, 5},
                                           FruitCase{7, 5, 5}, FruitCase{8, 5, 2}),
                         [](const ::testing::TestParamInfo<FruitCase>& p) {
                             return "Fruit" + std::to_string(p.param.id);
                         });

TEST_F(FruitTest, TheSlicedFruitTakesFiveSlantedCutsEachMaskingWhatIsSliced) {
    land(feed::kSlicedFruit);
    auto menu = fruitMenu();
    auto fruit = menu->copy();
    const bool hd = app.suffix == "-hd";
    for (int cut = 1; cut <= 5; ++cut) {
        ASSERT_EQ(menu->cut_count(), cut);
        EXPECT_EQ(area()->rotation, feed::slice_cut_line(cut)->rotation);
        menu->solve_cut(driver);
        driver.frame();
        ASSERT_NE(menu->item("temp_fruit" + std::to_string(cut)), nullptr) << cut;
        if (cut < 5) {
            ASSERT_TRUE(fruit->mask);
            EXPECT_EQ(fruit->mask->file,
                      "images/feed/mask-fruit4_" + std::to_string(cut + 1) + (hd ? "-hd.png" : ".png"));
            EXPECT_EQ(fruit->mask->xScale, hd ? 0.5 : 1);
        }
    }
    // Six slices from five cuts; the fruit and its line are gone from view.
    EXPECT_NE(menu->item("temp_fruit6"), nullptr);
    EXPECT_FALSE(fruit->isVisible);
    EXPECT_FALSE(menu->item("cut_line")->isVisible);
    EXPECT_FALSE(menu->strip()->isVisible);
    driver.advance(1050);
    EXPECT_EQ(feed()->menu(), nullptr);
    EXPECT_EQ(plate().eat_total_count(), 5);
}

TEST_F(FruitTest, OnlyASwipeThatBeganOnTheCutAreaAndCoversTheDistanceCuts) {
    land(1);
    auto menu = fruitMenu();
    const auto [top, bottom] = along(0.45);
    // Began off the area, then over it all the way: no cut.
    down({top.x + 60, top.y});
    moveAlong({top, {bottom.x, (top.y + bottom.y) / 2}, bottom});
    up(bottom);
    EXPECT_EQ(menu->cut_count(), 1);
    // Began on it, left it and lifted elsewhere; then a touch from elsewhere slides over it: no cut.
    down(top);
    moveAlong({{top.x + 60, top.y + 10}});
    up({top.x + 60, top.y + 10});
    down({top.x + 60, top.y});
    moveAlong({top, bottom});
    up(bottom);
    EXPECT_EQ(menu->cut_count(), 1);
    // Half the area's height on screen is not enough; more than that cuts.
    const double half = area()->contentBounds().height() / 2;
    down(top);
    moveAlong({{top.x, top.y + half}});
    EXPECT_EQ(menu->cut_count(), 1);
    moveAlong({{top.x, top.y + half + 1}});
    EXPECT_EQ(menu->cut_count(), 2);
    up({top.x, top.y + half + 1});
    // The line went over the left half.
    EXPECT_EQ(place(*menu->item("cut_line")).x, place(*menu->item("temp_fruit1")).x);
}

TEST_F(FruitTest, AnotherFruitPulledDownReplacesTheOneOnTheBoardAndItsCuts) {
    land(2);
    auto menu = fruitMenu();
    menu->solve_cut(driver);
    ASSERT_EQ(menu->cut_count(), 2);
    auto half = menu->item("temp_fruit1");
    const engine::Point start = centre(*menu->icon(3));
    down(start);
    moveAlong({{start.x, start.y + 12}});
    EXPECT_FALSE(half->isOnDisplay());
    EXPECT_EQ(menu->cut_count(), 0);
    EXPECT_EQ(menu->copy()->xScale, 1);  // full size once the board is up
    moveAlong({{160, 300}});
    up({160, 300});
    ASSERT_TRUE(driver.waitUntil([&] { return menu->cut_ready(); }, 1000));
    EXPECT_EQ(menu->cut_count(), 1);
    EXPECT_EQ(menu->fruit_id(), 3);
    EXPECT_EQ(place(*menu->copy()).y, 250);
}

TEST_F(FruitTest, APieceLetGoShortGlidesBackBehindTheRimAndTheFaceTurnsNormal) {
    fruitMenu()->solve(driver, 1);
    ASSERT_TRUE(driver.waitUntil([&] { return plate().served(); }, 2000));
    auto piece = room()->item("fruit_feed5");
    const engine::Point rest = place(*piece);
    down(rest);
    auto front = room()->layer("front");
    EXPECT_EQ(front->indexOf(*piece), front->numChildren() - 1);  // taken to the top
    auto baby = room()->baby();
    EXPECT_TRUE(baby->item("mouth_smile")->isVisible);
    moveAlong({{rest.x, rest.y - 60}});
    up({rest.x, rest.y - 60});
    EXPECT_TRUE(baby->item("mouth")->isVisible);
    driver.advance(250);
    EXPECT_EQ(place(*piece).y, rest.y);
    EXPECT_LT(front->indexOf(*piece), front->indexOf(*room()->item("fruit_plate2")));
    EXPECT_EQ(playedCount("food_fruit_fall"), 1);
}

}  // namespace
}  // namespace wendlow
