// What a baby needs, shown on its body (nappy and smell, snot and drip, rash, food scraps), the garments of
// single activities, the two eating animations, the eyes' target and the hub's request cloud with its tap.

#include <array>
#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/core/value_json.h"
#include "engine/input/touch.h"
#include "engine/particles/particles.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/eyes.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "CHARACTER";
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

// What the cloud's tap needs, copied before the scene change destroys the baby.
struct Request {
    std::string activity;
    int position = 0;
    int baby_id = 1;
};

void openRequest(App& app, const Request& request) {
    App* a = &app;
    // The sound and the visit belong to the change: none while another change runs. The hub state is
    // written as the change starts, before it ends the hub and this baby.
    auto onStart = [a, request] {
        const std::string& name = request.activity;
        if (a->sounds) {
            if (name == "feed")
                a->sounds->play_sound("baby_select" + std::to_string(a->rt.random().range(1, 2)));
            else if (name == "bath" || name == "dressup" || name == "toys")
                a->sounds->play_sound("baby_select" + std::to_string(a->rt.random().range(3, 4)));
        }
        record_visit(*a, request.position, request.baby_id);
    };
    app.rt.scenes().gotoScene(request.activity,
                              engine::GotoOptions{app.effect_back, app.effect_time, {}, std::move(onStart)});
}

}  // namespace

// --- snot

void Character::create_snot() {
    if (engine::ObjectPtr snot = item("snot")) {
        reveal(snot);
    } else {
        image("snot", imagePath("snot.png"), 25, 25, head_group().get(), def_->snot_offset_x,
              def_->snot_offset_y - 32);
    }
    snort_cnt = 1;
    snorting(true);
}

void Character::snorting(bool on, bool clear) {
    engine::Particles& particles = app().rt.particles();
    const std::string name = snot_emitter_name();
    auto emitter = ownEmitter(name);
    if (emitter) {
        if (particles.isActive(name)) particles.stop(name);
        if (clear) particles.clearParticles(name);
    }
    if (!on) {
        snort_cnt = 0;
        return;
    }
    if (!emitter) {
        app().debugLine(kTag, "snorting: no emitter " + name);
        return;
    }
    // Under the nose: 7 units left of and 12 below the snot on the resting head.
    layer("back")->insert(emitter);
    emitter->x = def_->snot_offset_x - 7;
    emitter->y = def_->snot_offset_y - 80;
    particles.start(name);
}

// --- rash

void Character::create_rash() {
    if (engine::ObjectPtr rash = item("rash_body")) {
        reveal(rash);
    } else {
        engine::ObjectPtr body = item("body");
        image("rash_body", imagePath("rash_body.png"), 113, 107, layer("back").get(), body->x, body->y - 5);
    }
    if (engine::ObjectPtr rash = item("rash_head"))
        reveal(rash);
    else
        image("rash_head", imagePath("rash_head.png"), 106, 81, head_group().get(), 0, -46);
    rash_cnt = 2;
}

// --- nappy and smell

void Character::create_poopy_diper() {
    if (engine::ObjectPtr nappy = item("poopy_diper")) {
        nappy->isVisible = true;
    } else {
        engine::ObjectPtr body = item("body");
        image("poopy_diper", imagePath("poopy_diaper.png"), 134, 134, layer("back").get(), body->x, body->y);
    }
    smell(true);
    poppy_cnt = 1;
}

void Character::destroy_poopy_diper() {
    engine::ObjectPtr nappy = item("poopy_diper");
    if (!nappy) return;
    nappy->isVisible = false;
    smell(false, true);
    poppy_cnt = 0;
}

void Character::smell(bool on, std::optional<bool> clear) {
    app().debugLine(kTag, std::string("obj:smell - mode:") + flagText(on));
    app().debugLine(kTag, std::string("obj:smell - cleanup:") + flagText(clear));
    engine::Particles& particles = app().rt.particles();
    const std::string name = smell_emitter_name();
    auto emitter = ownEmitter(name);
    if (emitter) {
        if (particles.isActive(name)) particles.stop(name);
        if (clear == true) particles.clearParticles(name);
    }
    if (!on) return;
    engine::ObjectPtr nappy = item("poopy_diper");
    if (!emitter || !nappy) {
        app().debugLine(kTag, emitter ? "smell: no nappy" : "smell: no emitter " + name);
        return;
    }
    emitter->x = nappy->x;
    emitter->y = nappy->y + 18;
    layer("back")->insert(emitter);
    particles.start(name);
}

