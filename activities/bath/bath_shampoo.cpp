/*
 * Turns a dragged bottle into a drop of shampoo on the head, and the drop into foam. build makes
 * the objects and starts listening; on_moved swaps in the open picture and, close to the head,
 * hands over to pour, whose tween and timer lead to after_pour. That arms the head for rubbing and
 * sends the bottle home. Each accepted rubbing move then lowers the drop's alpha and asks the
 * room's foam for a bubble. The alpha is thus both the drop's look and its remaining supply, so
 * the fade in rinse_drop also takes away rubbing moves.
 */
#include "activities/bath/bath_shampoo.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "engine/input/touch.h"

namespace wendlow {

using bath::Step;

namespace {
constexpr double kGlideMs = 200, kPourMs = 250, kPourWaitMs = 500, kBottleBackMs = 300, kBottleHomeMs = 250;
constexpr double kDropOffMs = 500;
constexpr double kPourDistance = 50;
}  // namespace

ShampooBottle::ShampooBottle(BathRoom& room) : room_(room) {}

ShampooBottle::~ShampooBottle() = default;

void ShampooBottle::build(int baby_id) {
    const double cx = room_.area().cx, cy = room_.area().cy;
    head_ = bath::head_rect(baby_id);
    room_.add_touch_rect("head_touch_rect", room_.layer("back").get(), cx, cy + head_.dy, head_.width,
                         head_.height);
    auto drop = room_.add_item("shampoo_drop", "shampoo_drop.png", 47, 24, "front", cx, cy - 62);
    drop->anchorY = 0;
    drop->alpha = 0;
    // rinse_drop shifts the drop down by 10, so its resting height is kept here for pour to put
    // the next drop back.
    drop_rest_y_ = drop->y;

    auto bottle = room_.add_group("shampoo_layer", "toys");
    bottle->name = "shampoo_layer";
    bottle->x = cx + 97;
    bottle->y = cy + 40;
    room_.layers["shampoo_layer"] = bottle;
    room_.items["shampoo_layer"] = bottle;
    room_.add_item("shampoo", "shampoo.png", 38, 81, "shampoo_layer", 0, 0);
    room_.add_item("shampoo_open", "shampoo_open.png", 35, 68, "shampoo_layer", 0, 4)->isVisible = false;
    bottle_ = std::make_unique<DraggedTool>(room_, bottle, room_.baby());
    listen();
}

void ShampooBottle::listen() {
    bottle_->listen({.began =
                         [this](const engine::TouchEvent&) {
                             room_.cancel_current_hint(bottle_->tool());
                             room_.sound("shampoo_bottle");
                         },
                     .moved = [this](const engine::TouchEvent& e) { on_moved(e); },
                     .ended =
                         [this](const engine::TouchEvent&) {
                             // Let go before it reached the head, the bottle stays open while it
                             // glides home and is closed only there.
                             bottle_->glide_back(kGlideMs, {}, [this] { close_bottle(); });
                             room_.show_current_hint(Step::Shampoo, true);
                         }});
}

void ShampooBottle::stop() {
    room_.unlisten(room_.item("head_touch_rect"), head_listener_);
    bottle_->stop_listening();
}

void ShampooBottle::on_moved(const engine::TouchEvent& e) {
    auto closed = room_.item("shampoo");
    auto open = room_.item("shampoo_open");
    if (open && !open->isVisible) {
        open->isVisible = true;
        if (closed) closed->isVisible = false;
    }
    // Near means less than 50 from the point 50 above the centre: a finger at (cx + 30, cy - 20)
    // is about 42 away and pours, one at (cx + 30, cy - 10) is exactly 50 away and does not.
    if (distance({e.x, e.y}, {room_.area().cx, room_.area().cy - 50}) < kPourDistance) {
        // Listening ends before the pour starts, so further moves of the same finger cannot pour a
        // second time.
        bottle_->stop_listening();
        bottle_->release(e);
        pour();
    }
}

void ShampooBottle::pour() {
    auto group = room_.layer("shampoo_layer");
    auto open = room_.item("shampoo_open");
    if (!group || !open) return;
    // Stays true through the 250 ms tilt, the 500 ms wait, the 300 ms return and the 250 ms glide,
    // about 1.3 s in all; solve does not take the bottle before that.
    pouring_ = true;
    // The tween moves the open bottle inside its group, so the target point is first turned into
    // the group's own coordinates.
    const engine::Point spot = group->contentToLocal({room_.area().cx + 25, room_.area().cy - 80});
    engine::TweenTargets to;
    to.x = spot.x;
    to.y = spot.y;
    to.rotation = -130;
    room_.clock().tween(bottle_->slot(), open, to, {.time = kPourMs}, [this] {
        room_.sound("shampoo");
        room_.enter_step(Step::ShampooDrop);
        room_.show_current_hint(Step::ShampooDrop, true);
        if (auto drop = room_.item("shampoo_drop")) {
            // A fade left over from rinse_drop would go on lowering the fresh drop and its alpha,
            // so it is cancelled before the refill.
            room_.cancel_transition(slot_of("shampoo_drop"));
            drop->y = drop_rest_y_;
            drop->xScale = drop->yScale = 0;
            drop->alpha = 1;
            rub_start_alpha_ = 1;
            rub_moves_ = 0;
            pop_drop(0);
        }
        room_.clock().after(slot_of("shampoo_layer") + ".timer", kPourWaitMs, [this] { after_pour(); });
    });
}

// The drop pops up on the head: scales 0, 1.1, 0.95 and 1 in a slot of its own.
void ShampooBottle::pop_drop(int step) {
    static constexpr std::array<double, 4> kTimes{100, 250, 150, 125};
    static constexpr std::array<double, 4> kScales{0, 1.1, 0.95, 1};
    auto drop = room_.item("shampoo_drop");
    // The step past the last table entry ends the chain and keeps .at from throwing.
    if (!drop || step >= 4) return;
    engine::TweenTargets to;
    to.xScale = to.yScale = kScales.at(static_cast<size_t>(step));
    room_.clock().tween(kDropPop, drop, to, {.time = kTimes.at(static_cast<size_t>(step))},
                        [this, step] { pop_drop(step + 1); });
}

void ShampooBottle::rinse_drop(double ms) {
    auto drop = room_.item("shampoo_drop");
    if (!drop) return;
    engine::TweenTargets to;
    to.y = drop->y + 10;
    to.alpha = 0;
    // Runs in the drop's own slot, not in kDropPop, so the drop can fade while it is still popping
    // up.
    room_.clock().tween(slot_of("shampoo_drop"), drop, to, {.time = ms});
}

void ShampooBottle::after_pour() {
    // With the water already running, the new drop starts to wash off at once, which leaves about
    // half a second to rub it.
    if (room_.faucet().water_open()) rinse_drop(kDropOffMs);
    arm_head_rub();
    auto open = room_.item("shampoo_open");
    if (!open) return;
    engine::TweenTargets back;
    back.x = 0;
    back.y = 4;
    back.rotation = 0;
    // The tilt is undone first, back to (0, 4), the open bottle's place in the group from build;
    // only then does the whole group glide home.
    room_.clock().tween(bottle_->slot(), open, back, {.time = kBottleBackMs}, [this] {
        bottle_->glide_back(kBottleHomeMs, {}, [this] {
            close_bottle();
            pouring_ = false;
            // A bottle still on its way home when the plug is pulled must not become takeable
            // again.
            if (!room_.plug().pulled()) listen();
        });
    });
}

void ShampooBottle::close_bottle() {
    if (auto o = room_.item("shampoo_open")) o->isVisible = false;
    if (auto c = room_.item("shampoo")) c->isVisible = true;
}

// --- rubbing the head

void ShampooBottle::arm_head_rub() {
    auto rect = room_.item("head_touch_rect");
    // A second pour comes here with the old listener still attached; with two of them one move
    // would rub twice.
    room_.unlisten(rect, head_listener_);
    head_listener_ = room_.listen(rect, [this](const engine::TouchEvent& e) { return on_head_rub(e); });
    // A finger already moving over the head rubs at once.
    rub_armed_any_ = true;
    rub_touch_.reset();
}

bool ShampooBottle::on_head_rub(const engine::TouchEvent& e) {
    // The start point is compared as well as the id, so a later touch with the same id is not
    // mistaken for the rubbing one.
    const bool same = rub_touch_ && rub_touch_->id == e.id && rub_touch_->xStart == e.xStart &&
                      rub_touch_->yStart == e.yStart;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            // A new press on the head takes over the rubbing, even from a finger still moving
            // there.
            rub_touch_ = RubTouch{e.id, e.xStart, e.yStart};
            rub_armed_any_ = false;
            break;
        case engine::TouchPhase::Moved:
            // After a pour one moving finger is adopted without a press of its own. That uses up
            // the permission, and other fingers are then ignored until they press on the head.
            if (!same && rub_armed_any_) {
                rub_touch_ = RubTouch{e.id, e.xStart, e.yStart};
                rub_armed_any_ = false;
            } else if (!same) {
                break;
            }
            rub_head({e.x, e.y});
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (same) rub_touch_.reset();
            break;
    }
    return true;
}

