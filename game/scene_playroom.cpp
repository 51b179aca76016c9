/*
 * Builds and runs the playroom: toys that react to touch, and babies placed and dressed as the
 * request rotation decides. PlayroomScene creates a new Playroom in create and destroys it in
 * hide, so coming back runs the rotation again. Inside the room, build() fills the items map, and
 * later calls find pictures and babies there by numbered names. Touches run through onToyTouch
 * into bounces, ball jumps, particles and delayed sounds. Timers, tweens and particle types are
 * bound to the room's scope, and the slots and timer names double as locks against repeated
 * touches.
 */
#include "game/scene_playroom.h"

#include <utility>

#include "app/ads.h"
#include "app/analytics.h"
#include "app/app.h"
#include "app/part_data.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "game/lib_characters.h"
#include "ui/lib_navigation.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "PLAYROOM";
constexpr const char* kFolder = "images/playroom/";
constexpr double kCx = 160, kCy = 240;
constexpr double kBallJump = 130;

std::string image(std::string_view file) {
    return std::string(kFolder) + std::string(file);
}

// Makes the keys of the items map, such as "character2" or "bg_toy5". The code that stores a part
// and the code that looks it up have to use the same base.
std::string numbered(std::string_view base, int n) {
    return std::string(base) + std::to_string(n);
}

// How long a toy's sound stays locked after a touch; balls have no lock.
double soundLockMs(std::string_view name) {
    if (name == "toy_train") return 5000;
    if (name == "toy_castle") return 4000;
    if (name == "toy_bunny") return 500;
    if (name == "toy_tower") return 1000;
    return 0;
}

engine::ParticleTypeSettings trainSmoke() {
    engine::ParticleTypeSettings t;
    t.images = {image("train_steam.png")};
    t.imageWidth = t.imageHeight = 25;
    t.startSpeed = 30;
    t.speedVariation = 20;
    t.directionVariation = 45;
    t.startAlpha = 0;
    t.alphaVariation = 0.25;
    t.fadeInSpeed = 3;
    t.fadeOutSpeed = -1;
    t.fadeOutDelayMs = 200;
    t.startScale = 0.01;
    t.scaleVariation = 0.25;
    t.scaleInSpeed = 0.5;
    t.weight = -0.05;
    t.rotationVariation = 360;
    t.rotationChange = 40;
    t.killOutsideScreen = true;
    t.lifeMs = 3000;
    t.emissionShape = engine::kShapeCircle;
    t.emissionRadius = 5;
    t.useEmitterRotation = false;
    return t;
}

engine::ParticleTypeSettings towerParticles(int n) {
    engine::ParticleTypeSettings t;
    t.images = {image(numbered("toy_tower_particle", n) + ".png")};
    t.imageWidth = 13;
    t.imageHeight = 12;
    t.startSpeed = 50;
    t.speedVariation = 50;
    t.directionVariation = 50;
    t.startAlpha = 0;
    t.fadeInSpeed = 3;
    t.fadeOutSpeed = -1.5;
    t.fadeOutDelayMs = 500;
    t.startScale = 0.85;
    t.scaleOutSpeed = -0.5;
    t.weight = 0.25;
    t.rotationChange = 360;
    t.lifeMs = 2000;
    t.emissionShape = engine::kShapeLine;
    // The line gets shorter from ring to ring: 25 for the first, then 20, 15, 10 and 5 for the
    // fifth, while startTowerRings sets each ring 10 higher.
    t.emissionRadius = 5.0 * (6 - n);
    return t;
}

engine::ParticleTypeSettings starDust() {
    engine::ParticleTypeSettings t;
    t.images = {image("dust_efect1.png"), image("dust_efect2.png"), image("dust_efect3.png")};
    t.imageWidth = 41;
    t.imageHeight = 49;
    t.startSpeed = 80;
    t.speedVariation = 50;
    t.directionVariation = 50;
    t.startAlpha = 0;
    t.fadeInSpeed = 5;
    t.fadeOutSpeed = -1;
    t.fadeOutDelayMs = 1000;
    t.weight = 0.12;
    t.rotationChange = 45;
    t.lifeMs = 3000;
    t.emissionShape = engine::kShapeDisc;
    t.emissionRadius = 30;
    return t;
}

}  // namespace

