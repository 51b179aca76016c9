/*
 * Registers the bath's water particles with the app's particle engine and switches them on and
 * off. build() has to run first, because the other methods reach emitters and types only by name.
 * run() and stop() are opposites: the spray and rings belong to running water, the drips on the
 * baby to water that is off. The object stores nothing but the room, so the caller says whether
 * the baby is dry, and start_drying() and stop_dripping() act on the drips alone.
 */
#include "activities/bath/bath_water_drops.h"

#include "activities/bath/bath_room.h"
#include "app/app.h"
#include "engine/particles/particles.h"

namespace wendlow {

namespace {
constexpr double kRingsDelayMs = 1700;
constexpr double kDryingFadeDelayMs = 1000;
// run() and stop() share this list; the rings are handled apart because they start late.
constexpr const char* kRunningEmitters[] = {"ShowerEmitter", "ShowerEmitterSmall", "WetEmitter",
                                            "WetEmitter2"};

// Common settings of the large and small spray; the parameters carry all that differs between
// them.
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

// Common settings of the wet spots and the baby's drips. Drops start at alpha 0 and fade in as
// they grow, so they don't appear abruptly.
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

// Types are registered before the emitters that name them, all under bath::kOwner. Positions are
// offsets from the centre of the room's area.
void WaterDrops::build() {
    engine::Particles& particles = room_.app().rt.particles();
    const double cx = room_.area().cx, cy = room_.area().cy;
    auto emitter = [&](const char* name, double x, double y, double rotation, const char* layerName,
                       const char* type, double perSecond) {
        particles.newEmitter(name, x, y, rotation, false, true, bath::kOwner, room_.layer(layerName).get());
        particles.attach(type, name, perSecond, 300, 0);
    };
    auto wet = dropParticles(-30, 0.5, 1500, 0.1, 20, 4000);
    wet.directionVariation = 100;
    particles.newType("WetParticles", wet, bath::kOwner);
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
    particles.newType("Rings", rings, bath::kOwner);
    emitter("RingsEmitter", cx, cy + 130, 0, "front", "Rings", 10);

    particles.newType("ShowerParticles", showerParticles(10, 55, 0.3, 70, 50), bath::kOwner);
    emitter("ShowerEmitter", cx, cy - 30, 0, "front", "ShowerParticles", 30);
    particles.newType("ShowerParticlesSmall", showerParticles(7, 25, 0.15, 40, 20), bath::kOwner);
    emitter("ShowerEmitterSmall", cx - 90, cy + 152, 0, "front", "ShowerParticlesSmall", 15);
    particles.setCustomShape("RingsEmitter", {80, -10, 50, 150, 80, 180, 30, -120, 65, 13}, true, false,
                             false);

    // The drips bypass the lambda, since they need the middle layer and 800 in place of its fixed
    // 300.
    particles.newType("CharWetParticles", dropParticles(-10, 0.7, 7000, 0.002, 50, 20000), bath::kOwner);
    particles.newEmitter("CharWetEmitter", cx, cy - 10, 0, false, true, bath::kOwner,
                         room_.layer("middle").get());
    particles.attach("CharWetParticles", "CharWetEmitter", 2, 800, 0);
}

WaterDrops::WaterDrops(BathRoom& room) : room_(room) {}

void WaterDrops::run() {
    engine::Particles& particles = room_.app().rt.particles();
    for (const char* name : kRunningEmitters) particles.start(name);
    particles.stop("CharWetEmitter");
    // The callback holds this object, so the object must still exist when the timer fires after
    // 1700 ms, unless stop() has cancelled it.
    room_.clock().after("rings_start", kRingsDelayMs,
                        [this] { room_.app().rt.particles().start("RingsEmitter"); });
}

void WaterDrops::stop(bool dry) {
    engine::Particles& particles = room_.app().rt.particles();
    for (const char* name : kRunningEmitters) particles.stop(name);
    // With dry true the drips stay off for good, as far as this call is concerned.
    if (!dry) particles.start("CharWetEmitter");
    // If the water ran for just 1000 ms, the rings are still 700 ms away and would appear over
    // still water without this cancel.
    room_.clock().cancel_timer("rings_start");
    particles.stop("RingsEmitter");
}

// Lowers the fade delay on the type from the 7000 set in build() to 1000. It leaves the emitter
// running, so drops keep coming until stop_dripping().
void WaterDrops::start_drying() {
    if (auto* type = room_.app().rt.particles().type("CharWetParticles"))
        type->fadeOutDelayMs = kDryingFadeDelayMs;
}

void WaterDrops::stop_dripping() {
    room_.app().rt.particles().stop("CharWetEmitter");
}

}  // namespace wendlow
