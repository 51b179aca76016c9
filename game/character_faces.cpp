// The baby's faces and the loops each runs: breathing, blinking, head tilts, smiles, eyebrow lifts, the sad
// face's trembling lids, shaking brow and sobbing mouth, and the served, nose-blow and happy reactions.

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

engine::TweenTargets toY(double y) {
    engine::TweenTargets t;
    t.y = y;
    return t;
}

}  // namespace

// Switches the face in a fixed order: end the loops of the old face, show eyes, brows and mouth,
// restart the blinking, then start the loops of the new face. The old name must still be in
// face_expression for the first step. A name other than normal, smile or sad leaves the eyes and
// brows as they were.
void Character::expression(const std::string& name) {
    remove_previous_expression(face_expression);
    face_expression = name;

    if (name == "normal" || name == "smile") {
        setShown("eyes_normal", true);
        setShown("eyebrow_normal", true);
        setShown("eyes_blink", false);
        setShown("eyes_sad", false);
        setShown("eyebrow_sad", false);
    } else if (name == "sad") {
        setShown("eyes_sad", true);
        setShown("eyebrow_sad", true);
        setShown("eyes_normal", false);
        setShown("eyes_blink", false);
        setShown("eyebrow_normal", false);
    }

    // All four mouths are hidden first, so exactly one is left showing. An unknown name gets the
    // plain mouth.
    for (const char* mouth : {"mouth", "mouth_smile", "mouth_sad", "mouth_eat"}) setShown(mouth, false);
    if (name == "smile")
        setShown("mouth_smile", true);
    else if (name == "sad")
        setShown("mouth_sad", true);
    else if (name == "eat")
        setShown("mouth_eat", true);
    else
        setShown("mouth", true);

    // The first blink is drawn from the range in force before a sad face widens it.
    start_blinking(false);
    // Stopping first clears first_blink_time, so this start records a fresh value for the
    // trembling below.
    start_blinking(true);

    if (name == "sad") {
        min_blink_time = 5000;
        max_blink_time = 7000;
        // Same delay as the first blink, started after it: the lids start trembling at that blink.
        after("start_tremble", first_blink_time.value_or(0), [](Character& c) { c.tremble(true); });
        mouth_cry_transition(true);
    } else if (name == "normal") {
        after("smile_timer", random(5000, 15000), [](Character& c) { c.character_smile(true); });
        after("brow_timer", random(1000, 10000), [](Character& c) { c.brow_animation(); });
    }
}

// Stops what expression started for the given face. The pending return to normal is cancelled for
// any face, or it would replace a newer face up to two seconds later.
void Character::remove_previous_expression(const std::string& face) {
    cancel_timer("expression_change");
    if (face == "sad") {
        app().debugLine(kTag, "remove sad transition");
        mouth_cry_transition(false);
        cancel_timer("start_tremble");
        tremble(false);
        shake_brow(false);
    } else if (face == "normal") {
        cancel_timer("brow_timer");
        cancel_timer("smile_timer");
    }
}

// Shows the eating mouth for two seconds without touching face_expression, then goes to the normal
// face. Another call of expression in that time cancels the return.
void Character::step_done_expression() {
    remove_previous_expression(face_expression);
    setShown("mouth", false);
    setShown("mouth_eat", true);
    shake_head(4);
    after("expression_change", 2000, [](Character& c) { c.expression("normal"); });
}

// One breath moves head and body up for p ms and back for p ms, and the next starts after 2.5 p.
// With p = 1000 that is 1000 up, 1000 down and 500 of rest. The head's rest height is read anew
// each time, so a change by outside_dress is followed.
void Character::character_breathe() {
    const int p = random(800, 1500);
    tween("breathe_transition1", head_group(), toY(original_y.head_group - 0.5), p, [p](Character& c) {
        c.tween("breathe_transition1", c.head_group(), toY(c.original_y.head_group), p);
    });
    tween("breathe_transition2", item("body"), toY(-0.4), p,
          [p](Character& c) { c.tween("breathe_transition2", c.item("body"), toY(0), p); });
    after("breathe_timer", 2.5 * p, [](Character& c) { c.character_breathe(); });
}

void Character::open_eyes(bool open) {
    if (!open) ask_sound("blink_eyes");
    // The face decides which open eyes are swapped with the closed lids.
    setShown(face_expression == "sad" ? "eyes_sad" : "eyes_normal", open);
    setShown("eyes_blink", !open);
}

