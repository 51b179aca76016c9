/*
 * Runs an apple-sorting game whose state lives in a vector of apples numbered from 1. build()
 * picks the hanging places and colours, listen() then attaches the drags, and shake() sends the
 * apples to the ground. A release goes through drop(), which either hands the apple to sort() or
 * glides it back. A colour of 0 marks a sorted apple, and the optional count is set only while the
 * apples still hang. Layers, tweens, hints and progress belong to the room, which must outlive
 * this task because the callbacks capture it through this.
 */
#include "activities/outside/outside_fruit.h"

#include <algorithm>
#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/outside/outside_room.h"
#include "activities/outside/outside_tables.h"
#include "engine/input/touch.h"

namespace wendlow {

namespace {
std::string numbered(const char* prefix, int i) {
    return prefix + std::to_string(i);
}
}  // namespace

FruitTask::FruitTask(OutsideRoom& room) : room_(room) {}

FruitTask::~FruitTask() = default;

void FruitTask::build() {
    const ScreenArea& area = room_.area();
    for (int i = 1; i <= 3; ++i) {
        const engine::Point p = outside::basket_places().at(static_cast<size_t>(i - 1));
        auto basket = room_.add_group(numbered("basket_group_", i), "middle");
        basket->x = area.cx + p.x;
        basket->y = area.cy + p.y;
        room_.add_item(numbered("basket_back_", i), "basket_back.png", 104, 62, basket.get(), 0, 0);
        room_.add_item(numbered("basket_front_", i), "basket_front.png", 104, 62, basket.get(), 0, 0);
        room_.add_item(numbered("basket_icon_", i), std::string("icons_") + outside::colour_name(i) + ".png",
                       18, 17, basket.get(), -3, 2);
    }
    // Never three places dropped in a row: after two drops the next place always stays.
    std::vector<engine::Point> kept;
    // run is one more than the number of places dropped since the last kept one. It starts at 1,
    // so the first place stays on a roll of 8 to 10, the next after a drop on 4 to 10, and a third
    // without a roll.
    int run = 1;
    for (const engine::Point& place : outside::apple_places()) {
        const bool stays =
            run == 3 || (run == 2 && room_.random(1, 10) > 3) || (run == 1 && room_.random(1, 10) > 7);
        if (stays) {
            kept.push_back(place);
            run = 1;
        } else {
            ++run;
        }
    }
    auto tree = room_.item("treetop");
    apples_.clear();
    // Resizing builds the entries in place. Apple holds a unique_ptr and cannot be copied, so
    // filling the vector from a prototype would not compile.
    apples_.resize(kept.size());
    apples_count_ = static_cast<int>(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) {
        const int colour = room_.random(1, 3);
        const int n = static_cast<int>(k) + 1;
        auto apple = room_.add_item(numbered("apple_", n),
                                    std::string(outside::colour_name(colour)) + "_apple_shadows.png", 22, 21,
                                    "middle", tree->x + kept[k].x, tree->y + kept[k].y);
        apple->rotation = room_.random(-25, 25);
        apples_[k].colour = colour;
        apples_[k].image = apple;
    }
    // shake() reports one step and sort() one per apple. With 9 apples the total is 14: ten come
    // from this task and four must come from elsewhere in the room before the bar is full.
    room_.set_steps_count(static_cast<int>(kept.size()) + 5);
    room_.scene_hint(true, "apples");
}

void FruitTask::shake() {
    // This tests whether a count is present, not whether it is zero. The reset below makes later
    // taps return here.
    if (!apples_count_) return;
    const ScreenArea& area = room_.area();
    auto middle = room_.layer("middle");
    for (int n = 1; n <= *apples_count_; ++n) {
        const std::string name = numbered("apple_", n);
        engine::ObjectPtr apple = apples_[static_cast<size_t>(n - 1)].image;
        const double land_x = std::clamp(apple->x + room_.random(-50, 70), area.cx - 100, area.cx + 130);
        const double land_y = area.cy + room_.random(120, 152);
        middle->insert(apple);
        engine::TweenTargets rise;
        rise.y = apple->y - room_.random(5, 15);
        const double delay = room_.random(0, 300), rise_ms = room_.random(150, 250),
                     fall_ms = room_.random(500, 700);
        // Rise and fall are chained, so an apple lands 650 to 1250 ms after the tap. It becomes
        // touchable when its own fall ends, not when the last apple is down.
        room_.glide(name, apple, rise, {.time = rise_ms, .delay = delay, .easing = "inOutSine"},
                    [this, name, apple, n, land_x, land_y, fall_ms] {
                        engine::TweenTargets fall;
                        fall.x = land_x;
                        fall.y = land_y;
                        room_.glide(name, apple, fall, {.time = fall_ms, .easing = "inOutSine"},
                                    [this, n] { apples_[static_cast<size_t>(n - 1)].touchable = true; });
                    });
    }
    room_.increase_progress();
    apples_count_.reset();
    room_.scene_hint(false);
    room_.scene_hint(true, "apples");
    room_.clock().after("snd_delay", 50, [this] { room_.sound("apple_fall"); });
}

void FruitTask::hint() {
    for (const Apple& a : apples_) {
        if (a.colour == 0) continue;
        room_.scale_steps(OutsideRoom::hint_slot(a.image->name), a.image, {100, 100, 100, 100},
                          {1.1, 1, 1.1, 1});
    }
}

void FruitTask::listen() {
    for (int n = 1; n <= total_apples(); ++n) listen_apple(n);
}

// The callbacks keep the number n and look the apple up again on each call, so they hold no
// reference into the vector. The baby must exist by now, since the drag is given it.
void FruitTask::listen_apple(int n) {
    Apple& a = apples_[static_cast<size_t>(n - 1)];
    const std::string name = a.image->name;
    a.drag = std::make_unique<DraggedTool>(room_, a.image, room_.baby());
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.grip = engine::Point{0, -15};
    phases.active = [this, n] { return apples_[static_cast<size_t>(n - 1)].touchable; };
    phases.may_grab = [this, name](const engine::TouchEvent&) { return !room_.busy(name); };
    phases.began = [this, n](const engine::TouchEvent&) {
        room_.layer("front")->insert(apples_[static_cast<size_t>(n - 1)].image);
        room_.scene_hint(false);
    };
    phases.ended = [this, n](const engine::TouchEvent&) { drop(n); };
    a.drag->listen(std::move(phases));
}

void FruitTask::drop(int n) {
    Apple& a = apples_[static_cast<size_t>(n - 1)];
    engine::ObjectPtr apple = a.image;
    auto basket = room_.groups.at(numbered("basket_group_", a.colour));
    // The catch circle has radius 40 around a point 10 above the basket's position. An apple 30 to
    // the side and 20 below that point is about 36 away and is sorted; at 30 and 30 it is about 42
    // away and glides back.
    if (std::hypot(apple->x - basket->x, apple->y - (basket->y - 10)) < 40) {
        sort(n);
        return;
    }
    room_.sound("apple_wrong_box");
    a.drag->glide_back(
        300, {},
        [this, apple] {
            room_.layer("middle")->insert(apple);
            room_.scene_hint(true, "apples");
        },
        "outSine");
}

void FruitTask::sort(int n) {
    Apple& a = apples_[static_cast<size_t>(n - 1)];
    engine::ObjectPtr apple = a.image;
    const std::string name = apple->name;
    auto basket = room_.groups.at(numbered("basket_group_", a.colour));
    auto front = room_.item(numbered("basket_front_", a.colour));
    // The basket and its front image are looked up by colour, so this must come after both lookups
    // and before the search for unsorted apples.
    a.colour = 0;
    a.touchable = false;
    room_.increase_progress();
    room_.layer("middle")->insert(apple);
    auto drop_in = [this, name, apple, basket, front](double ms) {
        // The position is converted while the apple still has its old parent; after the insert the
        // same numbers would mean another spot. Inserting at the front image's index places the
        // apple between the back and front of the basket.
        const engine::Point local =
            basket->contentToLocal(apple->parent()->localToContent({apple->x, apple->y}));
        basket->insert(basket->indexOf(*front).value_or(basket->numChildren()), apple);
        apple->x = local.x;
        apple->y = local.y;
        engine::TweenTargets drop;
        drop.y = room_.random(-15, -5);
        room_.glide(name, apple, drop, {.time = ms, .easing = "inSine"},
                    [this] { room_.sound(numbered("apple_box_", room_.random(1, 4))); });
    };
    // With the basket at y 400, an apple at 375 falls straight in. One at 395 is first lifted to
    // 375 and brought within 20 of the middle, so that it enters from above.
    if (apple->y < basket->y - 20) {
        drop_in(300);
    } else {
        engine::TweenTargets over;
        over.x = std::clamp(apple->x + room_.random(-10, 10), basket->x - 20, basket->x + 20);
        over.y = basket->y - 25;
        room_.glide(name, apple, over, {.time = 200, .easing = "outSine"}, [drop_in] { drop_in(200); });
    }
    const bool unsorted =
        std::any_of(apples_.begin(), apples_.end(), [](const Apple& other) { return other.colour != 0; });
    if (unsorted)
        room_.scene_hint(true, "apples");
    else
        room_.hint_after_garden();
}

}  // namespace wendlow