// --- the room

Playroom::Playroom(App& app) : Object(app) {
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "Destroy playroom - step1"); };
}

// Null when the place has no baby, which happens when the hub holds fewer places or new_character
// returned none.
std::shared_ptr<Character> Playroom::character(int place) const {
    auto it = items.find(numbered("character", place));
    if (it == items.end()) return nullptr;
    return std::dynamic_pointer_cast<Character>(it->second.object);
}

// A name in the map is not enough, as its timer may have ended some other way; the timer manager
// has the last word.
bool Playroom::timerPending(const std::string& name) const {
    auto it = timers.find(name);
    return it != timers.end() && app().rt.timers().isPending(it->second);
}

// Runs fn once after ms and keeps the timer under its name, so that timerPending can use it as a
// lock. Starting a name anew overwrites its entry, which is why toySound asks timerPending first.
// fn may be empty when just the lock is wanted.
void Playroom::namedTimer(const std::string& name, double ms, std::function<void(Playroom&)> fn) {
    timers[name] = app().rt.timers().performWithDelay(
        ms,
        [this, name, fn = std::move(fn)](const engine::TimerEvent&) {
            auto keep = shared_from_this();  // fn may destroy the room
            // Erased before fn runs, so fn may start a timer of the same name without losing its
            // entry afterwards.
            timers.erase(name);
            if (fn) fn(*this);
        },
        1, scope());
}

void Playroom::initTrainSmoke() {
    auto& particles = app().rt.particles();
    particles.newType("TrainSmoke", trainSmoke(), scope());
    // The position does not matter here, as play_any_particles moves the emitter before starting
    // it. The name's spelling is the lookup key and has to match there and in onToyTouch.
    particles.newEmitter("TrainSmokeEmmiter", 0, 0, 0, false, false, scope(), layers["front"].get());
    particles.attach("TrainSmoke", "TrainSmokeEmmiter", 35, 5000, 0);
}

void Playroom::initTowerParticles() {
    auto& particles = app().rt.particles();
    // All five are made together, because play_any_particles sets them up for "TowerEmmiter1"
    // alone; the later rings count on finding theirs.
    for (int n = 1; n <= 5; ++n) {
        const std::string type = numbered("TowerParticles", n);
        const std::string emitter = numbered("TowerEmmiter", n);
        particles.newType(type, towerParticles(n), scope());
        particles.newEmitter(emitter, kCx, kCy, 0, false, false, scope(), layers["front"].get());
        particles.attach(type, emitter, 35, 200, 0);
    }
}

void Playroom::initStarDustParticles() {
    auto& particles = app().rt.particles();
    particles.newType("StarDustParticles", starDust(), scope());
    // Lies in the back layer, unlike the smoke and the rings, so the dust passes behind the babies
    // in the middle layer.
    particles.newEmitter("StarDustEmmiter", kCx, kCy, 0, false, false, scope(), layers["back"].get());
    particles.attach("StarDustParticles", "StarDustEmmiter", 35, 1500, 0);
}

// Sets up the emitter's particles on first use, then moves and starts it. A y without an x is
// ignored, and an x alone leaves the height as it is.
void Playroom::play_any_particles(const std::string& emitter, std::optional<double> x,
                                  std::optional<double> y) {
    auto& particles = app().rt.particles();
    if (!particles.emitter(emitter)) {
        if (emitter == "TrainSmokeEmmiter")
            initTrainSmoke();
        else if (emitter == "TowerEmmiter1")
            initTowerParticles();
        else if (emitter == "StarDustEmmiter")
            initStarDustParticles();
    }
    auto e = particles.emitter(emitter);
    if (!e) {
        app().debugLine(kTag, "play_any_particles: no emitter " + emitter);
        return;
    }
    if (x) {
        e->x = *x;
        e->y = y.value_or(e->y);
    }
    // An emitter still running is moved but not started a second time.
    if (!particles.isActive(emitter)) particles.start(emitter);
}

