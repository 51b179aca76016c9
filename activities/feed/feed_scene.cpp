/*
 * Ties the feeding activity to its frame: it picks the recipe, makes the room and, for fruit only,
 * the menu in which the fruit is chosen. feed_mode_ is the shared state, so before_room() has to
 * set it before make_room() and make_menu() read it. The solve script plays the recipe first and
 * the wiping step after it.
 */
#include "activities/feed/feed_scene.h"

#include "activities/feed/feed_fruit.h"
#include "activities/feed/feed_plate.h"
#include "activities/feed/feed_tables.h"
#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {

ActivityValues feedValues() {
    ActivityValues v;
    v.finish_text = "scene_finish";
    // The room reports the goal itself, from its rub().
    v.finish_owner = FinishOwner::Room;
    v.end_happy = true;
    return v;
}

}  // namespace

FeedScene::FeedScene(App& app, std::string name) : ActivityFrame(app, std::move(name), feedValues()) {}

std::string FeedScene::variant() const {
    return recipe_name(feed_mode_);
}

std::vector<std::string> FeedScene::variants() const {
    return {recipe_name(FeedMode::Milk), recipe_name(FeedMode::Cereal), recipe_name(FeedMode::Fruit)};
}

void FeedScene::before_room() {
    const int asked = engine::getInt(scene_params(), "feed_mode", 0);
    // A missing or out-of-range parameter, such as 0 or 4, leads to a random draw; a valid one
    // draws nothing.
    feed_mode_ = static_cast<FeedMode>(asked >= 1 && asked <= 3 ? asked : app().rt.random().range(1, 3));
}

std::shared_ptr<FeedRoom> FeedScene::make_room() {
    return new_feed(app(), area(), feed_mode_);
}

std::shared_ptr<FruitMenu> FeedScene::make_menu() {
    if (feed_mode_ != FeedMode::Fruit) return nullptr;
    // The menu's callbacks belong to its scope, and the scene outlives its menu.
    return new_fruit_menu(
        app(), character(), area(),
        [this](int id) {
            auto r = room();
            // The room is fetched when the fruit is chosen, and the plate is filled only if both
            // exist.
            if (auto* plate = r ? r->recipe<FruitPlate>() : nullptr) plate->init_feed_fruit(id);
        },
        [this] { destroy_menu(); });
}

void FeedScene::solve(ScenePlayer& player) {
    solve_recipe(player);
    if (auto room = this->room()) room->solve_wipe(player);
}

void FeedScene::solve_recipe(ScenePlayer& player) {
    auto room = this->room();
    if (!room || !room->recipe()) return;
    if (feed_mode_ == FeedMode::Fruit) {
        // The menu goes first, because the plate's solve() waits for the fruit to be served.
        if (auto menu = this->menu()) menu->solve(player, app().rt.random().range(1, feed::kFruitCount));
    }
    room->recipe()->solve(player);
}

}  // namespace wendlow
