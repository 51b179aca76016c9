// The care room's tools: the handkerchief from the box, the cream tube and its dabs, the toothbrush.

#include <cmath>

#include "activities/care/care_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
// Tied to kRubStep and kCreamDoneAt: 1 - 150 * 0.005 = 0.25. Change one and the others have to
// follow.
constexpr int kCreamMoves = 150;  // from a full dab to the rash's fade
// Likewise 1 - 140 * 0.005 = 0.3, which is kScrapsDoneAt; the scraps go on move 141.
constexpr int kScrapMoves = 140;  // from full scraps to the last move before they go
// Full sizes, which inside() halves: the brush must be within 6.5 units across and 5 units up or
// down of the scraps' centre.
constexpr double kSnotSize = 25, kScrapsWidth = 13, kScrapsHeight = 10;
constexpr double kSoundStopMs = 300, kFadeMs = 500, kHandkerchiefFallMs = 300, kBrushBackMs = 250;
// Used both when the brush is picked up and when it glides back, so it returns to the spot it
// started from.
constexpr double kBrushAside = 50;

std::string dabName(int i) {
    return "cream_" + std::to_string(i);
}

bool inside(engine::Point p, engine::Point centre, double w, double h) {
    return std::fabs(p.x - centre.x) <= w / 2 && std::fabs(p.y - centre.y) <= h / 2;
}

struct Dab {
    const char* file;
    double w, h, x, y;
};
// Dab i takes entry i - 1. x and y are where the dab lands in the layer "middle", not where it
// starts.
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

// --- the nose

engine::Point CareRoom::snot_place() const {
    // Given in content coordinates, to be compared with the cloth's own x and y. Without a baby or
    // snot it is a default point, so callers check for the snot first.
    auto b = baby();
    auto snot = b ? b->item("snot") : nullptr;
    return snot ? content_position(*snot) : engine::Point{};
}

bool CareRoom::on_handkerchief_box_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began || (handkerchief_ && handkerchief_->held())) return true;
    sound("toy_move");
    auto cloth = item("handkerchief");
    if (!cloth) {
        cloth = add_item("handkerchief", "handkerchief2.png", 60.2, 54.6, nullptr, e.x, e.y);
        handkerchief_ = std::make_unique<DraggedTool>(*this, cloth, baby());
    } else {
        // The one cloth is used again, so a fall still under way has to stop before its alpha and
        // place are reset.
        handkerchief_->cancel_motion();
        cloth->alpha = 1;
        cloth->isVisible = true;
        cloth->x = e.x;
        cloth->y = e.y;
    }
    handkerchief_->listen({.moved = [this](const engine::TouchEvent& ev) { on_handkerchief_moved(ev); },
                           .ended = [this](const engine::TouchEvent&) { fade_handkerchief(); }});
    // The touch began on the box; passing it on lets the same finger hold the cloth without a
    // second press.
    app().rt.touch().dispatchTo(cloth, e);
    return true;
}

void CareRoom::on_handkerchief_moved(const engine::TouchEvent& e) {
    DraggedTool& tool = *handkerchief_;
    auto b = baby();
    auto snot = b ? b->item("snot") : nullptr;
    if (!snot || !snot->isVisible || wiping_) return;
    const engine::Point at = snot_place();
    if (!inside({tool.tool()->x, tool.tool()->y}, at, kSnotSize, kSnotSize)) return;
    // Set before anything else, so a further move over the snot returns early while the chain
    // runs.
    wiping_ = true;
    unlisten(item("handkerchief_box"), box_listener_);
    sound("blow_nose");
    b->nose_blow();
    // The tool stops listening before the touch is released, so that letting go does not drop the
    // cloth while it wipes.
    tool.stop_listening();
    tool.release(e);
    wipe_nose(0, at);
}

// The wiping chain under "snort": onto the nose, then two little rubs.
void CareRoom::wipe_nose(int step, engine::Point snot) {
    auto cloth = item("handkerchief");
    if (!cloth) return;
    if (step > 4) {
        wiping_ = false;
        if (auto b = baby()) {
            if (auto s = b->item("snot")) s->isVisible = false;
            app().debugLine(care::kTag, "SNORT REMOVED");
            b->snorting(false);
            // Cleared ahead of the report and the hint, which would otherwise still find the nose
            // to be done.
            b->snort_cnt = 0;
        }
        report_goal();
        show_current_hint();
        increase_progress(0.2);
        fade_handkerchief();
        box_listener_ = listen(item("handkerchief_box"),
                               [this](const engine::TouchEvent& e) { return on_handkerchief_box_touch(e); });
        return;
    }
    engine::TweenTargets to;
    double ms = 350;
    if (step == 0) {
        to.x = snot.x;
        to.y = snot.y + 5;
        ms = 100;
    } else {
        // Steps 1 to 4 give rotations -5, 5, -5, 0 and scales 0.95, 1, 0.95, 1, so the cloth ends
        // upright and at full size.
        to.rotation = step == 4 ? 0 : (step % 2 == 1 ? -5 : 5);
        to.xScale = to.yScale = step % 2 == 1 ? 0.95 : 1;
    }
    clock().tween("snort", cloth, to, {.time = ms}, [this, step, snot] { wipe_nose(step + 1, snot); });
}