void Playroom::build() {
    App& a = app();
    a.debugLine(kTag, "new_playroom()");
    for (const char* name : {"back", "middle", "front"}) add_layer(name);
    auto bg = a.rt.display().newImageRect(image("bg_intro.png"), 360, 570, layers["back"].get());
    bg->x = kCx;
    bg->y = kCy;
    items["bg"] = bg;

    buildToys();
    // Has to run before buildBabies, which reads the places it writes and the visit it returns. It
    // changes the hub on each call, so it belongs here once per build.
    rotation_ = request_rotation(a);
    if (!rotation_.sound.empty() && a.sounds) a.sounds->play_sound(rotation_.sound);
    buildBabies();
}

void Playroom::buildToys() {
    auto& display = app().rt.display();
    for (const PlayroomToy& toy : playroom_toys) {
        engine::Group* layer = layers[std::string(toy.layer)].get();
        if (toy.name == "toy_ball") {
            // Inserted before the ball, so the ball is drawn over its shadow.
            auto shadow = display.newImageRect(image("toy_ball_shadow.png"), 27, 8, layer);
            shadow->x = toy.x + 6;
            shadow->y = toy.y + 9;
            items[numbered("bg_toy_shadow", toy.id)] = shadow;
        }
        auto picture = display.newImageRect(image(toy.image), toy.width, toy.height, layer);
        picture->x = toy.x;
        picture->y = toy.y;
        partData(*picture).props["id"] = toy.id;
        partData(*picture).props["name"] = std::string(toy.name);
        // The listener keeps the number and not the picture. onToyTouch uses it as index + 1 into
        // playroom_toys, so the ids in that table must run 1, 2, 3 in table order.
        const int id = toy.id;
        app().rt.touch().addListener(
            picture, [this, id](engine::TouchEvent& event) { return onToyTouch(id, event); }, scope());
        items[numbered("bg_toy", toy.id)] = picture;
    }
}

void Playroom::buildBabies() {
    App& a = app();
    auto& display = a.rt.display();
    const HubState& hub = a.hub;
    for (int p = 1; p <= static_cast<int>(playroom_places.size()); ++p) {
        if (hub.states_array.size() < static_cast<size_t>(p)) break;
        const PlayroomPlace& place = playroom_places[static_cast<size_t>(p - 1)];
        const int babyId = hub.states_array[static_cast<size_t>(p - 1)].baby_id;

        CharacterParams params;
        params.id = babyId;
        params.clothes = true;
        auto baby = new_character(a, params);
        // The place then stays without baby, shadow and item; the other places are still filled.
        if (!baby) continue;
        baby->set_pos(place.pos_x, place.pos_y);
        baby->position = p;
        layers["middle"]->insert(baby->view());
        baby->set_scale(kPlayroomBabyScale);
        items[numbered("character", p)] = baby;

        const BabyDef& def = baby->definition();
        auto shadow =
            display.newImageRect("images/character/character_shadow.png", 70, 34, layers["back"].get());
        // Set from the place and not from the baby. At a place of 100, 200 with no offsets the
        // shadow lies at 103, 228.
        shadow->x = place.pos_x + 3 + def.shadow_x_offset;
        shadow->y = place.pos_y + 28 + def.shadow_y_offset;
        items[numbered("shadow", p)] = shadow;

        const PlaceLook look = place_look(hub, rotation_.visit, p);
        if (!look.dialog.empty()) baby->create_dialog(look.dialog);
        if (look.create_poopy_diper) baby->create_poopy_diper();
        if (look.create_snot) baby->create_snot();
        if (look.create_rash) baby->create_rash();
        if (look.add_swimsuit) baby->add_swimsuit();
        if (look.add_bib) baby->add_bib();
        if (look.outside_dress) baby->outside_dress();
        if (!look.expression.empty()) baby->expression(look.expression);
        if (look.play_tremble_sound) baby->play_tremble_sound = true;
        // Comes after the request's own face and overrides it: an abandoned "dressup" first gets
        // "normal" and then "sad".
        if (look.set_back_cry) {
            a.debugLine(kTag, "set back cry");
            baby->expression("sad");
        }
        if (look.step_done_expression) baby->step_done_expression();
    }
}