// One rubbing move uses up a fixed share of the drop, counted in whole moves from its alpha at the last
// refill, so that a full drop gives exactly the same number of moves every time.
void ShampooBottle::rub_head(engine::Point at) {
    auto drop = room_.item("shampoo_drop");
    if (!drop) return;
    // The tolerance keeps rounding in the multiplication from being taken for a fade.
    if (std::fabs(drop->alpha - (rub_start_alpha_ - rub_moves_ * kHeadRubStep)) > 1e-9) {
        rub_start_alpha_ = drop->alpha;  // a fade moved it: count from where it stands
        rub_moves_ = 0;
    }
    const double next = rub_start_alpha_ - (rub_moves_ + 1) * kHeadRubStep;
    // From alpha 1 the 142nd move leaves 0.006; the 143rd would reach -0.001, so it is refused and
    // leaves no foam.
    if (next < -1e-9) return;
    ++rub_moves_;
    drop->alpha = std::max(0.0, next);
    room_.foam().add_new_bubble(at, Step::ShampooDrop);
}

// True means that the bottle and the head became ready each time; three rounds can still end below
// the target.
bool ShampooBottle::solve(ScenePlayer& player) {
    const double cx = room_.area().cx, cy = room_.area().cy;
    // Pour it on the head, then rub it in.
    for (int attempt = 0; attempt < 3 && room_.foam().shampoo_count() < bath::kShampooTarget; ++attempt) {
        if (!player.waitUntil([this] { return bottle_->listening() && !pouring_; }, bath::kSolveWaitMs))
            return false;
        const engine::Point from = content_position(*bottle_->tool());
        player.drag(line(from, {cx, cy - 50}, 12));
        // The listener is first attached in after_pour, so the first round waits here for the tilt
        // and the pause to pass.
        if (!player.waitUntil([this] { return head_listener_ != 0 && room_.current_step() != Step::Soap; },
                              bath::kSolveWaitMs))
            return false;
        player.advance(100);
        std::vector<engine::Point> rub;
        // For baby 1 the first round starts at cy - 61 and gives 3 rows of 10 points, 30 for a
        // target of 25. Later rounds shift the grid by 4 and 8 to fall between the earlier points.
        const double top = cy + head_.dy - head_.height / 2 + 4, shift = attempt * bath::kRubGridStep / 3;
        for (double y = top + shift; y <= top + 24; y += bath::kRubGridStep)
            for (double x = cx - head_.width / 2 + 6 + shift; x <= cx + head_.width / 2 - 6;
                 x += bath::kRubGridStep)
                rub.push_back({x, y});
        player.drag(rub);
    }
    return true;
}

}  // namespace wendlow
