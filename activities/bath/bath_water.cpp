// The bath's water: the tap that runs the faucet and the shower and rinses the foam, the plug that drains
// the tub, and the towel that dries the baby.

#include <cmath>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

using bath::Step;

namespace {
// The open angle is the closed one plus a full turn, 35 + 360 = 395, so the handle spins once
// round and looks the same at rest in either state.
constexpr double kHandleTurnMs = 500, kHandleClosed = 35, kHandleOpen = 395;
constexpr double kStreamFrameMs = 80, kSplashMs = 180, kSplashTweenMs = 175, kRingsDelayMs = 1700;
constexpr double kRinseMs = 1000, kDropAwayMs = 700, kShowerOffMs = 250;
constexpr double kPlugRiseMs = 300, kPlugAwayMs = 700, kDrainMs = 2500, kTowelArriveMs = 600;
constexpr double kWobbleMs = 250;
// open_water and close_water both walk this list. RingsEmitter is left out because it starts later
// than the rest and is stopped by itself.
constexpr const char* kRunningEmitters[] = {"ShowerEmitter", "ShowerEmitterSmall", "WetEmitter",
                                            "WetEmitter2"};

// Shared look of the two sprays. The large and the small shower differ just in the five
// parameters, so a change in the body alters both.
engine::ParticleTypeSettings showerParticles(double size, double radius, double weight, double speed,
                                             double variation) {
    engine::ParticleTypeSettings t;
    t.images = {bath::image("water_bubble.png")};
    t.imageWidth = t.imageHeight = size;
    t.startAlpha = 1;
    t.fadeOutSpeed = -50;
    t.fadeOutDelayMs = 500;
    t.rotationChange = 145;
    t.lifeMs = 3000;
    t.emissionShape = engine::kShapeLine;
    t.emissionRadius = radius;
    t.weight = weight;
    t.startSpeed = speed;
    t.speedVariation = variation;
    t.directionVariation = 40;
    return t;
}

// Shared look of the drops on the wet spots and on the baby. A drop is born transparent and small,
// then fades in while it grows from about 0.2 towards maxScale.
engine::ParticleTypeSettings dropParticles(double startSpeed, double maxScale, double fadeDelay,
                                           double weight, double radius, double life) {
    engine::ParticleTypeSettings t;
    t.images = {bath::image("water_drop.png")};
    t.imageWidth = 6;
    t.imageHeight = 9;
    t.startSpeed = startSpeed;
    t.startScale = 0.2;
    t.scaleVariation = 0.1;
    t.scaleInSpeed = 0.3;
    t.maxScale = maxScale;
    t.startAlpha = 0;
    t.fadeInSpeed = 2;
    t.fadeOutSpeed = -2;
    t.fadeOutDelayMs = fadeDelay;
    t.weight = weight;
    t.emissionShape = engine::kShapeDisc;
    t.emissionRadius = radius;
    t.lifeMs = life;
    t.useEmitterRotation = false;
    return t;
}

}  // namespace

// Registers the types and emitters under the room's scope, placed relative to the centre of the
// area. The lambda links type and emitter by name, so each newType stands before the emitter that
// uses it.
void BathRoom::init_water_particles() {
    engine::Particles& particles = app().rt.particles();
    const double cx = area().cx, cy = area().cy;
    auto emitter = [&](const char* name, double x, double y, double rotation, const char* layerName,
                       const char* type, double perSecond) {
        particles.newEmitter(name, x, y, rotation, false, true, scope(), layer(layerName).get());
        particles.attach(type, name, perSecond, 300, 0);
    };
    // Both wet emitters use this one type; they are mirrored 5 units either side of the centre,
    // with rotations of 45 and -45. The wider direction variation is set before newType, which
    // receives the finished settings.
    auto wet = dropParticles(-30, 0.5, 1500, 0.1, 20, 4000);
    wet.directionVariation = 100;
    particles.newType("WetParticles", wet, scope());
    emitter("WetEmitter", cx - 5, cy - 105, 45, "front", "WetParticles", 15);
    emitter("WetEmitter2", cx + 5, cy - 105, -45, "front", "WetParticles", 15);

    engine::ParticleTypeSettings rings;
    rings.images = {bath::image("water_ring.png")};
    rings.imageWidth = 20;
    rings.imageHeight = 8;
    rings.fadeOutSpeed = -2;
    rings.fadeOutDelayMs = 250;
    rings.startScale = 0.1;
    rings.scaleVariation = 0.2;
    rings.scaleInSpeed = 1.5;
    rings.lifeMs = 1000;
    rings.emissionShape = engine::kShapeLine;
    rings.emissionRadius = 5;
    rings.blendMode = engine::BlendMode::Multiply;
    rings.anchorY = 0;
    particles.newType("Rings", rings, scope());
    emitter("RingsEmitter", cx, cy + 130, 0, "front", "Rings", 10);

    particles.newType("ShowerParticles", showerParticles(10, 55, 0.3, 70, 50), scope());
    emitter("ShowerEmitter", cx, cy - 30, 0, "front", "ShowerParticles", 30);
    particles.newType("ShowerParticlesSmall", showerParticles(7, 25, 0.15, 40, 20), scope());
    emitter("ShowerEmitterSmall", cx - 90, cy + 152, 0, "front", "ShowerParticlesSmall", 15);
    // The shape is given to the emitter by name, so this has to follow the creation of
    // RingsEmitter above.
    particles.setCustomShape("RingsEmitter", {80, -10, 50, 150, 80, 180, 30, -120, 65, 13}, true, false,
                             false);

    // Built without the lambda because the drips sit on the middle layer and are attached with 800
    // instead of the lambda's fixed 300. The fade delay of 7000 holds until count_stroke lowers
    // it.
    particles.newType("CharWetParticles", dropParticles(-10, 0.7, 7000, 0.002, 50, 20000), scope());
    particles.newEmitter("CharWetEmitter", cx, cy - 10, 0, false, true, scope(), layer("middle").get());
    particles.attach("CharWetParticles", "CharWetEmitter", 2, 800, 0);
}