// --- food scraps

void Character::create_tooth_dirt() {
    if (engine::ObjectPtr dirt = item("tooth_dirt")) {
        dirt->isVisible = true;
    } else {
        engine::ObjectPtr smile = item("mouth_smile");
        image("tooth_dirt", imagePath("food_scraps" + std::to_string(random(1, 2)) + ".png"), 13, 10,
              head_group().get(), smile->x, smile->y - 3);
    }
    tooth_dirt_cnt = 1;
}

void Character::destroy_tooth_dirt() {
    engine::ObjectPtr dirt = item("tooth_dirt");
    if (!dirt) return;
    dirt->isVisible = false;
    tooth_dirt_cnt = 0;
}

// --- garments of single activities

void Character::add_swimsuit() {
    image("swimsuit", "images/bath/pants_bath.png", 74, 54, garment_layer("pants").get(), 0, 17);
}

void Character::add_bib() {
    image("bib", "images/feed/bib.png", 57, 62, garment_layer("pants").get(), 0, -35);
}

void Character::outside_dress() {
    engine::Value& record = *characterRecord(true);
    engine::Value& outfit = record["outside_dress"];
    if (!outfit.is_object()) outfit = engine::Value::object();
    if (!engine::toNumber(engine::getField(outfit, "coverall"))) {
        outfit["coverall"] = random(1, 10);
        outfit["socks"] = random(1, 10);
        outfit["shoes"] = random(1, 10);
        outfit["cap"] = random(1, 4);
        outfit["jacket"] = random(1, 4);
    }
    auto number = [&](const char* key) { return std::to_string(engine::getInt(outfit, key, 1)); };
    const bool girl = def_->isGirl();
    const std::string jacketNumber = number("jacket");
    const double capX = girl ? 2 : 0;
    const double jacketY = (girl && jacketNumber == "4") ? -7 : -5;

    engine::Group& back = *layer("back");
    engine::Group& middle = *layer("middle");
    auto head = head_group();
    // Just above the body, below the head group.
    back.insert(1, image("coverall", "images/dressup/coverall" + number("coverall") + ".png", 133, 122, &back,
                         0, -5));
    image("socks", "images/dressup/socks" + number("socks") + ".png", 134, 41, &middle, 0, 50);
    image("shoes", "images/dressup/shoes" + number("shoes") + ".png", 136, 40, &middle, 0, 53);
    const std::string clothesDir = "images/character/clothes/";
    if (girl)
        image("cap", clothesDir + "caps" + number("cap") + "_girl.png", 182, 193, head.get(), capX, -94);
    else
        image("cap", clothesDir + "caps" + number("cap") + "_boy.png", 150, 184, head.get(), capX, -94);

    // The breathing swings around the new height.
    head->y += 10;
    original_y.head_group = head->y;

    // Above the coverall, below the head group.
    back.insert(2, image("jacket", clothesDir + "jackets" + jacketNumber + (girl ? "_girl.png" : "_boy.png"),
                         143, 127, &back, 0, jacketY));
}

// --- eating

void Character::startCrumbs() {
    if (!made_eat_particles_ || !ownEmitter(kEatEmitter)) return;
    app().rt.particles().start(kEatEmitter);
}

void Character::eat_milk_animation(const engine::ObjectPtr&) {
    cancel_timer("eat_timer");
    setShown("mouth", true);
    setShown("mouth_smile", false);
    if (!made_eat_particles_) app().debugLine(kTag, "eat_milk_animation: no emitter EatEmmiter");
    // Eight sucks: odd ticks squeeze the mouth and throw crumbs, even ones let it go.
    repeat("eat_timer", 200, 16, [](Character& c, int tick) {
        engine::TweenTargets to;
        const double scale = tick % 2 == 1 ? 0.9 : 1;
        to.xScale = scale;
        to.yScale = scale;
        c.tween("eat_transition", c.item("mouth"), to, 90);
        if (tick % 2 == 1) c.startCrumbs();
    });
}

