/*
 * Floats up to three toys in a closed ring of invisible walls, with gravity off. build starts the
 * physics world; add_new_toy fills an empty slot or replaces the oldest toy. While the world runs
 * and the plug is in, a new toy also gets a body, a rocking timer and a touch listener.
 * settle_toys ends all that: it stops the world and lets tweens sink the toys. The slot number
 * ties a toy's picture, body, listener and timers together.
 */
#include "activities/bath/bath_toys.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "engine/display/display.h"

namespace wendlow {

namespace {
constexpr double kWallThickness = 10;
constexpr double kFreeSpotDistance = 28;
constexpr double kRockMs = 1200, kRockAngle = 2;
constexpr double kToyRadius = 25;
constexpr double kPokeDamping = 1.5, kPokeDampingMs = 1000, kToySoundMs = 500;
constexpr double kSplashAlpha = 0.2;
}  // namespace

TubToys::TubToys(BathRoom& room) : room_(room) {}

void TubToys::build() {
    total_toys_count_ = 0;
    engine::Physics& physics = room_.app().rt.physics();
    // Without gravity the toys drift over the water's surface instead of falling to the lowest
    // wall.
    physics.setGravity(0, 0);
    physics.start();
    const double cy = room_.area().cy, bottom = room_.area().bottom;
    const std::array<engine::Point, 10> outline{{{40, cy + 180},
                                                 {50, bottom - 30},
                                                 {87, bottom},
                                                 {229, bottom},
                                                 {280, bottom - 20},
                                                 {290, cy + 200},
                                                 {269, cy + 150},
                                                 {224, cy + 120},
                                                 {110, cy + 120},
                                                 {50, cy + 150}}};
    // Wall n runs from point n - 1 to point n; wall 1 closes the outline.
    auto wall = [&](int number, engine::Point a, engine::Point b) {
        // A wall is a thin rectangle as long as its edge, centred on the edge's middle and turned
        // to its direction. The edge from (87, bottom) to (229, bottom) gives length 142, centre x
        // 158 and rotation 0.
        const double length = distance(a, b);
        auto rect = room_.app().rt.display().newRect(0, 0, length, kWallThickness, room_.layer("back").get());
        rect->x = (a.x + b.x) / 2;
        rect->y = (a.y + b.y) / 2;
        rect->rotation = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
        rect->isVisible = false;
        rect->name = "bath_wall_" + std::to_string(number);
        room_.items[rect->name] = rect;
        // No friction and full bounce let the toys rebound from the walls without being slowed by
        // them.
        physics.addBody(rect, {.kind = engine::BodyKind::Static, .density = 10, .friction = 0, .bounce = 1});
    };
    for (int n = 2; n <= 10; ++n)
        wall(n, outline.at(static_cast<size_t>(n - 2)), outline.at(static_cast<size_t>(n - 1)));
    wall(1, outline.back(), outline.front());
}

// Picks a random spot that no toy is near. The two rows are 55 apart, so a toy midway between them
// is 27.5 from both spots and takes both.
engine::Point TubToys::calculate_toy_position() {
    const double cx = room_.area().cx, cy = room_.area().cy;
    const std::array<engine::Point, 6> spots{{{cx - 70, cy + 165},
                                              {cx, cy + 165},
                                              {cx + 70, cy + 165},
                                              {cx - 70, cy + 220},
                                              {cx, cy + 220},
                                              {cx + 70, cy + 220}}};
    std::vector<engine::Point> free;
    for (const engine::Point& spot : spots) {
        bool taken = false;
        for (const FloatingToy& toy : toys_)
            if (toy.image && distance({toy.image->x, toy.image->y}, spot) < kFreeSpotDistance) taken = true;
        if (!taken) free.push_back(spot);
    }
    engine::Random& random = room_.app().rt.random();
    // Three toys that each take two spots leave none free; then one of the six is used in spite of
    // the overlap.
    if (free.empty()) return spots.at(static_cast<size_t>(random.range(0, 5)));
    return free.at(static_cast<size_t>(random.range(0, static_cast<int>(free.size()) - 1)));
}

void TubToys::add_new_toy(int kind, double x, double y) {
    const bath::ToyKind* def = bath::toy_kind(kind);
    if (!def) return;
    int slot = 0;
    for (int s = 1; s <= bath::kToySlots && !slot; ++s)
        if (!toys_.at(static_cast<size_t>(s - 1)).image) slot = s;
    // With the slots full, the lowest curr_index marks the toy added first: indexes 4, 2 and 3
    // give slot 2.
    if (!slot) {
        slot = 1;
        for (int s = 2; s <= bath::kToySlots; ++s)
            if (toy(s).curr_index < toy(slot).curr_index) slot = s;
    }
    const std::string name = "toy_" + std::to_string(slot);
    room_.app().debugLine(bath::kTag, "Create new toy: " + name);
    FloatingToy& t = toys_.at(static_cast<size_t>(slot - 1));
    // The new toy reuses the slot's name, so the old one's timer, tween, listener and body have to
    // go before its picture is removed, or they would act on the wrong toy.
    if (t.image) {
        room_.clock().cancel_timer(slot_of(name) + ".timer");
        room_.clock().cancel_tween(slot_of(name));
        room_.unlisten(t.image, toy_listeners_.at(static_cast<size_t>(slot - 1)));
        room_.app().rt.physics().removeBody(t.body);
        t.image->removeSelf();
        room_.items.erase(name);
    }
    auto img = room_.app().rt.display().newImageRect(bath::toy_image(kind), def->width, def->height,
                                                     room_.layer("toys").get());
    // Centred on the spot: the round body that floats it sits on the object's position.
    img->x = x;
    img->y = y;
    img->name = name;
    room_.items[name] = img;
    // The count only grows, so a later toy has a higher index whichever slot it lands in. The body
    // stays empty unless the block below adds one.
    t = FloatingToy{img, {}, kind, ++total_toys_count_};

    engine::Physics& physics = room_.app().rt.physics();
    // With the physics stopped or the plug pulled, the toy is only a picture: it neither drifts
    // nor rocks nor reacts to touch.
    if (physics.isRunning() && !room_.plug().pulled()) {
        // One rock is two passes of 1200 ms, so a period of 2400 ms starts the next one as the
        // last ends.
        room_.clock().every(slot_of(name) + ".timer", 2 * kRockMs, 0,
                            [this, slot](int) { rock_toy(slot, 0); });
        t.body = physics.addBody(img, {.kind = engine::BodyKind::Dynamic,
                                       .radius = kToyRadius,
                                       .density = 1,
                                       .friction = 0,
                                       .bounce = 1});
        engine::Random& random = room_.app().rt.random();
        physics.applyForce(t.body, random.range(-5, 5), random.range(-5, 5), img->x, img->y);
        // Collisions must not turn the body, because the rocking tween sets the picture's angle.
        physics.setFixedRotation(t.body, true);
        physics.setBullet(t.body, true);
        toy_listeners_.at(static_cast<size_t>(slot - 1)) =
            room_.listen(img, [this, slot](const engine::TouchEvent& e) { return on_toy_touch(e, slot); });
    }
    // The splash needs water that can be seen, with an alpha above 0.2; with less, or without a
    // water item, the toy sounds as if put on something hard.
    auto water = room_.item("water");
    room_.sound(water && water->alpha > kSplashAlpha ? "splash" : "food_on_table");
}

// Pass 0 leans the toy to 2 degrees and pass 1 to -2, where it stays until the timer starts the
// next rock. An emptied slot ends the chain.
void TubToys::rock_toy(int slot, int pass) {
    const FloatingToy& t = toy(slot);
    if (!t.image || pass > 1) return;
    engine::TweenTargets to;
    to.rotation = pass == 0 ? kRockAngle : -kRockAngle;
    room_.clock().tween(slot_of(t.image->name), t.image, to, {.time = kRockMs, .easing = "inOutSine"},
                        [this, slot, pass] { rock_toy(slot, pass + 1); });
}

// A poke pushes the toy away and lets the water slow it down again; its sound plays at most every 500 ms.
bool TubToys::on_toy_touch(const engine::TouchEvent& e, int slot) {
    if (e.phase != engine::TouchPhase::Began) return false;
    const FloatingToy& t = toy(slot);
    if (!t.image) return false;
    engine::Physics& physics = room_.app().rt.physics();
    engine::Random& random = room_.app().rt.random();
    physics.applyForce(t.body, random.range(-50, 50), random.range(-50, 50), t.image->x, t.image->y);
    physics.setLinearDamping(t.body, kPokeDamping);
    const std::string n = std::to_string(slot);
    // The timer keeps the poked body's own handle, not the slot number, since the slot may hold
    // another toy a second later.
    const engine::BodyHandle body = t.body;
    room_.clock().after("toy_timer" + n, kPokeDampingMs,
                        [this, body] { room_.app().rt.physics().setLinearDamping(body, 0); });
    // The empty timer is only a marker: while it is pending the sound is skipped, but the push
    // above still happens.
    if (!room_.clock().timer_pending("toy_sound" + n)) {
        if (const bath::ToyKind* def = bath::toy_kind(t.kind)) room_.sound(def->sound);
        room_.clock().after("toy_sound" + n, kToySoundMs, [] {});
    }
    return false;
}

void TubToys::settle_toys() {
    // The world stops before the tweens start, so physics and tweens do not both move the same
    // pictures.
    room_.app().rt.physics().stop();
    for (int slot = 1; slot <= bath::kToySlots; ++slot) {
        FloatingToy& t = toys_.at(static_cast<size_t>(slot - 1));
        if (!t.image) continue;
        // The handle is emptied because the toy is moved by tweens from here on.
        t.body = {};
        room_.unlisten(t.image, toy_listeners_.at(static_cast<size_t>(slot - 1)));
        room_.clock().cancel_timer(slot_of(t.image->name) + ".timer");
        engine::TweenTargets to;
        to.rotation = 0;
        // A toy sinks by at least 5 and at least to cy + 210: from cy + 165 it goes to cy + 210,
        // from cy + 220 to cy + 225.
        to.y = std::max(t.image->y + 5, room_.area().cy + 210);
        room_.clock().tween(slot_of(t.image->name), t.image, to, {.time = 2000});
    }
}

void TubToys::tear_down() {
    if (room_.app().rt.physics().hasWorld()) room_.app().rt.physics().stop();
}

}  // namespace wendlow
