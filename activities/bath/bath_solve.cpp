// The bath's solve script and its teardown.

#include <cmath>

#include "activities/bath/bath_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"

namespace wendlow {

namespace {
constexpr double kWaitMs = 15000;
constexpr double kGridStep = 12;  // rubbing points far enough apart for a new bubble at each

}  // namespace

void BathRoom::tear_down() {
    fade_channel(soap_channel_);
    fade_channel(water_channel_);
    // The loop runs over a copy, so remove_bubble can change bubbles_ without upsetting the
    // iteration.
    const std::vector<engine::ObjectPtr> foam = bubbles_;
    for (const auto& bubble : foam) {
        // Cancelled before the removal, so that no transition is left running on a removed bubble.
        cancel_transition(slot_of(bubble->name));
        remove_bubble(bubble);
    }
    if (app().rt.physics().hasWorld()) app().rt.physics().stop();
}

// Plays the washing in its order, since each stage opens the next. A wait that times out ends the
// script there, except the one before the faucet tap.
void BathRoom::solve(ScenePlayer& player) {
    const double cx = area().cx, cy = area().cy;
    // Soap: sweep the body in a grid until the foam is counted.
    for (int attempt = 0; attempt < 3 && soap_count_ < bath::kSoapTarget; ++attempt) {
        if (!player.waitUntil([this] { return soap_->at_rest() || !soap_->rest(); }, kWaitMs)) return;
        // The path starts on the soap itself, so that the drag takes hold of it.
        std::vector<engine::Point> path{content_position(*soap_->tool())};
        // The second and third attempts move the grid by 4 and 8, so they rub between the points
        // already covered.
        const double b = (body_top_ + body_bottom_) / 2, shift = attempt * kGridStep / 3;
        for (double y = b - 54 + shift; y <= b + 54; y += kGridStep)
            for (double x = cx - 50 + shift; x <= cx + 50; x += kGridStep)
                if (in_soap_area({x, y})) path.push_back({x, y});
        player.drag(path);
    }
    // Shampoo: pour it on the head, then rub it in.
    for (int attempt = 0; attempt < 3 && shampoo_count_ < bath::kShampooTarget; ++attempt) {
        if (!player.waitUntil([this] { return shampoo_->listening() && !pouring_; }, kWaitMs)) return;
        const engine::Point from = content_position(*shampoo_->tool());
        const engine::Point to{cx, cy - 50};
        player.drag(line(from, to, 12));
        if (!player.waitUntil([this] { return head_listener_.valid() && current_step_ != bath::Step::Soap; },
                              kWaitMs))
            return;
        player.advance(100);
        std::vector<engine::Point> rub;
        const double top = cy + head_.dy - head_.height / 2 + 4, shift = attempt * kGridStep / 3;
        for (double y = top + shift; y <= top + 24; y += kGridStep)
            for (double x = cx - head_.width / 2 + 6 + shift; x <= cx + head_.width / 2 - 6; x += kGridStep)
                rub.push_back({x, y});
        player.drag(rub);
    }
    // The water rinses the foam off; then the plug.
    for (int attempt = 0; attempt < 10 && current_step_ == bath::Step::Faucet; ++attempt) {
        // The button is tapped where it stands, so this waits until neither the bounce timer nor
        // its tween can be moving it. The result is not used: after a timeout the tap is made
        // anyway.
        player.waitUntil(
            [this] {
                return !clock().timer_pending("faucet_bounce") &&
                       !clock().tween_running(slot_of("faucet_button"));
            },
            kWaitMs);
        player.tap(content_position(*item("faucet_button")));
        player.advance(50);
    }
    // The plug's turn comes only when the last bubble is gone and the plug is armed; both are
    // needed.
    if (!player.waitUntil([this] { return bubbles_.empty() && plug_armed_; }, kWaitMs)) return;
    // Taps again, up to ten times, until plug_pulled_ shows that a tap took effect.
    for (int attempt = 0; attempt < 10 && !plug_pulled_; ++attempt) {
        player.tap(content_position(*item("plug_touch2")));
        player.advance(50);
    }
    // The towel: rub the baby dry.
    if (!player.waitUntil([this] { return towel_ready(); }, kWaitMs)) return;
    const engine::Point from = content_position(*towel_->tool());
    const engine::Point spot{cx, cy + 65};
    Path dry = line(from, spot, 8);
    // Points half a radian apart on a circle of radius 20 lie about 10 apart, so the towel keeps
    // moving while it stays near the spot; the 20 extra points are a margin over kDryStrokes.
    for (int i = 0; i < bath::kDryStrokes + 20; ++i)
        dry.push_back({spot.x + 20 * std::cos(i * 0.5), spot.y + 20 * std::sin(i * 0.5)});
    player.drag(dry);
}

}  // namespace wendlow
