/*
 * Turns one touch on the shelf's brush into a drag of a second picture, and counts that picture's
 * moves over the food scraps until they are gone. on_tap swaps the pictures and hands its touch
 * on, on_moved filters moves by place, brush does the work of a single move, and fade swaps the
 * pictures back. Which picture shows is the state: on_tap does nothing while the shelf's brush is
 * hidden. build must come first, since the handlers use brush_ and both items.
 */
#include "activities/care/care_toothbrush.h"

#include <vector>

#include "activities/care/care_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow::care {

namespace {
constexpr int kScrapMoves = 140;  // from full scraps to the last move before they go
constexpr double kScrapsWidth = 13, kScrapsHeight = 10;
constexpr double kSoundStopMs = 300, kBackMs = 250;
constexpr double kAside = 50;  // the active brush lies this far left of the shelf's brush
constexpr double kWaitMs = 15000;
}  // namespace

Toothbrush::Toothbrush(CareRoom& room) : room_(room) {}

// Defined here because the header only declares DraggedTool, and unique_ptr needs the full type to
// delete it.
Toothbrush::~Toothbrush() = default;

void Toothbrush::build() {
    const ScreenArea& area = room_.area();
    auto inactive = room_.add_item("toothbrush_inactive", "n_brush.png", 54, 40, room_.layer("front").get(),
                                   area.right - 2, area.cy + 35);
    inactive->anchorX = 1;
    auto active = room_.add_item("toothbrush_active", "n_brush2.png", 73, 18, nullptr, 0, 0);
    // The brush's x lies a quarter along its width, 18.25 of 73 units from the left end; on_moved
    // tests that point, not the finger.
    active->anchorX = 0.25;
    active->isVisible = false;
    brush_ = std::make_unique<DraggedTool>(room_, active, room_.baby());
    room_.listen(inactive, [this](const engine::TouchEvent& e) { return on_tap(e); });
}

void Toothbrush::tear_down() {
    // The channel is forgotten once its fade is asked for, so a sound_stop timer that still fires
    // finds nothing to cut short.
    room_.fade_channel(sound_channel_);
    sound_channel_.reset();
}

bool Toothbrush::on_tap(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    auto inactive = room_.item("toothbrush_inactive");
    auto active = brush_->tool();
    if (!inactive || !inactive->isVisible || !active) return true;
    room_.sound("toy_move");
    active->x = inactive->x - kAside;
    active->y = inactive->y;
    active->isVisible = true;
    inactive->isVisible = false;
    brush_->listen({.moved = [this](const engine::TouchEvent&) { on_moved(); },
                    .ended = [this](const engine::TouchEvent&) { fade(); }});
    room_.hint().cancel();
    // The same touch goes on to the active brush, so the drag starts without a second touch; the
    // handlers must be in place by then.
    room_.app().rt.touch().dispatchTo(active, e);
    return true;
}

void Toothbrush::on_moved() {
    auto b = room_.baby();
    auto dirt = b ? b->item("tooth_dirt") : nullptr;
    if (!dirt || !dirt->isVisible) return;
    const engine::Point at{brush_->tool()->x, brush_->tool()->y};
    if (inside(at, content_position(*dirt), kScrapsWidth, kScrapsHeight)) brush(at);
}

void Toothbrush::brush(engine::Point at) {
    auto b = room_.baby();
    auto dirt = b ? b->item("tooth_dirt") : nullptr;
    if (!dirt) return;
    App& app = room_.app();
    engine::Particles& particles = app.rt.particles();
    if (auto foam = particles.emitter("BABY_E_FOAM")) {
        room_.layer("middle")->insert(foam);
        foam->x = at.x;
        foam->y = at.y;
        particles.start("BABY_E_FOAM", true);
    }
    // 140 moves add 0.0016 each, 0.224 in all; move 141 takes the other branch, removes the scraps
    // and adds 0.06, which makes 0.284.
    if (brush_moves_ < kScrapMoves) {
        ++brush_moves_;
        dirt->alpha = 1 - brush_moves_ * kRubStep;
        room_.increase_progress(0.0016);
    } else {
        dirt->alpha = 0;
        b->destroy_tooth_dirt();
        room_.increase_progress(0.06);
    }
    app.debugLine(kTag, "alpha= " + engine::numberToText(dirt->alpha));
    if (!dirt->isVisible) {
        app.debugLine(kTag, "TOOTH DIRT REMOVED");
        room_.hint().show();
        b->pause_head_animation(false);
        room_.report_goal();
    }
    if (!sound_channel_ && app.sounds) sound_channel_ = app.sounds->play_sound("brush_teeth", 0.5, -1);
    room_.clock().after("sound_stop", kSoundStopMs, [this] {
        if (sound_channel_) room_.app().rt.audio().stop(*sound_channel_);
        // With the channel empty, the next brushing move starts the sound again.
        sound_channel_.reset();
    });
}

void Toothbrush::fade() {
    auto active = brush_->tool();
    auto inactive = room_.item("toothbrush_inactive");
    if (!active || !inactive) return;
    // The brush can't be grabbed during its glide, and the shelf's brush stays hidden until the
    // end, so on_tap ignores touches too.
    brush_->stop_listening();
    engine::TweenTargets to;
    to.x = inactive->x - kAside;
    to.y = inactive->y;
    room_.clock().tween(brush_->slot(), active, to, {.time = kBackMs}, [this, active] {
        active->isVisible = false;
        if (auto i = room_.item("toothbrush_inactive")) i->isVisible = true;
        room_.sound("brush_off");
        room_.hint().show();
    });
}

// The finger holds the brush 50 units right of its point, so the path ends that far right of the scraps.
void Toothbrush::solve(ScenePlayer& player) {
    auto b = room_.baby();
    if (!b || !player.waitUntil(
                  [b] {
                      auto d = b->item("tooth_dirt");
                      return d && d->isVisible;
                  },
                  kWaitMs))
        return;
    auto inactive = room_.item("toothbrush_inactive");
    const engine::Point from{inactive->x - inactive->width() / 2, inactive->y};
    const engine::Point scraps = content_position(*b->item("tooth_dirt"));
    // The touch falls 27 units (half of 54) left of the shelf brush's x and the active brush's
    // point 50 left of it, so the finger ends 23 right of the scraps.
    const engine::Point finger{scraps.x + (from.x - (inactive->x - kAside)),
                               scraps.y + (from.y - inactive->y)};
    std::vector<engine::Point> path = line(from, finger, 10);
    // 160 small moves cover the 141 needed; x swings by 2 either way, so each point differs from
    // the one before and stays within reach.
    for (int i = 0; i < 160; ++i) path.push_back({finger.x + (i % 2 ? 2 : -2), finger.y + (i % 3 - 1)});
    player.drag(path);
}

}  // namespace wendlow::care