void Character::eat_food_animation(const engine::ObjectPtr& open_stain,
                                   const engine::ObjectPtr& closed_stain) {
    cancel_timer("eat_timer");
    ask_sound("eat" + std::to_string(random(1, 3)));
    if (!made_eat_particles_) app().debugLine(kTag, "eat_food_animation: no emitter EatEmmiter");
    std::weak_ptr<engine::DisplayObject> openWeak = open_stain, closedWeak = closed_stain;
    repeat("eat_timer", 150, 7, [openWeak, closedWeak](Character& c, int tick) {
        auto setStain = [](const std::weak_ptr<engine::DisplayObject>& weak, bool shown) {
            if (auto stain = weak.lock()) stain->isVisible = shown;
        };
        engine::ObjectPtr smile = c.item("mouth_smile");
        if (smile && !smile->isVisible) {
            c.setShown("mouth", false);
            c.setShown("mouth_smile", true);
            setStain(openWeak, true);
            setStain(closedWeak, false);
            return;
        }
        if (tick != 7) c.startCrumbs();
        c.setShown("mouth", true);
        c.setShown("mouth_smile", false);
        setStain(openWeak, false);
        setStain(closedWeak, true);
    });
}

void Character::set_particle_color(int index) {
    engine::ParticleTypeSettings* type = made_eat_particles_ ? app().rt.particles().type(kEatType) : nullptr;
    if (!type || index < 1 || index > 6) {
        app().debugLine(kTag, "set_particle_color: no colour " + std::to_string(index) + " for EatParticles");
        return;
    }
    const auto& c = kCrumbColours[static_cast<size_t>(index - 1)];
    type->startColor = engine::Color::rgb255(c[0], c[1], c[2]);
}

// --- eyes

void Character::swap_eyes_target(std::string_view mode, engine::ObjectPtr object) {
    if (!object) object = item("eyes_touch");
    for (const auto& eye : {eye_left_, eye_right_})
        if (eye) eye->swap_target(mode, object);
    release_eye_focus();
}

void Character::release_eye_focus() {
    for (const auto& eye : {eye_left_, eye_right_})
        if (eye) eye->center_eye();
}

// --- the request cloud

void Character::create_dialog(const std::string& activity) {
    // One cloud at a time.
    destroy_item("dialog");
    const BabyDef& d = *def_;
    auto cloud = image("dialog", "images/navigation/cloud_" + activity + ".png", 73, 83, layer("front").get(),
                       d.head.offset_x + 40, d.head.offset_y - 120);
    partData(*cloud).props["minigame_name"] = activity;

    if (tap_listener_) return;
    // Consumes every phase over the baby; a finger lifted over it opens the request, wherever it went down.
    App* appPtr = &app();
    tap_listener_ = app().rt.touch().addListener(
        view(),
        [this, appPtr](engine::TouchEvent& event) {
            if (event.phase != engine::TouchPhase::Ended) return true;
            std::optional<Request> request;
            if (engine::ObjectPtr dialog = item("dialog"); dialog && findPartData(*dialog))
                request = Request{engine::getString(findPartData(*dialog)->props, "minigame_name"),
                                  position.value_or(0), id};
            // Nothing of the baby is touched from here on: the change destroys it.
            if (request) openRequest(*appPtr, *request);
            return true;
        },
        scope());
}

void Character::show_dialog(bool show, std::optional<double> delay) {
    engine::ObjectPtr cloud = item("dialog");
    if (!cloud) return;
    cancelTimerSlot(app().rt.timers(), *cloud, "timer");
    cancelTweenSlot(app().rt.tweens(), *cloud, "transition");
    if (!show) {
        cloud->isVisible = false;
        return;
    }
    std::weak_ptr<engine::DisplayObject> weakCloud = cloud;
    partData(*cloud).timerSlots["timer"] = after("", delay.value_or(200), [weakCloud](Character& c) {
        auto shown = weakCloud.lock();
        if (!shown || shown->isRemoved()) return;
        shown->isVisible = true;
        c.ask_sound("dialog");
        ui_effects::BounceOptions pop;
        pop.name = "transition";
        pop.times = {100, 50, 50, 50, 50};
        pop.scales = {1.2, 0.9, 1.1, 0.95, 1};
        pop.start_scale_x = pop.start_scale_y = 0.3;
        pop.scope = c.scope();
        ui_effects::bounce(c.app(), shown, pop);
        partData(*shown).timerSlots["timer"] = c.after("", 3500, [weakCloud](Character&) {
            if (auto hidden = weakCloud.lock()) hidden->isVisible = false;
        });
    });
}

}  // namespace wendlow
