/*
 * Draws a baby's needs on its body and runs the particles and eating animations that go with them.
 * An image is made on the first call, kept in the baby's items by name, and merely hidden and
 * shown after that. buildParticles has to run first: smell, snorting and the crumbs look their
 * emitters up with ownEmitter and skip the effect when it returns nothing. The methods that show
 * or hide a need also set its counter on the Character. Both eating animations use the timer name
 * eat_timer, so starting one replaces the other.
 */
#include "game/character_needs.h"

#include <array>

#include "app/app.h"
#include "engine/core/value_json.h"
#include "engine/display/display_object.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "CHARACTER";
// buildParticles spells these two names out again as literals. Change them together, or
// startCrumbs and set_particle_color no longer find what was registered.
constexpr const char* kEatType = "EatParticles";
constexpr const char* kEatEmitter = "EatEmmiter";

// Crumb colours 1..6 on a 0-255 scale.
constexpr std::array<std::array<double, 3>, 6> kCrumbColours{{
    {255, 203, 54},
    {163, 123, 233},
    {240, 72, 128},
    {107, 202, 16},
    {255, 142, 0},
    {242, 233, 184},
}};

// Keeps an unset flag apart from false in the log, which matters for smell's optional clear.
const char* flagText(std::optional<bool> flag) {
    if (!flag) return "nil";
    return *flag ? "true" : "false";
}

std::string imagePath(const std::string& relative) {
    return std::string(kCharacterImages) + relative;
}

// Shows a need visual again at full opacity.
void reveal(const engine::ObjectPtr& part) {
    part->isVisible = true;
    part->alpha = 1;
}

}  // namespace

CharacterNeeds::CharacterNeeds(Character& c) : c_(c) {}

// The snot hangs in the head group and moves with the head, while its drip is placed on the back
// layer by snorting. The count is set here because snorting(true) leaves it alone; snorting(false)
// puts it back to 0.
void CharacterNeeds::create_snot() {
    if (engine::ObjectPtr snot = c_.item("snot")) {
        reveal(snot);
    } else {
        c_.image("snot", imagePath("snot.png"), 25, 25, c_.head_group().get(), c_.def_->snot_offset_x,
                 c_.def_->snot_offset_y - 32);
    }
    c_.snort_cnt = 1;
    snorting(true);
}

// Turning the drip on also stops a running one first, so a repeated call restarts it. Without
// clear, the drops already in the air are left to finish.
void CharacterNeeds::snorting(bool on, bool clear) {
    engine::Particles& particles = c_.app().rt.particles();
    const std::string name = c_.snot_emitter_name();
    auto emitter = ownEmitter(name);
    if (emitter) {
        if (particles.isActive(name)) particles.stop(name);
        if (clear) particles.clearParticles(name);
    }
    if (!on) {
        c_.snort_cnt = 0;
        return;
    }
    // With no emitter of its own the baby gets no drip, but the snot picture and its count stay as
    // create_snot set them.
    if (!emitter) {
        c_.app().debugLine(kTag, "snorting: no emitter " + name);
        return;
    }
    // Under the nose: 7 units left of and 12 below the snot on the resting head.
    c_.layer("back")->insert(emitter);
    emitter->x = c_.def_->snot_offset_x - 7;
    emitter->y = c_.def_->snot_offset_y - 80;
    particles.start(name);
}

// The rash is two images because head and body move separately: one lies on the back layer at the
// body's place, the other rides in the head group. Each is looked up on its own, so a missing one
// is made while the other is just revealed.
void CharacterNeeds::create_rash() {
    if (engine::ObjectPtr rash = c_.item("rash_body")) {
        reveal(rash);
    } else {
        engine::ObjectPtr body = c_.item("body");
        c_.image("rash_body", imagePath("rash_body.png"), 113, 107, c_.layer("back").get(), body->x,
                 body->y - 5);
    }
    if (engine::ObjectPtr rash = c_.item("rash_head"))
        reveal(rash);
    else
        c_.image("rash_head", imagePath("rash_head.png"), 106, 81, c_.head_group().get(), 0, -46);
    c_.rash_cnt = 2;
}

