// The care room's tools: the handkerchief from the box, the cream tube and its dabs, the toothbrush.

#include <cmath>

#include "activities/care/care_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/input/touch.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
constexpr int kScrapMoves = 140;  // from full scraps to the last move before they go
constexpr double kScrapsWidth = 13, kScrapsHeight = 10;
constexpr double kSoundStopMs = 300, kBrushBackMs = 250;
constexpr double kBrushAside = 50;

}  // namespace

// --- the teeth

bool CareRoom::on_toothbrush_tap(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    auto inactive = item("toothbrush_inactive");
    auto active = toothbrush_->tool();
    if (!inactive || !inactive->isVisible || !active) return true;
    sound("toy_move");
    active->x = inactive->x - kBrushAside;
    active->y = inactive->y;
    active->isVisible = true;
    inactive->isVisible = false;
    toothbrush_->listen({.moved = [this](const engine::TouchEvent&) { on_toothbrush_moved(); },
                         .ended = [this](const engine::TouchEvent&) { fade_toothbrush(); }});
    hint_.cancel();
    app().rt.touch().dispatchTo(active, e);
    return true;
}

void CareRoom::on_toothbrush_moved() {
    auto b = baby();
    auto dirt = b ? b->item("tooth_dirt") : nullptr;
    if (!dirt || !dirt->isVisible) return;
    const engine::Point at{toothbrush_->tool()->x, toothbrush_->tool()->y};
    if (care::inside(at, content_position(*dirt), kScrapsWidth, kScrapsHeight)) brush(at);
}

void CareRoom::brush(engine::Point at) {
    auto b = baby();
    auto dirt = b ? b->item("tooth_dirt") : nullptr;
    if (!dirt) return;
    engine::Particles& particles = app().rt.particles();
    if (auto foam = particles.emitter("BABY_E_FOAM")) {
        layer("middle")->insert(foam);
        foam->x = at.x;
        foam->y = at.y;
        particles.start("BABY_E_FOAM", true);
    }
    if (brush_moves_ < kScrapMoves) {
        ++brush_moves_;
        dirt->alpha = 1 - brush_moves_ * care::kRubStep;
        increase_progress(0.0016);
    } else {
        dirt->alpha = 0;
        b->destroy_tooth_dirt();
        increase_progress(0.06);
    }
    app().debugLine(care::kTag, "alpha= " + engine::numberToText(dirt->alpha));
    if (!dirt->isVisible) {
        app().debugLine(care::kTag, "TOOTH DIRT REMOVED");
        hint_.show();
        b->pause_head_animation(false);
        report_goal();
    }
    if (!sound_channel_ && app().sounds) sound_channel_ = app().sounds->play_sound("brush_teeth", 0.5, -1);
    clock().after("sound_stop", kSoundStopMs, [this] {
        if (sound_channel_) app().rt.audio().stop(*sound_channel_);
        sound_channel_.reset();
    });
}

void CareRoom::fade_toothbrush() {
    auto active = toothbrush_->tool();
    auto inactive = item("toothbrush_inactive");
    if (!active || !inactive) return;
    toothbrush_->stop_listening();
    engine::TweenTargets to;
    to.x = inactive->x - kBrushAside;
    to.y = inactive->y;
    clock().tween(toothbrush_->slot(), active, to, {.time = kBrushBackMs}, [this, active] {
        active->isVisible = false;
        if (auto i = item("toothbrush_inactive")) i->isVisible = true;
        sound("brush_off");
        hint_.show();
    });
}

}  // namespace wendlow
