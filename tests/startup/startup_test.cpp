/*
 * Starts the app on a simulated runtime and checks what start-up leaves behind: the opening scene,
 * the session file, the log, the music, the ad manager, the letterbox bars and the routing of the
 * back key. Fixture tests share one runtime and an app that is built but not started, so files and
 * listeners are put in place first and start() is called after them. Tests that loop over cases
 * build a new folder, runtime and app in each round, so no round sees another's files. Delayed
 * effects are reached by advancing the runtime.
 */
#include "startup/startup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/app.h"
#include "app/saved_files.h"
#include "app/utils.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/scene/scene_manager.h"
#include "lib_ads/lib_ads_v2.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"
#include "ui/lib_overlay.h"

namespace wendlow {
namespace {

using engine::Value;

class StartupTest : public testing::RuntimeFixture {
  protected:
    // Dereferences rt while the fixture is being constructed, so the base class has to create the
    // runtime in its constructor; SetUp() would be too late.
    App app{*rt, ServiceConfig{}};
    void start(StartOptions options = {}) { startApp(app, options); }
};

TEST_F(StartupTest, TheFirstSceneOpensWithTheSceneEffects) {
    start();
    EXPECT_TRUE(rt->log().capturedContains("Xxxxxxxxxxxxx Wendlow 1.39 - "));
    EXPECT_EQ(rt->scenes().getSceneName("current"), "menu");
    EXPECT_EQ(app.effect_next, "crossFade");
    EXPECT_EQ(app.effect_time, 100);
    EXPECT_EQ(app.suffix, "-hd");  // the default profile is a 2x phone
}

// The order start-up runs in, as a debug build shows it: the session is read (and written) before the
// remote switches are asked for, and the music starts once the ad manager is loaded; the error handler
// and the overlays come last.
TEST_F(StartupTest, ADebugStartShowsItsOrder) {
    // The file has to exist before start(), because the music begins during start-up and the
    // checks at the end expect the mixer to have played it.
    testing::writeSoundFile(rt->files().root(engine::BaseDir::Resource) / "sounds/bg_music.ogg",
                            testing::wavOfMs(100));
    start({.debug = true});
    const auto& lines = rt->log().captured();
    // Position of the first captured line that holds the fragment, or -1. As -1 sorts before every
    // real position, the [first_run] line is asserted to exist before it is compared; a missing
    // "Download url" line then fails its check too, since no position is below -1.
    auto indexOf = [&](std::string_view fragment) {
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(fragment) != std::string::npos) return static_cast<long>(i);
        return -1L;
    };
    ASSERT_GE(indexOf("[first_run] =>"), 0);
    EXPECT_LT(indexOf("Xxxxxxxxxxxxx"), indexOf("[first_run] =>"));
    EXPECT_LT(indexOf("[first_run] =>"), indexOf("Download url"));
    EXPECT_TRUE(app.lib_ads);
    EXPECT_TRUE(app.debugTools);
    const auto& played = rt->simulatedMixer()->played();
    // Stops the test here if nothing was played, as the lines below index the first entry.
    ASSERT_EQ(played.size(), 1u);
    EXPECT_NE(played[0].file.find("bg_music.ogg"), std::string::npos);
    EXPECT_DOUBLE_EQ(played[0].volume, 0.4);
    EXPECT_LT(played[0].loops, 0);
}

TEST_F(StartupTest, FirstLaunchWritesTheDefaultSessionWithFirstRun) {
    start();
    // Reads the file back instead of looking at app.session, so the test proves that the defaults
    // reached the disk.
    auto saved = loadTable(rt->files(), "session.dat");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["music"], true);
    EXPECT_EQ((*saved)["sound"], true);
    // An exact match works because the test does not advance the runtime between start() and this
    // line.
    EXPECT_EQ((*saved)["first_run"], app.nowSeconds());
}

