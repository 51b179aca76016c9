#pragma once
// The dress-up room: the background, four toys that bounce and sound when tapped, and the baby, drawn
// without garments (the menu draws what it wears).
//
// Layers "back" (background and toys) and "middle" (the baby). A toy tapped while any toy's bounce runs
// does nothing: one lock serves all four.

#include <memory>

#include "activities/frame/activity_room.h"

namespace wendlow {

class Character;

class DressupRoom : public ActivityRoom {
  public:
    static constexpr const char* kTag = "DRESSUP";
    static constexpr double kBabyOffsetY = 105;
    static constexpr double kToySoundDelayMs = 200;

    DressupRoom(App& app, ScreenArea area);
    void build();

    bool toy_bouncing() const { return toy_bouncing_; }

  private:
    bool on_room_toy_touch(const engine::TouchEvent& e, engine::DisplayObject& toy, const std::string& name);

    bool toy_bouncing_ = false;
};

std::shared_ptr<DressupRoom> new_dressup(App& app, ScreenArea area);

}  // namespace wendlow
