/*
 * Checks how a creative's template turns into placed objects: blocks divide the view, the position
 * keys put each item in its block, and groups, layers and control items change where it ends up.
 * The tests call new_creative_view directly, without adapter or server, then look objects up by
 * their place in the z order and compare their bounds. The view measures -160 to 160 across and
 * -240 to 240 down. A test that builds twice destroys the first view before the second build. Star
 * frames and grouped counts are checked as plain functions.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/part_data.h"
#include "engine/device/url_opener.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "lib_ads/house/rating_widget.h"
#include "tests/lib_ads/house_fixture.h"

namespace wendlow {
namespace {

using engine::Value;
using house::CreativeView;

// The view laid out from a template on a 320 x 480 view, standing at the origin as built, so content
// coordinates are the view's own. Images come from files put in the cache.
class HouseViewTest : public testing::HouseFixture {
  protected:
    // The base constructor has already emptied the folders and made the app, so the file put here
    // survives. The gate is made by hand because these tests do not call initAdapter.
    HouseViewTest() {
        putCached("a.png", testing::kPng);
        app->parental_gate = gate = std::make_shared<ParentalGate>(*app);
    }
    std::shared_ptr<CreativeView> build(const Value& layout, const Value& change = Value::object()) {
        // The address ends in "a.png", the name under which the constructor cached the image, so
        // no request is needed. A change replaces whole top-level keys, "assets" included.
        Value creative = {{"assets", {{"a", "host/xp/a.png"}}}, {"url", "https://store.example/x"}};
        for (const auto& [k, v] : change.items()) creative[k] = v;
        view = house::new_creative_view(*app, creative, {{"version", 1}, {"layout", layout}}, 320, 480);
        return view;
    }
    engine::ObjectPtr item(int index) const { return view ? view->item(std::to_string(index)) : nullptr; }
    static engine::Bounds box(const engine::ObjectPtr& o) { return o->contentBounds(); }

    // Belongs to this class, so it is released before the fixture's gate and app.
    std::shared_ptr<CreativeView> view;
};

TEST_F(HouseViewTest, PortraitBlocksFrameItemsAndEndAtTheViewsEdge) {
    struct Case {
        const char* what;
        Value blocks;
        int block;
        double top, bottom;  // the framed range an item aligned to its top and bottom sees
    };
    // Heights add up from the top edge at -240. In the first list 100 ends at -140, and the zero
    // height takes all the rest, so the 50 after it gets no block. In the second list 400 ends at
    // 160 and a further 200 would end at 360, so it is cut at 240 and the list stops there. An
    // item that names a missing block is framed by the whole view.
    const std::vector<Case> cases = {
        {"sized block", Value::array({{{"h", 100}}, {{"h", 0}}, {{"h", 50}}}), 1, -240, -140},
        {"block without size takes the rest", Value::array({{{"h", 100}}, {{"h", 0}}, {{"h", 50}}}), 2, -140,
         240},
        {"block after the rest does not exist", Value::array({{{"h", 100}}, {{"h", 0}}, {{"h", 50}}}), 3,
         -240, 240},
        {"block crossing the edge is cut", Value::array({{{"h", 400}}, {{"h", "200"}}, {{"h", 10}}}), 2, 160,
         240},
        {"list ends at the crossing block", Value::array({{{"h", 400}}, {{"h", "200"}}, {{"h", 10}}}), 3,
         -240, 240},
        {"no blocks: the whole view", Value::array(), 1, -240, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Value rect = {{"type", "rect"}, {"w", 10}, {"h", 10}, {"position", "relative"}, {"block", c.block}};
        // Two copies, because one item can show only one edge: the first sticks to the top of the
        // frame, the second to its bottom. The z of 2 makes the second one item 2.
        Value top = rect, bottom = rect;
        top["top"] = true;
        bottom["bottom"] = true;
        bottom["z"] = 2;
        ASSERT_TRUE(build({{"blocks", c.blocks}, {"items", Value::array({top, bottom})}}));
        EXPECT_DOUBLE_EQ(box(item(1)).yMin, c.top);
        EXPECT_DOUBLE_EQ(box(item(2)).yMax, c.bottom);
        // Portrait blocks span the whole width: an item sticking left sits at the view's left edge.
        view->destroy();
    }
}

TEST_F(HouseViewTest, LandscapeBlocksDivideTheWidth) {
    ASSERT_TRUE(build({{"type", "landscape"},
                       {"blocks", Value::array({{{"w", 100}}, {{"w", "x"}}, {{"w", 50}}})},
                       {"items", Value::array({{{"type", "rect"},
                                                {"w", 10},
                                                {"h", 10},
                                                {"position", "relative"},
                                                {"block", 2},
                                                {"left", true},
                                                {"top", true}},
                                               {{"type", "rect"},
                                                {"w", 10},
                                                {"h", 10},
                                                {"position", "relative"},
                                                {"block", 3},
                                                {"right", true},
                                                {"z", 2}}})}}));
    // The first block runs from -160 to -60. The width "x" is no number, so it counts as no size
    // and the second block takes -60 to 160, over the full height.
    EXPECT_DOUBLE_EQ(box(item(1)).xMin, -60);
    EXPECT_DOUBLE_EQ(box(item(1)).yMin, -240);
    EXPECT_DOUBLE_EQ(box(item(2)).xMax, 160);  // block 3 does not exist: the whole view
}

TEST_F(HouseViewTest, RelativePlacementOfSingleObjectsAndOfAlignedBoxes) {
    // No block takes the rest here: the two end at 60, and the strip from 60 to 240 belongs to
    // neither.
    const Value blocks = Value::array({{{"h", 100}}, {{"h", 200}}});
    ASSERT_TRUE(build(
        {{"blocks", blocks},
         {"items", Value::array({
                       // A single image without alignment keys sits on the centre lines, whatever its block.
                       {{"asset", "a"}, {"w", 40}, {"h", 20}, {"position", "relative"}, {"block", 1}},
                       // block_align: the box's centre lands at align inside the block.
                       {{"z", 2},
                        {"type", "rect"},
                        {"w", 40},
                        {"h", 20},
                        {"position", "relative"},
                        {"block", 2},
                        {"block_align", true},
                        {"align_x", 0},
                        {"align_y", 1}},
                       // "space": aligned inside the free space the object leaves.
                       {{"z", 3},
                        {"type", "rect"},
                        {"w", 40},
                        {"h", 20},
                        {"position", "relative"},
                        {"block", 2},
                        {"block_align", true},
                        {"align_mode", "space"},
                        {"align_x", 1},
                        {"align_y", 0}},
                       {{"z", 4},
                        {"type", "rect"},
                        {"w", 40},
                        {"h", 20},
                        {"position", "relative"},
                        {"right", true},
                        {"bottom", true},
                        {"offset_x", -5}},
                   })}}));
    // Centred on the whole view: half of 40 and half of 20 either side of zero. Block 1 would have
    // put it above -140.
    EXPECT_DOUBLE_EQ(box(item(1)).xMin, -20);
    EXPECT_DOUBLE_EQ(box(item(1)).yMin, -10);
    // Block 2 runs from -140 to 60.
    EXPECT_DOUBLE_EQ(item(2)->x, -160);
    // The point at align (0, 1) is the block's lower left corner, (-160, 60). The centre lands on
    // it, so half of the box hangs out of the block on each axis.
    EXPECT_DOUBLE_EQ(item(2)->y, 60);
    // The free width is 320 - 40 = 280. An align of 1 uses all of it, so the left edge is at 120
    // and the right edge meets the block's; an align of 0 leaves the top at the block's top.
    EXPECT_DOUBLE_EQ(box(item(3)).xMax, 160);
    EXPECT_DOUBLE_EQ(box(item(3)).yMin, -140);
    // The offset is added after the alignment: 160 - 5. Without a block the item aligns to the
    // whole view.
    EXPECT_DOUBLE_EQ(box(item(4)).xMax, 155);
    EXPECT_DOUBLE_EQ(box(item(4)).yMax, 240);
}

TEST_F(HouseViewTest, GroupsLayersAndControlItems) {
    ASSERT_TRUE(build(
        {{"items",
          Value::array({
              // In a group an item is placed as fixed, even when it asks for relative placement.
              {{"type", "rect"},
               {"w", 10},
               {"h", 10},
               {"group", "g"},
               {"group_x", 50},
               {"layer", "top"},
               {"position", "relative"},
               {"right", true},
               {"x", 5}},
              {{"z", 2}, {"type", "rect"}, {"w", 10}, {"h", 10}, {"touch_id", "close"}},
              // A control item restyles item 2 and moves the group; it registers nothing new.
              {{"z", 3},
               {"type", "control"},
               {"object", "items"},
               {"object_id", 2},
               {"x", 30},
               {"y", 40},
               {"custom_params", {{"alpha", 0.5}, {"removeSelf", true}, {"parent", 1}, {"rotation", 1e9}}}},
              {{"z", 4}, {"type", "control"}, {"object", "groups"}, {"object_id", "g"}, {"x", -100}},
              {{"z", 5}, {"type", "control"}, {"object", "data"}, {"object_id", "x"}},
              {{"z", 6},
               {"type", "rect"},
               {"w", 1e9},
               {"h", -5},
               {"effect", {{"name", "filter.unknown"}}},
               {"blur", "much"}},
          })}}));
    ASSERT_EQ(view->layers.count("top"), 1u);
    ASSERT_EQ(view->groups.count("g"), 1u);
    // The layer named by an item holds its group, and the group holds the item.
    EXPECT_EQ(view->groups["g"]->parent(), view->layers["top"].get());
    // The x is kept in the group's own coordinates and "right" has no effect.
    EXPECT_DOUBLE_EQ(item(1)->x, 5);
    // The control item comes later in z order and overrides the 50 from group_x.
    EXPECT_DOUBLE_EQ(view->groups["g"]->x, -100);
    EXPECT_DOUBLE_EQ(item(2)->x, 30);
    EXPECT_DOUBLE_EQ(item(2)->y, 40);
    EXPECT_DOUBLE_EQ(item(2)->alpha, 0.5);
    // A huge rotation is held to the limit instead of being refused.
    EXPECT_DOUBLE_EQ(item(2)->rotation, house::kMaxRotation);
    // Neither "removeSelf" nor "parent" from the custom parameters reaches the object: it is still
    // there and still on display.
    EXPECT_TRUE(item(2)->isOnDisplay());
    EXPECT_FALSE(item(3));
    // Items 1, 2 and 6. Control items use up their numbers without registering an object, so the
    // numbering has gaps, and a control that names an unknown kind of object changes nothing.
    EXPECT_EQ(view->items.size(), 3u);
    // Sizes are held to range; a blur that is not a number blurs by 64; unknown effects are dropped.
    EXPECT_DOUBLE_EQ(item(6)->width(), house::kMaxSize);
    EXPECT_DOUBLE_EQ(item(6)->height(), 0);
    const Value& effect = partData(*item(6)).props["fill_effect"];
    EXPECT_EQ(effect["name"], "filter.blurGaussian");
    EXPECT_EQ(effect["params"]["horizontal"]["blurSize"], 64);
    // The effect is both recorded in the part data and set on the object. The cast holds because
    // item 6 is of type "rect".
    EXPECT_EQ(static_cast<engine::Rect&>(*item(6)).fillEffect, "filter.blurGaussian");
}

TEST_F(HouseViewTest, FillEffectsKeepOnlyTheParametersTheyHave) {
    // Filtering works at each level: "evil" is not a parameter of the blur, "vertical" is a number
    // where a table is needed, and "other" is no part of the effect. The valid blurSize survives
    // its bad neighbours, whereas an unknown name yields no effect at all.
    auto effect = house::readFillEffect(
        {{"name", "filter.blurGaussian"},
         {"params",
          {{"horizontal", {{"blurSize", 20}, {"evil", 1}}}, {"vertical", 3}, {"other", {{"x", 1}}}}}});
    ASSERT_TRUE(effect);
    EXPECT_EQ(effect->params, Value({{"horizontal", {{"blurSize", 20}}}}));
    EXPECT_FALSE(house::readFillEffect({{"name", "os.execute"}}));
}

TEST_F(HouseViewTest, FixCoordsPushesObjectsBackInside) {
    // The first box would reach 170 on the right and -250 at the top, so it moves by 10 on both
    // axes. The second would reach -190 and 270 and moves by 30.
    ASSERT_TRUE(
        build({{"items",
                Value::array(
                    {{{"type", "rect"}, {"w", 40}, {"h", 40}, {"x", 150}, {"y", -230}, {"fix_coords", true}},
                     {{"z", 2},
                      {"type", "rect"},
                      {"w", 40},
                      {"h", 40},
                      {"x", -170},
                      {"y", 250},
                      {"fix_coords", true}}})}}));
    EXPECT_DOUBLE_EQ(box(item(1)).xMax, 160);
    EXPECT_DOUBLE_EQ(box(item(1)).yMin, -240);
    EXPECT_DOUBLE_EQ(box(item(2)).xMin, -160);
    EXPECT_DOUBLE_EQ(box(item(2)).yMax, 240);
}

TEST_F(HouseViewTest, NoLayoutOrNoAssetsBuildNothingAndMissingImagesAreSkipped) {
    // Here the layout is absent; in the next call the layout is there but the creative has no
    // assets. Either one alone gives a null view.
    EXPECT_FALSE(house::new_creative_view(*app, {{"assets", Value::object()}}, {{"version", 1}}, 320, 480));
    EXPECT_FALSE(house::new_creative_view(*app, {{"url", "x"}}, {{"layout", Value::object()}}, 320, 480));
    ASSERT_TRUE(build({{"items", Value::array({{{"asset", "missing"}},
                                               {{"asset", "a"}, {"z", 2}},
                                               {{"type", "video"}, {"z", 3}}})}}));
    // A bad item drops out alone and keeps its number, so the image after it is still item 2.
    EXPECT_FALSE(item(1));
    ASSERT_TRUE(item(2));
    EXPECT_FALSE(item(3));
    // Without w and h an image fills the view.
    EXPECT_DOUBLE_EQ(item(2)->width(), 320);
    EXPECT_DOUBLE_EQ(item(2)->height(), 480);
}

TEST_F(HouseViewTest, BlockTouchesAreSwallowedAndTheActionOpensAtOnceWithTheGateOff) {
    app->tamiro_settings["parental_gate"] = false;
    int closes = 0;
    // Empty until the callback runs, which keeps "not called" apart from "called with false".
    std::optional<bool> clicked;
    ASSERT_TRUE(build(
        {{"items",
          Value::array({{{"type", "rect"}, {"touch_id", "block"}},
                        {{"z", 2}, {"type", "rect"}, {"w", 50}, {"h", 50}, {"touch_id", "action"}}})}}));
    view->on_close = [&](bool c) { ++closes, clicked = c; };
    // Moves the view's centre to the middle of the screen, so that taps in content coordinates
    // reach it.
    view->group().x = 160;
    view->group().y = 240;
    // This is (-150, -230) in the view, well away from the action item, which spans -25 to 25 on
    // both axes.
    tapAt({10, 10});
    EXPECT_EQ(closes, 0);
    tapAt({160, 240});
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(clicked, true);
    EXPECT_THAT(rt->urls().opened(), ::testing::ElementsAre("https://store.example/x"));
    // The view destroys itself after the action. The fixture's pointer keeps the object alive, so
    // it can still be asked.
    EXPECT_TRUE(view->isDestroyed());
}

TEST(RatingWidget, StarFramesAndGroupedCounts) {
    struct Stars {
        double rating;
        std::array<int, 5> frames;
    };
    // A star's frame is 1 plus its filled tenths, from 1 for empty to 11 for full. For 4.26 the
    // fifth star has 0.26, which gives 3 tenths and frame 4. Half a tenth goes up: 4.25 also gives
    // 4, and 0.05 gives 2. Ratings outside 0 to 5 fill or empty all the stars.
    for (const Stars& s :
         {Stars{4.26, {11, 11, 11, 11, 4}}, Stars{7, {11, 11, 11, 11, 11}}, Stars{-1, {1, 1, 1, 1, 1}},
          Stars{4.25, {11, 11, 11, 11, 4}}, Stars{0.05, {2, 1, 1, 1, 1}}})
        EXPECT_EQ(house::starFrames(s.rating), s.frames) << s.rating;
    EXPECT_EQ(house::groupedCount(1250000), "1 250 000");
    EXPECT_EQ(house::groupedCount(98765), "98 765");
    EXPECT_EQ(house::groupedCount(999), "999");
    // The fraction is cut off, not rounded up to 1 001.
    EXPECT_EQ(house::groupedCount(1000.9), "1 000");
}

TEST_F(HouseViewTest, TheRatingWidgetDrawsWhatTheCreativeShows) {
    // Values may come loosely typed: the rating is text and the show flag is the number 1.
    ASSERT_TRUE(
        build({{"items", Value::array({{{"type", "rating"}}})}},
              {{"rating_value", "4.26"}, {"rating_show", true}, {"users_value", 98765}, {"users_show", 1}}));
    auto widget = std::dynamic_pointer_cast<house::RatingWidget>(view->items.at("1").object);
    ASSERT_TRUE(widget);
    auto star5 = std::dynamic_pointer_cast<engine::Sprite>(widget->item("star_5"));
    ASSERT_TRUE(star5);
    EXPECT_EQ(star5->sheetFrameIndex(), 4);
    // Star n at e + 7 + i / 2 + (n - 1)(i + g): s = 13.9, i = 11.12, g = (67 - 55.6) / 4.
    const double i = 20 * 0.695 - 4 * 0.695, g = (74 - 7 - 5 * i) / 4;
    // With i = 11.12 and g = 2.85 the star's centre is at -34.06 and its right edge at -28.5,
    // which is 74 from the widget's left edge at -102.5. The tolerance covers rounding in the
    // sums.
    EXPECT_NEAR(star5->x, -102.5 + 7 + i / 2 + 4 * (i + g), 1e-9);
    auto count = std::dynamic_pointer_cast<engine::Text>(widget->item("users_cnt"));
    ASSERT_TRUE(count);
    EXPECT_EQ(count->text(), "98 765");
    EXPECT_DOUBLE_EQ(count->x, -102.5 + 81 + 14);
    view->destroy();

    ASSERT_TRUE(
        build({{"items", Value::array({{{"type", "rating"}}})}},
              {{"rating_value", 3}, {"rating_show", false}, {"users_value", "many"}, {"users_show", true}}));
    widget = std::dynamic_pointer_cast<house::RatingWidget>(view->items.at("1").object);
    ASSERT_TRUE(widget);
    // Two separate reasons leave it empty: the flag hides the stars despite a valid rating, and
    // "many" is no number, so the count stays out despite its flag. The widget itself is still
    // registered as item 1.
    EXPECT_TRUE(widget->items.empty());
}

}  // namespace
}  // namespace wendlow