TEST_F(StartupTest, SessionFileRules) {
    // One stored file and the values expected after a start. A null music or sound means the key
    // is absent from the saved file; a null firstRun means the time of this start.
    struct Case {
        std::string stored;
        Value music, sound, firstRun;
    };
    // An object with content is kept as it is and gains only a missing first_run: {"music":false}
    // is saved without a sound key, so sound is null here. An empty object or undecodable text is
    // replaced by the defaults, with music and sound both true.
    const Case cases[] = {
        {R"({"music":false})", false, Value(), Value()},  // keeps music off, gains first_run
        {R"({"music":true,"sound":true,"first_run":5})", true, true, 5},
        {"[1]", true, true, Value()},  // not an object: the default session
        {"{}", true, true, Value()},
        {"not json", true, true, Value()},
        // Nested far beyond any record the app writes: undecodable, not a crash on every launch.
        {std::string(100000, '[') + std::string(100000, ']'), true, true, Value()},
        {"{\"music\":false,\"x\":" + std::string(100000, '[') + std::string(100000, ']') + "}", true, true,
         Value()},
    };
    for (const auto& c : cases) {
        // The nested cases are over 200000 characters long; 40 are enough to tell the rows apart
        // in a failure message.
        SCOPED_TRACE(c.stored.substr(0, 40));
        testing::TempDir dir;
        engine::Runtime runtime(testing::testRuntimeConfig(dir));
        runtime.log().setSink(nullptr);
        ASSERT_TRUE(runtime.files().write("session.dat", c.stored));
        App fresh(runtime, ServiceConfig{});
        startApp(fresh, {.debug = true});
        auto saved = loadTable(runtime.files(), "session.dat");
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->value("music", Value()), c.music);
        EXPECT_EQ(saved->value("sound", Value()), c.sound);
        // Resolved only after the start, because the expected stamp comes from the clock of this
        // round's own app.
        Value expectedFirstRun = c.firstRun.is_null() ? Value(fresh.nowSeconds()) : c.firstRun;
        EXPECT_EQ((*saved)["first_run"], expectedFirstRun);
    }
}

TEST_F(StartupTest, StartRemovesWhatInterruptedSavesLeftBehind) {
    auto& files = rt->files();
    ASSERT_TRUE(files.makeDirectory("xpcache"));
    // The leftover forms: a saved file's name plus .tmp- and a number, .part with or without a
    // number inside xpcache, and .download at the top level. Among the kept names, notes.part has
    // the suffix outside xpcache, and a.png.download.txt has it in the middle.
    const std::vector<std::string> left = {"session.dat.tmp-3141592", "options.data.tmp-27",
                                           "gdpr_notice.json.tmp-5",  "xpcache/a.png.part-8",
                                           "xpcache/b.png.part",      "game_b.png.download"};
    // Names that only look alike: not what an interrupted download of the house ads or the icons leaves.
    const std::vector<std::string> kept = {"notes.txt", "notes.part", "xpcache/t1", "a.png.download.txt",
                                           "lab_ref.json"};
    for (const auto& name : left) ASSERT_TRUE(files.write(name, "{\"music\":false}"));
    for (const auto& name : kept) ASSERT_TRUE(files.write(name, "{\"music\":false}"));
    start();
    for (const auto& name : left) EXPECT_FALSE(files.isPresent(name)) << name;
    for (const auto& name : kept) EXPECT_TRUE(files.isPresent(name)) << name;
    // Only leftovers of session.dat were written above, so the file itself comes from this start.
    EXPECT_TRUE(files.exists("session.dat"));
}