// Returns true in every case, so a touch on a toy goes no further, even when nothing happens.
bool Playroom::onToyTouch(int id, const engine::TouchEvent& event) {
    if (isDestroyed() || event.phase != engine::TouchPhase::Began) return true;
    if (id < 1 || id > static_cast<int>(playroom_toys.size())) return true;
    const PlayroomToy& toy = playroom_toys[static_cast<size_t>(id - 1)];
    engine::ObjectPtr picture = item(numbered("bg_toy", id));
    if (!picture) return true;
    App& a = app();

    if (toy.name == "toy_ball") {
        // Covers both legs of the jump, about 2000 ms in all. A touch during that time neither
        // restarts the jump nor plays a sound.
        if (a.rt.tweens().isActive(partData(*picture).tweenSlots["transition"])) return true;
        jumpBall(id);
        toySound(toy, 0);
        return true;
    }

    ui_effects::BounceOptions wobble{.scope = scope()};
    wobble.name = "transition";
    // Five steps of 400 ms in all; the last scale is 1, so the toy ends at its resting size.
    wobble.times = {100, 90, 80, 70, 60};
    wobble.scales = {1.08, 0.92, 1.04, 0.96, 1};
    App* appPtr = &a;
    wobble.callback = [appPtr] { appPtr->debugLine(kTag, "touch toy"); };
    ui_effects::bounce(a, picture, wobble);

    if (toy.name == "toy_train") {
        play_any_particles("TrainSmokeEmmiter", picture->x + 30, picture->y - 20);
    } else if (toy.name == "toy_castle") {
        play_any_particles("StarDustEmmiter", picture->x, picture->y + 20);
    } else if (toy.name == "toy_tower") {
        // While the rings run the tower only bounces: no rings, no sound.
        if (a.rt.timers().isPending(partData(*picture).timerSlots["timer"])) return true;
        startTowerRings(picture);
    }
    toySound(toy, soundLockMs(toy.name));
    return true;
}

void Playroom::jumpBall(int id) {
    App* a = &app();
    engine::ObjectPtr ball = item(numbered("bg_toy", id));
    engine::ObjectPtr shadow = item(numbered("bg_toy_shadow", id));
    auto& tweens = a->rt.tweens();
    // Both legs of both tweens live in the parts' "transition" slots, so the room's teardown ends them. A
    // completion gets its target, alive and on display.
    const engine::ScopeHandle owner = scope();
    if (ball) {
        // Read at take-off, so the ball must be at rest now. The check in onToyTouch sees to that;
        // a jump started in mid-air would take that height as the new floor.
        const double restY = ball->y;
        engine::TweenOptions up{.scope = owner};
        up.time = 500;
        up.easing = "outQuad";
        up.onComplete = [a, owner, restY](const engine::ObjectPtr& b) {
            engine::TweenOptions down{.scope = owner};
            down.time = 1500;
            down.easing = "outBounce";
            down.onComplete = [](const engine::ObjectPtr& landed) {
                partData(*landed).tweenSlots.erase("transition");
            };
            // Takes over the slot from the finished upward leg, which keeps the ball locked while
            // it falls. A ball resting at 400 rises to 270 and comes back to 400.
            partData(*b).tweenSlots["transition"] = a->rt.tweens().to(b, {.y = restY}, down);
        };
        partData(*ball).tweenSlots["transition"] = tweens.to(ball, {.y = restY - kBallJump}, up);
    }
    // Uses the same times and easings as the ball, so the shadow is smallest and faintest at the
    // top of the jump and returns in step with the landing.
    if (shadow) {
        engine::TweenOptions shrink{.scope = owner};
        shrink.time = 500;
        shrink.easing = "outQuad";
        shrink.onComplete = [a, owner](const engine::ObjectPtr& s) {
            engine::TweenOptions grow{.scope = owner};
            grow.time = 1500;
            grow.easing = "outBounce";
            partData(*s).tweenSlots["transition"] =
                a->rt.tweens().to(s, {.xScale = 1, .yScale = 1, .alpha = 1}, grow);
        };
        partData(*shadow).tweenSlots["transition"] =
            tweens.to(shadow, {.xScale = 0.7, .yScale = 0.7, .alpha = 0.4}, shrink);
    }
}

