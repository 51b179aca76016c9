/*
 * Places two toys and answers a touch with a sound and a chain of five scale tweens, in which each
 * tween's completion starts the next. Both toys share bouncing_, which on_touch sets and the end
 * of the chain clears.
 */
#include "activities/care/care_toys.h"

#include <array>
#include <tuple>

#include "activities/care/care_room.h"
#include "engine/input/touch.h"

namespace wendlow::care {

RoomToys::RoomToys(CareRoom& room) : room_(room) {}

void RoomToys::build() {
    engine::Group* back = room_.layer("back").get();
    for (auto [name, file, w, h, x, y] :
         {std::tuple{"toy_fluffy", "toy_fluffy.png", 61.0, 59.0, 31.0, 187.75},
          std::tuple{"toy_cat", "toy_cat.png", 84.0, 99.0, 301.75, 366.0}}) {
        auto toy = room_.add_item(name, file, w, h, back, x, y);
        const std::string key = name;
        room_.listen(toy, [this, key](const engine::TouchEvent& e) { return on_touch(e, key); });
    }
}

bool RoomToys::on_touch(const engine::TouchEvent& e, const std::string& name) {
    if (e.phase != engine::TouchPhase::Began || bouncing_) return true;
    if (!room_.item(name)) return true;
    bouncing_ = true;
    bounce(name, 0);
    room_.sound(name == "toy_cat" ? "cat" : "toy_touch");
    return true;
}

// The toy's bounce: scales 1.1, 0.9, 1.05, 0.95 and 1 over 100, 90, 80, 70 and 60 ms.
void RoomToys::bounce(const std::string& name, size_t step) {
    static constexpr std::array<double, 5> kTimes{100, 90, 80, 70, 60};
    static constexpr std::array<double, 5> kScales{1.1, 0.9, 1.05, 0.95, 1};
    auto toy = room_.item(name);
    // Also reached when the toy has gone in mid-bounce; without clearing the flag here, neither
    // toy would answer again.
    if (!toy || step >= kTimes.size()) {
        bouncing_ = false;
        return;
    }
    engine::TweenTargets to;
    // Scales are absolute, not multiplied up, so the last step's 1 brings back the normal size
    // after 400 ms in all.
    to.xScale = to.yScale = kScales.at(step);
    room_.clock().tween(slot_of(name), toy, to, {.time = kTimes.at(step)},
                        [this, name, step] { bounce(name, step + 1); });
}

}  // namespace wendlow::care
