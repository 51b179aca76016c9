/*
 * Builds the bedroom and turns touches into its state: a swipe on the blanket, a pull of the cord,
 * a sideways rock of the cot. Blanket and cord set their flag and the bar early but report the
 * goal when their motion has landed, because covered() and dark() judge the objects at rest, not
 * the flags. The scene's check answers through ready_to_rock, which opens the counting in
 * count_swing(), and is_asleep, which holds the eyes still. show_scene_hint() then picks the next
 * hint from the same state. Hints move the real cord and blanket, so they are cancelled before the
 * player's own glide starts.
 */
#include "activities/sleep/sleep_room.h"

#include <cmath>

#include "activities/frame/dragged_tool.h"
#include "activities/sleep/sleep_tables.h"
#include "app/app.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
// The hints share these two names, so cancel_hint_timer() can stop whichever one is running
// without knowing its kind or stage.
constexpr const char* kHintTimer = "hint_timer";
constexpr const char* kHintTransition = "hint_transition";
constexpr double kCordHintMs = 200, kSheetHintMs = 750, kArrowFadeMs = 300, kArrowGlideMs = 750;
constexpr double kLightHintPeriod = 5000, kSheetHintPeriod = 5000, kArrowHintPeriod = 4000;
// Both the height hint_sheet() lifts the blanket and the slack pull_blanket() grants, so a blanket
// caught in the middle of a hint can still be pulled up. Change the two together.
constexpr double kSheetWiggle = 8;

const char* step_name(SleepRoom::HintStep step) {
    switch (step) {
        case SleepRoom::HintStep::Light:
            return "light";
        case SleepRoom::HintStep::Sheet:
            return "sheet";
        case SleepRoom::HintStep::ArrowLeft:
            return "arrow_left";
        case SleepRoom::HintStep::ArrowRight:
            return "arrow_right";
        case SleepRoom::HintStep::Done:
            return "done";
    }
    return "";
}

// Without a sound system the call does nothing, so callers need no check of their own.
void play(App& app, const std::string& name) {
    if (app.sounds) app.sounds->play_sound(name);
}
}  // namespace

SleepRoom::SleepRoom(App& app, ScreenArea area) : ActivityRoom(app, area, kTag, sleep::sleep_image("")) {
    on_destroy = [](Object& self) { self.app().debugLine(kTag, "Destroy sleep"); };
}

// Defined here because the header only declares DraggedTool, and the unique_ptr to it needs the
// complete type to destroy it.
SleepRoom::~SleepRoom() = default;

std::shared_ptr<SleepRoom> new_sleep(App& app, ScreenArea area) {
    app.debugLine(SleepRoom::kTag, "new_sleep()");
    auto room = std::make_shared<SleepRoom>(app, area);
    room->build();
    return room;
}

void SleepRoom::build() {
    add_layers();
    auto middle = layer("middle");
    engine::Group* front = layer("front").get();
    middle->name = "cot";
    add_bg("bg.png");

    bed_bottom_ = app().utils->calcY(area().height);
    auto bed = add_item("bed", "bed.png", 352, 461, middle.get(), area().cx, bed_bottom_);
    bed->anchorY = 1;
    add_item("curtains", "curtains.png", 360, 303, front, area().cx, bed_bottom_ - 400);

    // The sad face also holds back the hints: show_scene_hint() starts none until the expression
    // has changed.
    add_baby({.clothes = true}, middle.get(), area().cx + 4, bed_bottom_ - 175, "sad");

    // With anchorY 1 the blanket's y is its bottom edge, and a smaller y is higher up. It rests 55
    // units below the bed's bottom when off and 70 above it when on, so a pull covers 125 units.
    blanket_min_y_ = bed_bottom_ - 70;
    blanket_max_y_ = bed_bottom_ + 55;
    auto blanket = add_item("bedspread", "bedspread.png", 253, 163, middle.get(), area().cx, blanket_max_y_);
    blanket->anchorY = 1;
    sheet_on_ = false;
    // The blanket is pulled by a swipe, not carried; a sideways swipe on it rocks the cot below.
    blanket_ = std::make_unique<DraggedTool>(*this, blanket);
    blanket_->listen({.began = [this](const engine::TouchEvent&) { set_eyes_target(blanket_->tool()); },
                      .moved = [this](const engine::TouchEvent& e) { pull_blanket(e); },
                      .ended = [this](const engine::TouchEvent&) { set_eyes_target(); },
                      .to_front = false,
                      .follows = false,
                      .pass_on = DraggedTool::Phases::PassOn::All});

    // With anchorY 0 the cord hangs from its y. Its top starts 30 units above the area and a pull
    // lowers it by 10, so the upper end stays out of view at 20 above.
    cord_min_y_ = area().top - 30;
    cord_max_y_ = cord_min_y_ + 10;
    auto cord = add_item("light_switch", "light_switch.png", 26, 317, front, area().cx + 120, cord_min_y_);
    cord->anchorY = 0;
    light_on_ = true;
    listen(cord, [this](const engine::TouchEvent& e) { return on_light_cord_touch(e); });

    // The night overlay lies over the room from the start and is merely transparent; dark() waits
    // for its alpha to reach 1.
    add_item("layer_night", "layer_night.png", 360, 570, front, area().cx, area().cy)->alpha = 0;
    add_item("bed_hint", "hint_swaying.png", 81, 32, front, area().cx, area().cy + 130)->alpha = 0;

    listen(middle, [this](const engine::TouchEvent& e) { return on_cot_touch(e); });

    hint_step_ = HintStep::Light;
    show_scene_hint();
    progress_ = 0;
    bar_.init(*this, area());
}

