/*
 * Plays the rash cream step: a tap on the tube throws eight dabs onto the baby, and rubbing them
 * in fades dabs and rash together. The tap also attaches the body and head listeners, whose
 * touches on_rub filters before rub() counts them. At 150 counted moves remove_rash() takes over,
 * and the end of the body rash's fade reports the goal. solve() plays the same path through
 * simulated touches.
 */
#include "activities/care/care_cream.h"

#include <cmath>
#include <vector>

#include "activities/care/care_room.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"

namespace wendlow::care {

namespace {
constexpr int kCreamMoves = 150;  // from a full dab to the rash's fade
constexpr double kFadeMs = 500;

std::string dabName(int i) {
    return "cream_" + std::to_string(i);
}

// Picture, size and resting place of one dab; the place is where its flight from the tube ends.
struct Dab {
    const char* file;
    double w, h, x, y;
};
// The loops over dabs run from 1 to 8, so the number of entries and those loops must change
// together.
constexpr std::array<Dab, 8> kDabs{{
    {"n_cream_part1.png", 26, 19, 156.25, 216.75},
    {"n_cream_part1.png", 26, 19, 126.5, 264.5},
    {"n_cream_part2.png", 29, 14, 192.25, 260},
    {"n_cream_part3.png", 20, 18, 130.25, 296},
    {"n_cream_part3.png", 20, 18, 183, 296.5},
    {"n_cream_part4.png", 20, 18, 162.25, 333},
    {"n_cream_part4.png", 20, 18, 122.5, 366},
    {"n_cream_part5.png", 16, 17, 191.75, 363.5},
}};
}  // namespace

RashCream::RashCream(CareRoom& room) : room_(room) {}

void RashCream::build() {
    const ScreenArea& area = room_.area();
    engine::Group* front = room_.layer("front").get();
    auto full = room_.add_item("cream_full", "n_cream_full.png", 53, 26, front, area.right - 3, area.cy - 6);
    full->anchorX = 1;
    auto empty =
        room_.add_item("cream_empty", "n_cream_empty.png", 53, 26, front, area.right - 3, area.cy - 6);
    empty->anchorX = 1;
    empty->isVisible = false;
    tube_listener_ = room_.listen(full, [this](const engine::TouchEvent& e) { return on_tube_touch(e); });
}

// The tube works once: its listener is removed and the empty tube takes its place. The listeners
// for rubbing exist only from here on.
bool RashCream::on_tube_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    auto full = room_.item("cream_full");
    auto empty = room_.item("cream_empty");
    if (!full || !full->isVisible) return true;
    room_.unlisten(full, tube_listener_);
    full->isVisible = false;
    if (empty) empty->isVisible = true;
    room_.sound("cream");
    // The tube is anchored at its right edge, so x minus the width is its left end, where the dabs
    // come out.
    const engine::Point from{full->x - full->width(), full->y};
    for (int i = 1; i <= 8; ++i) {
        const Dab& d = kDabs.at(static_cast<size_t>(i - 1));
        auto dab = room_.add_item(dabName(i), d.file, d.w, d.h, room_.layer("middle").get(), from.x, from.y);
        dab->xScale = dab->yScale = 0.1;
        engine::TweenTargets to;
        to.x = d.x;
        to.y = d.y;
        to.xScale = to.yScale = 1;
        room_.clock().tween(slot_of(dab->name), dab, to, {.time = 200, .easing = "inCirc"});
    }
    room_.increase_progress(0.2);
    room_.hint().show();
    auto b = room_.baby();
    if (!b) return true;
    body_listener_ =
        room_.listen(b->item("body"), [this](const engine::TouchEvent& ev) { return on_rub(ev, "body"); });
    head_listener_ =
        room_.listen(b->item("head"), [this](const engine::TouchEvent& ev) { return on_rub(ev, "head"); });
    return true;
}

// A move that reaches both parts (where they overlap) counts once. The touch passes on to what lies below.
bool RashCream::on_rub(const engine::TouchEvent& e, const std::string& part) {
    std::optional<RubTouch>& touch = part == "body" ? body_touch_ : head_touch_;
    // A move counts only if this part saw the touch begin. The start point is compared as well as
    // the id, so a reused id isn't taken for the old touch.
    const bool same = touch && touch->id == e.id && touch->xStart == e.xStart && touch->yStart == e.yStart;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            touch = RubTouch{e.id, e.xStart, e.yStart};
            break;
        case engine::TouchPhase::Moved:
            if (!same) break;
            // Where head and body overlap both listeners get the same move; equal time and
            // position mark the second as a repeat.
            if (last_rub_ && last_rub_->time == e.time && last_rub_->x == e.x && last_rub_->y == e.y) break;
            last_rub_ = RubMove{e.time, e.x, e.y};
            rub();
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (same) touch.reset();
            break;
    }
    return false;
}