TEST_F(StartupTest, ASessionFileThatCannotBeReadIsNeitherReplacedNorWaitedOn) {
    namespace fs = std::filesystem;
    // Three things that can occupy the path without giving a readable session. Opening a FIFO for
    // reading normally blocks until a writer appears, and none ever does here, so a plain open
    // would hang the start.
    enum class Kind { Unreadable, Fifo, Folder };
    for (Kind kind : {Kind::Unreadable, Kind::Fifo, Kind::Folder}) {
        SCOPED_TRACE(static_cast<int>(kind));
        testing::TempDir dir;
        engine::Runtime runtime(testing::testRuntimeConfig(dir));
        runtime.log().setSink(nullptr);
        // Capture begins before the start, so the line about the unreadable file is among those
        // searched at the end.
        runtime.log().startCapture();
        const fs::path path = *runtime.files().pathForFile("session.dat");
        switch (kind) {
            case Kind::Unreadable:
                // A regular file whose reading fails, for root too: this process's memory at address 0.
                fs::create_symlink("/proc/self/mem", path);
                break;
            case Kind::Fifo:
                ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
                break;
            case Kind::Folder:
                fs::create_directory(path);
                break;
        }
        App fresh(runtime, ServiceConfig{});
        startApp(fresh, {});
        // The app still runs on a default session in memory, although nothing was loaded.
        EXPECT_EQ(fresh.session->value("music", Value()), true);
        EXPECT_EQ(fresh.session->value("sound", Value()), true);
        EXPECT_EQ(fresh.session["first_run"], fresh.nowSeconds());
        // Whatever holds the player's choices stays as it was.
        std::error_code ec;
        // symlink_status does not follow links, so the first case sees the link itself. A save
        // that renamed a new file over the path would turn the link or the FIFO into a regular
        // file and fail here.
        const auto status = fs::symlink_status(path, ec);
        EXPECT_EQ(status.type(), kind == Kind::Unreadable ? fs::file_type::symlink
                                 : kind == Kind::Fifo     ? fs::file_type::fifo
                                                          : fs::file_type::directory);
        EXPECT_TRUE(runtime.log().capturedContains("session.dat cannot be read"));
    }
}

TEST_F(StartupTest, AFailedSaveSaysOneLine) {
    start();
    // Points the documents at a folder that was never created, so the next save has nowhere to
    // write.
    rt->files().setRoot(engine::BaseDir::Documents, rt->files().root(engine::BaseDir::Documents) / "gone");
    // Drops the lines of the start above, which could mention session.dat as well and spoil the
    // count.
    rt->log().clearCaptured();
    EXPECT_FALSE(saveSession(app));
    const auto& lines = rt->log().captured();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("session.dat") != std::string::npos; }),
              1);
}

TEST_F(StartupTest, AdManagerReportsDisabledAfterFiveSeconds) {
    std::vector<Value> events;
    // Registered before start(), so an event sent during start-up itself would be caught and fail
    // the first check.
    rt->events().addEventListener(
        "lib_ads_v2_event",
        [&](const Value& e) {
            events.push_back(e);
            return false;
        },
        engine::kNoOwner);
    start();
    // The two steps bracket the five seconds: nothing has come at 4900, and at 5100 exactly one
    // event has.
    rt->advance(4900);
    EXPECT_TRUE(events.empty());
    rt->advance(200);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["phase"], "init");
    EXPECT_EQ(events[0]["result"], "ads_disabled");
    EXPECT_FALSE(app.lib_ads->show_interstitial("game_restart"));
}

TEST_F(StartupTest, PanelFlagRules) {
    start();
    // A cast to a reference throws if start-up installed another kind of ad manager, so the test
    // ends here in that case.
    LibAds& ads = dynamic_cast<LibAds&>(*app.lib_ads);
    EXPECT_FALSE(ads.show_panel(true));  // hidden: mark kept hidden, flag unchanged
    EXPECT_TRUE(ads.panelKeptHidden());
    ads.panel_disabled_on_next_show = true;
    EXPECT_FALSE(ads.show_panel(true));
    EXPECT_EQ(ads.panel_disabled_on_next_show, true);
    EXPECT_FALSE(ads.show_panel(std::nullopt, true));  // keep: the mark stays, nothing else changes
    EXPECT_EQ(ads.panel_disabled_on_next_show, true);
    EXPECT_FALSE(ads.show_panel());  // clears the mark, then consumes the flag
    EXPECT_FALSE(ads.panelKeptHidden());
    // The flag is an optional with three states: using it up leaves false, not empty.
    EXPECT_EQ(ads.panel_disabled_on_next_show, std::optional<bool>(false));
    ads.hide_panel();
    EXPECT_TRUE(ads.panelKeptHidden());
}