void Playroom::startTowerRings(const engine::ObjectPtr& tower) {
    const double x = tower->x;
    // The tower's lower edge. With y 200 and a height of 100 it is 250, so the rings climb from
    // 240 to 200.
    const double base = tower->y + tower->height() / 2;
    play_any_particles("TowerEmmiter1", x, base - 10);
    // Weak, so that the timer does not keep the picture alive.
    std::weak_ptr<engine::DisplayObject> weakTower = tower;
    partData(*tower).timerSlots["timer"] = app().rt.timers().performWithDelay(
        250,
        [this, weakTower, x, base](const engine::TimerEvent& e) {
            // Ring 1 has already started above, so the four firings, at 250, 500, 750 and 1000 ms,
            // bring rings 2 to 5. The slot is given up with the fifth, which lets the next touch
            // start the rings again.
            const int ring = e.count + 1;
            play_any_particles(numbered("TowerEmmiter", ring), x, base - 10.0 * ring);
            if (ring >= 5)
                if (auto t = weakTower.lock()) partData(*t).timerSlots.erase("timer");
        },
        4, scope());
}

void Playroom::toySound(const PlayroomToy& toy, double lockMs) {
    // One waiting sound serves the whole room: a toy touched while another's sound is still
    // waiting stays silent.
    if (toy.sound.empty() || timerPending("play_sound_timer")) return;
    const std::string sound(toy.sound);
    // The lock belongs to the sound and not to the toy, so toys with the same sound share it.
    const std::string lock = "wait_sound_timer" + sound;
    if (timerPending(lock)) return;
    const bool ball = toy.name == "toy_ball";
    namedTimer("play_sound_timer", ball ? 80 : 200, [sound](Playroom& room) {
        if (room.app().sounds) room.app().sounds->play_sound(sound);
    });
    // Counts from the touch, not from the sound's start. The train sounds after 200 ms, a touch at
    // 3000 ms is silent, and one after 5000 ms sounds again.
    if (!ball && lockMs > 0) namedTimer(lock, lockMs, {});
}

std::shared_ptr<Playroom> new_playroom(App& app) {
    auto room = std::make_shared<Playroom>(app);
    room->build();
    return room;
}

// --- the scene

void PlayroomScene::destroyObjects() {
    destroy_kept(playroom_);
    destroy_kept(navigation_);
}

void PlayroomScene::create(const engine::SceneEvent&) {
    App& a = app_;
    a.rt.particles().setAutoUpdate(true);
    // Read here and kept for show, which hands it to show_panel once the scene is up.
    panelFlag_ = a.lib_ads ? a.lib_ads->panel_disabled_on_next_show : std::nullopt;
    // Without a previous scene the title's create has not cleared the character data on the way
    // here, so it is done now.
    if (a.rt.scenes().previousName().empty()) a.utils->reset_character_data();
    // Must come before the room is built, because buildBabies dresses the babies for their
    // requests.
    a.utils->reset_character_dress();
    destroyObjects();

    playroom_ = new_playroom(a);
    view().insert(playroom_->view());
    navigation_ = new_navigation(a, NavigationList{{NavButton::home_button, "menu"}});
    // Inserted after the room, so the buttons lie above it.
    if (navigation_) view().insert(navigation_->view());
}

void PlayroomScene::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Did) return;
    if (app_.lib_ads) app_.lib_ads->show_panel(panelFlag_);
    if (app_.analytics) app_.analytics->logScreen(app_.rt.scenes().currentName());
}

void PlayroomScene::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    destroyObjects();
    // Makes the next visit build a new scene, and with it a new room and a new rotation.
    app_.rt.scenes().removeScene(kPlayroomScene);
    if (app_.lib_ads) app_.lib_ads->hide_panel();
}

void PlayroomScene::onBackButtonPressed() {
    app_.rt.scenes().gotoScene("menu", {app_.effect_next, app_.effect_time, {}});
}

void registerPlayroomScene(App& app) {
    App* a = &app;
    app.rt.scenes().registerScene(
        kPlayroomScene, [a] { return std::make_shared<PlayroomScene>(*a); }, app.scope);
}

}  // namespace wendlow
