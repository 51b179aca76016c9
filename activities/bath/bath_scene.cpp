/*
 * Connects the bath's room and menu to the activity frame and solves the scene in two parts. The
 * menu goes first and is handed a random toy kind from 1 to 5, then the room plays the washing.
 * Without a room nothing is solved; without a menu only the toy part is skipped.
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

BathScene::BathScene(App& app, std::string name) : ActivityFrame(app, std::move(name), bathValues()) {}

std::shared_ptr<BathRoom> BathScene::make_room() {
    return new_bath(app(), area());
}

std::shared_ptr<BathMenu> BathScene::make_menu() {
    return new_bath_menu(app(), character(), area(), room());
}

void BathScene::solve(ScenePlayer& player) {
    auto room = this->room();
    if (!room) return;
    if (auto menu = this->menu()) menu->solve(player, app().rt.random().range(1, bath::kToyKinds));
    room->solve(player);
}

}  // namespace wendlow