// --- state

bool SleepRoom::covered() const {
    // The exact comparison works because the end of glide_blanket() writes the target itself into
    // y. The flag sheet_on_ would be too early here: it changes when the glide begins.
    auto blanket = item("bedspread");
    return blanket && blanket->y == blanket_min_y_ &&
           !ObjectClock(const_cast<SleepRoom&>(*this)).tween_running(slot_of("bedspread"));
}

bool SleepRoom::dark() const {
    auto night = item("layer_night");
    return night && night->alpha == 1;
}

// Counts the flags, not the resting positions, so the bar moves as soon as a step is taken. The
// multiplication by kShare comes first, which keeps the division in floating point: three steps
// done and 3 of 7 swings give 0.75 + 0.25 * 3 / 7, about 0.857.
void SleepRoom::update_progress() {
    const double done = (pacifier_counted ? kShare : 0) + (sheet_on_ ? kShare : 0) +
                        (light_on_ ? 0 : kShare) + kShare * swing_count / sleep::kSwingsNeeded;
    progress_ = std::min(1.0, std::max(ProgressBar::kEmpty, done));
    bar_.tween_to(progress_, 200);
}

void SleepRoom::set_eyes_target(engine::ObjectPtr object) {
    // The scene has fixed the sleeping baby's gaze; a touch on the blanket must not turn it.
    if (is_asleep) return;
    auto b = baby();
    if (!b) return;
    if (object)
        b->swap_eyes_target("target", object);
    else
        b->swap_eyes_target("touch");
}

// index counts from 1; 0 or a number past the table makes at() throw. The table's y is relative to
// the bed's bottom, so the places follow the bed on screens of other heights.
engine::Point SleepRoom::cot_place_point(int index) const {
    const sleep::CotPlace& place = sleep::cot_places().at(static_cast<size_t>(index - 1));
    return {place.x, bed_bottom_ + place.y};
}

// --- the blanket

void SleepRoom::let_go_blanket(const engine::TouchEvent& e) {
    blanket_->release(e);
    set_eyes_target();
}

void SleepRoom::pull_blanket(const engine::TouchEvent& e) {
    const double dx = e.x - e.xStart, dy = e.y - e.yStart;
    if (std::fabs(dx) > 3) let_go_blanket(e);
    // A swipe counts from more than 15 units of vertical travel, and not while the blanket still
    // glides, so one pull cannot reverse another halfway.
    if (clock().tween_running(slot_of("bedspread")) || std::fabs(dy) <= 15) return;
    const engine::ObjectPtr& blanket = blanket_->tool();
    const bool down = blanket->y == blanket_min_y_ && dy > 0;
    // Down needs the blanket exactly at its upper rest. Up accepts the lower rest or up to 8 units
    // above it, since a cancelled hint leaves the blanket where it was.
    const bool up = blanket->y >= blanket_max_y_ - kSheetWiggle && dy < 0;
    if (!down && !up) return;
    let_go_blanket(e);
    sheet_on_ = up;
    update_progress();
    play(app(), up ? "cover" : "cover_off");
    app().debugLine(kTag, up ? "move sheet up" : "move sheet down");
    glide_blanket(up ? blanket_min_y_ : blanket_max_y_);
}

void SleepRoom::glide_blanket(double target) {
    // The sheet hint tweens the same y under another name, so it has to stop before this glide or
    // both would move the blanket.
    if (hint_step_ == HintStep::Sheet) cancel_hint_timer();
    auto blanket = item("bedspread");
    engine::TweenTargets to;
    to.y = target;
    clock().tween(slot_of("bedspread"), blanket, to, {.time = kBlanketMs, .easing = "inOutSine"},
                  [this, blanket, target] {
                      // The exact y must be set before the goal report, because covered() compares
                      // it. The hint follows last, as the scene's check may have changed the face
                      // it depends on.
                      blanket->y = target;
                      report_goal();
                      show_scene_hint();
                  });
}

// --- the light cord

