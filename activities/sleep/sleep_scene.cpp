/*
 * Decides when the baby sleeps and plays the activity through by script. check_sleep_state() reads
 * the pacifier from the menu and the dark and the blanket from the room, then writes
 * ready_to_rock, is_asleep and the swing count back into the room. It passes through two stages:
 * the three conditions together open the rocking, and enough counted swings finish the activity.
 * Losing a condition undoes both. The solve script performs the steps through touches in that same
 * order, because swings made earlier would not count.
 */
#include "activities/sleep/sleep_scene.h"

#include <algorithm>
#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/sleep/sleep_menu.h"
#include "activities/sleep/sleep_room.h"
#include "activities/sleep/sleep_tables.h"
#include "app/app.h"
#include "game/lib_characters.h"
#include "ui/lib_navigation.h"

namespace wendlow {

namespace {

ActivityValues sleepValues() {
    ActivityValues v;
    v.finish_text = "finished";
    v.finish_owner = FinishOwner::Menu;
    v.end_happy = false;  // the sleeping baby keeps its eyes closed
    return v;
}

}  // namespace

SleepScene::SleepScene(App& app, std::string name) : ActivityFrame(app, std::move(name), sleepValues()) {}

std::shared_ptr<SleepRoom> SleepScene::make_room() {
    return new_sleep(app(), area());
}

std::shared_ptr<SleepMenu> SleepScene::make_menu() {
    auto menu = new_sleep_menu(app(), room(), area());
    // The menu's callbacks belong to its scope, and the scene outlives its menu.
    menu->on_unfinished = [this] { hide_next(); };
    return menu;
}

void SleepScene::after_build() {
    // The first check brings room, face and finish into agreement before the player has done
    // anything.
    check_sleep_state();
}

void SleepScene::hide_next() {
    withdraw_finish();
}

// Reverses what falling asleep set on the baby. The eyes are swapped directly because is_asleep is
// still true here, and the room's set_eyes_target() would return without effect.
void SleepScene::wake() {
    auto baby = character();
    if (!baby) return;
    baby->open_eyes(true);
    baby->start_blinking(true);
    baby->expression("sad");
    baby->pause_head_animation(false);
    baby->swap_eyes_target("touch");
}

void SleepScene::check_sleep_state() {
    auto room = this->room();
    auto menu = this->menu();
    if (!room || room->isDestroyed()) return;
    auto baby = character();
    // A missing menu counts as an unmet condition.
    const bool all = menu && menu->pacifier_in() && room->dark() && room->covered();
    // Later reports while the baby sleeps must not finish the activity a second time.
    if (all && room->is_asleep) return;
    if (all) {
        room->ready_to_rock = true;
        if (baby) {
            baby->expression("normal");
            baby->character_smile(false);
            baby->pause_head_animation(true);
        }
        // The first pass normally ends here, with rocking open and the baby calm; the report at
        // the last needed swing comes back and goes on.
        if (room->swing_count < sleep::kSwingsNeeded) return;
        finish();
        if (baby) baby->cancel_brow_animation();
        room->ready_to_rock = false;
        room->is_asleep = true;
        app().debugLine(tag(), "finished");
        if (baby) {
            baby->start_blinking(false);
            baby->open_eyes(false);
            baby->swap_eyes_target("target", baby->item("eyes_base"));
        }
        return;
    }
    if (room->is_asleep) wake();
    room->ready_to_rock = false;
    room->is_asleep = false;
    // Swings do not survive a lost condition. With 5 of 7 counted, switching the light on drops
    // the bar to about 0.68, and this reset then takes it to 0.5.
    if (room->swing_count > 0) {
        room->swing_count = 0;
        room->update_progress();
    }
    hide_next();
    app().debugLine(tag(), "not finished");
}

// --- the solve script

void SleepScene::solve(ScenePlayer& player) {
    solve_pacifier(player);
    solve_blanket(player);
    solve_light(player);
    // Two swings more than needed, in case a leg of the path is not counted.
    solve_rock(player, sleep::kSwingsNeeded + 2);
    player.waitUntil([this] { return finished(); }, 3000);
}

void SleepScene::solve_pacifier(ScenePlayer& player) {
    auto room = this->room();
    auto menu = this->menu();
    auto baby = character();
    if (!room || !menu || !baby) return;
    const engine::Point mouth = mouth_position(*baby);
    menu->solve_place(player, 1, {mouth.x, mouth.y + 20});
}

void SleepScene::solve_blanket(ScenePlayer& player) {
    auto room = this->room();
    if (!room) return;
    auto blanket = room->item("bedspread");
    if (!blanket) return;
    // Inside the blanket's visible part, 40 units above its bottom edge (or the screen's).
    const engine::Point edge = blanket->parent()->localToContent({blanket->x, blanket->y});
    const double x = area().cx, y = std::min(edge.y, area().bottom) - 40;
    std::vector<engine::Point> path;
    const double dir = room->sheet_on() ? 1 : -1;
    // Seven points 5 units apart, straight up or down. The blanket reacts at 20 units, the first
    // point beyond its threshold of 15, and without sideways travel it is not let go.
    for (int i = 0; i <= 6; ++i) path.push_back({x, y + dir * 5 * i});
    player.drag(path);
    player.advance(SleepRoom::kBlanketMs + 100);
}

void SleepScene::solve_light(ScenePlayer& player) {
    // On the cord's x and well within its length. Pull and fade take two cord times; the third and
    // the 100 ms are reserve.
    player.tap({area().cx + 120, area().top + 120});
    player.advance(3 * SleepRoom::kCordMs + 100);
}

void SleepScene::solve_rock(ScenePlayer& player, int swings) {
    // On the bed's side, clear of the blanket, the baby and the curtains.
    const double x0 = area().cx - 150, y = area().cy + 40;
    std::vector<engine::Point> path{{x0, y}};
    double at = x0;
    // Steps of 3 units are the smallest that steer the cot. A leg to +15 sets the targets 3, 9 and
    // 15, beyond the 4.5 at which a swing counts and inside the sway limit of 18.
    auto go = [&](double to) {
        while (std::abs(to - at) > 0.5) {
            at += to > at ? std::min(3.0, to - at) : std::max(-3.0, to - at);
            path.push_back({at, y});
        }
        // Small moves while the cot catches up: the swing counts on a move.
        for (int i = 0; i < 40; ++i) path.push_back({at + (i % 2 == 0 ? 1 : 0), y});
    };
    for (int i = 0; i < swings; ++i) go(x0 + (i % 2 == 0 ? 15 : -15));
    // Ends at the starting point; the release then lets the cot glide back to the centre.
    go(x0);
    player.drag(path);
}

}  // namespace wendlow
