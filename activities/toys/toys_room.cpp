/*
 * Furnishes the room, hides the toys and plays out each find. Every furnishing step adds its
 * pictures and appends the hiding points that go with them to free_points_; the toys are drawn
 * last, because they use up those points and lie in front of or behind pictures already there. The
 * sought toys are recorded in hidden_, which the touch handler, the hint and solve all read. A
 * find then runs as a chain of tweens and timers that reports to the bar through a weak pointer.
 */
#include "activities/toys/toys_room.h"

#include "activities/frame/object_clock.h"
#include "activities/frame/scene_player.h"
#include "activities/toys/toys_menu.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "ui/ui.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

double content(double design) {
    return design / toys::kDesignScale;
}

}  // namespace

ToysRoom::ToysRoom(App& app, ScreenArea area, std::weak_ptr<ToysMenu> menu)
    : ActivityRoom(app, area, kTag), menu_(std::move(menu)) {
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "Destroy toys - step1"); };
}

std::shared_ptr<ToysRoom> new_toys(App& app, ScreenArea area, std::weak_ptr<ToysMenu> menu) {
    auto room = std::make_shared<ToysRoom>(app, area, std::move(menu));
    room->build();
    return room;
}

void ToysRoom::build() {
    add_layers();
    add_bg("images/toys/room3/bg_r3.png");
    for (const auto& [key, piece] : {std::pair{"drawer1", &toys::kDrawer1},
                                     std::pair{"drawer2", &toys::kDrawer2}, std::pair{"rug", &toys::kRug}})
        add_item(key, piece->image, piece->w, piece->h, "middle", content(piece->x), content(piece->y));

    // shared_from_this needs a shared_ptr owner, so this cannot run in the constructor; new_toys
    // calls it afterwards.
    std::weak_ptr<ToysRoom> weak = std::static_pointer_cast<ToysRoom>(shared_from_this());
    ui::ButtonParams hint;
    hint.defaultSrc = "images/navigation/button_hint1.png";
    hint.defaultX = hint.defaultY = kHintButtonSize;
    hint.overSrc = "images/navigation/button_hint2.png";
    hint.overX = hint.overY = kHintButtonSize;
    hint.multiClick = true;
    hint.x = area().right - 30;
    hint.y = area().bottom - 32;
    hint.id = "hint_button";
    hint.onRelease = [weak](const engine::TouchEvent&) {
        auto room = weak.lock();
        if (!room || room->isDestroyed()) return true;
        if (room->app().sounds) room->app().sounds->play_sound("button_sound");
        room->show_step_hint();
        return true;
    };
    if (auto button = ui::newButton(app(), hint, layers["interface"].get())) {
        button->name = "hint_button";
        items["hint_button"] = button;
    }

    free_points_.clear();
    catalogue_ = toys::toy_catalogue();
    init_closet_objects();
    init_floor_objects();
    init_hidden_toys();
}

// Draws one variant for each closet group, places its decorations and takes over the points of
// that same variant.
void ToysRoom::init_closet_objects() {
    int n = 1;
    for (int group = 1; group <= toys::kClosetGroups; ++group) {
        const auto& variants = toys::closet_group(group);
        if (variants.empty()) continue;
        const int v = random(1, static_cast<int>(variants.size()));
        for (const std::string& code : variants[static_cast<size_t>(v - 1)]) {
            const toys::Slot* slot = toys::closet_slot(code);
            const toys::Decoration* d = toys::decoration(code[0]);
            // Skipped codes do not advance n, so the closet_object keys stay without gaps.
            if (!slot || !d) continue;
            const std::string file = std::string("images/toys/closet/") + d->type + "_object" +
                                     std::to_string(random(1, d->count)) + ".png";
            auto img = add_item("closet_object" + std::to_string(n++), file, d->w, d->h, "middle",
                                content(slot->x), content(slot->y));
            img->xScale = img->yScale = slot->scale;
            // Negating xScale mirrors the picture and keeps the slot's size: 0.8 becomes -0.8.
            if (slot->flip && random(1, 2) == 2) img->xScale = -img->xScale;
        }
        // Group 3 with variant 2 gives the set "cg32".
        const std::string set = "cg" + std::to_string(group) + std::to_string(v);
        app().debugLine(kTag, "Add points with type: " + set);
        for (toys::ToyPoint& p : toys::toy_points(set)) {
            app().debugLine(kTag, "Copy table: " + set);
            free_points_.push_back(std::move(p));
        }
    }
    // The drawers' points join whatever variants were drawn.
    for (const char* set : {"drawer1", "drawer2"})
        for (toys::ToyPoint& p : toys::toy_points(set)) free_points_.push_back(std::move(p));
}

