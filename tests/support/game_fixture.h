#pragma once
// The real game headless on the virtual clock, one per test, played through the game driver: its own
// runtime (log captured), tiny sound files in the resource folder, and the scenes by their types.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "activities/frame/activity_scene.h"
#include "app/app.h"
#include "app/sounds.h"
#include "driver/game_driver.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/device/device_profile.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "startup/startup.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"
#include "ui/lib_navigation.h"
#include "ui/toggle.h"
#include "ui/ui.h"

namespace wendlow::testing {

struct GameHarness {
    TempDir tmp;
    std::unique_ptr<engine::Runtime> rt = makeRuntime(tmp);
    App app{*rt, ServiceConfig{}};
    GameDriver driver{app};

    GameHarness() = default;
    // The game on a device of that profile (its screen shape, platform and safe area).
    explicit GameHarness(const engine::DeviceProfile& profile) : rt(makeRuntime(tmp, profile)) {}
    // The same by the profile's name; an unknown name keeps the default profile.
    explicit GameHarness(std::string_view profile) : rt(makeRuntime(tmp, profileNamed(profile))) {}

    static engine::DeviceProfile profileNamed(std::string_view name) {
        auto found = engine::findDeviceProfile(name);
        return found ? *found : engine::defaultDeviceProfile();
    }

    static std::unique_ptr<engine::Runtime> makeRuntime(
        const TempDir& dir, const engine::DeviceProfile& profile = engine::defaultDeviceProfile()) {
        engine::RuntimeConfig config = testRuntimeConfig(dir);
        config.profile = profile;
        auto runtime = std::make_unique<engine::Runtime>(config);
        runtime->log().setSink(nullptr);
        runtime->log().startCapture();
        return runtime;
    }

    // Starts the app on the title scene with seed 7 (a debug build when debug). tweak changes the settings,
    // and the title scene is then built again with them.
    void start(const std::function<void(engine::Value&)>& tweak = {}, const std::string& target = "play",
               bool debug = false) {
        const auto resources = rt->files().root(engine::BaseDir::Resource);
        writeSoundFile(resources / "sounds/snd_generic.ogg", wavOfMs(50));
        writeSoundFile(resources / "sounds/bg_music.ogg", wavOfMs(4000));
        StartOptions options;
        options.seed = 7;
        options.targetPlatform = target;
        options.debug = debug;
        startApp(app, options);
        for (const auto& [name, def] : app.sounds->sounds_def())
            writeSoundFile(resources / def.filename, wavOfMs(100));
        settle();
        if (tweak) {
            tweak(app.tamiro_settings);
            rt->scenes().removeScene("menu");
            rt->scenes().gotoScene("menu");
            settle();
        }
        rt->simulatedMixer()->clearPlayed();
    }

    void settle() { driver.settle(); }
    void tap(double x, double y) { driver.tap({x, y}); }
    void tapAndSettle(double x, double y) { driver.tapAndSettle({x, y}); }
    void tapOn(const engine::DisplayObject& object) { driver.tapOn(object); }
    void tapOnAndSettle(const engine::DisplayObject& object) { driver.tapOnAndSettle(object); }

    // The title scene's play button, and the Navigation's button of a kind in the current scene.
    void pressPlay() { tapOnAndSettle(*menu()->playButton()); }
    // Starts, goes past the title and into the activity scene for baby babyId; false when it did not open.
    bool enterActivity(const std::string& scene, int babyId = 2) {
        start();
        pressPlay();
        app.hub.selected_baby_id = babyId;
        if (!rt->scenes().gotoScene(scene)) return false;
        settle();
        return activity(scene) != nullptr;
    }
    void pressNavigation(NavButton kind) { ASSERT_TRUE(driver.pressNavigation(kind)) << kindName(kind); }

    std::string current() const { return driver.currentScene(); }

    MenuScene* menu() const { return dynamic_cast<MenuScene*>(rt->scenes().getScene("menu")); }
    PlayroomScene* hub() const { return dynamic_cast<PlayroomScene*>(rt->scenes().getScene("playroom")); }
    ActivityScene* activity(const std::string& name) const {
        return dynamic_cast<ActivityScene*>(rt->scenes().getScene(name));
    }

    int playedCount(const std::string& part) const { return driver.playedCount(part); }
};

// A harness per test.
class SceneFixture : public ::testing::Test, protected GameHarness {};

}  // namespace wendlow::testing
