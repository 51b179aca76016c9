/*
 * Runs the faucet and the shower as one tap with two states, open and closed. A touch on the
 * handle passes a guard, clears the timers and then opens or closes the water. While open, one
 * timer swaps the stream pictures and another pulses the splashes; opening also starts the water
 * drops and rinses foam and shampoo through the room's other parts. Closing reverses the handle
 * and hides all streams, and the room also calls it when the washing ends. The handle's tween slot
 * doubles as the sign that it is still turning.
 */
#include "activities/bath/bath_faucet.h"

#include <utility>

#include "activities/bath/bath_room.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/core/random.h"
#include "engine/input/touch.h"

namespace wendlow {

using bath::Step;

namespace {
// Open is closed plus a full circle (35 + 360 = 395), so the handle spins once and comes to rest
// looking as it did before.
constexpr double kHandleTurnMs = 500, kHandleClosed = 35, kHandleOpen = 395;
// A splash tween takes 175 ms and the pulses come 180 ms apart, so each tween can end before the
// next one starts in the same slot.
constexpr double kStreamFrameMs = 80, kSplashMs = 180, kSplashTweenMs = 175;
constexpr double kRinseMs = 1000, kDropAwayMs = 700, kShowerOffMs = 250;
// All stream pictures, both flicker frames included, because closing can happen while either frame
// is showing.
constexpr const char* kStreams[] = {"faucet_water1", "faucet_water2", "faucet_water3",
                                    "shower_water1", "shower_water2", "shower_water3"};
}  // namespace

BathFaucet::BathFaucet(BathRoom& room) : room_(room) {}

void BathFaucet::build() {
    const double cx = room_.area().cx, cy = room_.area().cy;
    const double fx = cx - 110, fy = cy + 43;
    room_.add_item("faucet", "faucet.png", 57, 82, "back", fx, fy);
    auto handle = room_.add_item("faucet_button", "faucet_button.png", 34, 34, "back", fx - 29.5, fy + 37);
    handle->rotation = kHandleClosed;
    room_.add_item("faucet_water1", "faucet_water1.png", 39, 123, "front", fx + 22, fy + 45)->isVisible =
        false;
    room_.add_item("faucet_water2", "faucet_water2.png", 39, 123, "front", fx + 22, fy + 45)->isVisible =
        false;
    room_.add_item("faucet_water3", "faucet_water3.png", 53, 33, "front", fx + 20, fy + 103)->isVisible =
        false;
    const double sx = cx, sy = cy - 170;
    room_.add_item("shower", "shower.png", 104, 127, "back", sx, sy);
    room_.add_item("shower_water1", "shower_water1.png", 100, 96, "front", sx - 3, sy + 92)->isVisible =
        false;
    room_.add_item("shower_water2", "shower_water2.png", 100, 96, "front", sx - 3, sy + 92)->isVisible =
        false;
    room_.add_item("shower_water3", "shower_water3.png", 114, 41, "front", sx - 3, sy + 130)->isVisible =
        false;
    listener_ = room_.listen(handle, [this](const engine::TouchEvent& e) { return on_touch(e); });
}

bool BathFaucet::on_touch(const engine::TouchEvent& e) {
    if (e.phase != engine::TouchPhase::Began) return true;
    // The room's hint sets "faucet_bounce" as an empty timer for the length of the bounce, so a
    // pending timer is the sign that the handle is bouncing. The tap is still taken, it just does
    // nothing.
    if (room_.clock().tween_running(slot_of("faucet_button")) || room_.clock().timer_pending("faucet_bounce"))
        return true;
    stop_water_timers();
    if (!is_opened_) {
        open_water();
    } else {
        room_.sound("bath_valve_back");
        close_water();
    }
    return true;
}

void BathFaucet::stop() {
    room_.unlisten(room_.item("faucet_button"), listener_);
}

void BathFaucet::open_water() {
    room_.sound("bath_valve");
    // A new loop is asked for only while no channel is held, so the water sound is not doubled.
    if (!water_channel_) water_channel_ = room_.looping_sound("bath_water", 0.35);
    room_.cancel_current_hint(room_.item("faucet_button"));
    // Forced, so the sequence's hint is armed again even if opening the water leaves the step
    // unchanged.
    room_.show_current_hint(Step::Faucet, true);
    is_opened_ = true;
    turn_handle(kHandleOpen);
    // Only frame 1 and the splash are shown for each stream; frame 2 stays hidden, which is the
    // state the frame swap starts from.
    for (const char* name : {"faucet_water1", "faucet_water3", "shower_water1", "shower_water3"})
        if (auto i = room_.item(name)) i->isVisible = true;
    room_.water_drops().run();
    room_.clock().every("faucet_timer", kStreamFrameMs, 0, [this](int) { swap_stream_frames(); });
    splash_phase_one_ = true;
    room_.clock().every("faucet_timer3", kSplashMs, 0, [this](int) { pulse_splashes(); });
    // The running water rinses the foam off.
    room_.foam().rinse(kRinseMs);
    // The drop is given 700 ms to go and the foam 1000 ms, so the drop is due to finish first.
    room_.shampoo().rinse_drop(kDropAwayMs);
}

void BathFaucet::turn_handle(double rotation) {
    engine::TweenTargets to;
    to.rotation = rotation;
    room_.clock().tween(slot_of("faucet_button"), room_.item("faucet_button"), to, {.time = kHandleTurnMs});
}

// The handle's tween is cancelled too, so a turn that is still under way cannot go on beside the
// one that follows.
void BathFaucet::stop_water_timers() {
    room_.clock().cancel_tween(slot_of("faucet_button"));
    room_.clock().cancel_timer("faucet_timer");
    room_.clock().cancel_timer("faucet_timer3");
}

void BathFaucet::swap_stream_frames() {
    auto f1 = room_.item("faucet_water1"), f2 = room_.item("faucet_water2");
    auto s1 = room_.item("shower_water1"), s2 = room_.item("shower_water2");
    if (!f1 || !f2 || !s1 || !s2) return;
    // The faucet's second frame decides for all four pictures, which keeps both streams in step
    // and exactly one frame of each visible. If frame 2 is hidden, frame 1 is hidden and frame 2
    // shown; the next call turns that round.
    const bool second = f2->isVisible;
    f1->isVisible = s1->isVisible = second;
    f2->isVisible = s2->isVisible = !second;
}

// The two splashes take turns: in one phase the faucet's swells to 1.03 to 1.08 while the shower's
// returns to 1, in the next the shower's swells to 1.02 to 1.06 and the faucet's returns. A draw
// of 105 gives a scale of 1.05.
void BathFaucet::pulse_splashes() {
    engine::Random& random = room_.app().rt.random();
    const double faucet = splash_phase_one_ ? random.range(103, 108) / 100.0 : 1;
    const double shower = splash_phase_one_ ? 1 : random.range(102, 106) / 100.0;
    splash_phase_one_ = !splash_phase_one_;
    for (auto [name, scale] : {std::pair{"faucet_water3", faucet}, std::pair{"shower_water3", shower}}) {
        engine::TweenTargets to;
        to.xScale = to.yScale = scale;
        room_.clock().tween(slot_of(name), room_.item(name), to, {.time = kSplashTweenMs});
    }
}

void BathFaucet::close_water() {
    // The timers go before the streams are hidden, since a later frame swap would make a stream
    // visible again.
    stop_water_timers();
    is_opened_ = false;
    turn_handle(kHandleClosed);
    for (const char* name : kStreams)
        if (auto i = room_.item(name)) i->isVisible = false;
    room_.water_drops().stop(room_.towel().is_dry());
    room_.fade_channel(water_channel_);
    // A sound-only timer: it outlives the room on purpose and holds nothing of it.
    App* a = &room_.app();
    room_.app().rt.timers().performWithDelay(kShowerOffMs, [a](const engine::TimerEvent&) {
        if (a->sounds) a->sounds->play_sound("shower_off");
    });
}

void BathFaucet::tear_down() {
    room_.fade_channel(water_channel_);
}

void BathFaucet::solve(ScenePlayer& player) {
    // The water rinses the foam off.
    for (int attempt = 0; attempt < 10 && room_.current_step() == Step::Faucet; ++attempt) {
        // A tap during a turn or a bounce would be ignored, so each attempt first waits for the
        // handle to rest. At most ten attempts are made, so the loop ends even if the step never
        // changes.
        player.waitUntil(
            [this] {
                return !room_.clock().timer_pending("faucet_bounce") &&
                       !room_.clock().tween_running(slot_of("faucet_button"));
            },
            bath::kSolveWaitMs);
        player.tap(content_position(*room_.item("faucet_button")));
        player.advance(50);
    }
}

}  // namespace wendlow