void ToysRoom::init_floor_objects() {
    int n = 1;
    for (const toys::FloorEntry& f : toys::floor_layout()) {
        const std::string name = f.name;
        // The entry "tab" has three pictures to draw from; other entries name their file directly.
        const std::string file = name == "tab"
                                     ? "images/toys/floor/taburete" + std::to_string(random(1, 3)) + ".png"
                                     : "images/toys/floor/" + name + ".png";
        auto img = add_item("floor_object" + std::to_string(n++), file, f.w, f.h, "middle", content(f.x),
                            content(f.y));
        if (f.flip) img->xScale = -1;
    }
    for (toys::ToyPoint& p : toys::toy_points("combo3")) free_points_.push_back(std::move(p));
}

// Takes a random point, then a random toy of the type that point accepts, and removes both from
// the visit's lists so that neither is used again.
engine::ObjectPtr ToysRoom::place_toy(const std::string& prefix, int& k, toys::Toy* chosen) {
    if (free_points_.empty()) return nullptr;
    const int pick = random(1, static_cast<int>(free_points_.size()));
    const toys::ToyPoint point = free_points_[static_cast<size_t>(pick - 1)];
    free_points_.erase(free_points_.begin() + (pick - 1));
    // The search relies on the catalogue keeping toys of one type side by side, as it stops at the
    // first other type after a match. For types a a b b b c and a point of type b, first is 2 and
    // last is 4. Erasing a toy keeps the order, so this still holds for the next call.
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(catalogue_.size()); ++i) {
        if (catalogue_[static_cast<size_t>(i)].type == point.toy_type) {
            if (first < 0) first = i;
            last = i;
        } else if (first >= 0) {
            break;
        }
    }
    if (first < 0) {
        app().debugLine(kTag, "No possible toy!");
        return nullptr;
    }
    const int index = random(first, last);
    const toys::Toy toy = catalogue_[static_cast<size_t>(index)];
    catalogue_.erase(catalogue_.begin() + index);
    app().debugLine(kTag, std::string("Toy type: ") + toy.type + " Toy index: " + std::to_string(toy.id));
    if (chosen) *chosen = toy;
    // Counted only on success, so the keys run 1, 2, 3 even when some points fail.
    ++k;
    const std::string key = prefix + std::to_string(k);
    auto img = app().rt.display().newImageRect(toy.image(), toy.w, toy.h);
    img->x = content(point.x);
    img->y = content(point.y);
    img->rotation = point.rotation;
    img->name = key;
    items[key] = img;
    insert_by_order(img, point);
    return img;
}

// Puts the toy at its depth in the middle layer. Inserting at another picture's index pushes that
// picture up by one, so the toy ends up directly beneath it.
void ToysRoom::insert_by_order(const engine::ObjectPtr& toy, const toys::ToyPoint& point) {
    engine::Group& middle = *layers["middle"];
    auto below = [&](const std::string& key) -> bool {
        auto other = item(key);
        auto at = other ? middle.indexOf(*other) : std::nullopt;
        if (!at) return false;
        middle.insert(*at, toy);
        return true;
    };
    switch (point.order) {
        case toys::Order::Back:
            // Points of the combo sets go just under drawer2 instead of to the very bottom of the
            // layer.
            if (point.def_type.rfind("combo", 0) == 0 && below("drawer2")) return;
            middle.insert(0, toy);
            return;
        case toys::Order::Middle:
            if (below(point.order_behind)) return;
            app().debugLine(kTag, "no item '" + point.order_behind + "' to lie behind; placed on top");
            middle.insert(toy);
            return;
        case toys::Order::Front:
            middle.insert(toy);
            return;
    }
}

void ToysRoom::init_hidden_toys() {
    int k = 0;
    std::vector<toys::Toy> sought;
    // Each failed placing uses up its point; with no point left the search runs with fewer toys.
    while (static_cast<int>(hidden_.size()) < 3 && !free_points_.empty()) {
        toys::Toy toy;
        auto img = place_toy("hidden_object", k, &toy);
        if (!img) continue;
        Hidden h{img->name, k, toy};
        hidden_.push_back(h);
        sought.push_back(toy);
        // The listener gets a copy of the number: k changes later, and a pointer into hidden_
        // could dangle when the vector grows.
        const int index = k;
        listen(img, [this, index](const engine::TouchEvent& e) { return on_hidden_toy_touch(e, index); });
    }
    if (hidden_.size() < 3) app().debugLine(kTag, "only " + std::to_string(hidden_.size()) + " toys to find");
    // The bar must already be built, as it places the icons relative to its own picture.
    if (auto menu = menu_.lock()) menu->init_search_toys(sought);
    k = 0;
    // The number is fixed beforehand because each call removes one point. Comparing with the
    // shrinking size would stop after 5 of 10 points.
    const size_t rest = free_points_.size();
    for (size_t i = 0; i < rest; ++i)
        if (place_toy("false_object", k, nullptr)) ++decoys_;
}

