/*
 * Moves toys and pacifiers from the menu's strip into the cot and keeps at most one item under
 * each key. A dragged icon becomes a copy under kCopyKey; letting go discards it or glides it to
 * the mouth or a cot place, where land makes it anew in the room's "middle" layer under the
 * place's key. items and held_ are two views of the same things and must change together. The
 * pacifier also drives the room's progress and the baby's face. The room is held weakly, so
 * methods ask room() first.
 */
#include "activities/sleep/sleep_menu.h"

#include <cmath>
#include <limits>

#include "activities/frame/dragged_tool.h"
#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "activities/sleep/sleep_room.h"
#include "activities/sleep/sleep_tables.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
constexpr const char* kPulseTimer = "pacifier_anim_timer";
constexpr const char* kPulseTween = "pacifier_transition";
constexpr const char* kPacifierKey = "pacifier";

// Items are numbered from 1 but the list starts at 0, so the icon of item 1 is at index 0.
std::vector<std::string> sleepIcons() {
    std::vector<std::string> icons;
    for (int i = 1; i <= sleep::kItemCount; ++i) icons.push_back(sleep::icon_image(i));
    return icons;
}

void play(App& app, const std::string& name) {
    if (app.sounds) app.sounds->play_sound(name);
}
}  // namespace

// The base is initialised before room_ takes the pointer over, so room can still be locked here
// for the baby. If the room is already gone, the baby is null.
SleepMenu::SleepMenu(App& app, std::weak_ptr<SleepRoom> room, ScreenArea area)
    : ActivityMenu(app, Options{SleepRoom::kTag, sleepIcons(), IconLayout::LeftAligned, 40, kCopyKey},
                   room.lock() ? room.lock()->baby() : nullptr, area),
      room_(std::move(room)) {
    on_destroy = [](Object& self) { self.app().debugLine(SleepRoom::kTag, "Destroy menu"); };
}

std::shared_ptr<SleepMenu> new_sleep_menu(App& app, std::weak_ptr<SleepRoom> room, ScreenArea area) {
    auto menu = std::make_shared<SleepMenu>(app, std::move(room), area);
    menu->build();
    // make_copy puts its copies into this layer, so it has to exist before the first icon is
    // dragged.
    menu->add_layer("toy");
    return menu;
}

// Null both when the room has been freed and when it is destroyed but still held by someone else.
std::shared_ptr<SleepRoom> SleepMenu::room() const {
    auto r = room_.lock();
    return r && !r->isDestroyed() ? r : nullptr;
}

// A pacifier keeps its key while it is dragged out of the mouth, so the key alone is not enough:
// has_moved must be false as well.
bool SleepMenu::pacifier_in() const {
    auto it = held_.find(kPacifierKey);
    return item(kPacifierKey) && it != held_.end() && !it->second.has_moved;
}

void SleepMenu::state_check() {
    if (auto r = room()) r->report_goal();
}

// The place is given in content coordinates and taken into the layer's own frame. An index without
// a record gives no copy.
engine::ObjectPtr SleepMenu::make_copy(int index, engine::Point at) {
    const sleep::SleepRecord* record = sleep::sleep_record(index);
    if (!record) return nullptr;
    auto copy = app().rt.display().newImageRect(sleep::out_image(index), record->out_width,
                                                record->out_height, layers["toy"].get());
    const engine::Point local = layers["toy"]->contentToLocal(at);
    copy->x = local.x;
    copy->y = local.y;
    copy->name = kCopyKey;
    items[kCopyKey] = copy;
    // A copy counts as moved from the start: letting go always drops it, even without a move, and
    // move() does not lift it again.
    held_[kCopyKey] = Held{.position = index, .has_moved = true};
    listen(kCopyKey, copy);
    return copy;
}

void SleepMenu::listen(const std::string& key, const engine::ObjectPtr& view) {
    // Each item has a drag of its own, replaced with the item that holds its key.
    auto drag = std::make_unique<DraggedTool>(*this, view);
    // The handlers carry the key and look the item up at each touch. to_front stays off because
    // move() does its own change of layer.
    drag->listen({.began = [this, key](const engine::TouchEvent&) { grab(key); },
                  .moved = [this, key](const engine::TouchEvent&) { move(key); },
                  .ended = [this, key](const engine::TouchEvent& e) { let_go(key, e); },
                  .to_front = false,
                  // A rock that slides over a toy in the cot goes on.
                  .pass_on = DraggedTool::Phases::PassOn::Others});
    // The entry under key has to be filled before listen is called: assigning a new Held later
    // would throw away the drag stored here.
    held_[key].drag = std::move(drag);
}

