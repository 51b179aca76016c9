#pragma once
// Transitions: animate any subset of an object's properties from their values at start to targets.
// Tweens hold weak references: when the target is removed or freed the tween ends silently.
// At completion every property equals its target exactly.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/display_object.h"

namespace engine {

class Clock;
class Guard;

struct TweenTargets {
    std::optional<double> x, y, xScale, yScale, alpha, rotation, width, height;
    std::optional<double> maskX, maskY, maskScaleX, maskScaleY;

    // The set properties as (property, target) pairs.
    std::vector<std::pair<Property, double>> list() const;
};

struct TweenOptions {
    double time = 500;   // ms; 0 sets the targets on the next update
    double delay = 0;    // ms before the start values are taken
    std::string easing;  // a name of the easing library; unknown or empty: linear
    int iterations = 1;  // passes; -1 (or 0) repeats without end, each pass restarting from the start values
    std::function<void(const ObjectPtr&)> onStart;
    std::function<void(const ObjectPtr&)> onComplete;  // after the last pass
};

class Tweens {
  public:
    Tweens(const Clock& clock, Guard& guard);
    ~Tweens();

    TweenHandle to(const ObjectPtr& target, const TweenTargets& targets, TweenOptions options = {});

    bool cancel(TweenHandle h);  // harmless for ended or stale handles; safe inside callbacks
    bool pause(TweenHandle h);
    bool resume(TweenHandle h);
    bool isActive(TweenHandle h) const;  // not yet ended (paused tweens are active)
    int cancelAll(const DisplayObject& target);
    void cancelAll();
    size_t activeCount() const;

    // Advances every tween to the clock's current time; called once per frame by the runtime.
    void update();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
