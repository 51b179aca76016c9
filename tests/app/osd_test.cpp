// Floating labels on the virtual clock: growth, rise, fade and removal, repeated labels, delays, and
// clearing them all.

#include "app/osd.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/part_data.h"
#include "app/settings.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "tests/support/runtime_fixture.h"
#include "ui/lib_object.h"
#include "ui/loading.h"

namespace wendlow {
namespace {

// The fixture keeps the module in app.osd, where a test can drop it while the app and the runtime
// live on.
class OsdTest : public testing::RuntimeFixture {
  protected:
    // Osd is made from app, so the settings are filled in first, and init runs before a test can
    // call show.
    void SetUp() override {
        app.tamiro_settings = buildSettings({"play"}, {});
        app.osd = std::make_shared<Osd>(app);
        app.osd->init();
    }

    // Dereferences app.osd, so it must not be called once a test has reset that pointer.
    Osd& osd() { return *app.osd; }
    engine::Stage& stage() { return rt->display().stage(); }

    App app{*rt, ServiceConfig{}};
};

TEST_F(OsdTest, DefaultLabelGrowsRisesFadesAndGoesWithin600Ms) {
    osd().show();
    EXPECT_TRUE(osd().labels().empty()) << "labels start from a timer";
    rt->frame();
    ASSERT_EQ(osd().labels().size(), 1u);
    auto text = std::dynamic_pointer_cast<engine::Text>(osd().labels()[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "x");
    EXPECT_DOUBLE_EQ(text->size(), 16);
    EXPECT_EQ(text->font().name, engine::FontSpec::bold().name);
    EXPECT_EQ(text->fill, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(text->parent(), &stage());
    EXPECT_DOUBLE_EQ(text->x, 0);
    // Growth starts from a scale of 0.01, and the label stays hidden until its delay timer has
    // run, even with a delay of 0.
    EXPECT_DOUBLE_EQ(text->xScale, 0.01);
    EXPECT_FALSE(text->isVisible);
    EXPECT_TRUE(partData(*text).timerSlots.contains("timer"));

    rt->frame();  // the 0-ms delay is over
    EXPECT_TRUE(text->isVisible);
    EXPECT_TRUE(partData(*text).tweenSlots.contains("transition"));
    EXPECT_TRUE(partData(*text).tweenSlots.contains("transition1"));
    const double shownAt = rt->nowMs();

    rt->advance(300);
    EXPECT_DOUBLE_EQ(text->xScale, 1);
    EXPECT_DOUBLE_EQ(text->alpha, 1);
    // At 300 ms the expected y is -50 * 300 / 600 = -25; the tolerance of 1.0 absorbs the rounding
    // to frames.
    EXPECT_NEAR(text->y, -50 * (rt->nowMs() - shownAt) / 600, 1.0) << "a linear rise over the whole life";

    // This is about 560 ms into the life: late enough for the fade to have begun, but before the
    // removal at 600 ms.
    rt->advance(260);
    EXPECT_LT(text->alpha, 1) << "fading after 100 ms at full size";
    EXPECT_FALSE(text->isRemoved());

    // advance takes a duration, so the time already spent is subtracted; the clock ends about 50
    // ms past the end of the life.
    rt->advance(shownAt + 600 - rt->nowMs() + 50);  // frames round each step up
    EXPECT_TRUE(text->isRemoved());
    EXPECT_TRUE(osd().labels().empty());
    // The test's own shared pointer keeps the removed label readable, which shows that the rise
    // reached its full 50 units.
    EXPECT_DOUBLE_EQ(text->y, -50);
}

TEST_F(OsdTest, CountMakesEqualLabelsDelayApart) {
    LabelOptions options;
    options.cnt = 3;
    options.cnt_delay = 100;
    options.x = 40;
    options.y = 60;
    options.text = "+1";
    osd().show(options);
    // The starts are queued at once for 0, 100 and 200 ms. Looking at about 50, 150 and 250 ms
    // falls midway between them, so frame rounding cannot change the counts, and the first label
    // is still within its 600 ms at the last look.
    EXPECT_EQ(osd().pendingStarts(), 3u);
    rt->advance(50);
    EXPECT_EQ(osd().labels().size(), 1u);
    rt->advance(100);
    EXPECT_EQ(osd().labels().size(), 2u);
    rt->advance(100);
    ASSERT_EQ(osd().labels().size(), 3u);
    EXPECT_EQ(osd().pendingStarts(), 0u) << "fired starts leave the list";
    for (const auto& label : osd().labels()) {
        EXPECT_EQ(std::static_pointer_cast<engine::Text>(label)->text(), "+1");
        EXPECT_DOUBLE_EQ(label->x, 40);
    }
    // The last label starts at about 200 ms and ends near 800, well before this wait is over.
    rt->advance(1000);
    EXPECT_TRUE(osd().labels().empty());
}

TEST_F(OsdTest, FixedImageLabelInAGroupDoesNotRise) {
    auto group = rt->display().newGroup();
    LabelOptions options;
    options.image = "images/star.png";
    options.width = 30;
    options.height = 20;
    options.y = 100;
    options.fixed = true;
    options.group = group;
    osd().show(options);
    rt->advance(50);
    ASSERT_EQ(osd().labels().size(), 1u);
    auto image = std::dynamic_pointer_cast<engine::ImageRect>(osd().labels()[0]);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->parent(), group.get());
    EXPECT_DOUBLE_EQ(image->width(), 30);
    // The transition1 slot holds the rise, so a fixed label must leave it empty while it still
    // grows.
    EXPECT_FALSE(partData(*image).tweenSlots.contains("transition1"));
    rt->advance(400);
    EXPECT_DOUBLE_EQ(image->y, 100);
    EXPECT_DOUBLE_EQ(image->xScale, 1);
}

TEST_F(OsdTest, DelayKeepsTheLabelHiddenFirst) {
    LabelOptions options;
    options.delay = 500;
    osd().show(options);
    // The label already exists at 480 ms but is hidden; 40 ms later the delay of 500 has passed.
    rt->advance(480);
    ASSERT_EQ(osd().labels().size(), 1u);
    auto label = osd().labels()[0];
    EXPECT_FALSE(label->isVisible);
    rt->advance(40);
    EXPECT_TRUE(label->isVisible);
    // The clock is now near 1080 ms and the end is due at 500 + 600 = 1100. A life counted from
    // creation would have ended near 600.
    rt->advance(560);
    EXPECT_FALSE(label->isRemoved()) << "its 600 ms run from when it shows";
    rt->advance(60);
    EXPECT_TRUE(label->isRemoved());
}

TEST_F(OsdTest, DestroyRemovesLiveLabelsAndCancelsStarts) {
    LabelOptions options;
    options.cnt = 2;
    options.cnt_delay = 300;
    // Counted before show, so the comparison after destroy reveals any label left behind on the
    // stage.
    const size_t stageChildren = stage().numChildren();
    osd().show(options);
    // At 100 ms one label is live and the start due at 300 ms is still waiting, so destroy has
    // both kinds to clear.
    rt->advance(100);
    ASSERT_EQ(osd().labels().size(), 1u);
    auto first = osd().labels()[0];

    osd().destroy();
    EXPECT_TRUE(first->isRemoved());
    EXPECT_TRUE(partData(*first).tweenSlots.empty());
    EXPECT_TRUE(osd().labels().empty());
    EXPECT_EQ(osd().pendingStarts(), 0u);
    // Moves the clock to about 500 ms, past the time of the cancelled start.
    rt->advance(400);
    EXPECT_TRUE(osd().labels().empty()) << "the second start was cancelled";
    EXPECT_EQ(stage().numChildren(), stageChildren);

    osd().show();
    rt->advance(50);
    EXPECT_EQ(osd().labels().size(), 1u) << "show works again";
}

TEST_F(OsdTest, LabelsEndWithTheModule) {
    osd().show();
    rt->advance(100);
    auto label = osd().labels().at(0);
    // The label pointer held here keeps the object readable after the module is gone.
    app.osd.reset();
    EXPECT_TRUE(label->isRemoved());
    rt->advance(1000);  // no timer or tween of the module runs any more
}

TEST_F(OsdTest, LoadingDotsSpinEighteenFramesEvery720Ms) {
    // The second set of options must give the same result as the empty one: count, time and offset
    // do not alter these dots.
    for (const engine::Value& options :
         {engine::Value::object(), engine::Value{{"cnt", 3}, {"time", 5}, {"offset_x", 10}}}) {
        std::shared_ptr<Object> dots = new_loading_dots(app, options);
        ASSERT_TRUE(dots);
        auto sprite = std::dynamic_pointer_cast<engine::Sprite>(dots->item("sprite"));
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->parent(), &dots->group());
        EXPECT_DOUBLE_EQ(sprite->x, 0);
        EXPECT_DOUBLE_EQ(sprite->width(), 100);
        EXPECT_DOUBLE_EQ(sprite->height(), 100);

        const engine::ImageSheet& sheet = sprite->sheet();
        EXPECT_EQ(sheet.file, "cross_v3/loading.png");
        ASSERT_EQ(sheet.frames.size(), 18u);
        struct Corner {
            int frame;
            double x, y;
        };
        // Frames count from 1 and run in two columns and nine rows. A step is 104 (100 plus a gap
        // of 4), so frame 17 opens row nine at y = 2 + 8 * 104 = 834, and the sheet ends at 834 +
        // 100 = 934.
        for (const Corner c :
             {Corner{1, 2, 2}, Corner{2, 106, 2}, Corner{17, 2, 834}, Corner{18, 106, 834}}) {
            EXPECT_DOUBLE_EQ(sheet.frames[static_cast<size_t>(c.frame - 1)].x, c.x) << c.frame;
            EXPECT_DOUBLE_EQ(sheet.frames[static_cast<size_t>(c.frame - 1)].y, c.y) << c.frame;
        }
        EXPECT_DOUBLE_EQ(sheet.sheetWidth, 206);
        EXPECT_DOUBLE_EQ(sheet.sheetHeight, 934);

        EXPECT_EQ(sprite->sequence(), "loading");
        EXPECT_TRUE(sprite->isPlaying());
        // The samples fall in the middle of a frame: 700 / 40 = 17.5 is within frame 18, and 740 /
        // 40 = 18.5 is within frame 1 of the next turn.
        rt->advance(700);
        EXPECT_EQ(sprite->frame(), 18) << "40 ms a frame";
        rt->advance(40);
        EXPECT_EQ(sprite->frame(), 1) << "a new turn";
        rt->advance(2000);
        EXPECT_TRUE(sprite->isPlaying());
        dots->destroy();
        EXPECT_TRUE(sprite->isRemoved());
    }
}

}  // namespace
}  // namespace wendlow