bool SleepRoom::on_light_cord_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return false;
    if (hint_step_ == HintStep::Light) cancel_hint_timer();
    ObjectClock c = clock();
    // A touch during a pull or fade is still claimed but starts nothing, so the light cannot be
    // flipped again before it has settled.
    if (c.tween_running(slot_of("light_switch")) || c.tween_running(slot_of("layer_night"))) return true;
    auto cord = item("light_switch");
    engine::TweenTargets down;
    down.y = cord_max_y_;
    c.tween(slot_of("light_switch"), cord, down, {.time = kCordMs}, [this, cord] {
        cord->y = cord_max_y_;
        // The light flips at the lowest point of the pull, after 150 ms. The fade and the cord's
        // way back then run side by side for another 150 ms.
        light_on_ = !light_on_;
        update_progress();
        const double target = light_on_ ? 0 : 1;
        play(app(), "light");
        auto night = item("layer_night");
        engine::TweenTargets fade;
        fade.alpha = target;
        // The check also runs when the fade ends, so the light counts however the two ends are ordered.
        clock().tween(slot_of("layer_night"), night, fade, {.time = kCordMs}, [this, night, target] {
            night->alpha = target;
            report_goal();
        });
        engine::TweenTargets up;
        up.y = cord_min_y_;
        clock().tween(slot_of("light_switch"), cord, up, {.time = kCordMs}, [this, cord] {
            cord->y = cord_min_y_;
            report_goal();
            show_scene_hint();
        });
    });
    return true;
}

// --- rocking

bool SleepRoom::in_band(double y) const {
    return y > app().utils->calcY(kBandTop) && y < area().bottom - kBandBottomMargin;
}

void SleepRoom::glide_cot(double x) {
    auto cot = layer("middle");
    clock().cancel_tween(slot_of("middle"));
    // The time grows with the distance, 30 ms a unit, so the cot sways at the same average speed:
    // 18 units take 540 ms. The running glide is cancelled first, so the distance is measured from
    // where the cot is now.
    const double ms = std::fabs(cot->x - x) * kGlideMsPerUnit;
    if (ms <= 0) {
        cot->x = x;
        return;
    }
    engine::TweenTargets to;
    to.x = x;
    clock().tween(slot_of("middle"), cot, to, {.time = ms, .easing = "inOutSine"}, [cot, x] { cot->x = x; });
}

void SleepRoom::cot_to_centre() {
    cot_.reset();
    glide_cot(0);
}

void SleepRoom::count_swing(const char* creak) {
    // Before the baby is calm the cot still rocks and creaks, but nothing is counted. The cap
    // keeps the swings' share of the bar at 0.25 and lets on_cot_touch() test for equality.
    if (ready_to_rock && swing_count < sleep::kSwingsNeeded) {
        ++swing_count;
        update_progress();
    }
    play(app(), creak);
}

bool SleepRoom::on_cot_touch(const engine::TouchEvent& e) {
    auto cot = layer("middle");
    switch (e.phase) {
        case engine::TouchPhase::Began:
            // A gesture whose end never arrived is dropped before the new touch is looked at.
            if (cot_) cot_to_centre();
            if (in_band(e.y) && !clock().tween_running(slot_of("bedspread"))) {
                cot_ = CotGesture{e.id, e.x, e.x, e.y, std::nullopt};
                // The rock follows its touch to its end, also off the bed.
                engine::TouchSystem& touch = app().rt.touch();
                // A touch that already has a focus, such as one held by the blanket's drag, keeps
                // it.
                if (!touch.focusOf(e.id)) touch.setFocus(cot, e.id);
            }
            break;
        case engine::TouchPhase::Moved: {
            if (!cot_ || cot_->id != e.id || blanket_->held()) break;
            if (!in_band(e.y)) {
                cot_to_centre();
                break;
            }
            const double dx = e.x - cot_->start_x;
            // Steers only on a mostly sideways move of 3 units or more, within 18 units of the
            // start, and when the target shifts by more than 5. From a start at 100, x = 103 sets
            // target 3, 106 changes nothing, 109 sets target 9. The previous point is renewed on
            // each move, so a creep of 1 or 2 units a move does not steer.
            if (std::fabs(cot_->prev_x - e.x) >= 3 && std::fabs(cot_->prev_y - e.y) < 5 &&
                dx >= -kSwayLimit && dx <= kSwayLimit &&
                (!cot_->target_x || std::fabs(*cot_->target_x - dx) > 5)) {
                cot_->target_x = dx;
                glide_cot(dx);
            }
            cot_->prev_x = e.x;
            cot_->prev_y = e.y;
            // The direction names the side awaited next: Left waits for the cot to pass 4.5 units
            // right of centre, Right for 4.5 left. Counting flips it, so swings must alternate,
            // and it outlasts the gesture: two touches that rock to the same side count once.
            if (swipe_direction_ == Swipe::Unset) {
                if (cot->x > 0) swipe_direction_ = Swipe::Left;
                if (cot->x < 0) swipe_direction_ = Swipe::Right;
            }
            if (swipe_direction_ == Swipe::Left && cot->x > kSwingAt) {
                swipe_direction_ = Swipe::Right;
                if (hint_step_ == HintStep::ArrowRight) {
                    hint_step_ = HintStep::Done;
                    show_scene_hint();
                }
                count_swing("bed_creak1");
            } else if (swipe_direction_ == Swipe::Right && cot->x < -kSwingAt) {
                swipe_direction_ = Swipe::Left;
                if (hint_step_ == HintStep::ArrowLeft) {
                    hint_step_ = HintStep::ArrowRight;
                    show_scene_hint();
                }
                count_swing("bed_creak2");
            }
            // Once the check has put the baby to sleep it clears ready_to_rock, so further moves
            // report nothing.
            if (ready_to_rock && swing_count == sleep::kSwingsNeeded) report_goal();
            break;
        }
        case engine::TouchPhase::Ended:
        case engine::TouchPhase::Cancelled:
            if (cot_ && cot_->id == e.id) cot_to_centre();
            break;
    }
    return false;
}

