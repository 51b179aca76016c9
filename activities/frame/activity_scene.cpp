#include "activities/frame/activity_scene.h"

#include "app/analytics.h"
#include "app/app.h"
#include "app/utils.h"
#include "game/lib_characters.h"
#include "ui/lib_navigation.h"
#include "ui/lib_object.h"

namespace wendlow {

ActivityScene::ActivityScene(App& app, std::string sceneName) : app_(app), sceneName_(std::move(sceneName)) {}

std::shared_ptr<Character> ActivityScene::character() const {
    if (!room_) return nullptr;
    auto it = room_->items.find("character");
    return it == room_->items.end() ? nullptr : std::dynamic_pointer_cast<Character>(it->second.object);
}

void ActivityScene::build_scene() {
    if (app_.rt.scenes().previousName().empty()) app_.utils->reset_character_data();
    destroy_scene_objects();
    room_ = new_room();
    if (room_) view().insert(room_->view());
    navigation_ = new_navigation(
        app_, NavigationList{{NavButton::playroom_button, "playroom"}, {NavButton::next_button, "playroom"}});
    if (navigation_) {
        view().insert(navigation_->view());
        if (!engine::isTrue(app_.tamiro_settings, "fast_forward"))
            navigation_->disable_button(NavButton::next_button);
    }
    menu_ = new_menu();
    if (menu_) view().insert(menu_->view());
    after_build();
}

void ActivityScene::destroy_scene_objects() {
    destroy_kept(room_);
    destroy_kept(navigation_);
    destroy_kept(menu_);
}

void ActivityScene::create(const engine::SceneEvent&) {
    app_.rt.particles().setAutoUpdate(true);
    build_scene();
}

void ActivityScene::show(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Did) return;
    if (app_.analytics) app_.analytics->logScreen(app_.rt.scenes().currentName());
}

void ActivityScene::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    destroy_scene_objects();
    app_.rt.scenes().removeScene(sceneName_);
}

void ActivityScene::destroy(const engine::SceneEvent&) {
    app_.rt.particles().cleanUp(sceneName_);
}

}  // namespace wendlow
