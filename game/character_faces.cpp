/*
 * Runs the baby's face as a set of loops made of named timers and tweens on the Character. Each
 * loop keeps itself going: its callback gets the Character, calls the method again through it and
 * so arms the next round. A loop is therefore stopped by cancelling the names it runs under, and
 * starting and stopping must use the same names. The current face is held in the Character's
 * face_expression, which the blinking code reads to choose the eyes, and resting heights come from
 * original_y so that repeated moves do not drift.
 */
#include "game/character_faces.h"

#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "engine/runtime.h"
#include "engine/time/tweens.h"
#include "game/lib_characters.h"
#include "ui/ui_effects.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "CHARACTER";
// The head tilt and the head shake share this slot of the head group.
constexpr const char* kSwingSlot = "transition";

// Sets y alone, leaving the other targets unset.
engine::TweenTargets toY(double y) {
    engine::TweenTargets t;
    t.y = y;
    return t;
}

}  // namespace

// Only a reference is kept, and the shake callbacks below capture this object, so both must live
// as long as those effects can run.
CharacterFaces::CharacterFaces(Character& c) : c_(c) {}

void CharacterFaces::expression(const std::string& name) {
    // Must come before the new name is stored: the old name decides which loops are stopped.
    remove_previous_expression(c_.face_expression);
    c_.face_expression = name;

    // Any other name, such as "eat", leaves the eyes and eyebrows as they are and changes only the
    // mouth.
    if (name == "normal" || name == "smile") {
        c_.setShown("eyes_normal", true);
        c_.setShown("eyebrow_normal", true);
        c_.setShown("eyes_blink", false);
        c_.setShown("eyes_sad", false);
        c_.setShown("eyebrow_sad", false);
    } else if (name == "sad") {
        c_.setShown("eyes_sad", true);
        c_.setShown("eyebrow_sad", true);
        c_.setShown("eyes_normal", false);
        c_.setShown("eyes_blink", false);
        c_.setShown("eyebrow_normal", false);
    }

    // All four mouths are hidden first so that exactly one shows afterwards; an unknown name ends
    // with the plain mouth.
    for (const char* mouth : {"mouth", "mouth_smile", "mouth_sad", "mouth_eat"}) c_.setShown(mouth, false);
    if (name == "smile")
        c_.setShown("mouth_smile", true);
    else if (name == "sad")
        c_.setShown("mouth_sad", true);
    else if (name == "eat")
        c_.setShown("mouth_eat", true);
    else
        c_.setShown("mouth", true);

    // The first blink is drawn from the range in force before a sad face widens it.
    start_blinking(false);
    // The off call has just cleared first_blink_time, so this call records a fresh delay, which
    // the sad branch reuses for the trembling.
    start_blinking(true);

    if (name == "sad") {
        c_.min_blink_time = 5000;
        c_.max_blink_time = 7000;
        // Same delay as the first blink, started after it: the lids start trembling at that blink.
        c_.after("start_tremble", c_.first_blink_time.value_or(0), [](Character& c) { c.tremble(true); });
        mouth_cry_transition(true);
    } else if (name == "normal") {
        // These timers only start the smile and eyebrow loops, which then re-arm themselves under
        // the same two names until the normal face is removed.
        c_.after("smile_timer", c_.random(5000, 15000), [](Character& c) { c.character_smile(true); });
        c_.after("brow_timer", c_.random(1000, 10000), [](Character& c) { c.brow_animation(); });
    }
}

// Expects the name of the face being left. The pending "expression_change" goes first, whatever
// the face, or the delayed return to normal from step_done_expression would override a newly
// chosen one.
void CharacterFaces::remove_previous_expression(const std::string& face) {
    c_.cancel_timer("expression_change");
    if (face == "sad") {
        c_.app().debugLine(kTag, "remove sad transition");
        mouth_cry_transition(false);
        c_.cancel_timer("start_tremble");
        tremble(false);
        shake_brow(false);
    } else if (face == "normal") {
        c_.cancel_timer("brow_timer");
        c_.cancel_timer("smile_timer");
    }
}