void SleepMenu::grab(const std::string& key) {
    if (auto r = room()) r->set_eyes_target(item(key));
    // A fresh copy sounds as it is grabbed; a placed item stays silent until it really moves.
    if (held_[key].has_moved) play(app(), "toy_move");
}

void SleepMenu::move(const std::string& key) {
    Held& held = held_[key];
    auto view = item(key);
    // Everything below runs once per drag, at the first move of a placed item.
    if (held.has_moved || !view) return;
    held.has_moved = true;
    play(app(), "toy_move");
    // Above everything, where the finger is.
    const engine::Point content = view->parent()->localToContent({view->x, view->y});
    // The content coordinates were taken before this insert, because afterwards x and y are read
    // in the frame of "front".
    layers["front"]->insert(view);
    const engine::Point local = layers["front"]->contentToLocal(content);
    view->x = local.x;
    view->y = local.y;
    const sleep::SleepRecord* record = sleep::sleep_record(held.position);
    // Only the pacifier that lies in the mouth has this key, so lifting it is what wakes or upsets
    // the baby.
    if (record && record->pacifier && key == kPacifierKey) pacifier_out();
}

void SleepMenu::let_go(const std::string& key, const engine::TouchEvent& e) {
    if (auto r = room()) r->set_eyes_target();
    Held& held = held_[key];
    // A tap leaves a placed item where it is.
    if (!std::exchange(held.has_moved, false)) return;
    app().debugLine(SleepRoom::kTag, "item: " + key);
    // From here the item glides or fades by itself and must not be grabbed on the way.
    held.drag->stop_listening();
    drop(key, e);
}

void SleepMenu::drop(const std::string& key, const engine::TouchEvent& e) {
    auto view = item(key);
    auto r = room();
    const int position = held_[key].position;
    const sleep::SleepRecord* record = sleep::sleep_record(position);
    if (!view || !r || !record) return;
    // The finger's height decides, not the item's: let go over the strip, the item is discarded.
    if (over_strip(e.y, record->out_height)) {
        trash(key);
        return;
    }
    std::string target_key;
    engine::Point target;
    if (record->pacifier) {
        auto b = r->baby();
        if (!b) return;
        const engine::Point mouth = mouth_position(*b);
        // The pacifier aims a little left of and below the mouth: a mouth at (300, 200) gives
        // (299, 207).
        target = {mouth.x - 1, mouth.y + 7};
        target_key = kPacifierKey;
    } else {
        const engine::Point at = view->parent()->localToContent({view->x, view->y});
        // The nearest cot place wins, with no limit on the distance. On a tie the place listed
        // first stays: distances 80, 50, 50 choose the second.
        double best = std::numeric_limits<double>::infinity();
        for (const sleep::CotPlace& place : sleep::cot_places()) {
            const double d = distance(at, r->cot_place_point(place.id));
            if (d < best) {
                best = d;
                target = r->cot_place_point(place.id);
                target_key = "toy" + std::to_string(place.id);
            }
        }
    }
    const engine::Point local = view->parent()->contentToLocal(target);
    engine::TweenTargets to;
    to.x = local.x;
    to.y = local.y;
    // The item goes on under its old key during the glide; land gives it the new one at the end.
    ObjectClock(*this).tween(slot_of(key), view, to, {.time = kLandMs, .easing = "outSine"},
                             [this, key, target_key, target] { land(key, target_key, target); });
}

// The item and its entry stay until the fade is over, and only then is the goal checked, so the
// check no longer finds the discarded item.
void SleepMenu::trash(const std::string& key) {
    auto view = item(key);
    play(app(), "trash");
    engine::TweenTargets to;
    to.alpha = 0;
    ObjectClock(*this).tween(slot_of(key), view, to, {.time = kDiscardFadeMs}, [this, key] {
        destroy_item(key);
        held_.erase(key);
        state_check();
    });
}

void SleepMenu::land(const std::string& key, const std::string& target_key, engine::Point target) {
    auto r = room();
    // Copied out now, because the entry it comes from is erased before the new item is made.
    const int position = held_[key].position;
    const sleep::SleepRecord* record = sleep::sleep_record(position);
    if (!r || !record) return;
    // Whatever held the target key goes, and so does the item that moved (it is made anew there).
    if (target_key == kPacifierKey) cancel_pacifier_anim();
    destroy_item(target_key);
    destroy_item(key);
    held_.erase(key);
    auto cot = r->layer("middle");
    auto placed = app().rt.display().newImageRect(sleep::out_image(position), record->out_width,
                                                  record->out_height, cot.get());
    // The cot's places are in its own frame, so a toy lands on its place whether or not a rock displaces
    // the cot; the pacifier goes where the mouth is now, taken into the cot's frame.
    const engine::Point local = record->pacifier ? cot->contentToLocal(target) : target;
    placed->x = local.x;
    placed->y = local.y;
    placed->name = target_key;
    items[target_key] = placed;
    // This must come before listen, which stores the new drag in this entry.
    held_[target_key] = Held{.position = position};
    listen(target_key, placed);
    if (record->pacifier)
        pacifier_in_mouth();
    else
        play(app(), record->sound);
    state_check();
}