void RashCream::rub() {
    auto b = room_.baby();
    if (!b) return;
    // The count stops at 150, which keeps alpha from sinking further on later moves.
    if (rub_moves_ < kCreamMoves) ++rub_moves_;
    const double alpha = 1 - rub_moves_ * kRubStep;
    for (int i = 1; i <= 8; ++i) {
        auto dab = room_.item(dabName(i));
        if (!dab || !dab->isVisible) continue;
        bool& fading = dab_fading_.at(static_cast<size_t>(i - 1));
        // A dab still above kCreamDoneAt at move 150 first takes the final alpha, and its fade can
        // only begin on a later move. The 1e-9 absorbs rounding in the comparison.
        if (rub_moves_ < kCreamMoves || dab->alpha > kCreamDoneAt + 1e-9) {
            dab->alpha = alpha;
        } else if (!fading) {
            // Later moves must not restart the fade, or steady rubbing would keep it from ending.
            fading = true;
            engine::TweenTargets to;
            to.alpha = 0;
            room_.clock().tween("cream_remove_transition_" + std::to_string(i), dab, to, {.time = kFadeMs},
                                [dab] { dab->isVisible = false; });
        }
    }
    if (rash_going_) return;
    if (rub_moves_ < kCreamMoves) {
        for (const char* rash : {"rash_body", "rash_head"})
            if (auto r = b->item(rash)) r->alpha = alpha;
        // Moves 1 to 149 add 149 x 0.0016 = 0.2384. With 0.2 for the tube and 0.05 at the end, the
        // cream gives 0.4884 in all.
        room_.increase_progress(0.0016);
        return;
    }
    // Latched so that the 0.05 and the rash's removal happen once, though moves go on arriving
    // during the fade.
    rash_going_ = true;
    room_.increase_progress(0.05);
    remove_rash();
}

// Both fades start together, but only the body's finishes the step; the head's just hides its rash
// and drops its listener.
void RashCream::remove_rash() {
    auto b = room_.baby();
    if (!b) return;
    engine::TweenTargets gone;
    gone.alpha = 0;
    if (auto head = b->item("rash_head"))
        room_.clock().tween("rash_head_remove_transition", head, gone, {.time = kFadeMs}, [this, head] {
            head->isVisible = false;
            if (auto baby = room_.baby()) room_.unlisten(baby->item("head"), head_listener_);
        });
    if (auto body = b->item("rash_body"))
        room_.clock().tween("rash_body_remove_transition", body, gone, {.time = kFadeMs}, [this, body] {
            body->isVisible = false;
            // With the listener gone no end of touch will arrive to clear this, so it is cleared
            // by hand.
            body_touch_.reset();
            auto baby = room_.baby();
            if (!baby) return;
            room_.unlisten(baby->item("body"), body_listener_);
            // Cleared before the hint and the goal, so both run with the rash already counted as
            // gone.
            baby->rash_cnt = 0;
            room_.hint().show();
            room_.report_goal();
        });
}

void RashCream::solve(ScenePlayer& player) {
    auto b = room_.baby();
    if (!b) return;
    // A tube already used is skipped, so solving can also pick up halfway. The 300 ms wait
    // outlasts the dabs' 200 ms flight.
    if (auto full = room_.item("cream_full"); full && full->isVisible) {
        player.tap({full->x - full->width() / 2, full->y});
        player.advance(300);
    }
    if (auto body = b->item("body")) {
        const engine::Point centre = content_position(*body);
        std::vector<engine::Point> rub;
        // 170 points leave room beyond the 150 moves needed. They circle the body's centre at
        // radius 10, and 0.7 radians a step puts neighbours about 6.9 apart, so no two in a row
        // coincide.
        for (int i = 0; i < 170; ++i)
            rub.push_back({centre.x + 10 * std::cos(i * 0.7), centre.y + 10 * std::sin(i * 0.7)});
        player.drag(rub);
    }
}

}  // namespace wendlow::care