// The letterbox clamp and bars for the visible areas a device may have.
TEST(LetterboxOverlay, ClampsTheOriginAndCoversTheRest) {
    struct Case {
        double pixelW, pixelH;
        double originX, originY;
        size_t bars;
        double barSize;  // width of side bars or height of top/bottom bars
    };
    // Sizes follow from a visible area limited to 360 by 570 units. In the first row the height of
    // 693 leaves 693 - 570 = 123, split into two bars of 61.5. In the second the width of 384
    // leaves 384 - 360 = 24, so two bars of 12. The other rows fit within the limit and get no
    // bars.
    const Case cases[] = {
        {320, 693, 0, -45, 2, 61.5},  // a long phone
        {384, 480, -20, 0, 2, 12},    // a 4:5 tablet
        {360, 480, -20, 0, 0, 0},     // exactly the design width
        {640, 960, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pixelW) + "x" + std::to_string(c.pixelH));
        testing::TempDir dir;
        engine::Runtime runtime(testing::testRuntimeConfig(dir));
        // Set before the overlay is built, because the origin and the bars are checked right after
        // its construction.
        runtime.display().screen().setPixelSize(c.pixelW, c.pixelH);
        App app(runtime, ServiceConfig{});
        LetterboxOverlay overlay(app);
        EXPECT_NEAR(runtime.display().screen().screenOriginX(), c.originX, 1e-9);
        EXPECT_NEAR(runtime.display().screen().screenOriginY(), c.originY, 1e-9);
        ASSERT_EQ(overlay.bars().size(), c.bars);
        for (const auto& bar : overlay.bars()) {
            // A shifted vertical origin marks the row with top and bottom bars, where height is
            // the thickness. The row with side bars has a vertical origin of 0, so its width is
            // measured.
            double size = c.originY < 0 ? bar->height() : bar->width();
            EXPECT_NEAR(size, c.barSize, 1e-9);
            // The bars lie outside the design area.
            engine::Bounds b = bar->contentBounds();
            // The covered area runs from -20 to 340 across and from -45 to 525 down. Lying beyond
            // one edge is enough, and the tolerance lets a bar touch that edge.
            bool outside =
                b.xMax <= -20 + 1e-9 || b.xMin >= 340 - 1e-9 || b.yMax <= -45 + 1e-9 || b.yMin >= 525 - 1e-9;
            EXPECT_TRUE(outside);
        }
    }
}

// --- the back key

class BackKeyTest : public StartupTest {
  protected:
    // A scene that takes the back key for itself. It counts into an int owned by the test, because
    // the scene object is made by the registered factory and the test never holds it.
    struct HookScene : engine::Scene {
        int* calls;
        explicit HookScene(int* c) : calls(c) {}
        bool hasBackButtonHook() const override { return true; }
        void onBackButtonPressed() override { ++*calls; }
    };
    int hookCalls = 0;

    void SetUp() override {
        auto& scenes = rt->scenes();
        scenes.registerScene(
            "menu", [] { return std::make_shared<engine::Scene>(); }, engine::kNoOwner);
        scenes.registerScene(
            "playroom", [] { return std::make_shared<engine::Scene>(); }, engine::kNoOwner);
        scenes.registerScene(
            "feed", [] { return std::make_shared<engine::Scene>(); }, engine::kNoOwner);
        scenes.registerScene(
            "hooked", [this] { return std::make_shared<HookScene>(&hookCalls); }, engine::kNoOwner);
        start();
        // Runs past the effect_time of 100 that start-up sets, so the opening transition is over
        // before a test changes scenes.
        rt->advance(200);
    }
    void enter(const std::string& scene) {
        rt->scenes().gotoScene(scene, {"", 0, {}});
        rt->advance(50);
    }
    // Returns what the dispatch reported, then advances so that a scene change begun by the key
    // has finished when the caller checks the current scene.
    bool press(const std::string& key, const std::string& phase = "down") {
        bool handled = rt->dispatchKey(key, phase);
        rt->advance(200);
        return handled;
    }
};