// Shows the eating mouth for 2000 ms without changing face_expression, so a blink in that time
// still reopens the eyes of the previous face.
void CharacterFaces::step_done_expression() {
    remove_previous_expression(c_.face_expression);
    c_.setShown("mouth", false);
    c_.setShown("mouth_eat", true);
    shake_head(4);
    c_.after("expression_change", 2000, [](Character& c) { c.expression("normal"); });
}

// One breath takes 2p, and the next starts at 2.5p. With p = 1000 the head and body move out until
// 1000 ms, are back at 2000 ms and rest until 2500 ms. The way back reads original_y when it
// starts, so a head height changed in between is picked up.
void CharacterFaces::character_breathe() {
    const int p = c_.random(800, 1500);
    c_.tween("breathe_transition1", c_.head_group(), toY(c_.original_y.head_group - 0.5), p,
             [p](Character& c) {
                 c.tween("breathe_transition1", c.head_group(), toY(c.original_y.head_group), p);
             });
    c_.tween("breathe_transition2", c_.item("body"), toY(-0.4), p,
             [p](Character& c) { c.tween("breathe_transition2", c.item("body"), toY(0), p); });
    c_.after("breathe_timer", 2.5 * p, [](Character& c) { c.character_breathe(); });
}

void CharacterFaces::open_eyes(bool open) {
    if (!open) c_.ask_sound("blink_eyes");
    // The open eyes differ by face, while the closed lids are one shared image.
    c_.setShown(c_.face_expression == "sad" ? "eyes_sad" : "eyes_normal", open);
    c_.setShown("eyes_blink", !open);
}

// Without a duration the blink picks its own: 700 to 1000 ms with a shaking brow when sad, 150 to
// 300 ms otherwise. A given duration does not start the brow shaking.
void CharacterFaces::blink_eyes(std::optional<double> duration, std::function<void()> callback) {
    if (!duration) {
        if (c_.face_expression == "sad") {
            shake_brow(true);
            duration = c_.random(700, 1000);
        } else {
            duration = c_.random(150, 300);
        }
    }
    // A reopening left from an earlier blink would cut this one short.
    c_.cancel_timer("eyes_timer");
    open_eyes(false);
    auto reopen = [](Character& c) {
        c.open_eyes(true);
        if (c.face_expression == "sad") c.shake_brow(false);
    };
    if (!callback) {
        c_.after("eyes_timer", *duration, reopen);
        return;
    }
    // The caller's callback runs after the eyes are open again, so it may change them itself.
    c_.after("eyes_timer", *duration, [reopen, callback = std::move(callback)](Character& c) {
        reopen(c);
        callback();
    });
}

// Turning blinking off also cancels the pending reopening. Eyes caught in mid-blink stay shut
// until someone shows them, which is why end_happy calls open_eyes(true) right afterwards.
void CharacterFaces::start_blinking(bool on) {
    c_.cancel_timer("blink_timer");
    if (!on) {
        c_.cancel_timer("eyes_timer");
        c_.first_blink_time.reset();
        return;
    }
    const int t = c_.random(c_.min_blink_time.value_or(2500), c_.max_blink_time.value_or(5000));
    // Only the first delay after a stop is kept; later rounds leave it alone.
    if (!c_.first_blink_time) c_.first_blink_time = t;
    c_.after("blink_timer", t, [](Character& c) {
        if (c.play_tremble_sound) c.ask_sound("random_sad" + std::to_string(c.random(1, 4)));
        c.blink_eyes();
        c.start_blinking(true);
    });
}

// The lift is 0.5 to 1 unit. The return aims at original_y instead of adding the lift back, so an
// interrupted move leaves no lasting offset. The next round is armed even when the eyebrow image
// is absent.
void CharacterFaces::brow_animation() {
    const int hold = c_.random(200, 400);
    const int move = c_.random(300, 500);
    const double lift = c_.random(5, 10) / 10.0;
    if (engine::ObjectPtr brow = c_.item("eyebrow_normal")) {
        c_.tween("brow_transition", brow, toY(brow->y - lift), move, [hold, move](Character& c) {
            c.tween("brow_transition", c.item("eyebrow_normal"), toY(c.original_y.eyebrow_normal), move,
                    hold);
        });
    }
    c_.after("brow_timer", c_.random(3000, 10000), [](Character& c) { c.brow_animation(); });
}

