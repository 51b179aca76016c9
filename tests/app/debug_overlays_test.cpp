/*
 * Checks the on-screen developer aids on a headless display: the text console, the frame-rate
 * meter, the memory strip, the simulated banner, the grid and the screenshot button. Placement
 * follows the visible area and visibility follows the build settings, so a test sets those first,
 * builds the aid, then prints, taps or steps frames and reads positions, colours and texts back.
 * DebugTools keeps the strip and the banner between calls, while App holds the one shared meter,
 * which the strip takes in as a child.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "app/console.h"
#include "app/debug_tools.h"
#include "app/fps.h"
#include "app/settings.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/device/memory_figures.h"
#include "engine/device/system_info.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

// DebugTools is built on app, so app is declared before tools; consoles and hand-driven meters are
// made by the tests that need them.
struct OverlayFixture : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};
    std::shared_ptr<DebugTools> tools = std::make_shared<DebugTools>(app);

    void SetUp() override {
        app.tamiro_settings = buildSettings({"play"}, ServiceConfig{});
        rt->display().screen().setPixelSize(640, 960);  // exactly the content area: origin (0, 0)
    }
    // A long phone: the visible area is clamped to the 360 x 570 design area at (-20, -45).
    void longPhone() {
        // With the origin below, the visible area runs from x -20 to 340 and from y -45 to 525;
        // the expected positions come from these edges.
        rt->display().screen().setPixelSize(720, 1560);
        rt->display().screen().setReportedOrigin(-20, -45);
    }
    // A null pointer counts as not on stage, so an overlay that was never made fails the check
    // instead of crashing it.
    bool onStage(const std::shared_ptr<engine::DisplayObject>& object) {
        return object && object->isOnDisplay();
    }
};

// --- console

TEST_F(OverlayFixture, ConsoleStacksFromTheBottomAndDropsLinesAboveItsHeight) {
    // Comes before the console is made, because the console already has its default height, 570,
    // from the visible area once it is built.
    longPhone();
    Console console(app);
    EXPECT_EQ(console.console_height, 570);
    console.print("before start");
    EXPECT_TRUE(console.lines.empty());

    console.start({.height = 200});
    // A newer object would cover the console, so printing has to bring the group back to the
    // front; the check for the stage's last child shows that it does.
    auto other = rt->display().newRect(0, 0, 10, 10);  // drawn after the console was made
    for (int i = 0; i < 200; ++i) console.print("line " + std::to_string(i));
    ASSERT_FALSE(console.lines.empty());
    ASSERT_LT(console.lines.size(), 200u);
    EXPECT_EQ(console.lines.back()->text(), "> line 199");
    EXPECT_EQ(rt->display().stage().children().back(), console.group);

    // The bottom edge of the visible area, -45 + 570; with a height of 200 no kept line may start
    // above 325.
    const double bottom = 525;
    const auto& newest = *console.lines.back();
    EXPECT_DOUBLE_EQ(console.group->y + newest.y + newest.height(), bottom);
    double expectedTop = console.lines.front()->y;
    for (const auto& line : console.lines) {
        EXPECT_GE(console.group->y + line->y, bottom - 200);
        EXPECT_DOUBLE_EQ(line->y, expectedTop);  // each line starts where the one above ends
        EXPECT_EQ(line->x, -20);
        EXPECT_EQ(line->wrapWidth(), 360);
        EXPECT_EQ(line->fill, (engine::Color{0, 1, 0, 1}));
        expectedTop = line->y + line->height();
    }
    // The line just older than the oldest kept one would stand above the console's height.
    EXPECT_LT(console.group->y + console.lines.front()->y - console.lines.front()->height(), bottom - 200);
    EXPECT_EQ(console.group->numChildren(), console.lines.size());

    console.stop();
    EXPECT_FALSE(console.enabled);
    EXPECT_TRUE(console.lines.empty());
    console.print("after stop");
    EXPECT_TRUE(console.lines.empty());
}

TEST_F(OverlayFixture, ConsoleStartBeginsEmptyAndTerminalLogsEachLine) {
    Console console(app);
    console.start();
    console.print("one");
    auto firstGroup = console.group;
    // A second start replaces the first: the old group leaves the display and its lines are gone.
    // Terminal was off during the first run, so its line is missing from the log.
    console.start({.font_color = engine::Color{1, 1, 1, 1}, .font_size = 6, .terminal = true});
    EXPECT_FALSE(firstGroup->isOnDisplay());
    EXPECT_TRUE(console.lines.empty());
    console.print("two");
    console.print("three", engine::Color{1, 0, 0, 1});
    EXPECT_EQ(console.lines[0]->size(), 6);
    EXPECT_EQ(console.lines[0]->fill, (engine::Color{1, 1, 1, 1}));
    EXPECT_EQ(console.lines[1]->fill, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(console.lines[0]->y, 0);  // the first line starts at the visible top edge
    EXPECT_TRUE(rt->log().capturedContains("> (" + std::to_string(app.nowSeconds()) + "): two"));
    EXPECT_FALSE(rt->log().capturedContains("): one"));
}

TEST_F(OverlayFixture, ConsoleInfoNeverShowsIdentifiers) {
    auto& profile = rt->system().profile();
    profile.deviceId = "device-1234";
    profile.advertisingId = "ad-5678";
    profile.vendorId = "vendor-9";
    Console console(app);
    // The great height keeps all 28 lines from being dropped, and terminal sends them to the log
    // as well, so both outputs can be searched for the ids.
    console.start({.height = 10000, .terminal = true});
    console.info();
    ASSERT_EQ(console.lines.size(), 28u);
    EXPECT_EQ(console.lines.front()->text(), "> -- SYS INFO ---------------------------------------------");
    EXPECT_EQ(console.lines.back()->text(), "> ---------------------------------------------------------");
    auto shows = [&](const std::string& fragment) {
        return std::any_of(console.lines.begin(), console.lines.end(),
                           [&](const auto& l) { return l->text().find(fragment) != std::string::npos; });
    };
    EXPECT_TRUE(shows("deviceId: (hidden)"));
    EXPECT_TRUE(shows("advertisingId: (hidden)"));
    EXPECT_TRUE(shows("platformName: Android"));
    for (const char* id : {"device-1234", "ad-5678", "vendor-9"}) {
        EXPECT_FALSE(shows(id)) << id;
        EXPECT_FALSE(rt->log().capturedContains(id)) << id;
    }
}

// --- frame-rate meter

TEST_F(OverlayFixture, MeterIsOnePerAppAndShowsTheRingMinimum) {
    // The first call makes the meter and keeps it in app.fps; later calls return that one.
    auto meter = PerformanceOutput::instance(app);
    EXPECT_EQ(PerformanceOutput::instance(app), meter);
    EXPECT_EQ(app.fps, meter);
    EXPECT_EQ(meter->framerate->text(), "0");
    EXPECT_EQ(meter->framerate->x, 30);
    EXPECT_EQ(meter->framerate->fill, (engine::Color{1, 1, 0, 1}));

    rt->advanceFrames(30);  // the virtual clock's 60 frames a second
    EXPECT_EQ(meter->framerate->text(), "FPS: 60 (min: 60)");
}

TEST_F(OverlayFixture, MeterSkipsZeroStepsAndForgetsASlowFrameAfterThirty) {
    PerformanceOutput meter(app);  // driven by hand, without the frame listener
    double t = 0;
    meter.onFrame(t += 20);
    EXPECT_EQ(meter.framerate->text(), "FPS: 50 (min: 50)");  // only filled slots count
    meter.onFrame(t);                                         // same millisecond: no sample
    meter.onFrame(t - 5);                                     // a clock going back: no sample
    EXPECT_EQ(meter.framerate->text(), "FPS: 50 (min: 50)");
    // The last time given to the meter was t - 5, that is 15 ms, so the test's clock goes back
    // there before it steps on.
    t -= 5;

    // With the first sample these 29 fill the 30 slots; the 50 ms frame, 1000 / 50 = 20, then
    // takes the oldest slot. Another 29 samples leave it in place, and the thirtieth overwrites
    // it.
    for (int i = 0; i < 29; ++i) meter.onFrame(t += 20);
    meter.onFrame(t += 50);
    EXPECT_EQ(meter.framerate->text(), "FPS: 20 (min: 20)");
    for (int i = 0; i < 29; ++i) meter.onFrame(t += 20);
    EXPECT_EQ(meter.framerate->text(), "FPS: 50 (min: 20)");
    meter.onFrame(t += 20);  // the slow frame's slot is overwritten
    EXPECT_EQ(meter.framerate->text(), "FPS: 50 (min: 50)");
}

// --- start-up overlays, banner and memory strip

TEST_F(OverlayFixture, DeliveredBuildShowsNoOverlays) {
    tools->startDebugOverlays();
    EXPECT_FALSE(tools->strip.group);
    EXPECT_FALSE(tools->ad);
    EXPECT_FALSE(app.fps);

    // A debug build of a delivered target: the strip, but still no simulated banner.
    app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{});
    // Debug alone brings the strip and the meter; the banner also needs simulateAds, which these
    // settings do not turn on.
    tools->startDebugOverlays();
    EXPECT_TRUE(onStage(tools->strip.group));
    EXPECT_FALSE(tools->ad);
    ASSERT_TRUE(app.fps);
    EXPECT_EQ(app.fps->group->parent(), tools->strip.group.get());
    EXPECT_EQ(app.fps->group->x, 230);
}

TEST_F(OverlayFixture, SimulatedBannerNeedsBothSettings) {
    longPhone();
    app.tamiro_settings["simulateAds"] = true;
    int touches = 0;
    tools->simulateAds([&](engine::TouchEvent&) { return ++touches > 0; });
    ASSERT_TRUE(onStage(tools->ad));
    EXPECT_EQ(tools->ad->file, DebugTools::kBannerImage);
    EXPECT_EQ(tools->ad->width(), 360);
    EXPECT_EQ(tools->ad->height(), 50);
    // Centred in the visible width, -20 + 360 / 2 = 160, with its top edge on the visible top; the
    // touch at y -30 falls within its span from -45 to 5.
    EXPECT_EQ(tools->ad->x, 160);
    EXPECT_EQ(tools->ad->y, -45);
    EXPECT_EQ(tools->ad->anchorY, 0);
    EXPECT_TRUE(rt->touch().dispatch(engine::TouchPhase::Began, 160, -30));
    EXPECT_EQ(touches, 1);

    auto first = tools->ad;
    app.tamiro_settings["showAds"] = false;
    tools->simulateAds();
    EXPECT_FALSE(first->isOnDisplay());
    EXPECT_FALSE(tools->ad);
}

TEST_F(OverlayFixture, MemoryStripFollowsTheFiguresAndKeepsTheHighest) {
    longPhone();
    auto& memory = rt->memory();
    memory.setTextureBytes(2'500'000);
    tools->displayMemUsage();
    ASSERT_TRUE(tools->strip.group);
    EXPECT_EQ(tools->strip.group->x, -20);
    EXPECT_EQ(tools->strip.group->y, -45);
    EXPECT_EQ(tools->strip.memory->anchorX, 1);
    EXPECT_EQ(tools->strip.memory->x, 90);
    EXPECT_EQ(tools->strip.memoryHigh->x, 190);

    // The strip measures on a frame, so each new figure needs one before its text can be read.
    rt->frame();
    EXPECT_EQ(tools->strip.texture->text(), "2.50000000");
    memory.setTextureBytes(1'000'000);
    rt->frame();
    EXPECT_EQ(tools->strip.texture->text(), "1.00000000");
    EXPECT_EQ(tools->strip.textureHigh->text(), "2.50000000");
    // The test does not set this figure, so only its form is checked: the point and eight decimals
    // are the last nine characters.
    EXPECT_EQ(tools->strip.memory->text().find('.'), tools->strip.memory->text().size() - 9);

    // Rebuilding keeps the meter alive in the new strip, and it goes on counting.
    tools->displayMemUsage();
    ASSERT_EQ(app.fps->group->parent(), tools->strip.group.get());
    rt->advanceFrames(2);
    EXPECT_EQ(app.fps->framerate->text().rfind("FPS: ", 0), 0u);

    // The argument true removes the strip and its measuring. The meter still has a parent
    // afterwards, and the highest figure stays at 2.5 although 9 MB are reported.
    tools->displayMemUsage(true);
    EXPECT_FALSE(tools->strip.group);
    EXPECT_TRUE(app.fps->group->parent() != nullptr);
    memory.setTextureBytes(9'000'000);
    rt->frame();
    EXPECT_EQ(tools->highTextureMB, 2.5);  // nothing measures once the strip is gone
}

TEST_F(OverlayFixture, MemUsageLineAndMonitor) {
    rt->memory().setTextureBytes(1'234'567);
    const std::string line = tools->memUsage("pre ");
    EXPECT_EQ(line.rfind("pre | MEM: ", 0), 0u);
    EXPECT_NE(line.find(" | TEX: 1.234567 - high: 1.234567 |"), std::string::npos);
    EXPECT_TRUE(rt->log().capturedContains(line));

    rt->log().clearCaptured();
    tools->monitorMem();
    tools->monitorMem();  // still one line a frame
    rt->advanceFrames(3);
    // Counts the lines that begin with the monitor's own heading; three frames give three lines
    // although monitorMem was called twice, so the second call does not double the output.
    auto count = [&] {
        const auto& lines = rt->log().captured();
        return std::count_if(lines.begin(), lines.end(),
                             [](const std::string& l) { return l.rfind("| MEM: ", 0) == 0; });
    };
    EXPECT_EQ(count(), 3);
    tools->monitorMem(true);
    rt->advanceFrames(3);
    EXPECT_EQ(count(), 3);
}

// --- grid and screenshot button

TEST_F(OverlayFixture, GridMarksTheContentAreaInRed) {
    auto grid = tools->grid();
    int vertical = 0, horizontal = 0, red = 0, labels = 0;
    for (const auto& child : grid->children()) {
        if (child->kind() == engine::DisplayObject::Kind::Text) {
            ++labels;
            EXPECT_EQ(child->fill, (engine::Color{1, 0, 0, 1}));
            continue;
        }
        auto* line = dynamic_cast<engine::Line*>(child.get());
        ASSERT_TRUE(line);
        (line->points()[1].x == 0 ? vertical : horizontal)++;
        if (*line->fill == engine::Color{1, 0, 0, 1})
            ++red;
        else
            EXPECT_EQ(*line->fill, (engine::Color{1, 1, 1, 0.5}));
    }
    EXPECT_EQ(vertical, 17);    // 0 to 320 every 20
    EXPECT_EQ(horizontal, 25);  // 0 to 480 every 20
    EXPECT_EQ(red, 6);          // x 0, 160, 320 and y 0, 240, 480
    EXPECT_EQ(labels, vertical + horizontal);

    // A step of 1 would need 321 + 481 lines; the limit stops each direction at 100, and 200 lines
    // with their labels make 400 children.
    auto dense = tools->grid(1, 1);
    EXPECT_EQ(dense->numChildren(), 400u);  // at most 100 lines a direction, each with its label
}

TEST_F(OverlayFixture, ScreenshotButtonNamesShotsPastExistingFiles) {
    ASSERT_TRUE(rt->files().write("shots_android_1.jpg", "old"));
    std::vector<CaptureRequest> saved;
    // The saver only records the request and writes no file. The second shot still gets number 3,
    // so a number is not given twice even when no file of that name has appeared.
    tools->setCaptureSaver([&](const CaptureRequest& r) {
        saved.push_back(r);
        return true;
    });
    auto button = tools->screenshotButton(3);
    EXPECT_EQ(button->alpha, 0.01);
    EXPECT_EQ(button->width(), 320);
    EXPECT_EQ(button->height(), 50);

    // The shot is taken when the touch begins: two begins with one end between them make two
    // shots.
    EXPECT_TRUE(rt->touch().dispatch(engine::TouchPhase::Began, 160, 10));
    rt->touch().dispatch(engine::TouchPhase::Ended, 160, 10);
    EXPECT_TRUE(rt->touch().dispatch(engine::TouchPhase::Began, 160, 10));
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].file.filename(), "shots_android_2.jpg");
    EXPECT_EQ(saved[1].file.filename(), "shots_android_3.jpg");
    EXPECT_EQ(saved[0].kind, CaptureKind::Stage);
    EXPECT_EQ(saved[0].target, rt->display().stagePtr());
    EXPECT_EQ(*rt->files().read("shots_android_1.jpg"), "old");
    EXPECT_TRUE(rt->log().capturedContains("taking screenshot: shots_android_2.jpg"));
}

TEST_F(OverlayFixture, ScreenshotWithoutACaptureSaverOnlySaysSo) {
    // With no saver set, the tap is still handled and the file name still chosen; only the saving
    // is left out, with a line in the log.
    tools->screenshotButton();
    EXPECT_TRUE(rt->touch().dispatch(engine::TouchPhase::Began, 160, 10));
    EXPECT_TRUE(rt->log().capturedContains("taking screenshot: shots_android_1.jpg"));
    EXPECT_TRUE(rt->log().capturedContains("screenshot: no capture available"));
}

}  // namespace
}  // namespace wendlow