TEST_F(BackKeyTest, RoutesByScene) {
    enter("playroom");
    EXPECT_TRUE(press("back"));
    EXPECT_EQ(rt->scenes().currentName(), "menu");

    EXPECT_TRUE(press("back"));  // the title scene: nothing, still handled
    EXPECT_EQ(rt->scenes().currentName(), "menu");

    enter("feed");
    EXPECT_TRUE(press("back"));
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
    EXPECT_EQ(app.last_button_pressed, "playroom_button");

    enter("hooked");
    EXPECT_TRUE(press("back"));
    // The hook replaces the routing: it ran once, and the scene stays.
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(rt->scenes().currentName(), "hooked");
    EXPECT_TRUE(press("back", "up"));  // the up phase is handled and does nothing
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(BackKeyTest, BlockedLoadingAndOtherKeys) {
    enter("playroom");
    // While this is open the key is reported as not handled, unlike during loading below, where it
    // is swallowed: handled, but without a scene change.
    app.KEY_EVENT_BLOCKED.open();
    EXPECT_FALSE(press("back"));
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
    EXPECT_FALSE(rt->log().capturedContains("KEY_EVENT_BLOCKED"));  // only a debug build says so
    // Switched on after the start, so the key handler must look at the setting at each press.
    app.tamiro_settings["debug"] = true;
    rt->log().clearCaptured();
    EXPECT_FALSE(press("back"));
    // One line for the key (a start-up request may end in the same frame and say its own).
    EXPECT_EQ(
        std::count_if(rt->log().captured().begin(), rt->log().captured().end(),
                      [](const std::string& line) { return line.find("KEY_EVENT") != std::string::npos; }),
        1);
    EXPECT_TRUE(rt->log().capturedContains("MAIN: KEY_EVENT_BLOCKED"));
    app.tamiro_settings["debug"] = false;
    // Closed before the loading part, since a blocked key would return false there.
    app.KEY_EVENT_BLOCKED.close();

    app.utils->show_loading(true);
    EXPECT_TRUE(press("back"));
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
    app.utils->show_loading(false);

    EXPECT_FALSE(press("x"));
    // Does the same as back: it leads from the playroom to the menu.
    EXPECT_TRUE(press("q"));  // the default profile runs in the simulator
    EXPECT_EQ(rt->scenes().currentName(), "menu");
}

TEST(BackKeyPlatforms, QOnlyInTheSimulatorAndBackNotOnIos) {
    struct Case {
        const char* profile;
        const char* key;
        bool handled;
    };
    const Case cases[] = {{"android-simulator", "q", true},
                          {"android-device", "q", false},
                          {"android-device", "back", true},
                          {"winphone", "back", true},
                          {"iphone", "back", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " " + c.key);
        testing::TempDir dir;
        auto config = testing::testRuntimeConfig(dir);
        // The profile goes into the config before the runtime is built from it.
        config.profile = *engine::findDeviceProfile(c.profile);
        engine::Runtime runtime(config);
        runtime.log().setSink(nullptr);
        App app(runtime, ServiceConfig{});
        startApp(app, {});
        // The app is still on its first scene, so the return value alone is compared. On the menu,
        // back counts as handled even though it leads nowhere.
        EXPECT_EQ(runtime.dispatchKey(c.key, "down"), c.handled);
    }
}

}  // namespace
}  // namespace wendlow
