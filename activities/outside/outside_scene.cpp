/*
 * Plays a whole visit by simulated taps and drags, and ties the outside room to the activity
 * frame. solve asks the room which garden task it drew, plays that one, then the birds and the
 * ride, and waits for the frame to finish. The steps share no state of their own: each takes the
 * room again and reads places from its live items and groups, so the names used here must match
 * those the room's parts give them.
 */
#include "activities/outside/outside_scene.h"

#include <cmath>

#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "activities/outside/outside_birds.h"
#include "activities/outside/outside_flowers.h"
#include "activities/outside/outside_fruit.h"
#include "activities/outside/outside_room.h"
#include "activities/outside/outside_slide.h"
#include "activities/outside/outside_tables.h"
#include "app/app.h"
#include "game/lib_characters.h"
#include "ui/lib_navigation.h"

namespace wendlow {

namespace {

ActivityValues outsideValues() {
    ActivityValues v;
    v.first_visit_baby = 1;
    return v;
}

}  // namespace

OutsideScene::OutsideScene(App& app, std::string name)
    : ActivityFrame(app, std::move(name), outsideValues()) {}

// Without a room the answer is empty, which matches neither entry of variants().
std::string OutsideScene::variant() const {
    auto room = this->room();
    if (!room) return {};
    return room->task() == GardenTask::Fruit ? "fruit" : "flower";
}

std::shared_ptr<OutsideRoom> OutsideScene::make_room() {
    return new_outside(app(), area());
}

// --- the solve script

void OutsideScene::solve(ScenePlayer& player) {
    auto room = this->room();
    if (!room) return;
    if (room->task() == GardenTask::Fruit)
        solve_fruit(player);
    else
        solve_flowers(player);
    solve_birds(player);
    solve_slide(player);
    player.waitUntil([this] { return finished(); }, 3000);
}

// One tap on the crown makes the apples fall; each is then carried to the basket group that bears
// its colour's number.
void OutsideScene::solve_fruit(ScenePlayer& player) {
    auto room = this->room();
    const FruitTask* fruit = room->fruit();
    if (!fruit) return;
    auto tree = room->item("treetop");
    // The upper part of the crown, clear of the apples' places below it.
    player.tap({tree->x, tree->y - 85});
    // The first and the last apple stand for the whole row here, since an apple that is still
    // falling could not be grabbed.
    player.waitUntil(
        [fruit] { return fruit->apple_touchable(1) && fruit->apple_touchable(fruit->total_apples()); }, 2000);
    player.advance(100);
    // From the topmost apple down, so that each one grabbed is the one meant.
    for (int n = fruit->total_apples(); n >= 1; --n) {
        const int colour = fruit->apple_colour(n);
        // Baskets are numbered 1 to 3, so an apple of colour 0 has no basket to go to and is
        // passed over.
        if (colour == 0) continue;
        auto apple = room->item("apple_" + std::to_string(n));
        auto basket = room->groups.at("basket_group_" + std::to_string(colour));
        player.drag(line({apple->x, apple->y}, {basket->x, basket->y - 10 + 15}, 12));
        player.advance(50);
    }
    player.advance(600);
}

// Bag and can are each carried over all three pots in a single drag, so the path is built up
// completely before it is played.
void OutsideScene::solve_flowers(ScenePlayer& player) {
    auto room = this->room();
    player.waitUntil([room] { return !room->busy("seed_bag"); }, 2000);
    auto bag = room->item("seed_bag");
    std::vector<engine::Point> path{{bag->x, bag->y}};
    for (int i = 1; i <= 3; ++i) {
        auto pot = room->groups.at("flower_group_" + std::to_string(i));
        // The bag held above the pot, a little to its right (it hangs 15 units above the finger).
        const engine::Point over{pot->x + 15, pot->y - 60 + 15};
        extend(path, over, 10);
        hold(path, 40);
    }
    player.drag(path);
    player.waitUntil([room] { return room->item("watering_group") && !room->busy("watering_group"); }, 3000);
    auto can = room->item("watering_group");
    // The wait can end without a watering can, and then there is nothing to water with.
    if (!can) return;
    path = {{can->x, can->y}};
    for (int i = 1; i <= 3; ++i) {
        auto pot = room->groups.at("flower_group_" + std::to_string(i));
        // For a pot at (100, 400) the finger stops at (150, 345).
        const engine::Point over{pot->x + 50, pot->y - 70 + 15};
        extend(path, over, 10);
        // The tilt and three growth stages: 300 + 3 x 1500 ms and a little more.
        hold(path, 300);
    }
    player.drag(path);
    player.advance(1200);
}

void OutsideScene::solve_birds(ScenePlayer& player) {
    auto room = this->room();
    for (int i = 1; i <= 3; ++i) {
        if (room->birds().bird_done(i)) continue;
        // Takes the first silhouette of the bird's own type: with types 2, 3, 1 on the branch, a
        // bird of type 3 goes to number 2. If it stays 0, none matches and the bird is left alone.
        int free = 0;
        for (int s = 1; s <= 3 && free == 0; ++s)
            if (room->birds().silhouette_type(s) == room->birds().bird_type(i)) free = s;
        if (free == 0) continue;
        auto bird = room->item("bird_" + std::to_string(i));
        auto silhouette = room->item("bird_silhouette_" + std::to_string(free));
        // A touch that begins while the bird's tween runs is ignored, so the drag has to wait for
        // it.
        player.waitUntil([room, i] { return !room->busy("bird_" + std::to_string(i)); }, 1000);
        // The bird hangs 15 units left of and above the finger.
        player.drag(line({bird->x, bird->y}, {silhouette->x + 15, silhouette->y + 15}, 12));
        player.advance(300);
    }
}

void OutsideScene::solve_slide(ScenePlayer& player) {
    auto room = this->room();
    auto baby = character();
    if (!baby) return;
    player.waitUntil([room] { return !room->busy("character"); }, 2000);
    engine::ObjectPtr view = baby->view();
    // The baby's middle, half way between its place and its head.
    const engine::Point grab{view->x, view->y - 40};
    const engine::Point top = room->slide().top();
    // The end point keeps the finger's offset from the baby's place. With the baby at (200, 300),
    // grabbed at (200, 260), and the top at (400, 150), the finger ends at (400, 110) and the feet
    // at the top.
    player.drag(line(grab, {top.x + grab.x - view->x, top.y + grab.y - view->y}, 12));
    // Covers the whole ride: 250 up, 75 of delay, 1000 down and 500 for the landing make 1825 ms.
    player.advance(2000);
}

}  // namespace wendlow
