#pragma once
// Every scene of the game, by the module that registers it: the title scene, the playroom, the exit
// scene and the seven activities. A module registers its own names once; the scene manager refuses a name
// registered twice.

#include <span>

namespace wendlow {

struct App;

using SceneModule = void (*)(App&);

// The game's scene modules, in the order they register.
std::span<const SceneModule> gameSceneModules();

void registerScenes(App& app, std::span<const SceneModule> modules = gameSceneModules());

}  // namespace wendlow
