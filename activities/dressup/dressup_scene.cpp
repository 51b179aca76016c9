/*
 * Joins the dress-up room and menu into one activity and keeps its finish in step with what is
 * worn. The menu calls dress_check() through the callback given in make_menu(), and dress_check()
 * either tries to finish or withdraws the finish.
 */
#include "activities/dressup/dressup_scene.h"

#include "activities/dressup/dressup_menu.h"
#include "activities/dressup/dressup_room.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "game/lib_characters.h"
#include "ui/lib_navigation.h"

namespace wendlow {

namespace {

ActivityValues dressupValues() {
    ActivityValues v;
    v.finish_text = "finished";
    v.finish_owner = FinishOwner::Menu;
    v.end_happy = false;
    v.first_visit_baby = 1;
    return v;
}

}  // namespace

DressupScene::DressupScene(App& app, std::string name)
    : ActivityFrame(app, std::move(name), dressupValues()) {}

bool DressupScene::dressed() const {
    // Without a menu the baby counts as undressed; socks and shoes do not matter here.
    auto m = this->menu();
    return m && (m->worn("pants") || m->worn("coverall"));
}

std::shared_ptr<DressupRoom> DressupScene::make_room() {
    return new_dressup(app(), area());
}

std::shared_ptr<DressupMenu> DressupScene::make_menu() {
    // The menu's callbacks belong to its scope, and the scene outlives its menu.
    return new_dressup_menu(app(), character(), area(), {area().cx, area().cy + DressupRoom::kBabyOffsetY},
                            [this] { dress_check(); });
}

void DressupScene::dress_check() {
    auto baby = character();
    if (dressed()) {
        if (check_finish() && baby) baby->expression("smile");
        return;
    }
    withdraw_finish();
    app().debugLine(tag(), "not finished");
    if (baby) baby->expression("normal");
}

void DressupScene::solve(ScenePlayer& player) {
    auto menu = this->menu();
    if (!menu) return;
    // Categories count from 1: pants, coverall, socks. A baby already dressed gets socks, which
    // leaves the goal met; otherwise pants or a coverall is drawn.
    const int category = dressed() ? 3 : (app().rt.random().range(0, 1) == 0 ? 1 : 2);
    menu->solve_wear(player, category, app().rt.random().range(1, 10));
    // Falls back to the first pants if the random garment did not meet the goal.
    if (!dressed()) menu->solve_wear(player, 1, 1);
    player.waitUntil([this] { return finished(); }, 1000);
}

}  // namespace wendlow
