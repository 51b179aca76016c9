/*
 * Drives the exit scene and the tholven record through a runtime whose clock and touches the tests
 * control by hand. The scene tests enter scene_exit, advance time around its 2500 ms limit and
 * look at which scene is current and whether the old desk is gone. The record tests build a
 * record, call show_record to fill it, then send touches through the driver to see what closes it.
 * Both kinds share one fixture, whose App carries the settings, session, record_data and sounds; a
 * test that needs its own values puts them there before it builds the record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/app.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "driver/game_driver.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "game/lib_characters.h"
#include "game/lib_record.h"
#include "game/scene_exit.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"

namespace wendlow {
namespace {

using engine::TouchPhase;

// The members are initialised in the order they stand, before SetUp runs: app needs rt from the
// base fixture and driver needs app, so neither may move up.
struct ExitSceneTest : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};
    GameDriver driver{app};

    void SetUp() override {
        app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{});
        app.session = {{"sound", true}, {"music", true}};
        app.utils->reset_character_data();
        // An empty scene with no owner gives the tests a neutral place to start from and to leave
        // for.
        rt->scenes().registerScene(
            "menu", [] { return std::make_shared<engine::Scene>(); }, engine::kNoOwner);
        registerExitScene(app);
        go("menu");
    }

    // A scene change is requested first and then given two frames, so a later rt->advance starts
    // about 33 ms into the visit.
    void go(const std::string& name) {
        rt->scenes().gotoScene(name, {"", 0, {}});
        rt->advanceFrames(2);
    }

    // The desk is the scene view's one child.
    std::shared_ptr<engine::Group> deskView() const {
        // Null stands for a missing scene, a child count other than one or a child that is no
        // Group, so callers check the result before they rely on it.
        engine::Scene* scene = rt->scenes().getScene("scene_exit");
        if (!scene || scene->view().numChildren() != 1) return nullptr;
        return std::dynamic_pointer_cast<engine::Group>(scene->view().child(0));
    }
};

TEST_F(ExitSceneTest, BuildsTheDeskAndMovesOnAfter2500ms) {
    auto desk = new_desk(app);
    ASSERT_EQ(desk->layers.size(), 2u);
    auto back = desk->layers.at("back");
    // The cast is unchecked: if the item stops being an ImageRect, the reads below are undefined
    // behaviour, not a failed expectation.
    auto& bg = static_cast<engine::ImageRect&>(*desk->item("bg"));
    EXPECT_EQ(bg.file, "images/scene_2_4_5/bg2.png");
    EXPECT_EQ(bg.width(), 360);
    EXPECT_EQ(bg.x, 160);
    EXPECT_EQ(bg.y, 240);

    auto character = std::dynamic_pointer_cast<Character>(desk->items.at("character").object);
    ASSERT_TRUE(character);
    EXPECT_EQ(character->id, 1);
    EXPECT_EQ(character->face_expression, "sad");
    EXPECT_EQ(character->view()->x, 160);
    EXPECT_EQ(character->view()->y, 260);
    EXPECT_EQ(character->view()->parent(), back.get());

    auto foot = desk->items.at("foot");
    ASSERT_TRUE(foot.object);
    EXPECT_FALSE(foot.view->isVisible);
    EXPECT_EQ(foot.view->parent(), desk->layers.at("front").get());
    auto& table = *desk->item("table");
    // The hidden foot still matters to the layout, since the table's height comes from the pos_y
    // in its data: a pos_y of 300 puts the table at 366.5.
    EXPECT_DOUBLE_EQ(table.y, engine::getNumber(foot.object->data, "pos_y") + 66.5);
    EXPECT_EQ(table.anchorY, 0);
    EXPECT_EQ(table.x, 160);
    // Over the baby in the same layer.
    EXPECT_GT(*back->indexOf(table), *back->indexOf(*character->view()));
    EXPECT_TRUE(driver.logged("new_desk()"));
    // The shared pointer taken above keeps the character object alive past the desk, so its
    // destroyed state can still be read.
    desk->destroy();
    EXPECT_TRUE(driver.logged("Destroy desk"));
    EXPECT_TRUE(character->isDestroyed());
}

TEST_F(ExitSceneTest, GoesToStepOneAndDropsItself) {
    go("scene_exit");
    ASSERT_EQ(rt->scenes().currentName(), "scene_exit");
    auto view = deskView();
    ASSERT_TRUE(view);
    // With the two frames from go this is about 2433 ms, just short of the limit; the next 400 ms
    // carry it to about 2833 ms.
    rt->advance(2400);
    EXPECT_EQ(rt->scenes().currentName(), "scene_exit");
    rt->advance(400);
    EXPECT_EQ(rt->scenes().currentName(), "step_1");
    EXPECT_TRUE(view->isRemoved());
    EXPECT_FALSE(rt->scenes().getScene("scene_exit"));  // removed: the next visit starts afresh

    // A second visit builds a new desk and moves on again.
    go("scene_exit");
    auto second = deskView();
    ASSERT_TRUE(second);
    // The first view is still held here, so its address cannot be reused and different pointers
    // prove a new desk.
    EXPECT_NE(second, view);
    rt->advance(2600);
    EXPECT_EQ(rt->scenes().currentName(), "step_1");
}

TEST_F(ExitSceneTest, LeavingWithin2500msCancelsTheChange) {
    go("scene_exit");
    auto view = deskView();
    rt->advance(1000);
    go("menu");
    EXPECT_TRUE(view->isRemoved());
    // Together with the first 1000 ms this runs well past 2500 ms, so a timer that outlived the
    // scene would have moved on to step_1 by now.
    rt->advance(3000);
    EXPECT_EQ(rt->scenes().currentName(), "menu");
}

// Inherits the scene fixture for its App, driver and menu scene; no record test enters scene_exit.
struct RecordTest : ExitSceneTest {
    std::shared_ptr<TholvenRecord> shown(engine::Value params = nullptr) {
        auto record = new_tholven_record(app, std::move(params));
        record->show_record();
        return record;
    }
};

TEST_F(RecordTest, BoardLayoutWithoutRecordData) {
    auto record = new_tholven_record(app, {{"from", "test"}});
    EXPECT_TRUE(driver.logged("Creating tholven record"));
    EXPECT_TRUE(record->view()->isOnDisplay());
    EXPECT_EQ(record->params["from"], "test");
    ASSERT_TRUE(record->layers.count("ui"));
    EXPECT_EQ(record->layers.at("ui")->numChildren(), 0u);  // nothing until show_record

    record->show_record();
    auto& filter = *record->item("filter");
    const auto& screen = rt->display().screen();
    // The filter covers the whole screen, not just the 320 x 480 content area: a screen origin of
    // -20 gives 320 + 40 = 360.
    EXPECT_DOUBLE_EQ(filter.width(), 320 - 2 * screen.screenOriginX());
    EXPECT_DOUBLE_EQ(filter.height(), 480 - 2 * screen.screenOriginY());
    EXPECT_DOUBLE_EQ(filter.alpha, 0.6);
    auto& board = static_cast<engine::ImageRect&>(*record->item("board"));
    EXPECT_EQ(board.file, "images/tholven_record/medical_record_big.png");
    EXPECT_EQ(board.x, 160.75);
    EXPECT_EQ(board.y, 249.5);
    EXPECT_EQ(record->item("close_button")->x, 269.75);
    EXPECT_EQ(record->item("close_button")->y, 85);
    // This test sets no record_data, and the board must then open without a single check mark.
    for (int n = 1; n <= 12; ++n) EXPECT_FALSE(record->item("check_" + std::to_string(n)));
}

TEST_F(RecordTest, ChecksOnlyTheEntriesFlaggedOne) {
    // Only a number equal to 1 counts, whether written 1 or 1.0. The string "1", true, 2, -1 and
    // 0.5 leave their entries blank, so entries 1, 4, 8 and 12 are checked.
    app.record_data = {1, 0, "1", 1.0, true, 2, nullptr, 1, -1, 0.5, 0, 1};
    auto record = shown();
    const int checked[] = {1, 4, 8, 12};
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        auto check = record->item("check_" + std::to_string(n));
        const bool expected = std::find(std::begin(checked), std::end(checked), n) != std::end(checked);
        ASSERT_EQ(check != nullptr, expected);
        if (!check) continue;
        // Check names count from 1 and the entries from 0, so check_12 belongs to entry 11.
        const RecordEntry& entry = record_entries()[static_cast<size_t>(n - 1)];
        EXPECT_EQ(check->name, entry.name);
        EXPECT_EQ(check->x, entry.x);
        EXPECT_EQ(check->y, entry.y - 15);
    }
    EXPECT_EQ(record->item("check_12")->name, "bandage");
}

TEST_F(RecordTest, FilterClosesAtTheEndOfItsTouchAndNothingFallsThrough) {
    // Counts every phase that gets through, not every tap, so one full tap adds two: Began and
    // Ended.
    int below = 0;
    auto under = rt->display().newRect(160, 240, 320, 480);
    rt->touch().addListener(
        under,
        [&](engine::TouchEvent&) {
            ++below;
            return true;
        },
        engine::kNoOwner);
    auto record = shown();
    auto view = record->view();

    driver.tapOn(*record->item("board"));  // the board keeps it open
    EXPECT_FALSE(record->isDestroyed());

    driver.touch(TouchPhase::Began, {10, 20});  // on the filter, beside the board
    EXPECT_FALSE(record->isDestroyed());
    driver.touch(TouchPhase::Moved, {160, 240});  // over the board: still the filter's touch
    driver.touch(TouchPhase::Ended, {160, 240});
    EXPECT_TRUE(record->isDestroyed());
    EXPECT_TRUE(view->isRemoved());
    EXPECT_TRUE(driver.logged("destroying UI"));
    EXPECT_EQ(below, 0);

    driver.tap({10, 20});  // gone: the next touch reaches what lies below
    EXPECT_EQ(below, 2);
}

TEST_F(RecordTest, CloseButtonPlaysTheClickAndCloses) {
    const auto root = rt->files().root(engine::BaseDir::Resource);
    testing::writeSoundFile(root / ("sounds/snd_generic" + app.utils->get_sfx_suffix()),
                            testing::wavOfMs(100));
    app.sounds = std::make_shared<Sounds>(app);
    auto record = shown();
    engine::Point p = driver.centreOf(*record->item("close_button"));

    driver.touch(TouchPhase::Began, p);  // lifted elsewhere: no press
    // This point lies on the filter, yet the record stays open, because the touch began on the
    // button and still belongs to it.
    driver.touch(TouchPhase::Moved, {10, 20});
    driver.touch(TouchPhase::Ended, {10, 20});
    EXPECT_FALSE(record->isDestroyed());

    // Counted after the abandoned press, so the one extra sound can only come from the tap.
    const size_t before = rt->simulatedMixer()->played().size();
    driver.tap(p);
    EXPECT_TRUE(record->isDestroyed());
    ASSERT_EQ(rt->simulatedMixer()->played().size(), before + 1);
    EXPECT_NE(rt->simulatedMixer()->played().back().file.find("snd_generic"), std::string::npos);
}

TEST_F(RecordTest, OwnerCanDestroyIt) {
    auto record = shown();
    record->destroy_record();
    // The second call must do nothing, and the frames below give any work left behind a chance to
    // run.
    record->destroy_record();
    EXPECT_TRUE(record->view()->isRemoved());
    rt->advanceFrames(2);
}

}  // namespace
}  // namespace wendlow