// The nappy must exist before smell(true), which takes the emitter's place from it and gives up
// without one. The body must be built already, as its position is read at the first call.
void CharacterNeeds::create_poopy_diper() {
    if (engine::ObjectPtr nappy = c_.item("poopy_diper")) {
        nappy->isVisible = true;
    } else {
        engine::ObjectPtr body = c_.item("body");
        c_.image("poopy_diper", imagePath("poopy_diaper.png"), 134, 134, c_.layer("back").get(), body->x,
                 body->y);
    }
    smell(true);
    c_.poppy_cnt = 1;
}

// The nappy is hidden rather than removed, so the next create_poopy_diper shows the same image. If
// none was ever made, the smell and the count are left untouched.
void CharacterNeeds::destroy_poopy_diper() {
    engine::ObjectPtr nappy = c_.item("poopy_diper");
    if (!nappy) return;
    nappy->isVisible = false;
    smell(false, true);
    c_.poppy_cnt = 0;
}

// Only clear == true wipes the particles in the air; unset and false act alike and differ just in
// the log. For example smell(true) logs mode:true and cleanup:nil, stops a running emitter and
// starts it again at the nappy.
void CharacterNeeds::smell(bool on, std::optional<bool> clear) {
    c_.app().debugLine(kTag, std::string("obj:smell - mode:") + flagText(on));
    c_.app().debugLine(kTag, std::string("obj:smell - cleanup:") + flagText(clear));
    engine::Particles& particles = c_.app().rt.particles();
    const std::string name = c_.smell_emitter_name();
    auto emitter = ownEmitter(name);
    if (emitter) {
        if (particles.isActive(name)) particles.stop(name);
        if (clear == true) particles.clearParticles(name);
    }
    if (!on) return;
    engine::ObjectPtr nappy = c_.item("poopy_diper");
    if (!emitter || !nappy) {
        c_.app().debugLine(kTag, emitter ? "smell: no nappy" : "smell: no emitter " + name);
        return;
    }
    // Nappy and emitter share the back layer, so the coordinates carry over directly. A nappy made
    // while the body is at its built place (0, 0) puts the smell at (0, 18), a little below the
    // middle.
    emitter->x = nappy->x;
    emitter->y = nappy->y + 18;
    c_.layer("back")->insert(emitter);
    particles.start(name);
}

// One of two pictures is drawn by lot at the first call and kept: later calls show the same scraps
// again. They sit 3 units above the smile, which is built 4 below the mouth's offset, so they end
// up 1 below that offset.
void CharacterNeeds::create_tooth_dirt() {
    if (engine::ObjectPtr dirt = c_.item("tooth_dirt")) {
        dirt->isVisible = true;
    } else {
        engine::ObjectPtr smile = c_.item("mouth_smile");
        c_.image("tooth_dirt", imagePath("food_scraps" + std::to_string(c_.random(1, 2)) + ".png"), 13, 10,
                 c_.head_group().get(), smile->x, smile->y - 3);
    }
    c_.tooth_dirt_cnt = 1;
}

void CharacterNeeds::destroy_tooth_dirt() {
    engine::ObjectPtr dirt = c_.item("tooth_dirt");
    if (!dirt) return;
    dirt->isVisible = false;
    c_.tooth_dirt_cnt = 0;
}