// --- hints

void SleepRoom::cancel_hint_timer() {
    clock().cancel_tween(kHintTransition);
    clock().cancel_timer(kHintTimer);
    // The arrow may be stopped halfway through its fade, so it is hidden at once. Cord and blanket
    // stay where the hint left them.
    if (auto arrow = item("bed_hint")) arrow->alpha = 0;
}

void SleepRoom::show_scene_hint() {
    cancel_hint_timer();
    auto b = baby();
    if (!b || b->face_expression == "sad") return;
    // An undone step comes first again: blanket, then light, then rocking. The arrows keep their
    // place once begun, but a return to Sheet or Light makes them start over at the left.
    if (!sheet_on_)
        hint_step_ = HintStep::Sheet;
    else if (light_on_)
        hint_step_ = HintStep::Light;
    else if (hint_step_ != HintStep::ArrowRight && hint_step_ != HintStep::Done)
        hint_step_ = HintStep::ArrowLeft;
    app().debugLine(kTag, std::string("Show hint: ") + step_name(hint_step_));
    switch (hint_step_) {
        case HintStep::Light:
            clock().every(kHintTimer, kLightHintPeriod, 0, [this](int) { hint_light(0); });
            break;
        case HintStep::Sheet:
            clock().every(kHintTimer, kSheetHintPeriod, 0, [this](int) { hint_sheet(); });
            break;
        case HintStep::ArrowLeft:
            clock().every(kHintTimer, kArrowHintPeriod, 0, [this](int) { hint_arrow(180, -50); });
            break;
        case HintStep::ArrowRight:
            clock().every(kHintTimer, kArrowHintPeriod, 0, [this](int) { hint_arrow(0, 50); });
            break;
        case HintStep::Done:
            break;
    }
}

// One twitch of the cord: four 200 ms steps, down 3 units and back, twice.
void SleepRoom::hint_light(int step) {
    if (step >= 4) return;
    engine::TweenTargets to;
    to.y = step % 2 == 0 ? cord_min_y_ + 3 : cord_min_y_;
    clock().tween(kHintTransition, item("light_switch"), to, {.time = kCordHintMs},
                  [this, step] { hint_light(step + 1); });
}

void SleepRoom::hint_sheet() {
    auto blanket = item("bedspread");
    engine::TweenTargets up;
    up.y = blanket_max_y_ - kSheetWiggle;
    clock().tween(kHintTransition, blanket, up, {.time = kSheetHintMs}, [this, blanket] {
        engine::TweenTargets down;
        down.y = blanket_max_y_;
        clock().tween(kHintTransition, blanket, down, {.time = kSheetHintMs});
    });
}

void SleepRoom::hint_arrow(double rotation, double dx) {
    auto arrow = item("bed_hint");
    arrow->rotation = rotation;
    // The last run left the arrow 50 units off centre, so it starts from the middle again. Fade
    // in, glide and fade out take 1350 ms, well inside the 4000 ms period.
    arrow->x = area().cx;
    engine::TweenTargets in;
    in.alpha = 1;
    clock().tween(kHintTransition, arrow, in, {.time = kArrowFadeMs}, [this, arrow, dx] {
        engine::TweenTargets glide;
        glide.x = area().cx + dx;
        clock().tween(kHintTransition, arrow, glide, {.time = kArrowGlideMs}, [this, arrow] {
            engine::TweenTargets out;
            out.alpha = 0;
            clock().tween(kHintTransition, arrow, out, {.time = kArrowFadeMs});
        });
    });
}

}  // namespace wendlow
