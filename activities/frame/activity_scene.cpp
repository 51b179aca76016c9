/*
 * Runs a visit from the engine's scene events: create builds it, hide takes it down and destroy
 * closes the scope that owns its particles. In between, the room's goal report leads through
 * goal_reached() to check_finish() and, once the goal holds, to finish(), which shows the next
 * button and starts the burst. finish_played_ lets that happen once until withdraw_finish() or a
 * new build clears it.
 */
#include "activities/frame/activity_scene.h"

#include <cctype>

#include "activities/frame/object_clock.h"
#include "app/analytics.h"
#include "app/app.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "engine/widgets/button.h"
#include "game/lib_characters.h"
#include "game/scene_playroom.h"
#include "ui/lib_navigation.h"
#include "ui/lib_object.h"

namespace wendlow {

namespace {

std::string upper(std::string text) {
    // The cast to unsigned char is needed because toupper() is undefined for negative values other
    // than EOF, which a plain char can hold.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

engine::ParticleTypeSettings sparkle() {
    engine::ParticleTypeSettings t;
    for (int i = 1; i <= 3; ++i)
        t.images.push_back("images/particles/finish-particle" + std::to_string(i) + ".png");
    t.imageWidth = t.imageHeight = 42;
    t.startAlpha = 0.3;
    t.alphaVariation = 0;
    t.fadeInSpeed = 0.8;
    t.fadeOutSpeed = -0.1;
    t.fadeOutDelayMs = 1900;
    t.startScale = 0.5;
    t.scaleVariation = 0.5;
    t.scaleInSpeed = 0.1;
    t.rotationVariation = 360;
    t.rotationChange = 40;
    t.emissionShape = engine::kShapeDisc;
    // A disc of radius 300 is 600 across, wider than the 360 of a room's background, so particles
    // can start beyond the screen's edge; killOutsideScreen is off to keep them.
    t.emissionRadius = 300;
    t.killOutsideScreen = false;
    t.lifeMs = 2500;
    return t;
}

}  // namespace

ActivityScene::ActivityScene(App& app, std::string sceneName, ActivityValues values)
    : app_(app),
      scope_(app.rt.scopes()),
      sceneName_(std::move(sceneName)),
      tag_(upper(sceneName_)),
      values_(std::move(values)) {}

const std::shared_ptr<ActivityRoom>& ActivityScene::room() const {
    return room_;
}

const std::shared_ptr<Object>& ActivityScene::menu() const {
    return menu_;
}

std::shared_ptr<Character> ActivityScene::character() const {
    return room_ ? room_->baby() : nullptr;
}

// The order matters: first_visit_baby is selected before the character data is reset, and area_ is
// set before the room is made. on_goal is connected only after new_room() returns, so a goal
// reported while the room is being made is not heard. One reported before the navigation exists
// finds check_finish() returning false.
void ActivityScene::build_scene() {
    area_ = ScreenArea::of(app_.rt.display().screen());
    if (app_.rt.scenes().previousName().empty()) {
        if (values_.first_visit_baby) app_.hub.selected_baby_id = values_.first_visit_baby;
        app_.utils->reset_character_data();
    }
    destroy_scene_objects();
    finish_played_ = false;
    before_room();
    room_ = new_room();
    if (room_) {
        view().insert(room_->view());
        // The room's callbacks belong to its scope, and the scene outlives its room.
        room_->on_goal = [this] { goal_reached(); };
    }
    const auto back = hub_return(app_, values_.banner_after_leaving);
    navigation_ = new_navigation(app_, NavigationList{{NavButton::playroom_button, kPlayroomScene, back},
                                                      {NavButton::next_button, kPlayroomScene, back}});
    if (navigation_) {
        view().insert(navigation_->view());
        if (!engine::isTrue(app_.tamiro_settings, "fast_forward"))
            navigation_->disable_button(NavButton::next_button);
    }
    menu_ = new_menu();
    if (menu_) view().insert(menu_->view());
    init_finish_particle();
    after_build();
}

void ActivityScene::destroy_scene_objects() {
    // tear_down() runs while the room, navigation and menu all still exist, so it can still work
    // with them.
    if (room_) room_->tear_down();
    destroy_kept(room_);
    destroy_kept(navigation_);
    destroy_kept(menu_);
}

void ActivityScene::destroy_menu() {
    destroy_kept(menu_);
}

bool ActivityScene::next_shown() const {
    auto next = navigation_ ? navigation_->button(NavButton::next_button) : nullptr;
    return next && next->isVisible;
}

bool ActivityScene::check_finish() {
    app_.debugLine(tag_, values_.finish_text);
    // goal_met() stands last, so it is not run once the finish has played or while there is no
    // next button.
    if (finish_played_ || !navigation_ || !navigation_->button(NavButton::next_button) || !goal_met())
        return false;
    // Only a button that was showing beforehand gets here. After withdraw_finish() has hidden it,
    // the next goal plays the full finish, even with fast_forward.
    if (next_shown()) {
        finish_played_ = true;
        return false;
    }
    return finish();
}

// Asks neither goal_met() nor next_shown(), so a direct call plays the burst even when the button
// already shows. The flag is set first, so a check_finish() set off by the steps below returns at
// once.
bool ActivityScene::finish() {
    if (finish_played_ || !navigation_) return false;
    finish_played_ = true;
    navigation_->enable_button(NavButton::next_button);
    start_finish_particle();
    return true;
}

void ActivityScene::withdraw_finish() {
    finish_played_ = false;
    if (navigation_) navigation_->disable_button(NavButton::next_button);
}

void ActivityScene::init_finish_particle() {
    auto& particles = app_.rt.particles();
    particles.newEmitter(kSparkleEmitter, area_.cx, area_.cy, 0, false, false, scope_);
    particles.newType(kSparkleType, sparkle(), scope_);
    particles.attach(kSparkleType, kSparkleEmitter, 18, 1000, 0);
}

void ActivityScene::start_finish_particle() {
    // The two pointers differ in type, so the conditional makes a temporary shared_ptr<Object>
    // that the reference keeps alive for the whole function. The room also stands in when the menu
    // was asked for but has been destroyed.
    const std::shared_ptr<Object>& owner = values_.finish_owner == FinishOwner::Menu && menu_ ? menu_ : room_;
    if (!owner) return;
    if (app_.sounds) app_.sounds->play_success();
    auto& particles = app_.rt.particles();
    if (auto emitter = particles.emitter(kSparkleEmitter)) {
        emitter->x = area_.cx;
        emitter->y = area_.cy + 40;
        particles.start(kSparkleEmitter);
        if (auto front = owner->layers.find("front"); front != owner->layers.end() && front->second)
            front->second->insert(emitter);
    }
    if (!values_.end_happy) return;
    // Held weakly because the baby may be gone when the timer fires. The timer belongs to the
    // owner, so with FinishOwner::Menu, destroying the menu within the 800 ms cancels the smile.
    std::weak_ptr<Character> baby = character();
    ObjectClock(*owner).after("end_smile", kEndHappyDelayMs, [baby] {
        if (auto b = baby.lock(); b && !b->isDestroyed()) b->end_happy();
    });
}

void ActivityScene::create(const engine::SceneEvent& event) {
    // Stored before the build because before_room() and the room's builder may read
    // scene_params().
    params_ = event.params;
    app_.rt.particles().setAutoUpdate(true);
    build_scene();
}

void ActivityScene::show(const engine::SceneEvent& event) {
    if (event.phase == engine::ScenePhase::Will) before_show();
    if (event.phase != engine::ScenePhase::Did) return;
    if (app_.analytics) app_.analytics->logScreen(app_.rt.scenes().currentName());
}

void ActivityScene::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    destroy_scene_objects();
    app_.rt.scenes().removeScene(sceneName_);
}

void ActivityScene::destroy(const engine::SceneEvent&) {
    scope_.close();
}

}  // namespace wendlow