// Stops the next lift only; one already moving runs to its end.
void CharacterFaces::cancel_brow_animation() {
    c_.cancel_timer("brow_timer");
}

// "smile_timer" serves both phases, the end of a smile after 1000 to 2500 ms and the wait of 8000
// to 15000 ms before the next, so cancelling that one name breaks the loop in either.
void CharacterFaces::character_smile(bool on) {
    if (!on) {
        c_.setShown("mouth_smile", false);
        c_.setShown("mouth", true);
        c_.cancel_timer("smile_timer");
        return;
    }
    c_.setShown("mouth_smile", true);
    c_.setShown("mouth", false);
    c_.ask_sound("random_happy" + std::to_string(c_.random(1, 8)));
    c_.after("smile_timer", c_.random(1000, 2500), [](Character& c) {
        c.setShown("mouth_smile", false);
        c.setShown("mouth", true);
        c.after("smile_timer", c.random(8000, 15000), [](Character& c2) { c2.character_smile(true); });
    });
}

// Acts on the closed lids, so it is visible only during a blink. With the default step of 25 the
// lids grow to 1.02 and shrink back every 50 ms.
void CharacterFaces::tremble(bool on, double step) {
    ui_effects::BounceOptions b{.scope = c_.scope()};
    b.name = "transition";
    if (on) {
        b.times = {step, step};
        b.scales = {1.02, 1};
        b.x_fixed = true;
        b.loop = true;
    } else {
        b.action = "stop";
    }
    ui_effects::bounce(c_.app(), c_.item("eyes_blink"), b);
}

void CharacterFaces::shake_brow(bool on, double step) {
    engine::ObjectPtr brow = c_.item("eyebrow_sad");
    if (!brow) return;
    ui_effects::BounceXYOptions b{.scope = c_.scope()};
    b.name = "transition";
    if (on) {
        b.times = {step, step};
        b.offsets_x = {0, 0};
        b.offsets_y = {-1, 1};
        b.loop = true;
        ui_effects::bouncexy(c_.app(), brow, b);
        return;
    }
    b.action = "stop";
    ui_effects::bouncexy(c_.app(), brow, b);
    // The bounce may stop away from its resting place, so the height is set again.
    brow->y = c_.original_y.eyebrow_sad;
}

// One sob is four moves of the sad mouth: down and squeezed, back, again with new values, back.
void CharacterFaces::cryStep(int step) {
    engine::ObjectPtr mouth = c_.item("mouth_sad");
    if (!mouth) return;
    const double b = c_.original_y.mouth_sad;
    engine::TweenTargets to;
    const int ms = c_.random(300, 500);
    // Odd steps shift the mouth by -0.375, narrow it to 95 to 99 percent and stretch it to 104 to
    // 108 percent; even steps restore it.
    if (step % 2 == 1) {
        to.y = b - 0.375;
        to.xScale = c_.random(95, 99) / 100.0;
        to.yScale = c_.random(104, 108) / 100.0;
    } else {
        to.y = b;
        to.xScale = 1;
        to.yScale = 1;
    }
    // Steps 1 to 3 chain to the next move. Step 4 waits 1000 to 2500 ms and starts a new sob from
    // step 1.
    c_.tween("mouth_transition", mouth, to, ms, [step](Character& c) {
        if (step < 4) {
            c.faces_.cryStep(step + 1);
            return;
        }
        c.after("mouth_timer", c.random(1000, 2500), [](Character& c2) { c2.mouth_cry_transition(true); });
    });
}

void CharacterFaces::mouth_cry_transition(bool on) {
    if (on) return cryStep(1);
    // The loop lives in the tween during a sob and in the timer between sobs, so both must be
    // cancelled before the mouth eases back to rest.
    c_.cancel_transition("mouth_transition");
    c_.cancel_timer("mouth_timer");
    engine::TweenTargets rest;
    rest.y = c_.original_y.mouth_sad;
    rest.xScale = 1;
    rest.yScale = 1;
    c_.tween("mouth_transition", c_.item("mouth_sad"), rest, c_.random(300, 700));
}

