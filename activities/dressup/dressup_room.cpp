/*
 * Fills the room's layers and gives each toy a touch listener that starts a bounce, a delayed
 * sound and a shared lock. The layers and items come from build(), not the constructor, so
 * new_dressup() is the way to get a populated room. The lock is taken on an accepted tap and
 * released by the bounce's callback.
 */
#include "activities/dressup/dressup_room.h"

#include "activities/dressup/dressup_tables.h"
#include "activities/frame/object_clock.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"
#include "ui/ui_effects.h"

namespace wendlow {

DressupRoom::DressupRoom(App& app, ScreenArea area) : ActivityRoom(app, area, kTag, dressup::kFolder) {
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "Destroy dressup - step1"); };
}

std::shared_ptr<DressupRoom> new_dressup(App& app, ScreenArea area) {
    app.debugLine(DressupRoom::kTag, "new_dressup()");
    auto room = std::make_shared<DressupRoom>(app, area);
    room->build();
    return room;
}

void DressupRoom::build() {
    add_layers({"back", "middle", "front"});
    engine::Group* back = layer("back").get();
    add_bg("bg.png");

    for (const dressup::RoomToy& t : dressup::kRoomToys) {
        auto toy = add_item(t.name, t.image, t.width, t.height, back, t.x, t.y);
        // The listener captures a raw pointer, so it does not itself keep the toy alive.
        engine::DisplayObject* target = toy.get();
        listen(toy, [this, target, sound = std::string(t.sound)](const engine::TouchEvent& e) {
            return on_room_toy_touch(e, *target, sound);
        });
    }

    // The scene gives its menu the same centre plus kBabyOffsetY, so baby and garments share one
    // origin.
    if (auto character = add_baby({}, layer("middle").get(), area().cx, area().cy + kBabyOffsetY))
        character->character_smile(false);
}

bool DressupRoom::on_room_toy_touch(const engine::TouchEvent& e, engine::DisplayObject& toy,
                                    const std::string& name) {
    if (e.phase != engine::TouchPhase::Began || toy_bouncing_) return true;
    toy_bouncing_ = true;
    ui_effects::BounceOptions o{.scope = scope()};
    o.name = "transition";
    o.times = {100, 90, 80, 70, 60};
    o.scales = {1.1, 0.9, 1.05, 0.95, 1};
    o.callback = [this] {
        app().debugLine(kTag, "touch toy");
        toy_bouncing_ = false;
    };
    ui_effects::bounce(app(), toy.shared_from_this(), o);
    // The name is copied because the reference may be gone when the timer fires.
    clock().after("play_sound_timer", kToySoundDelayMs, [this, name] { sound(name); });
    return true;
}

}  // namespace wendlow
