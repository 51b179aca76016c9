/*
 * Keeps the table of functions that register the scenes; registerScenes calls the functions of the
 * list it is given one by one, by default this table.
 */
#include "startup/scene_table.h"

#include <array>

#include "activities/activity_table.h"
#include "game/scene_exit.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"

namespace wendlow {

namespace {
constexpr std::array<SceneModule, 4> kSceneModules{
    registerMenuScene,
    registerPlayroomScene,
    registerExitScene,
    registerActivityScenes,
};
}  // namespace

std::span<const SceneModule> gameSceneModules() {
    return kSceneModules;
}

void registerScenes(App& app, std::span<const SceneModule> modules) {
    for (SceneModule module : modules) module(app);
}

}  // namespace wendlow