void SleepMenu::pacifier_in_mouth() {
    auto r = room();
    if (!r) return;
    auto b = r->baby();
    // The flag keeps the count right: a second pacifier that replaces the first adds nothing until
    // pacifier_out has cleared it.
    if (!r->pacifier_counted) {
        r->pacifier_counted = true;
        r->update_progress();
    }
    // Only a sad baby needs calming; swapping pacifiers leaves a content face as it is.
    if (b && b->face_expression == "sad") {
        b->expression("normal");
        b->character_smile(false);
        b->pause_head_animation(true);
        r->show_scene_hint();
    }
    play(app(), "pacifier1");
    ObjectClock(*this).after("pacifier2", app().rt.random().range(400, 700),
                             [this] { play(app(), "pacifier2"); });
    // Any earlier pulse is stopped first, then a new timer starts that repeats until it is
    // cancelled.
    cancel_pacifier_anim();
    ObjectClock(*this).every(kPulseTimer, kPulseMs, 0, [this](int) { pulse(); });
}

// One beat shrinks the pacifier to 0.98 and lets it grow back to 1. Each half takes 200 to 350 ms,
// so a beat lasts 400 to 700. Both halves share one tween name, so one cancel stops either.
void SleepMenu::pulse() {
    auto pacifier = item(kPacifierKey);
    if (!pacifier) return;
    engine::TweenTargets in;
    in.xScale = in.yScale = 0.98;
    const double there = app().rt.random().range(200, 350);
    ObjectClock(*this).tween(kPulseTween, pacifier, in, {.time = there}, [this, pacifier] {
        engine::TweenTargets out;
        out.xScale = out.yScale = 1;
        ObjectClock(*this).tween(kPulseTween, pacifier, out,
                                 {.time = double(app().rt.random().range(200, 350))});
    });
}

// Asks for the timer and not the tween, so the answer is also true in the rest between two beats.
// The cast is there because ObjectClock is built from a non-const menu.
bool SleepMenu::pulsing() const {
    return ObjectClock(const_cast<SleepMenu&>(*this)).timer_pending(kPulseTimer);
}

// The timer goes as well as the tween, or the next tick would start another beat.
void SleepMenu::cancel_pacifier_anim() {
    cancel_timer(kPulseTimer);
    cancel_transition(kPulseTween);
}

// Undoes what the pacifier had earned: its step is taken back, the swings start again from 0, and
// the baby is neither ready to rock nor asleep.
void SleepMenu::pacifier_out() {
    auto r = room();
    if (!r) return;
    auto b = r->baby();
    cancel_pacifier_anim();
    if (r->pacifier_counted) {
        r->pacifier_counted = false;
        r->swing_count = 0;
        r->update_progress();
    }
    // Read before the flag is cleared below, since only a baby that was asleep has its eyes to
    // open.
    const bool was_asleep = r->is_asleep;
    r->ready_to_rock = false;
    r->is_asleep = false;
    // Runs after the room's flags are cleared, so whoever listens finds the baby awake.
    if (on_unfinished) on_unfinished();
    if (b && b->face_expression != "sad") {
        if (was_asleep) {
            b->open_eyes(true);
            b->start_blinking(true);
        }
        b->expression("sad");
        b->pause_head_animation(false);
    }
}

// Drags the icon of one item to a point in content coordinates, and does nothing when the item has
// no icon.
void SleepMenu::solve_place(ScenePlayer& player, int position, engine::Point at) {
    auto icon_view = icon(position);
    if (!icon_view) return;
    const engine::Point from = icon_view->parent()->localToContent({icon_view->x, icon_view->y});
    // Down out of the strip first, then straight to the drop point.
    std::vector<engine::Point> path{from, {from.x, from.y + 6}, {from.x, from.y + 14}};
    constexpr int kSteps = 12;
    for (int i = 1; i <= kSteps; ++i) {
        const double t = double(i) / kSteps;
        // Straight from 14 units below the icon to the goal. From an icon at (100, 50) to (200,
        // 214), step 6 of 12 is at (150, 139) and step 12 exactly at the goal.
        path.push_back({from.x + (at.x - from.x) * t, from.y + 14 + (at.y - from.y - 14) * t});
    }
    player.drag(path);
    // The landing glide and 100 ms more, so that land has run before the script goes on.
    player.advance(kLandMs + 100);
}

}  // namespace wendlow
