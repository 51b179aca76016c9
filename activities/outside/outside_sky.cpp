/*
 * Builds the backdrop of the playground and keeps it moving without any help from the player. The
 * blue goes in first so that the sun and the clouds lie over it. All motion runs on the room's
 * clock or in its scope: two endless tweens for the sun, and one timer that shifts every cloud in
 * the shared group.
 */
#include "activities/outside/outside_sky.h"

#include "activities/outside/outside_room.h"
#include "activities/outside/outside_tables.h"
#include "ui/ui_effects.h"

namespace wendlow {

OutsideSky::OutsideSky(OutsideRoom& room) : room_(room) {}

void OutsideSky::build() {
    const ScreenArea& area = room_.area();
    room_.add_item("bg_sky", "blue.png", 360, 302, "back", area.cx, area.cy - 135);
    add_sun();
    clouds_ = room_.add_group("clouds_group", "back");
    // The clouds are placed and wrapped in content coordinates, so their group sits at the origin.
    clouds_->x = 0;
    clouds_->y = 0;
    add_clouds();
}

void OutsideSky::add_sun() {
    const ScreenArea& area = room_.area();
    auto sun = room_.add_item("sun", "sun.png", 37, 38, "back", area.cx + 95, area.cy - 135);
    sun->rotation = 0;
    // Every turn starts again from 0, so the sun keeps turning for the whole visit.
    engine::TweenTargets turn;
    turn.rotation = 360;
    // One turn takes 30 s, which is 12 degrees a second.
    room_.clock().tween("sun_rotate", sun, turn, {.time = 30000, .iterations = -1});
    ui_effects::BounceOptions pulse;
    pulse.name = "transition";
    pulse.times = {1000, 1000};
    pulse.scales = {1.05, 1};
    pulse.loop = true;
    pulse.scope = room_.scope();
    // The pulse changes only the scale and has a name of its own, so it runs beside the rotation
    // without replacing it.
    ui_effects::bounce(room_.app(), sun, pulse);
}

void OutsideSky::add_clouds() {
    const ScreenArea& area = room_.area();
    const int n = room_.random(3, 5);
    for (int i = 1; i <= n; ++i) {
        const outside::CloudKind& kind =
            outside::cloud_kinds().at(static_cast<size_t>(room_.random(1, 3) - 1));
        auto cloud =
            room_.add_item("cloud_" + std::to_string(i), kind.file, kind.width, kind.height, clouds_.get(),
                           area.cx + room_.random(-200, 200), area.cy - room_.random(130, 220));
        if (room_.random(1, 2) == 2) cloud->xScale = -1;
    }
    // A single timer serves all clouds; 0.1 units every 30 ms is a little over 3 units a second.
    room_.clock().every("clouds_timer", 30, 0, [this](int) { move_clouds(); });
}

void OutsideSky::move_clouds() {
    const ScreenArea& area = room_.area();
    for (const auto& cloud : clouds_->children()) {
        cloud->x -= 0.1;
        // A cloud is moved only when it is 50 units out on the left, and it returns at least 50
        // units out on the right, at a new height. In an area 400 wide one crossing takes 5000 to
        // 6000 ticks, or 150 to 180 s.
        if (cloud->x < area.left - 50) {
            cloud->x = area.right + room_.random(50, 150);
            cloud->y = area.cy - room_.random(130, 220);
        }
    }
}

}  // namespace wendlow