// For each effect the type and the emitter are registered before attach, which joins the two by
// name. Everything is made under the baby's scope. Nothing is started here; smell, snorting and
// startCrumbs do that.
void CharacterNeeds::buildParticles(bool eats) {
    engine::Particles& particles = c_.app().rt.particles();
    const engine::ScopeHandle owner = c_.scope();
    engine::Group* back = c_.layer("back").get();
    // The list holds weak pointers, so it does not keep an emitter alive after the particle system
    // lets go of it. A null emitter is not listed, and ownEmitter then reports it as missing.
    auto keep = [&](const std::shared_ptr<engine::ParticleEmitter>& emitter) {
        if (emitter) emitters_.emplace_back(emitter->emitterName(), emitter);
    };

    engine::ParticleTypeSettings smellType;
    smellType.images = {imagePath("poopy_smell1.png"), imagePath("poopy_smell2.png")};
    smellType.imageWidth = 14.25;
    smellType.imageHeight = 49.5;
    smellType.startSpeed = 10;
    smellType.speedVariation = 5;
    smellType.directionVariation = 15;
    smellType.startAlpha = 0;
    smellType.alphaVariation = 0.5;
    smellType.fadeInSpeed = 1.5;
    smellType.fadeOutSpeed = -1;
    smellType.fadeOutDelayMs = 500;
    smellType.startScale = 0.7;
    smellType.scaleVariation = 0.25;
    smellType.scaleInSpeed = 0.05;
    smellType.weight = -0.005;
    smellType.emissionShape = engine::kShapeDisc;
    smellType.emissionRadius = 20;
    smellType.killOutsideScreen = true;
    smellType.lifeMs = 2000;
    smellType.autoOrient = true;
    particles.newType(c_.smell_type_name(), smellType, owner);
    keep(particles.newEmitter(c_.smell_emitter_name(), 0, 0, 0, false, true, owner, back));
    particles.attach(c_.smell_type_name(), c_.smell_emitter_name(), 5, 1000, 0);

    engine::ParticleTypeSettings snotType;
    snotType.images = {imagePath("snot_particle1.png"), imagePath("snot_particle2.png")};
    snotType.imageWidth = 5;
    snotType.imageHeight = 7;
    snotType.startSpeed = 10;
    snotType.speedVariation = 10;
    snotType.directionVariation = 10;
    snotType.startAlpha = 1;
    snotType.alphaVariation = 0;
    snotType.fadeInSpeed = 0.1;
    snotType.fadeOutSpeed = -0.5;
    snotType.fadeOutDelayMs = 1500;
    snotType.startScale = 0.5;
    snotType.scaleVariation = 0.2;
    snotType.scaleInSpeed = 0;
    snotType.weight = 0.03;
    snotType.emissionShape = engine::kShapePoint;
    snotType.emissionRadius = 5;
    snotType.killOutsideScreen = true;
    snotType.lifeMs = 1900;
    snotType.autoOrient = true;
    particles.newType(c_.snot_type_name(), snotType, owner);
    keep(particles.newEmitter(c_.snot_emitter_name(), 0, 0, 180, false, true, owner, back));
    // A slow drip: one or two drops every four seconds.
    particles.attach(c_.snot_type_name(), c_.snot_emitter_name(), c_.random(1, 2) * 0.25, 4000, 0);

    // A baby built without eats has no crumbs: made_eat_particles_ stays false, startCrumbs does
    // nothing, and the eating animations still move the mouth.
    if (!eats) return;
    engine::ParticleTypeSettings eatType;
    eatType.images = {imagePath("food_particle.png")};
    eatType.imageWidth = 4;
    eatType.imageHeight = 4;
    eatType.startSpeed = 80;
    eatType.speedVariation = 50;
    eatType.directionVariation = 130;
    eatType.startAlpha = 1;
    eatType.fadeOutSpeed = -10;
    eatType.fadeOutDelayMs = 350;
    eatType.startScale = 0.7;
    eatType.scaleVariation = 0.3;
    eatType.maxScale = 1;
    eatType.weight = 0.5;
    eatType.rotationChange = 180;
    eatType.emissionShape = engine::kShapeDisc;
    eatType.emissionRadius = 5;
    eatType.killOutsideScreen = false;
    eatType.lifeMs = 3000;
    eatType.autoOrient = false;
    particles.newType("EatParticles", eatType, owner);
    // Near the mouth, 75 units above the body's centre.
    keep(particles.newEmitter("EatEmmiter", 0, -75, 0, false, false, owner, c_.layer("overlay").get()));
    // The rate counts per second, as with the snot, where 0.25 over 4000 ms makes one drop. Here
    // 30 over 200 ms makes about 6 crumbs for each start.
    particles.attach("EatParticles", "EatEmmiter", 30, 200, 0);
    made_eat_particles_ = true;
}

// The flag tells that crumbs were built, ownEmitter that the emitter is still alive and this
// baby's. The crumb emitter's name is a fixed string shared by all eating babies, so the second
// check matters.
void CharacterNeeds::startCrumbs() {
    if (!made_eat_particles_ || !ownEmitter(kEatEmitter)) return;
    c_.app().rt.particles().start(kEatEmitter);
}