// --- the tap

bool BathRoom::on_faucet_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    // A tap is swallowed while the handle still turns. With a turn of 500 ms, a second tap 300 ms
    // after the first does nothing, and one after 600 ms toggles the water again.
    if (clock().tween_running(slot_of("faucet_button")) || clock().timer_pending("faucet_bounce"))
        return true;
    stop_water_timers();
    if (!is_opened_) {
        open_water();
    } else {
        sound("bath_valve_back");
        close_water();
    }
    return true;
}

// Starts everything that belongs to running water and rinses the baby. close_water undoes the
// sound, pictures, emitters and timers, so anything added here that keeps running needs its
// counterpart there.
void BathRoom::open_water() {
    engine::Particles& particles = app().rt.particles();
    sound("bath_valve");
    // A channel that is still held is kept, so a second loop isn't laid over the first.
    if (!water_channel_) water_channel_ = looping_sound("bath_water", 0.35);
    cancel_current_hint(item("faucet_button"));
    show_current_hint(Step::Faucet, true);
    is_opened_ = true;
    turn_handle(kHandleOpen);
    // Of the two stream frames just the first is shown; swap_stream_frames brings in the second by
    // turns.
    for (const char* name : {"faucet_water1", "faucet_water3", "shower_water1", "shower_water3"})
        if (auto i = item(name)) i->isVisible = true;
    for (const char* name : kRunningEmitters) particles.start(name);
    particles.stop("CharWetEmitter");
    // The rings wait 1700 ms. The timer has a name so that close_water can cancel it when the tap
    // is shut sooner.
    clock().after("rings_start", kRingsDelayMs, [this] { app().rt.particles().start("RingsEmitter"); });
    clock().every("faucet_timer", kStreamFrameMs, 0, [this](int) { swap_stream_frames(); });
    // Starting in phase one makes the faucet's splash the first to swell.
    splash_phase_one_ = true;
    clock().every("faucet_timer3", kSplashMs, 0, [this](int tick) { pulse_splashes(tick); });
    // The running water rinses the foam off.
    const std::vector<engine::ObjectPtr> foam = bubbles_;
    // The loop walks a copy of the list, so bubbles_ can change during sink_bubble without
    // upsetting the iteration.
    for (const auto& bubble : foam) sink_bubble(bubble, kRinseMs);
    if (auto drop = item("shampoo_drop")) {
        engine::TweenTargets to;
        to.y = drop->y + 10;
        to.alpha = 0;
        clock().tween(slot_of("shampoo_drop"), drop, to, {.time = kDropAwayMs});
    }
}

// on_faucet_touch checks this same tween slot, so the turn itself is what locks the tap while it
// lasts.
void BathRoom::turn_handle(double rotation) {
    engine::TweenTargets to;
    to.rotation = rotation;
    clock().tween(slot_of("faucet_button"), item("faucet_button"), to, {.time = kHandleTurnMs});
}

// Ends the handle's turn and the two repeating timers. The pending rings_start timer is not
// touched here; close_water cancels that one.
void BathRoom::stop_water_timers() {
    clock().cancel_tween(slot_of("faucet_button"));
    clock().cancel_timer("faucet_timer");
    clock().cancel_timer("faucet_timer3");
}

