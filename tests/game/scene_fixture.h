#pragma once
// The real game started headless on the virtual clock with every scene registered: taps at content
// coordinates, scene changes run to their end, and the sounds the simulated mixer played.

#include <functional>
#include <memory>
#include <string>

#include "activities/stand_in_scene.h"
#include "app/app.h"
#include "app/sounds.h"
#include "app/startup.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "game/scenes.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"
#include "ui/lib_navigation.h"
#include "ui/toggle.h"
#include "ui/ui.h"

namespace wendlow::testing {

// One game: its own runtime (log captured) and app.
struct GameHarness {
    TempDir tmp;
    std::unique_ptr<engine::Runtime> rt = makeRuntime(tmp);
    App app{*rt, ServiceConfig{}};

    static std::unique_ptr<engine::Runtime> makeRuntime(const TempDir& dir) {
        auto runtime = std::make_unique<engine::Runtime>(testRuntimeConfig(dir));
        runtime->log().setSink(nullptr);
        runtime->log().startCapture();
        return runtime;
    }

    // Starts the app on the title scene. tweak changes the settings, and the title scene is then built
    // again with them.
    void start(const std::function<void(engine::Value&)>& tweak = {}, const std::string& target = "play") {
        const auto resources = rt->files().root(engine::BaseDir::Resource);
        writeSoundFile(resources / "sounds/snd_generic.ogg", wavOfMs(50));
        writeSoundFile(resources / "sounds/bg_music.ogg", wavOfMs(4000));
        registerScenes(app);
        StartOptions options;
        options.seed = 7;
        options.targetPlatform = target;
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

    // Runs frames until no scene change is running, then one more.
    void settle() {
        for (int i = 0; i < 600 && rt->scenes().isChanging(); ++i) rt->frame();
        rt->frame();
    }

    void tap(double x, double y) {
        rt->touch().dispatch(engine::TouchPhase::Began, x, y);
        rt->touch().dispatch(engine::TouchPhase::Ended, x, y);
    }

    // A tap, the press feedback and the scene change it starts.
    void tapAndSettle(double x, double y) {
        tap(x, y);
        rt->advance(400);
        settle();
    }

    // At the centre of what an object covers on the screen.
    void tapOn(const engine::DisplayObject& object) {
        const engine::Bounds box = object.contentBounds();
        tap((box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    }
    void tapOnAndSettle(const engine::DisplayObject& object) {
        tapOn(object);
        rt->advance(400);
        settle();
    }

    // The title scene's play button, and the Navigation's button of a kind in the current scene.
    void pressPlay() { tapOnAndSettle(*menu()->playButton()); }
    void pressNavigation(NavButton kind) {
        std::shared_ptr<Navigation> nav;
        if (auto* h = hub()) nav = h->navigation();
        if (auto* a = activity(current())) nav = a->navigation();
        ASSERT_NE(nav, nullptr);
        ASSERT_NE(nav->button(kind), nullptr);
        tapOnAndSettle(*nav->button(kind));
    }

    std::string current() const { return rt->scenes().currentName(); }

    MenuScene* menu() const { return dynamic_cast<MenuScene*>(rt->scenes().getScene("menu")); }
    PlayroomScene* hub() const { return dynamic_cast<PlayroomScene*>(rt->scenes().getScene("playroom")); }
    StandInScene* activity(const std::string& name) const {
        return dynamic_cast<StandInScene*>(rt->scenes().getScene(name));
    }

    // How many times a file whose path contains part was played since start().
    int playedCount(const std::string& part) const {
        int n = 0;
        for (const auto& play : rt->simulatedMixer()->played())
            if (play.file.find(part) != std::string::npos) ++n;
        return n;
    }
};

// A harness per test.
class SceneFixture : public ::testing::Test, protected GameHarness {};

}  // namespace wendlow::testing