// A slot can still name a tween that has ended, so the tween system is asked whether it is active.
bool CharacterFaces::headSwingRunning() const {
    auto head = c_.head_group();
    const PartData* data = head ? findPartData(*head) : nullptr;
    if (!data) return false;
    auto it = data->tweenSlots.find(kSwingSlot);
    return it != data->tweenSlots.end() && c_.app().rt.tweens().isActive(it->second);
}

// Turning it off stops only the current swing. The "head_anim" timer for the next one belongs to
// pause_head_animation, so nose_blow calls both.
void CharacterFaces::head_animation(bool on) {
    auto head = c_.head_group();
    if (!head) return;
    ui_effects::ShakeOptions o{.scope = c_.scope()};
    o.name = kSwingSlot;
    if (!on) {
        // Stops where it is: the head keeps its angle.
        o.action = "stop";
        ui_effects::shake(c_.app(), head, o);
        return;
    }
    int angle = c_.random(1, 4);
    if (c_.random(1, 2) > 1) angle = -angle;
    o.angle = angle;
    o.loops = 1;
    // About one tilt in three is a full swing; the others are quicker half swings.
    if (c_.random(1, 3) > 2) {
        o.time_min = 800;
        o.time_max = 1500;
    } else {
        o.half_shake = true;
        o.time_min = 700;
        o.time_max = 1000;
    }
    o.callback = [this] {
        if (auto h = c_.head_group()) h->rotation = 0;
    };
    ui_effects::shake(c_.app(), head, o);
    c_.after("head_anim", c_.random(5000, 8000), [](Character& c) { c.head_animation(true); });
}

// Does not touch a swing under way. Cancelling first, even when resuming, keeps a single next tilt
// pending.
void CharacterFaces::pause_head_animation(bool pause) {
    c_.cancel_timer("head_anim");
    if (!pause) c_.after("head_anim", c_.random(5000, 8000), [](Character& c) { c.head_animation(true); });
}

void CharacterFaces::shake_head(int loops) {
    auto head = c_.head_group();
    // A swing already using the shared slot wins, and the shake is dropped.
    if (!head || headSwingRunning()) return;
    ui_effects::ShakeEffectOptions o{.scope = c_.scope()};
    o.name = kSwingSlot;
    o.angle = 1.5;
    o.time_min = 250;
    o.loops = loops;
    o.callback = [this] {
        if (auto h = c_.head_group()) h->rotation = 0;
    };
    if (auto effect = ui_effects::add_shake_effect(c_.app(), head, o)) effect->start_shake();
}

void CharacterFaces::nose_blow() {
    pause_head_animation(true);
    // Blinking has to stop before the eyes close, or a pending reopening would open them during
    // the blow.
    start_blinking(false);
    open_eyes(false);
    c_.cancel_timer("start_tremble");
    tremble(false);
    shake_brow(true);
    // Frees the shared slot; otherwise a running tilt would make shake_head return without
    // shaking.
    head_animation(false);
    shake_head(5);
    c_.after("nose_blow_stop", 1500, [](Character& c) {
        c.shake_brow(false);
        c.open_eyes(true);
        c.start_blinking(true);
    });
}

void CharacterFaces::end_happy() {
    pause_head_animation(true);
    start_blinking(false);
    open_eyes(true);
    character_smile(false);
    shake_head(8);
    // character_smile(false) has just shown the plain mouth, so it is hidden only now, before the
    // eating mouth appears.
    c_.setShown("mouth_smile", false);
    c_.setShown("mouth", false);
    c_.setShown("mouth_eat", true);
    c_.ask_sound("end_happy" + std::to_string(c_.random(1, 3)));
    c_.after("nose_blow_stop", 3000, [](Character& c) {
        c.pause_head_animation(false);
        c.start_blinking(true);
        c.setShown("mouth_eat", false);
        c.setShown("mouth", true);
        c.after("smile_start_timer", c.random(1000, 15000), [](Character& c2) { c2.character_smile(true); });
    });
}

void CharacterFaces::cry(bool, bool, bool) {}

}  // namespace wendlow