void CareRoom::fade_handkerchief() {
    auto cloth = item("handkerchief");
    if (!cloth) return;
    sound("trash");
    if (handkerchief_) handkerchief_->stop_listening();
    engine::TweenTargets to;
    // The cloth is not destroyed, only faded and moved 50 units below the area, ready for the next
    // touch on the box.
    to.alpha = 0;
    to.y = area().height + 50;
    clock().tween(handkerchief_->slot(), cloth, to, {.time = kHandkerchiefFallMs});
}

// --- the cream

bool CareRoom::on_cream_tube_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    auto full = item("cream_full");
    auto empty = item("cream_empty");
    if (!full || !full->isVisible) return true;
    // The tube works once: without its listener and with the full tube hidden, no second set of
    // dabs can be made under the same names.
    unlisten(full, tube_listener_);
    full->isVisible = false;
    if (empty) empty->isVisible = true;
    sound("cream");
    const engine::Point from{full->x - full->width(), full->y};
    for (int i = 1; i <= 8; ++i) {
        const Dab& d = kDabs.at(static_cast<size_t>(i - 1));
        auto dab = add_item(dabName(i), d.file, d.w, d.h, layer("middle").get(), from.x, from.y);
        // Each dab starts at a tenth of its size beside the tube and grows as it flies. Each has a
        // slot from its own name, so the eight tweens run side by side.
        dab->xScale = dab->yScale = 0.1;
        engine::TweenTargets to;
        to.x = d.x;
        to.y = d.y;
        to.xScale = to.yScale = 1;
        clock().tween(slot_of(dab->name), dab, to, {.time = 200, .easing = "inCirc"});
    }
    increase_progress(0.2);
    show_current_hint();
    auto b = baby();
    if (!b) return true;
    // The baby listens for rubbing only from here on, so strokes made before the tube is used
    // count for nothing.
    body_listener_ =
        listen(b->item("body"), [this](const engine::TouchEvent& ev) { return on_cream_rub(ev, "body"); });
    head_listener_ =
        listen(b->item("head"), [this](const engine::TouchEvent& ev) { return on_cream_rub(ev, "head"); });
    return true;
}

// Rubbing counts the moves of the touch that began on the same part of the baby. A move that reaches
// both parts (where they overlap) counts once.
bool CareRoom::on_cream_rub(const engine::TouchEvent& e, const std::string& part) {
    std::optional<RubTouch>& touch = part == "body" ? body_touch_ : head_touch_;
    // The start point is compared along with the id, so a later touch that has the same id but
    // began elsewhere is not taken for this one.
    const bool same = touch && touch->id == e.id && touch->xStart == e.xStart && touch->yStart == e.yStart;
    switch (e.phase) {
        case engine::TouchPhase::Began:
            touch = RubTouch{e.id, e.xStart, e.yStart};
            break;
        case engine::TouchPhase::Moved:
            if (!same) break;
            // A touch begun where body and head overlap is remembered for both, and each of its
            // moves arrives twice with equal time and place; the second arrival is dropped here.
            if (last_rub_ && last_rub_->time == e.time && last_rub_->x == e.x && last_rub_->y == e.y) break;
            last_rub_ = RubMove{e.time, e.x, e.y};
            rub_cream();
            break;
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (same) touch.reset();
            break;
    }
    return false;
}

