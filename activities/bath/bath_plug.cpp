/*
 * Holds the plug back until the foam is gone, then empties the tub. The room's sequence arms the
 * touch areas; the first touch that finds no foam pulls the plug, ends the washing and starts a
 * chain of tweens that finishes with the towel's arrival. The pulled flag is set once and never
 * cleared, so the chain can start only once in a visit.
 */
#include "activities/bath/bath_plug.h"

#include <string>

#include "activities/bath/bath_room.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "engine/input/touch.h"

namespace wendlow {

using bath::Step;

namespace {
constexpr double kPlugRiseMs = 300, kPlugAwayMs = 700, kDrainMs = 2500;

// Indexes start at 0 and names at 1: area 0 is "plug_touch1".
std::string touchArea(int i) {
    return "plug_touch" + std::to_string(i + 1);
}
}  // namespace

BathPlug::BathPlug(BathRoom& room) : room_(room) {}

void BathPlug::build() {
    const double px = room_.area().cx - 85.3, py = room_.area().cy + 176;
    // Two pictures share one place: plug2 shows the plug at rest, and plug1 stays hidden until the
    // pull swaps them.
    room_.add_item("plug1", "plug1.png", 203, 104, "front", px, py)->isVisible = false;
    room_.add_item("plug2", "plug2.png", 203, 104, "front", px, py);
    engine::Group* view = room_.view().get();
    room_.add_touch_rect(touchArea(0), view, px - 70, py - 45, 70, 25);
    room_.add_touch_rect(touchArea(1), view, px + 50, py + 37, 110, 25);
    room_.add_touch_rect(touchArea(2), view, px - 25, py - 4, 110, 25)->rotation = 65;
}

void BathPlug::arm() {
    armed_ = true;
    for (int i = 0; i < 3; ++i) {
        auto area = room_.item(touchArea(i));
        int& id = listeners_.at(static_cast<size_t>(i));
        // Arming can be repeated, so the listener of an earlier call is dropped first; otherwise
        // one touch would be reported twice.
        room_.unlisten(area, id);
        id = room_.listen(area, [this](const engine::TouchEvent& e) { return on_touch(e); });
    }
}

void BathPlug::unlisten_all() {
    for (int i = 0; i < 3; ++i)
        room_.unlisten(room_.item(touchArea(i)), listeners_.at(static_cast<size_t>(i)));
}

bool BathPlug::on_touch(const engine::TouchEvent& e) {
    // With foam left, the touch is taken but does nothing, and the areas go on listening for a
    // later one.
    if (e.phase == engine::TouchPhase::Began && room_.foam().bubbles().empty() && !pulled_) pull(e.target);
    return true;
}

void BathPlug::pull(const engine::ObjectPtr& area) {
    // Set before the hint is reported below, because show_current_hint arms the plug again unless
    // it is already pulled.
    pulled_ = true;
    room_.sound("water_out");
    room_.cancel_current_hint(area);
    room_.show_current_hint(Step::Plug, true);
    if (auto p1 = room_.item("plug1")) {
        p1->isVisible = true;
        p1->toFront();
    }
    if (auto p2 = room_.item("plug2")) p2->isVisible = false;
    unlisten_all();
    room_.end_washing();
    drain();
}

// The tub empties: the plug lifts out of the picture while the water sinks away, then the towel comes in.
// Whatever moved the plug or the water is ended first, so that the towel always arrives.
void BathPlug::drain() {
    auto plug = room_.item("plug1");
    auto water = room_.item("water");
    if (!plug || !water) return;
    room_.clock().cancel_tween(slot_of("plug1"));
    room_.clock().cancel_tween(slot_of("water"));
    engine::TweenTargets rise;
    rise.y = plug->y - 20;
    // The rise takes 300 ms; then the plug leaves (700 ms) while the water fades (2500 ms). The
    // towel waits for the water, so it comes about 2800 ms after the pull.
    room_.clock().tween(slot_of("plug1"), plug, rise, {.time = kPlugRiseMs}, [this, plug, water] {
        engine::TweenTargets away;
        away.x = -room_.area().cx;
        // The plug has already risen by 20 here, so it ends 100 above its start: from y = 400 to
        // 380, then to 300.
        away.y = plug->y - 80;
        room_.clock().tween(slot_of("plug1"), plug, away, {.time = kPlugAwayMs});
        engine::TweenTargets gone;
        gone.alpha = 0;
        gone.y = water->y + 5;
        room_.clock().tween(slot_of("water"), water, gone, {.time = kDrainMs},
                            [this] { room_.towel().arrive(); });
    });
}

bool BathPlug::solve(ScenePlayer& player) {
    // Both are needed: an unarmed area hears no touch, and a touch with foam left is ignored.
    if (!player.waitUntil([this] { return room_.foam().bubbles().empty() && armed_; }, bath::kSolveWaitMs))
        return false;
    for (int attempt = 0; attempt < 10 && !pulled_; ++attempt) {
        player.tap(content_position(*room_.item(touchArea(1))));
        player.advance(50);
    }
    return true;
}

}  // namespace wendlow
