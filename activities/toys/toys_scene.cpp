#include "activities/toys/toys_scene.h"

#include <utility>

#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "activities/toys/toys_menu.h"
#include "activities/toys/toys_room.h"
#include "app/ads.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "ui/lib_navigation.h"

namespace wendlow {

namespace {

constexpr double kApplauseDelayMs = 500;

ActivityValues toysValues() {
    ActivityValues v;
    v.finish_text = "check_finish";
    v.finish_owner = FinishOwner::Menu;
    v.end_happy = false;
    v.banner_after_leaving = true;
    return v;
}

}  // namespace

ToysScene::ToysScene(App& app, std::string name) : ActivityFrame(app, std::move(name), toysValues()) {}

void ToysScene::before_show() {
    if (app().lib_ads) app().lib_ads->hide_banner(false, true);
}

void ToysScene::before_room() {
    app().debugLine(tag(), "toys level");
    // The bar comes first: the room hands it the toys to find.
    // The bar's callbacks belong to its scope, and the scene outlives its bar.
    bar_ = new_toys_menu(app(), area(), [this] { toys_finish(); });
}

std::shared_ptr<ToysRoom> ToysScene::make_room() {
    return new_toys(app(), area(), bar_);
}

std::shared_ptr<ToysMenu> ToysScene::make_menu() {
    return std::exchange(bar_, nullptr);
}

void ToysScene::toys_finish() {
    // Once next_button shows, nothing more: no sparkles, no applause, the hint button stays.
    if (!check_finish()) return;
    if (auto r = room()) r->hide_hint_button();
    auto bar = menu();
    if (!bar) return;
    ToysMenu* menu = bar.get();
    ObjectClock(*bar).after("end_timer", kApplauseDelayMs, [menu] {
        if (menu->app().sounds)
            menu->app().sounds->play_sound("applause" + std::to_string(menu->app().rt.random().range(1, 3)));
    });
}

void ToysScene::solve(ScenePlayer& player) {
    for (int round = 0; round < 6 && !finished(); ++round) {
        if (auto r = room()) r->solve(player);
        player.waitUntil([this] { return finished(); }, 2500);
    }
}

}  // namespace wendlow
