/*
 * Makes the tree's crown answer taps with a bounce, a burst of leaves and a sound, and passes the
 * tap on to the fruit task if there is one. build has to come before init_leaves, which places the
 * emitter where the crown stands. After that, taps reach the burst only through the emitter's
 * name.
 */
#include "activities/outside/outside_tree.h"

#include "activities/outside/outside_fruit.h"
#include "activities/outside/outside_room.h"
#include "activities/outside/outside_tables.h"
#include "app/app.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"

namespace wendlow {

namespace {
constexpr const char* kEmitter = "E_PLANT_LEAVES";
constexpr const char* kParticle = "P_PLANT_LEAVES";
}  // namespace

PlaygroundTree::PlaygroundTree(OutsideRoom& room) : room_(room) {}

void PlaygroundTree::build() {
    const ScreenArea& area = room_.area();
    crown_ = room_.add_item("treetop", "treetop.png", 210, 195, "back", area.cx, area.cy - 184);
    room_.listen(crown_, [this](const engine::TouchEvent& e) { return on_touch(e); });
    room_.add_item("branch", "branch.png", 172, 40, "back", area.cx - 45, area.cy - 27);
}

void PlaygroundTree::init_leaves() {
    auto& particles = room_.app().rt.particles();
    const engine::ParticleTypeSettings t = leaf_burst({.images = {outside::image("leaf.png")},
                                                       .width = 14,
                                                       .height = 8,
                                                       .fade_delay_ms = 1000,
                                                       .start_scale = 0.5,
                                                       .scale_variation = 0.5,
                                                       .radius = 75});
    // The particle type and the emitter must both exist under their names before attach can join
    // them.
    particles.newType(kParticle, t, room_.scope());
    auto emitter = particles.newEmitter(kEmitter, crown_->x, crown_->y, 0, false, false, room_.scope());
    particles.attach(kParticle, kEmitter, 30, 250, 0);
    if (emitter) room_.layer("front")->insert(emitter);
}

bool PlaygroundTree::on_touch(const engine::TouchEvent& e) {
    // The crown keeps every touch for itself, but only the beginning of one acts. A tap during the
    // 200 ms bounce does nothing, so bursts, sounds and shakes cannot pile up.
    if (e.phase != engine::TouchPhase::Began || room_.busy("treetop")) return true;
    room_.scale_steps(slot_of("treetop"), crown_, {100, 100}, {1.05, 1});
    room_.app().rt.particles().start(kEmitter);
    room_.sound("tree_touch");
    // With the flower task drawn, fruit() is nullptr and the tap only sheds leaves.
    if (FruitTask* fruit = room_.fruit()) fruit->shake();
    return true;
}

}  // namespace wendlow
