/*
 * Makes, counts and removes the foam bubbles. A stroke that finds room adds a bubble, moves the
 * progress bar if it counts, and reports to the room's washing sequence. Bubbles leave by sinking,
 * either together when the water starts or one by one if they were made while it runs. The list of
 * live bubbles is also what the plug checks, so each way out must end in remove_bubble.
 */
#include "activities/bath/bath_foam.h"

#include <algorithm>
#include <string>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "app/app.h"
#include "engine/core/random.h"
#include "engine/display/display.h"

namespace wendlow {

using bath::Step;

namespace {
constexpr double kBubbleGrowMs = 120, kBubbleSinkMs = 700, kSoapStopMs = 300;
}  // namespace

FoamBubbles::FoamBubbles(BathRoom& room) : room_(room) {}

void FoamBubbles::add_new_bubble(engine::Point at, Step kind) {
    // A stroke without room stops here, before any count, hint or sound. The test uses the
    // bubbles' shifted places: with one at x = 102, a stroke at 108 is refused and one at 109,
    // exactly 7 away, is accepted.
    for (const auto& bubble : bubbles_)
        if (distance({bubble->x, bubble->y}, at) < kSpacing) return;
    const bool running = room_.faucet().water_open();
    bool counted = false;
    // A bubble still appears when the count is full or the water runs; it just adds nothing to the
    // progress.
    if (kind == Step::Soap && soap_count_ < bath::kSoapTarget && !running) {
        ++soap_count_;
        counted = true;
    } else if (kind == Step::ShampooDrop && shampoo_count_ < bath::kShampooTarget && !running) {
        ++shampoo_count_;
        counted = true;
    }
    if (counted)
        if (auto bar = room_.progress().bar())
            bar->xScale = std::max(ProgressBar::kEmpty, bath::foam_progress(soap_count_, shampoo_count_));
    if (kind == Step::Soap)
        room_.app().debugLine(bath::kTag, "Soap count: " + std::to_string(soap_count_));
    else
        room_.app().debugLine(bath::kTag, "Shampoo count: " + std::to_string(shampoo_count_));
    room_.show_current_hint(kind, false);

    engine::Random& random = room_.app().rt.random();
    auto bubble = room_.app().rt.display().newImageRect(bath::image("shampoo_bubble.png"), 25, 25,
                                                        room_.layer("middle").get());
    bubble->x = at.x + random.range(-2, 2);
    bubble->y = at.y + random.range(-2, 2);
    bubble->xScale = bubble->yScale = 0;
    // The serial number keeps the name unique, and the name gives the tween slot, so no two
    // bubbles share one.
    bubble->name = "bubble_" + std::to_string(++bubble_serial_);
    bubbles_.push_back(bubble);
    engine::TweenTargets grow;
    // A draw of 4 to 8 gives a scale of 0.4 to 0.8, so the 25-unit picture ends 10 to 20 units
    // wide.
    grow.xScale = grow.yScale = random.range(4, 8) / 10.0;
    std::weak_ptr<engine::DisplayObject> weakBubble = bubble;
    // rinse() reaches only bubbles that exist when it is called. One made under running water must
    // sink by itself once grown, or it would stay and block the plug.
    room_.clock().tween(slot_of(bubble->name), bubble, grow, {.time = kBubbleGrowMs}, [this, weakBubble] {
        if (auto b = weakBubble.lock(); b && room_.faucet().water_open()) sink_bubble(b, kBubbleSinkMs);
    });

    if (!soap_channel_) soap_channel_ = room_.looping_sound("soap", 1);
    room_.clock().after("sound_soap_stop", kSoapStopMs, [this] { room_.fade_channel(soap_channel_); });
}

void FoamBubbles::rinse(double ms) {
    // Works on a copy, because the end of a sink erases from bubbles_.
    const std::vector<engine::ObjectPtr> foam = bubbles_;
    for (const auto& bubble : foam) sink_bubble(bubble, ms);
}

void FoamBubbles::sink_bubble(const engine::ObjectPtr& bubble, double ms) {
    engine::TweenTargets to;
    to.alpha = 0;
    to.y = bubble->y + room_.app().rt.random().range(15, 25);
    std::weak_ptr<engine::DisplayObject> weak = bubble;
    room_.clock().tween(slot_of(bubble->name), bubble, to, {.time = ms}, [this, weak] {
        if (auto b = weak.lock()) remove_bubble(b);
    });
}

// A bubble leaves the list once and is removed once, whichever fade ends it.
void FoamBubbles::remove_bubble(const engine::ObjectPtr& bubble) {
    auto it = std::find(bubbles_.begin(), bubbles_.end(), bubble);
    if (it != bubbles_.end()) bubbles_.erase(it);
    if (!bubble->isRemoved()) bubble->removeSelf();
}

void FoamBubbles::tear_down() {
    room_.fade_channel(soap_channel_);
    const std::vector<engine::ObjectPtr> foam = bubbles_;
    for (const auto& bubble : foam) {
        // The tween is cancelled before its bubble is removed, and the loop runs over a copy
        // because each removal shortens bubbles_.
        room_.cancel_transition(slot_of(bubble->name));
        remove_bubble(bubble);
    }
}

}  // namespace wendlow