void CareRoom::rub_cream() {
    auto b = baby();
    if (!b) return;
    // The count stops at 150, which keeps alpha from falling below 0.25 however long the rubbing
    // goes on.
    if (rub_moves_ < kCreamMoves) ++rub_moves_;
    const double alpha = 1 - rub_moves_ * care::kRubStep;
    for (int i = 1; i <= 8; ++i) {
        auto dab = item(dabName(i));
        if (!dab || !dab->isVisible) continue;
        bool& fading = dab_fading_.at(static_cast<size_t>(i - 1));
        // Move 150 takes a dab from 0.255 to 0.25, and the next move starts its fade. The small
        // margin keeps a rounding error in alpha from passing for a dab that is not yet faded
        // enough.
        if (rub_moves_ < kCreamMoves || dab->alpha > care::kCreamDoneAt + 1e-9) {
            dab->alpha = alpha;
        } else if (!fading) {
            // Moves go on arriving during the fade; the flag keeps them from starting the tween
            // again.
            fading = true;
            engine::TweenTargets to;
            to.alpha = 0;
            clock().tween("cream_remove_transition_" + std::to_string(i), dab, to, {.time = kFadeMs},
                          [dab] { dab->isVisible = false; });
        }
    }
    // After the rash has begun to go, further moves matter to the dabs alone and add no progress.
    if (rash_going_) return;
    if (rub_moves_ < kCreamMoves) {
        for (const char* rash : {"rash_body", "rash_head"})
            if (auto r = b->item(rash)) r->alpha = alpha;
        // Moves 1 to 149 add 0.0016 each, about 0.238 in all, and move 150 adds 0.05 instead.
        increase_progress(0.0016);
        return;
    }
    rash_going_ = true;
    increase_progress(0.05);
    engine::TweenTargets gone;
    gone.alpha = 0;
    if (auto head = b->item("rash_head"))
        clock().tween("rash_head_remove_transition", head, gone, {.time = kFadeMs}, [this, head] {
            head->isVisible = false;
            if (auto baby_ = baby()) unlisten(baby_->item("head"), head_listener_);
        });
    // The end of the body's fade closes the need; the head's fade only hides its rash and drops
    // its listener.
    if (auto body = b->item("rash_body"))
        clock().tween("rash_body_remove_transition", body, gone, {.time = kFadeMs}, [this, body] {
            body->isVisible = false;
            body_touch_.reset();
            auto baby_ = baby();
            if (!baby_) return;
            unlisten(baby_->item("body"), body_listener_);
            // The need is closed before the hint and the goal look at it.
            baby_->rash_cnt = 0;
            show_current_hint();
            report_goal();
        });
}

// --- the teeth

bool CareRoom::on_toothbrush_tap(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    auto inactive = item("toothbrush_inactive");
    auto active = toothbrush_->tool();
    if (!inactive || !inactive->isVisible || !active) return true;
    sound("toy_move");
    // The active brush appears 50 units left of the resting one, while the finger stays where it
    // touched.
    active->x = inactive->x - kBrushAside;
    active->y = inactive->y;
    active->isVisible = true;
    inactive->isVisible = false;
    toothbrush_->listen({.moved = [this](const engine::TouchEvent&) { on_toothbrush_moved(); },
                         .ended = [this](const engine::TouchEvent&) { fade_toothbrush(); }});
    cancel_current_hint();
    app().rt.touch().dispatchTo(active, e);
    return true;
}

void CareRoom::on_toothbrush_moved() {
    auto b = baby();
    auto dirt = b ? b->item("tooth_dirt") : nullptr;
    if (!dirt || !dirt->isVisible) return;
    // The brush's own position is tested, not the finger's, which is why the touch event is not
    // used.
    const engine::Point at{toothbrush_->tool()->x, toothbrush_->tool()->y};
    if (inside(at, content_position(*dirt), kScrapsWidth, kScrapsHeight)) brush(at);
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
    // Move 60 leaves the scraps at alpha 0.7 and move 140 at 0.3; the move after that takes the
    // other branch and removes them.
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
    // on_toothbrush_moved() lets only visible scraps through, so this holds just once, after
    // destroy_tooth_dirt() has hidden them.
    if (!dirt->isVisible) {
        app().debugLine(care::kTag, "TOOTH DIRT REMOVED");
        show_current_hint();
        b->pause_head_animation(false);
        report_goal();
    }
    // One channel serves all strokes: while it is set no second sound is started over the first.
    if (!sound_channel_ && app().sounds) sound_channel_ = app().sounds->play_sound("brush_teeth", 0.5, -1);
    clock().after("sound_stop", kSoundStopMs, [this] {
        // The sound is stopped 300 ms after a stroke, and emptying the channel lets the next
        // stroke start it again.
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
    // The resting brush stays hidden until the glide ends, so on_toothbrush_tap() ignores touches
    // meanwhile. The hint, cancelled when the brush was picked up, is then shown again if the
    // teeth are not done.
    clock().tween(toothbrush_->slot(), active, to, {.time = kBrushBackMs}, [this, active] {
        active->isVisible = false;
        if (auto i = item("toothbrush_inactive")) i->isVisible = true;
        sound("brush_off");
        show_current_hint();
    });
}

}  // namespace wendlow
