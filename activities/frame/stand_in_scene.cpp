/*
 * Builds a small room for a scene: four layers, a background picture found by the scene's name
 * and, if one can be made, the selected baby in clothes, with baby 1 when none is selected.
 * new_room makes and returns the room; after_build switches on the next button if there is a
 * navigation.
 */
#include "activities/frame/stand_in_scene.h"

#include <cctype>

#include "app/app.h"
#include "engine/display/display.h"
#include "game/lib_characters.h"
#include "ui/lib_navigation.h"
#include "ui/lib_object.h"

namespace wendlow {

namespace {
constexpr double kCx = 160, kCy = 240;
constexpr double kBabyY = kCy + 110;
}  // namespace

std::shared_ptr<Object> StandInScene::new_room() {
    App& a = app();
    std::string tag = sceneName();
    // toupper needs a value in the unsigned char range, so a negative char has to be cast first.
    for (char& c : tag) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    a.debugLine(tag, "new_" + sceneName() + "()");
    auto room = new_object(a);
    for (const char* name : {"back", "middle", "front", "interface"}) room->add_layer(name);
    auto bg = a.rt.display().newImageRect("images/" + sceneName() + "/bg.png", 360, 570,
                                          room->layers["back"].get());
    bg->x = kCx;
    bg->y = kCy;
    room->items["bg"] = bg;

    CharacterParams params;
    params.id = a.hub.selected_baby_id.value_or(1);
    params.clothes = true;
    if (auto baby = new_character(a, params)) {
        baby->set_pos(kCx, kBabyY);
        room->layers["middle"]->insert(baby->view());
        room->items["character"] = baby;
    }
    return room;
}

void StandInScene::after_build() {
    if (navigation()) navigation()->enable_button(NavButton::next_button);
}

}  // namespace wendlow
