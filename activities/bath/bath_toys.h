#pragma once
// The bath toys floating in the tub: bodies of a zero-gravity physics world inside invisible walls, three
// at most (a new one takes a free slot, else the oldest). A poke pushes a toy away; at the plug the world
// stops and the toys sink onto the tub's floor. None of it counts towards the washing.

#include <array>

#include "activities/bath/bath_tables.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "engine/physics/physics.h"

namespace wendlow {

class BathRoom;

class TubToys {
  public:
    struct FloatingToy {
        engine::ObjectPtr image;
        engine::BodyHandle body;
        int kind = 0;
        int curr_index = 0;
    };

    explicit TubToys(BathRoom& room);

    // The world and the tub's walls.
    void build();
    // A free place in the tub for a toy to land at (a random one when none is free).
    engine::Point calculate_toy_position();
    void add_new_toy(int kind, double x, double y);
    const FloatingToy& toy(int slot) const { return toys_.at(static_cast<size_t>(slot - 1)); }
    int total_toys_count() const { return total_toys_count_; }
    // At the plug: the world stops and every toy sinks gently onto the tub's floor.
    void settle_toys();
    // The tub's world stops before its bodies' display objects go with the room.
    void tear_down();

  private:
    bool on_toy_touch(const engine::TouchEvent& e, int slot);
    void rock_toy(int slot, int pass);

    BathRoom& room_;
    std::array<FloatingToy, bath::kToySlots> toys_{};
    std::array<int, bath::kToySlots> toy_listeners_{};
    int total_toys_count_ = 0;
};

}  // namespace wendlow