void CharacterNeeds::eat_milk_animation(const engine::ObjectPtr&) {
    c_.cancel_timer("eat_timer");
    c_.setShown("mouth", true);
    c_.setShown("mouth_smile", false);
    if (!made_eat_particles_) c_.app().debugLine(kTag, "eat_milk_animation: no emitter EatEmmiter");
    // Eight sucks: odd ticks squeeze the mouth and throw crumbs, even ones let it go.
    c_.repeat("eat_timer", 200, 16, [](Character& c, int tick) {
        // Ticks run from 1 to 16. Tick 1 shrinks the mouth to 0.9 and tick 16, being even, brings
        // it back to 1, so a full run ends at normal size. The 90 ms tween is done well before the
        // next tick at 200 ms.
        engine::TweenTargets to;
        const double scale = tick % 2 == 1 ? 0.9 : 1;
        to.xScale = scale;
        to.yScale = scale;
        c.tween("eat_transition", c.item("mouth"), to, 90);
        if (tick % 2 == 1) c.needs_.startCrumbs();
    });
}

void CharacterNeeds::eat_food_animation(const engine::ObjectPtr& open_stain,
                                        const engine::ObjectPtr& closed_stain) {
    c_.cancel_timer("eat_timer");
    c_.ask_sound("eat" + std::to_string(c_.random(1, 3)));
    if (!made_eat_particles_) c_.app().debugLine(kTag, "eat_food_animation: no emitter EatEmmiter");
    // The timer may outlive the stains, so it holds them weakly and setStain skips one that has
    // been freed.
    std::weak_ptr<engine::DisplayObject> openWeak = open_stain, closedWeak = closed_stain;
    c_.repeat("eat_timer", 150, 7, [openWeak, closedWeak](Character& c, int tick) {
        auto setStain = [](const std::weak_ptr<engine::DisplayObject>& weak, bool shown) {
            if (auto stain = weak.lock()) stain->isVisible = shown;
        };
        // Each tick flips whatever is on display now, not what the tick number says. Starting from
        // a visible smile, ticks 1, 3, 5 and 7 show the open mouth and ticks 2, 4 and 6 the smile;
        // from a hidden smile it is the reverse.
        engine::ObjectPtr smile = c.item("mouth_smile");
        if (smile && !smile->isVisible) {
            c.setShown("mouth", false);
            c.setShown("mouth_smile", true);
            setStain(openWeak, true);
            setStain(closedWeak, false);
            return;
        }
        // The last tick throws no crumbs, so none start after the chewing has ended.
        if (tick != 7) c.needs_.startCrumbs();
        c.setShown("mouth", true);
        c.setShown("mouth_smile", false);
        setStain(openWeak, false);
        setStain(closedWeak, true);
    });
}

// Colours are numbered from 1: index 3 reads entry 2, which is {240, 72, 128}. The range check has
// to come before the cast, since index 0 would turn into a huge array position. A refused index
// leaves the old colour.
void CharacterNeeds::set_particle_color(int index) {
    engine::ParticleTypeSettings* type =
        made_eat_particles_ ? c_.app().rt.particles().type(kEatType) : nullptr;
    if (!type || index < 1 || index > 6) {
        c_.app().debugLine(kTag,
                           "set_particle_color: no colour " + std::to_string(index) + " for EatParticles");
        return;
    }
    const auto& c = kCrumbColours[static_cast<size_t>(index - 1)];
    type->startColor = engine::Color::rgb255(c[0], c[1], c[2]);
}

// Returns an emitter only if it was kept under this name, is still alive and is the very one the
// particle system now holds under that name. Without the last test, stopping or moving it by name
// would act on another baby's emitter.
std::shared_ptr<engine::ParticleEmitter> CharacterNeeds::ownEmitter(const std::string& name) const {
    for (const auto& [known, weak] : emitters_) {
        if (known != name) continue;
        auto mine = weak.lock();
        // A newer baby of the same id may have made an emitter of this name since.
        if (mine && c_.app().rt.particles().emitter(name) == mine) return mine;
        return nullptr;
    }
    return nullptr;
}

}  // namespace wendlow
