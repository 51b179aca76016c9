// The bath toys floating in the tub (bodies of a zero-gravity physics world inside invisible walls) and
// the soap bubbles rising from it. None of it counts towards the washing.

#include <cmath>
#include <numbers>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"

namespace wendlow {

namespace {
constexpr double kWallThickness = 10;
constexpr double kFreeSpotDistance = 28;
constexpr double kRockMs = 1200, kRockAngle = 2;
constexpr double kToyRadius = 25;
constexpr double kPokeDamping = 1.5, kPokeDampingMs = 1000, kToySoundMs = 500;
constexpr double kSplashAlpha = 0.2;
}  // namespace

void BathRoom::init_toys_physics() {
    engine::Physics& physics = app().rt.physics();
    physics.setGravity(0, 0);
    physics.start();
    const double cy = area().cy, bottom = area().bottom;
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
        const double length = distance(a, b);
        auto rect = app().rt.display().newRect(0, 0, length, kWallThickness, layer("back").get());
        rect->x = (a.x + b.x) / 2;
        rect->y = (a.y + b.y) / 2;
        rect->rotation = std::atan2(b.y - a.y, b.x - a.x) * 180 / std::numbers::pi;
        rect->isVisible = false;
        rect->name = "bath_wall_" + std::to_string(number);
        items[rect->name] = rect;
        physics.addBody(rect, {.kind = engine::BodyKind::Static, .density = 10, .friction = 0, .bounce = 1});
    };
    for (int n = 2; n <= 10; ++n)
        wall(n, outline.at(static_cast<size_t>(n - 2)), outline.at(static_cast<size_t>(n - 1)));
    wall(1, outline.back(), outline.front());
}

engine::Point BathRoom::calculate_toy_position() {
    const double cx = area().cx, cy = area().cy;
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
    engine::Random& random = app().rt.random();
    if (free.empty()) return spots.at(static_cast<size_t>(random.range(0, 5)));
    return free.at(static_cast<size_t>(random.range(0, static_cast<int>(free.size()) - 1)));
}

void BathRoom::add_new_toy(int kind, double x, double y) {
    const bath::ToyKind* def = bath::toy_kind(kind);
    if (!def) return;
    int slot = 0;
    for (int s = 1; s <= bath::kToySlots && !slot; ++s)
        if (!toys_.at(static_cast<size_t>(s - 1)).image) slot = s;
    if (!slot) {
        slot = 1;
        for (int s = 2; s <= bath::kToySlots; ++s)
            if (toy(s).curr_index < toy(slot).curr_index) slot = s;
    }
    const std::string name = "toy_" + std::to_string(slot);
    app().debugLine(bath::kTag, "Create new toy: " + name);
    FloatingToy& t = toys_.at(static_cast<size_t>(slot - 1));
    if (t.image) {
        clock().cancel_timer(slot_of(name) + ".timer");
        clock().cancel_tween(slot_of(name));
        unlisten(t.image, toy_listeners_.at(static_cast<size_t>(slot - 1)));
        app().rt.physics().removeBody(t.body);
        t.image->removeSelf();
        items.erase(name);
    }
    auto img =
        app().rt.display().newImageRect(bath::toy_image(kind), def->width, def->height, layer("toys").get());
    // Centred on the spot: the round body that floats it sits on the object's position.
    img->x = x;
    img->y = y;
    img->name = name;
    items[name] = img;
    t = FloatingToy{img, {}, kind, ++total_toys_count_};

    engine::Physics& physics = app().rt.physics();
    if (physics.isRunning() && !plug_pulled_) {
        clock().every(slot_of(name) + ".timer", 2 * kRockMs, 0, [this, slot](int) { rock_toy(slot, 0); });
        t.body = physics.addBody(img, {.kind = engine::BodyKind::Dynamic,
                                       .radius = kToyRadius,
                                       .density = 1,
                                       .friction = 0,
                                       .bounce = 1});
        engine::Random& random = app().rt.random();
        physics.applyForce(t.body, random.range(-5, 5), random.range(-5, 5), img->x, img->y);
        physics.setFixedRotation(t.body, true);
        physics.setBullet(t.body, true);
        toy_listeners_.at(static_cast<size_t>(slot - 1)) =
            listen(img, [this, slot](const engine::TouchEvent& e) { return on_toy_touch(e, slot); });
    }
    auto water = item("water");
    sound(water && water->alpha > kSplashAlpha ? "splash" : "food_on_table");
}

void BathRoom::rock_toy(int slot, int pass) {
    const FloatingToy& t = toy(slot);
    if (!t.image || pass > 1) return;
    engine::TweenTargets to;
    to.rotation = pass == 0 ? kRockAngle : -kRockAngle;
    clock().tween(slot_of(t.image->name), t.image, to, {.time = kRockMs, .easing = "inOutSine"},
                  [this, slot, pass] { rock_toy(slot, pass + 1); });
}

