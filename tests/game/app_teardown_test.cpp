// The App torn down in the middle of a run: the game's scenes, listeners, timers and sounds go with it, and
// the runtime runs on (keys, touches, frames) without reaching anything of the game. The sanitizer build
// checks that nothing freed is touched.

#include <gtest/gtest.h>

#include <memory>

#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/scope.h"
#include "engine/core/signal.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/scene_menu.h"
#include "startup/scene_table.h"
#include "startup/startup.h"
#include "tests/support/game_fixture.h"
#include "tests/support/sound_files.h"

namespace wendlow {
namespace {

using engine::TouchPhase;

TEST(AppTeardown, TheRuntimeRunsOnWithoutTheGame) {
    for (bool inPlayroom : {false, true}) {
        SCOPED_TRACE(inPlayroom ? "in the playroom" : "on the title scene");
        testing::TempDir tmp;
        auto rt = testing::GameHarness::makeRuntime(tmp);
        const size_t openBefore = rt->scopes().openCount();
        auto app = std::make_unique<App>(*rt, ServiceConfig{});
        const auto resources = rt->files().root(engine::BaseDir::Resource);
        testing::writeSoundFile(resources / "sounds/snd_generic.ogg", testing::wavOfMs(50));
        testing::writeSoundFile(resources / "sounds/bg_music.ogg", testing::wavOfMs(4000));
        registerScenes(*app);
        startApp(*app, StartOptions{.seed = 7});
        for (const auto& [name, def] : app->sounds->sounds_def())
            testing::writeSoundFile(resources / def.filename, testing::wavOfMs(100));
        rt->advance(1000);
        if (inPlayroom) {
            auto* menu = dynamic_cast<MenuScene*>(rt->scenes().currentScene());
            ASSERT_NE(menu, nullptr);
            const engine::Bounds box = menu->playButton()->contentBounds();
            rt->touch().dispatch(TouchPhase::Began, (box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
            rt->touch().dispatch(TouchPhase::Ended, (box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
            rt->advance(2000);
            ASSERT_EQ(rt->scenes().currentName(), "playroom");
        }
        ASSERT_GT(rt->keys().size(), 0u);

        app.reset();

        // The work of every owner the game had is gone with it.
        EXPECT_EQ(rt->keys().size(), 0u);
        EXPECT_EQ(rt->enterFrame().size(), 0u);
        EXPECT_FALSE(rt->scenes().isRegistered("menu"));
        EXPECT_EQ(rt->scenes().currentScene(), nullptr);

        // The runtime runs on: the back key, touches where the game's buttons were, and a minute of frames.
        EXPECT_FALSE(rt->dispatchKey("back"));
        rt->queueKey("back");
        rt->queueKey("q");
        rt->queueSystemEvent("applicationSuspend");
        for (double x : {40.0, 160.0, 280.0}) {
            rt->touch().queue(TouchPhase::Began, x, 400);
            rt->touch().queue(TouchPhase::Ended, x, 400);
        }
        rt->advance(60000);
        EXPECT_EQ(rt->timers().activeCount(), 0u);
        EXPECT_EQ(rt->tweens().activeCount(), 0u);
        // Removed objects were freed at the end of the first frame: no owner of the game is left open.
        EXPECT_EQ(rt->scopes().openCount(), openBefore);
    }
}

}  // namespace
}  // namespace wendlow