// A find needs a press and a release on the same toy; a cancelled touch drops the press, and
// moving the finger keeps it. The index counts from 1.
bool ToysRoom::on_hidden_toy_touch(const engine::TouchEvent& e, int index) {
    if (index < 1 || index > static_cast<int>(hidden_.size())) return true;
    Hidden& h = hidden_[static_cast<size_t>(index - 1)];
    if (h.isFound) return true;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            h.isFocus = true;
            break;
        case engine::TouchPhase::Cancelled:
            h.isFocus = false;
            break;
        case engine::TouchPhase::Ended:
            if (h.isFocus) found(h);
            break;
        case engine::TouchPhase::Moved:
            break;
    }
    return true;
}

// Ends the toy's touches and marks it found at once, before any animation, so that a second tap
// cannot start the chain again.
void ToysRoom::found(Hidden& h) {
    auto toy = item(h.key);
    if (!toy) return;
    app().debugLine(kTag, "hidden toy found!");
    app().rt.touch().removeListeners(toy);
    h.isFound = true;
    // A hint bounce still running would fight the found bounce over the scale.
    ui_effects::BounceOptions stop{.scope = scope()};
    stop.name = "hint_bounce";
    stop.action = "stop";
    ui_effects::bounce(app(), toy, stop);
    // A stopped bounce may leave the toy at an in-between scale.
    toy->xScale = toy->yScale = 1;
    layers["front"]->insert(toy);

    // The room's clock ends these with the room, so they reach it by plain pointer.
    const std::string key = h.key;
    const int index = h.index;
    engine::TweenTargets rise;
    rise.y = toy->y - kRise;
    clock().tween(slot_of(key), toy, rise, {.time = kRiseMs, .easing = "inQuad"}, [this, key, index] {
        // The toy is looked up again by key at each stage, and the chain ends if it has gone.
        auto t = item(key);
        if (!t) return;
        ui_effects::BounceOptions o{.scope = scope()};
        o.name = "toy_bounce";
        // These times add up to 690 ms, just under the 720 ms wait that follows.
        o.times = {180, 180, 180, 150};
        o.scales = {1.25, 0.85, 1.15, 1};
        ui_effects::bounce(app(), t, o);
        sound("object_found");
        clock().after("timer_" + key, kFoundWaitMs, [this, key, index] {
            auto flying = item(key);
            if (!flying) return;
            // The checkmark shows 920 ms after the tap (200 rise, 720 wait). For the last toy the
            // bar's finish follows 300 ms later, while the toy is still flying.
            if (auto menu = menu_.lock(); menu && !menu->isDestroyed()) menu->show_checkmark(index);
            const bool left = flying->x < area().cx;
            engine::TweenTargets fly;
            fly.y = flying->y - kFlyRise;
            // The target lies area().cx beyond the nearer edge: with an area from 0 to 480 it is
            // -240 or 720.
            fly.x = left ? area().left - area().cx : area().right + area().cx;
            fly.rotation = left ? -500 : 500;
            clock().tween(slot_of(key), flying, fly, {.time = kFlyMs, .easing = "inBack"},
                          [flying] { flying->isVisible = false; });
            // The sound comes 500 ms into the 800 ms flight, before the toy is made invisible.
            clock().after("timer_" + key, kTrashDelayMs, [this] { sound("trash"); });
        });
    });
}

// Bounces the first toy not yet found, in hidden_ order, and does nothing once all are found.
void ToysRoom::show_step_hint() {
    ObjectClock clock(*this);
    if (clock.timer_pending("hint_timer")) return;
    for (const Hidden& h : hidden_) {
        if (h.isFound) continue;
        auto toy = item(h.key);
        if (!toy) continue;
        ui_effects::BounceOptions o{.scope = scope()};
        o.name = "hint_bounce";
        o.times = {150, 150, 150, 130};
        o.scales = {1.1, 0.9, 1.05, 1};
        ui_effects::bounce(app(), toy, o);
        // The timer has no work of its own; while it is pending, further hint presses are ignored.
        clock.after("hint_timer", kHintMs, [] {});
        return;
    }
}

void ToysRoom::hide_hint_button() {
    if (auto b = item("hint_button")) b->isVisible = false;
}

void ToysRoom::solve(ScenePlayer& player) {
    // Holds the room for the whole loop, since taps and passing time run game code that may
    // release it.
    auto keep = shared_from_this();
    for (const Hidden& h : hidden_) {
        auto toy = item(h.key);
        if (!toy || h.isFound) continue;
        // The toy's position is relative to its layer, while the tap is given in content
        // coordinates.
        player.tap(toy->parent() ? toy->parent()->localToContent({toy->x, toy->y})
                                 : engine::Point{toy->x, toy->y});
        player.advance(50);
    }
}

}  // namespace wendlow