// A poke pushes the toy away and lets the water slow it down again; its sound plays at most every 500 ms.
bool BathRoom::on_toy_touch(const engine::TouchEvent& e, int slot) {
    if (e.phase != engine::TouchPhase::Began) return false;
    const FloatingToy& t = toy(slot);
    if (!t.image) return false;
    engine::Physics& physics = app().rt.physics();
    engine::Random& random = app().rt.random();
    physics.applyForce(t.body, random.range(-50, 50), random.range(-50, 50), t.image->x, t.image->y);
    physics.setLinearDamping(t.body, kPokeDamping);
    const std::string n = std::to_string(slot);
    const engine::BodyHandle body = t.body;
    clock().after("toy_timer" + n, kPokeDampingMs,
                  [this, body] { app().rt.physics().setLinearDamping(body, 0); });
    if (!clock().timer_pending("toy_sound" + n)) {
        if (const bath::ToyKind* def = bath::toy_kind(t.kind)) sound(def->sound);
        clock().after("toy_sound" + n, kToySoundMs, [] {});
    }
    return false;
}

// At the plug: the world stops and every toy sinks gently onto the tub's floor.
void BathRoom::settle_toys() {
    app().rt.physics().stop();
    for (int slot = 1; slot <= bath::kToySlots; ++slot) {
        FloatingToy& t = toys_.at(static_cast<size_t>(slot - 1));
        if (!t.image) continue;
        t.body = {};
        unlisten(t.image, toy_listeners_.at(static_cast<size_t>(slot - 1)));
        clock().cancel_timer(slot_of(t.image->name) + ".timer");
        engine::TweenTargets to;
        to.rotation = 0;
        to.y = std::max(t.image->y + 5, area().cy + 210);
        clock().tween(slot_of(t.image->name), t.image, to, {.time = 2000});
    }
}

// --- rising bubbles

void BathRoom::init_bubble_particles() {
    engine::Particles& particles = app().rt.particles();
    engine::ParticleTypeSettings bubbles;
    for (int i = 1; i <= 4; ++i) bubbles.images.push_back(bath::image("bubble" + std::to_string(i) + ".png"));
    bubbles.imageWidth = bubbles.imageHeight = 15;
    bubbles.startSpeed = 0;
    bubbles.startScale = 0.1;
    bubbles.scaleVariation = 0.5;
    bubbles.scaleInSpeed = 0.3;
    bubbles.maxScale = 1.5;
    bubbles.startAlpha = 0;
    bubbles.fadeInSpeed = 2;
    bubbles.fadeOutSpeed = 0.01;
    bubbles.fadeOutDelayMs = 500;
    bubbles.weight = -0.025;
    bubbles.emissionShape = engine::kShapeCircle;
    bubbles.emissionRadius = 100;
    bubbles.lifeMs = 3850;
    bubbles.randomMotionMode = 2;
    bubbles.randomMotionIntervalMs = 1500;
    bubbles.randomMotionAmount = 35;
    App* a = &app();
    bubbles.onTouch = [a](engine::ParticleTouchEvent& e) {
        if (e.touch.phase != engine::TouchPhase::Began) return true;
        engine::Particle* p = e.particle.get();
        if (!p) return true;
        engine::Particles& ps = a->rt.particles();
        if (auto burst = ps.emitter("SparkEmitter")) {
            burst->x = e.touch.x;
            burst->y = e.touch.y;
            burst->xScale = burst->yScale = p->scale;
            ps.start("SparkEmitter", true);
        }
        p->isVisible = false;
        p->y = -100;
        if (a->sounds) a->sounds->play_sound("bubble_pop");
        return true;
    };

    engine::ParticleTypeSettings sparks;
    sparks.images = {"images/particles/spark.png"};
    sparks.imageWidth = 1;
    sparks.imageHeight = 6;
    sparks.startSpeed = 50;
    sparks.speedChange = -1;
    sparks.startAlpha = 0.75;
    sparks.fadeOutSpeed = -1;
    sparks.fadeOutDelayMs = 1;
    sparks.startScale = 0.5;
    sparks.scaleVariation = 0.5;
    sparks.scaleOutSpeed = -3;
    sparks.scaleOutDelayMs = 1;
    sparks.autoOrient = true;
    sparks.weight = 0.1;
    sparks.emissionShape = engine::kShapeDisc;
    sparks.emissionRadius = 5;
    sparks.killOutsideScreen = true;
    sparks.lifeMs = 1000;
    sparks.directionVariation = 360;
    sparks.startColor = {0.5882352941176471, 1, 1, 1};

    particles.newType("Bubbles", bubbles, bath::kOwner);
    particles.newType("Sparks", sparks, bath::kOwner);
    particles.newEmitter("BubbleEmitter", area().cx, area().cy + 150, 0, false, true, bath::kOwner);
    particles.newEmitter("SparkEmitter", area().cx, area().cy, 0, false, false, bath::kOwner);
    particles.setDeathListener("BubbleEmitter", [a](const engine::ParticleDeath& death) {
        engine::Particles& ps = a->rt.particles();
        if (auto burst = ps.emitter("SparkEmitter")) {
            burst->x = death.x;
            burst->y = death.y;
            burst->xScale = burst->yScale = death.scale;
            ps.start("SparkEmitter", true);
        }
    });
    particles.attach("Bubbles", "BubbleEmitter", 1, 1840, 0);
    particles.attach("Sparks", "SparkEmitter", 10, 0, 0);
}

}  // namespace wendlow
