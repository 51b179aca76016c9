#pragma once
// The exit scene "scene_exit": a desk with a sad baby that moves on to the scene "step_1" by itself
// 2500 ms after it was built. No scene goes to it; it is kept registered so the road exists.

#include <memory>

namespace wendlow {

struct App;
class Object;

// The desk: layers "back" and "front"; items "bg", "character", "foot" and "table".
std::shared_ptr<Object> new_desk(App& app);

// Registers "scene_exit", and a bare "step_1" for it to go to when no such scene is registered.
void registerExitScene(App& app);

}  // namespace wendlow