// The visibility of faucet_water2 is the only state, and the shower follows it. Right after
// opening it is hidden, so the first tick shows the second frames and hides the first; the next
// tick, 80 ms later, swaps them back.
void BathRoom::swap_stream_frames() {
    auto f1 = item("faucet_water1"), f2 = item("faucet_water2");
    auto s1 = item("shower_water1"), s2 = item("shower_water2");
    if (!f1 || !f2 || !s1 || !s2) return;
    const bool second = f2->isVisible;
    f1->isVisible = s1->isVisible = second;
    f2->isVisible = s2->isVisible = !second;
}

void BathRoom::pulse_splashes(int) {
    engine::Random& random = app().rt.random();
    const double faucet = splash_phase_one_ ? random.range(103, 108) / 100.0 : 1;
    const double shower = splash_phase_one_ ? 1 : random.range(102, 106) / 100.0;
    splash_phase_one_ = !splash_phase_one_;
    for (auto [name, scale] : {std::pair{"faucet_water3", faucet}, std::pair{"shower_water3", shower}}) {
        engine::TweenTargets to;
        to.xScale = to.yScale = scale;
        clock().tween(slot_of(name), item(name), to, {.time = kSplashTweenMs});
    }
}

// Also called by pull_plug whether or not the tap is open, so the steps must make sense with the
// water already off.
void BathRoom::close_water() {
    engine::Particles& particles = app().rt.particles();
    // This has to come first. It cancels the handle's tween slot, which turn_handle then fills
    // again, and it stops the frame swapping, which would otherwise make a hidden stream visible
    // once more.
    stop_water_timers();
    is_opened_ = false;
    turn_handle(kHandleClosed);
    for (const char* name : {"faucet_water1", "faucet_water2", "faucet_water3", "shower_water1",
                             "shower_water2", "shower_water3"})
        if (auto i = item(name)) i->isVisible = false;
    for (const char* name : kRunningEmitters) particles.stop(name);
    // A baby that is already dry must not start dripping again.
    if (!is_dry_) particles.start("CharWetEmitter");
    // Both cases need covering: closed within 1700 ms the rings are still pending and the timer
    // must go, and later they are running and the emitter must stop.
    clock().cancel_timer("rings_start");
    particles.stop("RingsEmitter");
    fade_channel(water_channel_);
    // A sound-only timer: it outlives the room on purpose (the app owns it) and holds nothing of it.
    App* a = &app();
    app().rt.timers().performWithDelay(
        kShowerOffMs,
        [a](const engine::TimerEvent&) {
            if (a->sounds) a->sounds->play_sound("shower_off");
        },
        app().scope);
}

// --- the plug

bool BathRoom::on_plug_touch(const engine::TouchEvent& e) {
    // The plug answers only once the last bubble is gone, and only one time, since plug_pulled_ is
    // not cleared here.
    if (e.phase == engine::TouchPhase::Began && bubbles_.empty() && !plug_pulled_) pull_plug(e.target);
    return true;
}

// The one-way step from washing to drying. It takes the listeners off the plug, tap, soap and
// shampoo before it shuts the water, so none of them can restart the washing while the tub drains.
void BathRoom::pull_plug(const engine::ObjectPtr& area) {
    plug_pulled_ = true;
    sound("water_out");
    cancel_current_hint(area);
    show_current_hint(Step::Plug, true);
    if (auto p1 = item("plug1")) {
        p1->isVisible = true;
        p1->toFront();
    }
    if (auto p2 = item("plug2")) p2->isVisible = false;
    for (int i = 0; i < 3; ++i) unlisten(plug_listeners_.at(static_cast<size_t>(i)));
    unlisten(faucet_listener_);
    soap_->stop_listening();
    unlisten(head_listener_);
    shampoo_->stop_listening();
    app().rt.particles().stop("BubbleEmitter");
    // Besides shutting the water this starts the drips on a baby that isn't dry, which the towel
    // will later stop.
    close_water();
    settle_toys();
    drain();
}

