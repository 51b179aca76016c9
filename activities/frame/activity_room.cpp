/*
 * Gives a room's code short calls for placing pictures, touch areas and the baby, and for playing
 * sounds. What it places is stored in items under a name, and that is how later code, such as
 * baby(), finds it again. Layers have to be added before anything is placed in them by name. The
 * sound calls do nothing when the app has no sound module.
 */
#include "activities/frame/activity_room.h"

#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "game/lib_characters.h"

namespace wendlow {

ActivityRoom::ActivityRoom(App& app, ScreenArea area, std::string tag, std::string images)
    : Object(app), area_(area), tag_(std::move(tag)), images_(std::move(images)) {}

// The cast is checked because items holds objects of several types; an entry that is not a
// Character gives nullptr, as does a room already destroyed.
std::shared_ptr<Character> ActivityRoom::baby() const {
    auto it = items.find("character");
    if (it == items.end() || isDestroyed()) return nullptr;
    auto b = std::dynamic_pointer_cast<Character>(it->second.object);
    return b && !b->isDestroyed() ? b : nullptr;
}

// Uses find() so that asking for an unknown layer returns nullptr and does not add an empty entry.
std::shared_ptr<engine::Group> ActivityRoom::layer(const std::string& name) const {
    auto it = layers.find(name);
    return it == layers.end() ? nullptr : it->second;
}

void ActivityRoom::add_layers(std::initializer_list<const char*> names) {
    for (const char* name : names) add_layer(name);
}

std::shared_ptr<engine::ImageRect> ActivityRoom::add_item(const std::string& name, const std::string& file,
                                                          double w, double h, engine::Group* parent, double x,
                                                          double y) {
    auto img = app().rt.display().newImageRect(image(file), w, h, parent);
    img->x = x;
    img->y = y;
    img->name = name;
    items[name] = img;
    return img;
}

std::shared_ptr<engine::ImageRect> ActivityRoom::add_item(const std::string& name, const std::string& file,
                                                          double w, double h, const std::string& layerName,
                                                          double x, double y) {
    // The raw pointer outlives the temporary shared_ptr because layers holds its own reference to
    // the group.
    return add_item(name, file, w, h, layer(layerName).get(), x, y);
}

std::shared_ptr<engine::ImageRect> ActivityRoom::add_bg(const std::string& file) {
    return add_item("bg", file, kBackgroundWidth, kBackgroundHeight, "back", area_.cx, area_.cy);
}

std::shared_ptr<engine::Rect> ActivityRoom::add_touch_rect(const std::string& name, engine::Group* parent,
                                                           double x, double y, double w, double h) {
    auto rect = app().rt.display().newRect(x, y, w, h, parent);
    rect->x = x;
    rect->y = y;
    rect->isVisible = false;
    rect->isHitTestable = true;
    rect->name = name;
    items[name] = rect;
    return rect;
}

// The id is taken from look, else from the hub's selected baby, else it is 1. look is a copy, so
// the caller's parameters stay unchanged. If no character can be made, the function returns before
// it touches the "character" item.
std::shared_ptr<Character> ActivityRoom::add_baby(CharacterParams look, engine::Group* parent, double x,
                                                  double y, const std::string& expression) {
    if (!look.id) look.id = app().hub.selected_baby_id.value_or(1);
    auto character = new_character(app(), look);
    if (!character) return nullptr;
    character->set_pos(x, y);
    character->view()->name = "character";
    if (parent) parent->insert(character->view());
    items["character"] = character;
    character->expression(expression);
    return character;
}

void ActivityRoom::sound(const std::string& name) const {
    if (app().sounds) app().sounds->play_sound(name);
}

std::optional<int> ActivityRoom::looping_sound(const std::string& name, double volume) const {
    // The -1 asks for endless looping, so the caller must keep the returned channel and pass it to
    // fade_channel() to end the sound.
    return app().sounds ? app().sounds->play_sound(name, volume, -1) : std::nullopt;
}

// Resetting the caller's channel makes a second call harmless: it cannot fade another sound that
// has since started on the same channel.
void ActivityRoom::fade_channel(std::optional<int>& channel) const {
    if (channel) app().rt.audio().fadeOut(*channel, kChannelFadeMs);
    channel.reset();
}

int ActivityRoom::random(int lo, int hi) const {
    return app().rt.random().range(lo, hi);
}

}  // namespace wendlow