// Without a duration the face chooses it: 700 to 1000 ms with a shaking brow when sad, otherwise
// 150 to 300 ms. The callback runs after the eyes are open again.
void Character::blink_eyes(std::optional<double> duration, std::function<void()> callback) {
    if (!duration) {
        if (face_expression == "sad") {
            shake_brow(true);
            duration = random(700, 1000);
        } else {
            duration = random(150, 300);
        }
    }
    // A reopening left from an earlier blink would cut this one short.
    cancel_timer("eyes_timer");
    open_eyes(false);
    auto reopen = [](Character& c) {
        c.open_eyes(true);
        if (c.face_expression == "sad") c.shake_brow(false);
    };
    if (!callback) {
        after("eyes_timer", *duration, reopen);
        return;
    }
    after("eyes_timer", *duration, [reopen, callback = std::move(callback)](Character& c) {
        reopen(c);
        callback();
    });
}

// Each blink schedules the next one. Stopping also cancels a pending reopening, so eyes caught
// shut stay shut until the caller opens them. Starting leaves eyes_timer alone, because the loop
// restarts right after blink_eyes has set it.
void Character::start_blinking(bool on) {
    cancel_timer("blink_timer");
    if (!on) {
        cancel_timer("eyes_timer");
        first_blink_time.reset();
        return;
    }
    const int t = random(min_blink_time.value_or(2500), max_blink_time.value_or(5000));
    // Set only by the first draw after a stop; later rounds keep it.
    if (!first_blink_time) first_blink_time = t;
    after("blink_timer", t, [](Character& c) {
        if (c.play_tremble_sound) c.ask_sound("random_sad" + std::to_string(c.random(1, 4)));
        c.blink_eyes();
        c.start_blinking(true);
    });
}

void Character::brow_animation() {
    const int hold = random(200, 400);
    const int move = random(300, 500);
    // Dividing by 10.0 keeps the fraction: a draw of 7 lifts the brow by 0.7.
    const double lift = random(5, 10) / 10.0;
    if (engine::ObjectPtr brow = item("eyebrow_normal")) {
        tween("brow_transition", brow, toY(brow->y - lift), move, [hold, move](Character& c) {
            c.tween("brow_transition", c.item("eyebrow_normal"), toY(c.original_y.eyebrow_normal), move,
                    hold);
        });
    }
    // A lift takes at most 500 + 400 + 500 = 1400 ms, so it is over before the earliest next one
    // at 3000 ms.
    after("brow_timer", random(3000, 10000), [](Character& c) { c.brow_animation(); });
}

void Character::cancel_brow_animation() {
    cancel_timer("brow_timer");
}

// Smile and pause take turns in the single slot smile_timer, so one cancel ends the loop in either
// phase. Switching off also puts the plain mouth back.
void Character::character_smile(bool on) {
    if (!on) {
        setShown("mouth_smile", false);
        setShown("mouth", true);
        cancel_timer("smile_timer");
        return;
    }
    setShown("mouth_smile", true);
    setShown("mouth", false);
    ask_sound("random_happy" + std::to_string(random(1, 8)));
    after("smile_timer", random(1000, 2500), [](Character& c) {
        c.setShown("mouth_smile", false);
        c.setShown("mouth", true);
        c.after("smile_timer", c.random(8000, 15000), [](Character& c2) { c2.character_smile(true); });
    });
}

void Character::tremble(bool on, double step) {
    ui_effects::BounceOptions b;
    b.name = "transition";
    b.scope = scope();
    if (on) {
        b.times = {step, step};
        b.scales = {1.02, 1};
        b.x_fixed = true;
        b.loop = true;
    } else {
        b.action = "stop";
    }
    // The lids keep pulsing while hidden, so the movement is seen whenever a blink shows them.
    ui_effects::bounce(app(), item("eyes_blink"), b);
}

void Character::shake_brow(bool on, double step) {
    engine::ObjectPtr brow = item("eyebrow_sad");
    if (!brow) return;
    ui_effects::BounceXYOptions b;
    b.name = "transition";
    b.scope = scope();
    if (on) {
        b.times = {step, step};
        b.offsets_x = {0, 0};
        b.offsets_y = {-1, 1};
        b.loop = true;
        ui_effects::bouncexy(app(), brow, b);
        return;
    }
    b.action = "stop";
    ui_effects::bouncexy(app(), brow, b);
    // The stop can catch the brow off its place, so its height is set back by hand.
    brow->y = original_y.eyebrow_sad;
}

// One sob is four moves of the sad mouth: down and squeezed, back, again with new values, back.
void Character::cryStep(int step) {
    engine::ObjectPtr mouth = item("mouth_sad");
    if (!mouth) return;
    const double b = original_y.mouth_sad;
    engine::TweenTargets to;
    const int ms = random(300, 500);
    // Odd steps go to height b - 0.375 with the mouth narrower and taller, for example 0.97 by
    // 1.06; even steps return to rest. After step 4 a pause of 1 to 2.5 seconds leads back to step
    // 1.
    if (step % 2 == 1) {
        to.y = b - 0.375;
        to.xScale = random(95, 99) / 100.0;
        to.yScale = random(104, 108) / 100.0;
    } else {
        to.y = b;
        to.xScale = 1;
        to.yScale = 1;
    }
    tween("mouth_transition", mouth, to, ms, [step](Character& c) {
        if (step < 4) {
            c.cryStep(step + 1);
            return;
        }
        c.after("mouth_timer", c.random(1000, 2500), [](Character& c2) { c2.mouth_cry_transition(true); });
    });
}

