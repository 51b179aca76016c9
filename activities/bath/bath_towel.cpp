/*
 * Counts the strokes of a dragged towel over the baby until it is dry. build only prepares a
 * hidden towel; arrive has to be called to slide it in, and touches are taken once that tween
 * ends. Moves inside the drying area go to count_stroke, which drives the progress bar, the water
 * drops, the wobble and at last the goal report.
 */
#include "activities/bath/bath_towel.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "engine/core/random.h"

namespace wendlow {

using bath::Step;

namespace {
constexpr double kArriveMs = 600, kWobbleMs = 250;
}  // namespace

BathTowel::BathTowel(BathRoom& room) : room_(room) {}

BathTowel::~BathTowel() = default;

void BathTowel::build() {
    auto towel =
        room_.add_item("towel", "towel.png", 108, 87, "toys", room_.area().cx + 115, room_.area().cy + 40);
    towel->isVisible = false;
    towel_ = std::make_unique<DraggedTool>(room_, towel, room_.baby());
}

void BathTowel::arrive() {
    room_.app().debugLine(bath::kTag, "towel transition");
    auto towel = towel_->tool();
    towel->x = room_.area().cx + room_.area().right;
    towel->y = room_.area().cy;
    towel->isVisible = true;
    towel->toFront();
    engine::TweenTargets to;
    to.x = room_.area().cx + 115;
    to.y = room_.area().cy + 40;
    room_.clock().tween(towel_->slot(), towel, to, {.time = kArriveMs, .easing = "outQuad"}, [this] {
        // Set only when the slide has ended, so towel_ready stays false while the towel is still
        // coming in.
        arrived_ = true;
        listen();
    });
}

bool BathTowel::towel_ready() const {
    return arrived_ && towel_ && towel_->listening();
}

bool BathTowel::in_drying_area(engine::Point p) const {
    const ScreenArea& area = room_.area();
    // The area reaches 70 to each side and from cy - 75 to cy + 205, edges included.
    const double t = area.cy + 65;
    return p.x >= area.cx - 70 && p.x <= area.cx + 70 && p.y >= t - 140 && p.y <= t + 140;
}

void BathTowel::listen() {
    towel_->listen({.began = [this](const engine::TouchEvent&) { room_.cancel_current_hint(towel_->tool()); },
                    .moved =
                        [this](const engine::TouchEvent&) {
                            const engine::Point at{towel_->tool()->x, towel_->tool()->y};
                            // Once the baby is dry no stroke is counted, so the goal is reported a
                            // single time.
                            if (!is_dry_ && in_drying_area(at)) count_stroke();
                        },
                    .ended = [this](const engine::TouchEvent&) { towel_->glide_back(kGlideBackMs); }});
}

void BathTowel::count_stroke() {
    ++dry_points_;
    room_.app().debugLine(bath::kTag, "dry points: " + std::to_string(dry_points_));
    if (auto bar = room_.progress().bar()) bar->xScale = std::min(1.0, bath::drying_progress(dry_points_));
    if (dry_points_ > kDryStrokes) {
        room_.app().debugLine(bath::kTag, "dry done");
        room_.water_drops().stop_dripping();
        is_dry_ = true;
        room_.show_current_hint(Step::Towel, false);
        room_.report_goal();
    } else if (dry_points_ == 1) {
        room_.water_drops().start_drying();
    }
    // Strokes can come much faster than the 1000 ms a wobble takes; one that arrives during a
    // wobble is counted but does not restart it.
    if (!wobbling_) {
        wobbling_ = true;
        wobble(0);
    }
}

// The towel's wobble: four 250 ms tweens in "towel_spin", a rub sound after the second.
void BathTowel::wobble(int step) {
    // Both tables end at the resting values, 0 and 1, so a finished wobble leaves the towel
    // straight and at full size.
    static constexpr std::array<double, 4> kRotations{-2, 2, -2, 0};
    static constexpr std::array<double, 4> kScales{0.97, 1, 0.97, 1};
    if (step >= 4) {
        wobbling_ = false;
        return;
    }
    if (step == 2) room_.sound("towel" + std::to_string(room_.app().rt.random().range(1, 3)));
    engine::TweenTargets to;
    to.rotation = kRotations.at(static_cast<size_t>(step));
    to.xScale = to.yScale = kScales.at(static_cast<size_t>(step));
    room_.clock().tween("towel_spin", towel_->tool(), to, {.time = kWobbleMs},
                        [this, step] { wobble(step + 1); });
}

bool BathTowel::solve(ScenePlayer& player) {
    // Rub the baby dry.
    if (!player.waitUntil([this] { return towel_ready(); }, bath::kSolveWaitMs)) return false;
    const double cx = room_.area().cx, cy = room_.area().cy;
    const engine::Point from = content_position(*towel_->tool());
    const engine::Point spot{cx, cy + 65};
    Path dry = line(from, spot, 8);
    // Makes 320 points for the 301 strokes needed, on a circle of radius 20 that lies well inside
    // the drying area.
    for (int i = 0; i < kDryStrokes + 20; ++i)
        dry.push_back({spot.x + 20 * std::cos(i * 0.5), spot.y + 20 * std::sin(i * 0.5)});
    player.drag(dry);
    return true;
}

}  // namespace wendlow
