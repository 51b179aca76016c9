/*
 * Starts the whole app and lets its first scene change finish, and gives the current scene as an
 * activity when it is one.
 */
#include "driver/game_driver.h"

#include "activities/frame/activity_scene.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"

namespace wendlow {

void GameDriver::start(const StartOptions& options) {
    startApp(app(), options);
    settle();
}

ActivityScene* GameDriver::activity() const {
    return dynamic_cast<ActivityScene*>(scene());
}

}  // namespace wendlow
