#pragma once
// The care room's two toys in the layer "back": a touch makes the toy bounce and play its sound. One toy
// bounces at a time; a touch during a bounce is taken and does nothing.

#include <cstddef>
#include <string>

#include "engine/display/display_fwd.h"

namespace wendlow {

class CareRoom;

namespace care {

class RoomToys {
  public:
    explicit RoomToys(CareRoom& room);

    // The toys as items "toy_fluffy" and "toy_cat", with their listeners.
    void build();

  private:
    bool on_touch(const engine::TouchEvent& e, const std::string& name);
    void bounce(const std::string& name, size_t step);

    CareRoom& room_;
    bool bouncing_ = false;
};

}  // namespace care
}  // namespace wendlow
