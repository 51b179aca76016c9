/*
 * Stacks the house's back, the bird and the house's front in one group, and answers a tap by
 * gliding the bird out and back. Both glides run under the name "bird_in_house", and on_touch asks
 * busy() for that name before it starts a new peek. The kind drawn in build() also fixes the peek
 * place that on_touch reads again later.
 */
#include "activities/outside/outside_birdhouse.h"

#include "activities/outside/outside_room.h"
#include "activities/outside/outside_tables.h"
#include "engine/input/touch.h"

namespace wendlow {

Birdhouse::Birdhouse(OutsideRoom& room) : room_(room) {}

void Birdhouse::build() {
    house_ = room_.add_group("birdhouse_group", "back");
    house_->x = room_.area().cx - 130;
    house_->y = room_.area().cy - 88;
    room_.add_item("birdhouse_back", "birdhouse_back.png", 64, 106, house_.get(), 0, 0);
    kind_ = room_.random(1, 3);
    const engine::Point peek = outside::peek_place(kind_);
    auto sprite = new_bird_sprite(room_, kind_, house_.get());
    sprite->name = "bird_in_house";
    // The hidden place is 3 left of and 3 below the peek place, the same point the bird returns
    // to: a peek at (10, -20) starts from (7, -17).
    sprite->x = peek.x - 3;
    sprite->y = peek.y + 3;
    sprite->xScale = -0.75;
    sprite->yScale = 0.75;
    sprite->alpha = 0;
    room_.items["bird_in_house"] = sprite;
    bird_ = sprite;
    room_.add_item("birdhouse_front", "birdhouse_front.png", 64, 106, house_.get(), 0, 0);
    room_.listen(house_, [this](const engine::TouchEvent& e) { return on_touch(e); });
}

bool Birdhouse::on_touch(const engine::TouchEvent& e) {
    // Touches that start nothing are still answered with true.
    if (e.phase != engine::TouchPhase::Began || room_.busy("bird_in_house")) return true;
    room_.scale_steps(slot_of("birdhouse_group"), house_, {100, 100}, {1.05, 1});
    const engine::Point peek = outside::peek_place(kind_);
    engine::TweenTargets out;
    out.alpha = 1;
    out.x = peek.x;
    out.y = peek.y;
    out.rotation = 2;
    // Counted from the tap, the bird comes out between 250 and 500 ms, waits, and slips back
    // between 1000 and 1250 ms.
    room_.glide("bird_in_house", bird_, out, {.time = 250, .delay = 250}, [this, peek] {
        engine::TweenTargets in;
        in.alpha = 0;
        in.x = peek.x - 3;
        in.y = peek.y + 3;
        in.rotation = 0;
        room_.glide("bird_in_house", bird_, in, {.time = 250, .delay = 500});
    });
    room_.sound("bird_house_touch");
    return true;
}

}  // namespace wendlow
