#pragma once
// The room of an activity scene, the part of the frame every room shares: the screen area it was built
// for, its layers ("back", "middle", "front", "interface" unless the room asks for others), the picture
// "bg", the baby (its item "character"), pictures and touch areas kept as items by name, sounds, the clock
// of its timers and tweens, and the goal report the scene's finish test listens to.
//
// Touch listeners made with listen() belong to the room's scope, so none runs once the room is destroyed
// and a handler may hold the room by plain pointer. The scene calls tear_down() before it destroys the
// room (a room fades its looping sounds there and stops what the display teardown does not know).

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>

#include "activities/frame/object_clock.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "game/lib_characters.h"
#include "ui/lib_object.h"

namespace wendlow {

class Character;

class ActivityRoom : public Object {
  public:
    static constexpr double kBackgroundWidth = 360, kBackgroundHeight = 570;
    static constexpr double kChannelFadeMs = 200;

    // tag: the room's debug tag; images: the folder its picture files are named in (empty: full paths).
    ActivityRoom(App& app, ScreenArea area, std::string tag, std::string images = {});

    const ScreenArea& area() const { return area_; }
    const std::string& tag() const { return tag_; }
    // The baby while it lives, else nullptr.
    std::shared_ptr<Character> baby() const;
    ObjectClock clock() { return ObjectClock(*this); }
    std::shared_ptr<engine::Group> layer(const std::string& name) const;
    // A file of the room's picture folder.
    std::string image(const std::string& file) const { return images_ + file; }

    // Run whenever something the finish depends on changed (the frame connects the scene's finish test).
    std::function<void()> on_goal;
    void report_goal() const {
        if (on_goal) on_goal();
    }
    // Before the room is destroyed at the end of a visit.
    virtual void tear_down() {}

    // --- the kit a room and its parts build with
    void add_layers(std::initializer_list<const char*> names = {"back", "middle", "front", "interface"});
    // A picture of the room's folder kept as item `name`, at (x, y) in parent (or the named layer).
    std::shared_ptr<engine::ImageRect> add_item(const std::string& name, const std::string& file, double w,
                                                double h, engine::Group* parent, double x, double y);
    std::shared_ptr<engine::ImageRect> add_item(const std::string& name, const std::string& file, double w,
                                                double h, const std::string& layerName, double x, double y);
    // The background picture "bg", centred in the layer "back".
    std::shared_ptr<engine::ImageRect> add_bg(const std::string& file);
    // An invisible rectangle that takes touches, kept as item `name`.
    std::shared_ptr<engine::Rect> add_touch_rect(const std::string& name, engine::Group* parent, double x,
                                                 double y, double w, double h);
    // The baby `look` asks for (the selected one when it names none) at (x, y) in parent, as item
    // "character" with the face `expression`.
    std::shared_ptr<Character> add_baby(CharacterParams look, engine::Group* parent, double x, double y,
                                        const std::string& expression = "normal");

    // A sound effect of the sound module.
    void sound(const std::string& name) const;
    // A sound effect played without end on a channel of its own, or nothing.
    std::optional<int> looping_sound(const std::string& name, double volume) const;
    // Fades a looping sound out and forgets its channel.
    void fade_channel(std::optional<int>& channel) const;
    int random(int lo, int hi) const;

  private:
    ScreenArea area_;
    std::string tag_;
    std::string images_;
};

}  // namespace wendlow
