/*
 * Ties the care room and the nappy strip into one activity: it makes both, prepares the foam that
 * the toothbrush later starts by name, and answers the question of the goal through the room.
 */
#include "activities/care/care_scene.h"

#include "activities/frame/scene_player.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
ActivityValues careValues() {
    ActivityValues v;
    v.finish_text = "check_finish";
    v.finish_owner = FinishOwner::Menu;
    v.end_happy = true;
    v.first_visit_baby = 1;
    return v;
}
}  // namespace

CareScene::CareScene(App& app, std::string name) : ActivityFrame(app, std::move(name), careValues()) {}

std::shared_ptr<CareRoom> CareScene::make_room() {
    return new_care(app(), area());
}

std::shared_ptr<CareMenu> CareScene::make_menu() {
    // The menu reports put on nappies to this room, so the room has to be made first.
    return new_care_menu(app(), character(), area(), room());
}

// The toothbrush's foam.
void CareScene::after_build() {
    engine::Particles& particles = app().rt.particles();
    engine::ParticleTypeSettings foam;
    foam.images = {"images/particles/mouth_foam_11.png", "images/particles/mouth_foam_12.png"};
    foam.imageWidth = foam.imageHeight = 8;
    foam.startSpeed = 0;
    foam.speedVariation = 2;
    foam.directionVariation = 360;
    foam.startAlpha = 0.5;
    foam.alphaVariation = 0.5;
    foam.fadeInSpeed = 1;
    foam.fadeOutSpeed = -1;
    foam.fadeOutDelayMs = 1000;
    foam.startScale = 0.1;
    foam.scaleVariation = 0.5;
    foam.maxScale = 2;
    foam.scaleInSpeed = 1.5;
    foam.emissionShape = engine::kShapeCircle;
    foam.emissionRadius = 5;
    foam.killOutsideScreen = true;
    foam.lifeMs = 1000;
    // Type and emitter exist before they are attached. The emitter waits at the origin under the
    // name brush() looks up, and is moved to the brush on each stroke.
    particles.newType("BABY_P_FOAM", foam, scope());
    particles.newEmitter("BABY_E_FOAM", 0, 0, 0, false, false, scope());
    particles.attach("BABY_P_FOAM", "BABY_E_FOAM", 1, 1000, 0);
}

// Asking has effects, since check_needs() may start the teeth phase; without a room the goal is
// not met.
bool CareScene::goal_met() {
    auto room = this->room();
    return room && room->check_needs();
}

void CareScene::solve(ScenePlayer& player) {
    auto room = this->room();
    if (!room) return;
    // One of the nappies the strip shows without scrolling.
    if (auto menu = this->menu()) menu->solve(player, app().rt.random().range(1, 4));
    // This needs the nappy already on, or the scraps would not appear for its last part.
    room->solve(player);
}

}  // namespace wendlow
