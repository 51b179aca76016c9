/*
 * Lets the player carry the baby and turns a drop near the top of the slide into a ride. build has
 * to run before listen, because the drag's handlers use the slide. While the finger is down held_
 * is set; afterwards the baby's tween slot is busy until it has glided back or landed, and both
 * states keep hints and new grabs away.
 */
#include "activities/outside/outside_slide.h"

#include "activities/frame/dragged_tool.h"
#include "activities/outside/outside_room.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
constexpr double kSlideHeight = 196;
constexpr const char* kBaby = "character";
}  // namespace

SlideRide::SlideRide(OutsideRoom& room) : room_(room) {}

SlideRide::~SlideRide() = default;

void SlideRide::build() {
    const ScreenArea& area = room_.area();
    slide_ = room_.add_item("slide", "slide.png", 234, 196, "back", area.cx + 84, area.cy + 104);
    // With the anchor at the bottom edge, slide_->y is the foot of the slide, and top() and ride()
    // measure upwards from it.
    slide_->anchorY = 1;
}

engine::Point SlideRide::top() const {
    // For a slide at (384, 404) this gives (376, 281): 404 - 25 - 98.
    return {slide_->x - 8, slide_->y - 25 - kSlideHeight / 2};
}

void SlideRide::hint() {
    auto b = room_.baby();
    // Never while the baby is held, gliding or riding: the bounce would fight the ride's own scale.
    if (!b || held_ || room_.busy(kBaby)) return;
    const double s = b->view()->yScale;
    room_.scale_steps(OutsideRoom::hint_slot(kBaby), b->view(), {100, 100, 100, 100},
                      {s + 0.015, s, s + 0.015, s});
}

void SlideRide::stop_hint() {
    auto b = room_.baby();
    if (!b) return;
    // The hint bounce ends where the baby stands at rest, never at full size.
    room_.clock().cancel_tween(OutsideRoom::hint_slot(kBaby));
    b->set_scale(kBabyScale);
}

void SlideRide::listen() {
    auto b = room_.baby();
    if (!b) return;
    drag_ = std::make_unique<DraggedTool>(room_, b->view(), b);
    DraggedTool::Phases phases;
    phases.to_front = false;
    phases.may_grab = [this](const engine::TouchEvent&) { return !room_.busy(kBaby); };
    phases.began = [this](const engine::TouchEvent&) {
        held_ = true;
        // In front of everything while it is carried; drop puts it back into "middle" on either
        // way out.
        room_.layer("front")->insert(drag_->tool());
        if (!room_.busy("slide") && !completed_)
            room_.scale_steps(slot_of("slide"), slide_, {100, 100, 100, 100}, {1.02, 1, 1.02, 1});
        // Cancels only the baby's own hint; one that points to the birds stays scheduled.
        if (room_.current_hint() == kBaby) room_.scene_hint(false);
        stop_hint();
    };
    phases.ended = [this](const engine::TouchEvent&) { drop(); };
    drag_->listen(std::move(phases));
}

void SlideRide::drop() {
    engine::ObjectPtr view = drag_->tool();
    held_ = false;
    // The limit itself is outside: a drop 45 units beside and 60 below the top is exactly 75 away
    // and glides back.
    if (distance({view->x, view->y}, top()) < kRideDistance) {
        room_.layer("middle")->insert(view);
        ride();
        return;
    }
    drag_->glide_back(
        300, {},
        [this, view] {
            room_.layer("middle")->insert(view);
            if (room_.current_hint() == kBaby && !completed_) room_.scene_hint(true, kBaby);
        },
        "outSine");
}

// Three tweens follow one another in the baby's slot, each started when the one before completes:
// up to the top while shrinking to 0.3, down while growing back to kBabyScale, then the landing.
void SlideRide::ride() {
    engine::ObjectPtr view = drag_->tool();
    const engine::Point start = top();
    const double slide_y = slide_->y;
    engine::TweenTargets up;
    up.x = start.x;
    up.y = start.y;
    up.xScale = up.yScale = 0.3;
    room_.glide(kBaby, view, up, {.time = 250, .easing = "outSine"}, [this, view, slide_y] {
        room_.sound("slide");
        engine::TweenTargets down;
        // The slide down ends 23 units above the foot and the landing 8 above it, so the bounce
        // covers the last 15.
        down.y = slide_y + 75 - kSlideHeight / 2;
        down.xScale = down.yScale = kBabyScale;
        room_.glide(kBaby, view, down, {.time = 1000, .delay = 75, .easing = "inSine"},
                    [this, view, slide_y] {
                        engine::TweenTargets land;
                        land.y = slide_y + 90 - kSlideHeight / 2;
                        room_.glide(kBaby, view, land, {.time = 500, .easing = "outBounce"});
                    });
    });
    // The step counts as the ride begins, not at the landing. Later rides play in full but count
    // nothing.
    if (!completed_) {
        completed_ = true;
        room_.increase_progress();
    }
}

}  // namespace wendlow