// Switching off cancels both the move and the pause, whichever is pending, then eases the mouth to
// rest instead of letting it jump.
void Character::mouth_cry_transition(bool on) {
    if (on) return cryStep(1);
    cancel_transition("mouth_transition");
    cancel_timer("mouth_timer");
    engine::TweenTargets rest;
    rest.y = original_y.mouth_sad;
    rest.xScale = 1;
    rest.yScale = 1;
    tween("mouth_transition", item("mouth_sad"), rest, random(300, 700));
}

bool Character::headSwingRunning() const {
    auto head = head_group();
    const PartData* data = head ? findPartData(*head) : nullptr;
    if (!data) return false;
    auto it = data->tweenSlots.find(kSwingSlot);
    // The slot can still hold a tween that has ended, so finding an entry is not enough.
    return it != data->tweenSlots.end() && app().rt.tweens().isActive(it->second);
}

// Switching off stops only the swing in progress; the timer for the next tilt stays, and
// pause_head_animation cancels that one.
void Character::head_animation(bool on) {
    auto head = head_group();
    if (!head) return;
    ui_effects::ShakeOptions o;
    o.name = kSwingSlot;
    o.scope = scope();
    if (!on) {
        // Stops where it is: the head keeps its angle.
        o.action = "stop";
        ui_effects::shake(app(), head, o);
        return;
    }
    int angle = random(1, 4);
    if (random(1, 2) > 1) angle = -angle;
    o.angle = angle;
    o.loops = 1;
    // A draw of 3 gives a slower full swing, 1 or 2 a quicker half swing.
    if (random(1, 3) > 2) {
        o.time_min = 800;
        o.time_max = 1500;
    } else {
        o.half_shake = true;
        o.time_min = 700;
        o.time_max = 1000;
    }
    o.callback = [this] {
        if (auto h = head_group()) h->rotation = 0;
    };
    ui_effects::shake(app(), head, o);
    after("head_anim", random(5000, 8000), [](Character& c) { c.head_animation(true); });
}

// Affects coming tilts only, not one already running. Resuming waits 5 to 8 seconds again instead
// of tilting at once.
void Character::pause_head_animation(bool pause) {
    cancel_timer("head_anim");
    if (!pause) after("head_anim", random(5000, 8000), [](Character& c) { c.head_animation(true); });
}

void Character::shake_head(int loops) {
    auto head = head_group();
    // A second swing would work on the same rotation and the same slot, so the call does nothing
    // while one is running.
    if (!head || headSwingRunning()) return;
    ui_effects::ShakeEffectOptions o;
    o.name = kSwingSlot;
    o.angle = 1.5;
    o.time_min = 250;
    o.loops = loops;
    o.scope = scope();
    o.callback = [this] {
        if (auto h = head_group()) h->rotation = 0;
    };
    if (auto effect = ui_effects::add_shake_effect(app(), head, o)) effect->start_shake();
}

// Blinking is stopped before the eyes close, or a pending reopening could open them within the
// 1500 ms. The running tilt is stopped before shake_head, which would otherwise refuse to start.
void Character::nose_blow() {
    pause_head_animation(true);
    start_blinking(false);
    open_eyes(false);
    cancel_timer("start_tremble");
    tremble(false);
    shake_brow(true);
    head_animation(false);
    shake_head(5);
    after("nose_blow_stop", 1500, [](Character& c) {
        c.shake_brow(false);
        c.open_eyes(true);
        c.start_blinking(true);
    });
}

void Character::end_happy() {
    pause_head_animation(true);
    start_blinking(false);
    // Needed because the stop above may have caught a blink with the lids down.
    open_eyes(true);
    // Cancels the smile loop, which would otherwise change the mouth during the three seconds. It
    // shows the plain mouth, so the mouths are set again below.
    character_smile(false);
    shake_head(8);
    setShown("mouth_smile", false);
    setShown("mouth", false);
    setShown("mouth_eat", true);
    ask_sound("end_happy" + std::to_string(random(1, 3)));
    after("nose_blow_stop", 3000, [](Character& c) {
        c.pause_head_animation(false);
        c.start_blinking(true);
        c.setShown("mouth_eat", false);
        c.setShown("mouth", true);
        c.after("smile_start_timer", c.random(1000, 15000), [](Character& c2) { c2.character_smile(true); });
    });
}

void Character::cry(bool, bool, bool) {}

}  // namespace wendlow
