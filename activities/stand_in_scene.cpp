/*
 * Runs a placeholder activity through the scene manager's create, show, hide and destroy calls.
 * Creating builds a room with the selected baby and puts the navigation over it; hiding tears both
 * down and removes the scene, so the objects last for one visit. Registration stores a factory
 * under each activity name, and that name also selects the background image and the debug tag.
 */
#include "activities/stand_in_scene.h"

#include <cctype>

#include "app/analytics.h"
#include "app/app.h"
#include "app/utils.h"
#include "engine/display/display.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "ui/lib_navigation.h"
#include "ui/lib_object.h"

namespace wendlow {

namespace {
constexpr double kCx = 160, kCy = 240;
constexpr double kBabyY = kCy + 110;
}  // namespace

std::shared_ptr<Character> StandInScene::character() const {
    if (!room_) return nullptr;
    // The cast gives nullptr when the item under this key is not a Character, so callers need a
    // single null test.
    auto it = room_->items.find("character");
    return it == room_->items.end() ? nullptr : std::dynamic_pointer_cast<Character>(it->second.object);
}

std::shared_ptr<Object> StandInScene::new_room() {
    App& a = app_;
    std::string tag = sceneName_;
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    a.debugLine(tag, "new_" + sceneName_ + "()");
    auto room = new_object(a);
    for (const char* name : {"back", "middle", "front", "interface"}) room->add_layer(name);
    auto bg =
        a.rt.display().newImageRect("images/" + sceneName_ + "/bg.png", 360, 570, room->layers["back"].get());
    bg->x = kCx;
    bg->y = kCy;
    room->items["bg"] = bg;

    CharacterParams params;
    // With no baby selected, baby 1 appears.
    params.id = a.hub.selected_baby_id.value_or(1);
    params.clothes = true;
    params.shadow = true;
    if (auto baby = new_character(a, params)) {
        baby->set_pos(kCx, kBabyY);
        room->layers["middle"]->insert(baby->view());
        room->items["character"] = baby;
    }
    return room;
}

void StandInScene::build_scene() {
    App& a = app_;
    // The character data is reset only when no scene came before this one, so arriving from
    // another scene keeps it.
    if (a.rt.scenes().previousName().empty()) a.utils->reset_character_data();
    destroy_scene_objects();
    room_ = new_room();
    // The room goes in before the navigation, which keeps the buttons in front of it.
    view().insert(room_->view());
    navigation_ = new_navigation(
        a, NavigationList{{NavButton::playroom_button, "playroom"}, {NavButton::next_button, "playroom"}});
    if (navigation_) view().insert(navigation_->view());
}

void StandInScene::destroy_scene_objects() {
    destroy_kept(room_);
    destroy_kept(navigation_);
}

void StandInScene::create(const engine::SceneEvent&) {
    app_.rt.particles().setAutoUpdate(true);
    build_scene();
}

void StandInScene::show(const engine::SceneEvent& event) {
    // The scene event arrives once per phase; this test logs the screen once per showing.
    if (event.phase != engine::ScenePhase::Did) return;
    if (app_.analytics) app_.analytics->logScreen(app_.rt.scenes().currentName());
}

void StandInScene::hide(const engine::SceneEvent& event) {
    if (event.phase != engine::ScenePhase::Will) return;
    destroy_scene_objects();
    app_.rt.scenes().removeScene(sceneName_);
}

void StandInScene::destroy(const engine::SceneEvent&) {
    app_.rt.particles().cleanUp(sceneName_);
}

void registerStandInScene(App& app, const std::string& name) {
    // The factory runs after this function has returned, so it holds a pointer to the App, which
    // must outlive the registration, and its own copy of the name.
    App* a = &app;
    app.rt.scenes().registerScene(
        name, [a, name] { return std::make_shared<StandInScene>(*a, name); }, app.scope);
}

void registerStandInScenes(App& app) {
    for (std::string_view name : minigame_list) registerStandInScene(app, std::string(name));
}

}  // namespace wendlow