// The tub empties: the plug lifts out of the picture while the water sinks away, then the towel comes in.
// Whatever moved the plug or the water is ended first, so that the towel always arrives.
void BathRoom::drain() {
    auto plug = item("plug1");
    auto water = item("water");
    if (!plug || !water) return;
    clock().cancel_tween(slot_of("plug1"));
    clock().cancel_tween(slot_of("water"));
    engine::TweenTargets rise;
    rise.y = plug->y - 20;
    // Each stage starts when the one before ends: 300 ms for the rise, 2500 for the water and 600
    // for the towel, so the towel is in place about 3400 ms after the start. The plug's 700 ms
    // flight runs beside the draining and nothing waits for it.
    clock().tween(slot_of("plug1"), plug, rise, {.time = kPlugRiseMs}, [this, plug, water] {
        engine::TweenTargets away;
        away.x = -area().cx;
        // Read after the rise, so plug->y is already 20 higher and the plug ends 100 above where
        // it began.
        away.y = plug->y - 80;
        clock().tween(slot_of("plug1"), plug, away, {.time = kPlugAwayMs});
        engine::TweenTargets gone;
        gone.alpha = 0;
        gone.y = water->y + 5;
        clock().tween(slot_of("water"), water, gone, {.time = kDrainMs}, [this] {
            app().debugLine(bath::kTag, "towel transition");
            auto towel = item("towel");
            if (!towel) return;
            // The towel is placed beyond the right edge before it is made visible, so it slides in
            // instead of popping up.
            towel->x = area().cx + area().right;
            towel->y = area().cy;
            towel->isVisible = true;
            towel->toFront();
            engine::TweenTargets to;
            to.x = area().cx + 115;
            to.y = area().cy + 40;
            clock().tween(towel_->slot(), towel, to, {.time = kTowelArriveMs, .easing = "outQuad"}, [this] {
                // Set only at the end of the slide, so towel_ready stays false and no touch is
                // heard while the towel is still moving in.
                towel_arrived_ = true;
                listen_towel();
            });
        });
    });
}

// --- the towel

bool BathRoom::towel_ready() const {
    return towel_arrived_ && towel_ && towel_->listening();
}

void BathRoom::listen_towel() {
    towel_->listen({.began = [this](const engine::TouchEvent&) { cancel_current_hint(towel_->tool()); },
                    .moved =
                        [this](const engine::TouchEvent&) {
                            const engine::Point at{towel_->tool()->x, towel_->tool()->y};
                            // The towel's own position decides, not the finger's. Every move
                            // inside the area counts as one stroke, and none counts after is_dry_
                            // is set, which keeps the goal from being reported twice.
                            if (!is_dry_ && in_drying_area(at)) count_stroke();
                        },
                    .ended = [this](const engine::TouchEvent&) { towel_->glide_back(kGlideBackMs); }});
}

void BathRoom::count_stroke() {
    ++dry_points_;
    app().debugLine(bath::kTag, "dry points: " + std::to_string(dry_points_));
    if (auto bar = progress_.bar()) bar->xScale = std::min(1.0, bath::drying_progress(dry_points_));
    // The comparison is strict, so drying ends on the stroke after number kDryStrokes. The bar is
    // capped at 1 for that extra stroke.
    if (dry_points_ > bath::kDryStrokes) {
        app().debugLine(bath::kTag, "dry done");
        app().rt.particles().stop("CharWetEmitter");
        is_dry_ = true;
        show_current_hint(Step::Towel, false);
        report_goal();
    } else if (dry_points_ == 1) {
        // The first stroke changes the drip type itself, cutting its fade delay from 7000 to 1000.
        if (auto* type = app().rt.particles().type("CharWetParticles")) type->fadeOutDelayMs = 1000;
    }
    // Strokes arrive faster than the wobble plays, so the flag lets one chain of 4 x 250 = 1000 ms
    // finish before another may start.
    if (!towel_wobbling_) {
        towel_wobbling_ = true;
        wobble_towel(0);
    }
}

// The towel's wobble: four 250 ms tweens in "towel_spin", a rub sound after the second.
void BathRoom::wobble_towel(int step) {
    static constexpr std::array<double, 4> kRotations{-2, 2, -2, 0};
    static constexpr std::array<double, 4> kScales{0.97, 1, 0.97, 1};
    // Each tween's end calls the next step, and step 4 closes the chain. The last entries are
    // rotation 0 and scale 1, so the towel is left straight and at full size.
    if (step >= 4) {
        towel_wobbling_ = false;
        return;
    }
    if (step == 2) sound("towel" + std::to_string(app().rt.random().range(1, 3)));
    engine::TweenTargets to;
    to.rotation = kRotations.at(static_cast<size_t>(step));
    to.xScale = to.yScale = kScales.at(static_cast<size_t>(step));
    // Rotation and scale run in a slot of their own, apart from the slot used for the towel's
    // slide, so that wobbling doesn't cancel a movement.
    clock().tween("towel_spin", item("towel"), to, {.time = kWobbleMs},
                  [this, step] { wobble_towel(step + 1); });
}

}  // namespace wendlow
