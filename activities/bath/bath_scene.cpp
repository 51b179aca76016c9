/*
 * Connects the bath's room and menu to the activity frame. The room must exist before the menu is
 * built, since the menu is handed the room, and the room reports back through on_dried, which
 * leads to the finish check. The solve script goes through the same two objects.
 */
#include "activities/bath/bath_scene.h"

#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
ActivityValues bathValues() {
    ActivityValues v;
    v.finish_text = "check_finish";
    v.finish_owner = FinishOwner::Menu;
    v.end_happy = true;
    return v;
}
}  // namespace

BathScene::BathScene(App& app, std::string name) : ActivityScene(app, std::move(name), bathValues()) {}

std::shared_ptr<BathRoom> BathScene::bath_room() const {
    return std::dynamic_pointer_cast<BathRoom>(room());
}

std::shared_ptr<BathMenu> BathScene::bath_menu() const {
    return std::dynamic_pointer_cast<BathMenu>(menu());
}

std::shared_ptr<Object> BathScene::new_room() {
    auto room = new_bath(app(), area());
    std::weak_ptr<ActivityScene> weak = weak_from_this();
    // The room keeps this callback, so it holds the scene weakly and cannot keep it alive; once
    // the scene is gone, the call does nothing.
    room->on_dried = [weak] {
        if (auto scene = weak.lock()) scene->check_finish();
    };
    return room;
}

std::shared_ptr<Object> BathScene::new_menu() {
    return new_bath_menu(app(), character(), area(), bath_room());
}

// The looping sounds fade, the foam goes with its tweens, and the tub's world stops before its bodies'
// display objects go with the room.
void BathScene::before_room_destroyed() {
    if (auto room = bath_room()) room->tear_down();
}

void BathScene::solve(ScenePlayer& player) {
    auto room = bath_room();
    if (!room) return;
    // Picks a random toy kind, counted from 1, before the washing starts.
    if (auto menu = bath_menu()) menu->solve(player, app().rt.random().range(1, bath::kToyKinds));
    room->solve(player);
}

}  // namespace wendlow
