/*
 * Plays a short burst of three circles that share one group and one countdown. start() makes the
 * group and the filled circle at once and leaves the two rings to timers, and grow() runs the
 * tween of each circle. Every finished tween lowers the shared count, and the one that brings it
 * to zero removes the group. Timers and tweens hold the group weakly, so it can be removed early
 * from outside.
 */
#include "ui/touch_module.h"

#include <utility>

#include "app/app.h"
#include "app/part_data.h"
#include "engine/display/display.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace wendlow::touch_module {

namespace {

constexpr double kStartScale = 0.3;
constexpr double kRingStroke = 5;

// Shared by the completions of all three circles. The count starts at three, before the rings
// exist, so no early finish can remove the group while a ring is still due.
struct Ripple {
    std::weak_ptr<engine::Group> group;
    int circlesLeft = 3;
};

// Grows the circle from 0.3 to toScale while it fades out, then removes it; the last one takes the
// group with it, so nothing is left on the stage.
void grow(App& app, const std::shared_ptr<Ripple>& ripple, const std::shared_ptr<engine::Circle>& circle,
          double ms, double toScale) {
    circle->xScale = circle->yScale = kStartScale;
    circle->alpha = 1;
    engine::TweenTargets targets;
    targets.xScale = targets.yScale = toScale;
    targets.alpha = 0;
    engine::TweenOptions options{.scope = app.scope};
    options.time = ms;
    options.onComplete = [ripple](const engine::ObjectPtr& done) {
        if (done) done->removeSelf();
        if (--ripple->circlesLeft > 0) return;
        if (auto group = ripple->group.lock()) group->removeSelf();
    };
    // The slot makes the tween reachable through the circle's part data, like the transition of
    // any other part.
    partData(*circle).tweenSlots["transition"] = app.rt.tweens().to(circle, targets, std::move(options));
}

}  // namespace

std::shared_ptr<engine::Group> start(App& app, std::optional<double> x, std::optional<double> y,
                                     std::optional<double> time, std::optional<double> size,
                                     std::optional<engine::Color> colour) {
    auto& display = app.rt.display();
    const auto& screen = display.screen();
    double duration = time.value_or(kDefaultTime);
    // Keeps the ring time above zero: a time of 250 becomes 300, which leaves the rings 50 ms.
    if (duration <= kRingShortening) duration = kShortestTime;
    const double diameter = size.value_or(30);
    engine::Color tint = colour.value_or(engine::Color{1, 1, 1, 1});
    // A translucent colour is made opaque, since the fade is carried by the circle's own alpha,
    // from 1 to 0.
    tint.a = 1;

    // On the stage, not in a scene's view, so it lies above the scene.
    auto group = display.newGroup(nullptr);
    group->x = x.value_or(screen.contentWidth() / 2);
    group->y = y.value_or(screen.contentHeight() / 2);
    auto ripple = std::make_shared<Ripple>();
    ripple->group = group;

    auto filled = display.newCircle(0, 0, diameter / 2, group.get());
    filled->fill = tint;
    grow(app, ripple, filled, duration, 1);

    const double ringTime = duration - kRingShortening;
    std::weak_ptr<engine::Group> weakGroup = group;
    // With the default size of 30, the first ring grows from radius 9 to 30 and the second, 50 ms
    // later, from 9 to 19.5. At the default time they end at about 300 and 350 ms, before the
    // filled circle at 550.
    for (auto [delay, scale] : {std::pair{0.0, 1.0}, std::pair{50.0, 0.65}}) {
        app.rt.timers().performWithDelay(
            delay,
            [&app, ripple, weakGroup, diameter, tint, ringTime, toScale = scale](const engine::TimerEvent&) {
                auto g = weakGroup.lock();
                // The group may have been removed during the delay, or still be held by a caller
                // after its removal, so both cases are checked. The count then stays above zero,
                // which does no harm as the group is already gone.
                if (!g || g->isRemoved()) return;
                auto ring = app.rt.display().newCircle(0, 0, diameter, g.get());
                // Without a fill only the stroke is drawn, which makes the circle a ring.
                ring->fill.reset();
                ring->strokeWidth = kRingStroke;
                ring->strokeColor = tint;
                grow(app, ripple, ring, ringTime, toScale);
            },
            1, app.scope);
    }
    return group;
}

}  // namespace wendlow::touch_module
