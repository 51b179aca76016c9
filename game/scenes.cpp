/*
 * Hands the same app to each scene module's own register function, one after another.
 */
#include "game/scenes.h"

#include "activities/stand_in_scene.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"

namespace wendlow {

void registerScenes(App& app) {
    registerMenuScene(app);
    registerPlayroomScene(app);
    registerStandInScenes(app);
}

}  // namespace wendlow
