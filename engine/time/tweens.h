#pragma once
// Transitions: animate any subset of an object's properties from their values at start to targets.
// Tweens hold weak references: when the target is removed or freed the tween ends silently (a safety net
// for display objects; owners of callbacks use a scope). A tween may belong to an owner scope: closing the
// scope ends it without its callbacks. At completion every property equals its target exactly.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"

namespace engine {

class Clock;
class Guard;

struct TweenTargets {
    std::optional<double> x, y, xScale, yScale, alpha, rotation, width, height;
    std::optional<double> maskX, maskY, maskScaleX, maskScaleY;

    // The set properties as (property, target) pairs.
    std::vector<std::pair<Property, double>> list() const;
    // Calls fn(property, target) for each set property, in the order of list().
    template <typename Fn>
    void forEach(Fn&& fn) const {
        auto visit = [&](Property p, const std::optional<double>& v) {
            if (v) fn(p, *v);
        };
        visit(Property::X, x);
        visit(Property::Y, y);
        visit(Property::XScale, xScale);
        visit(Property::YScale, yScale);
        visit(Property::Alpha, alpha);
        visit(Property::Rotation, rotation);
        visit(Property::Width, width);
        visit(Property::Height, height);
        visit(Property::MaskX, maskX);
        visit(Property::MaskY, maskY);
        visit(Property::MaskScaleX, maskScaleX);
        visit(Property::MaskScaleY, maskScaleY);
    }
};

// The timing of a tween without its owner: what helpers take that bind their own scope.
struct TweenTiming {
    double time = 500;
    double delay = 0;
    std::string easing;
    int iterations = 1;
};

struct TweenOptions {
    double time = 500;   // ms; 0 sets the targets on the next update
    double delay = 0;    // ms before the start values are taken
    std::string easing;  // a name of the easing library; unknown or empty: linear
    int iterations = 1;  // passes; -1 (or 0) repeats without end, each pass restarting from the start values
    std::function<void(const ObjectPtr&)> onStart;
    std::function<void(const ObjectPtr&)> onComplete;  // after the last pass
    ScopeHandle scope;                                 // the owner; kNoOwner: ended only by the tweens
    // Kept while the tween lives and released when it ends: state the callbacks point to, so that they
    // can stay small (a callback of a pointer or two is stored without an allocation).
    std::shared_ptr<const void> keepAlive;

    static TweenOptions timed(const TweenTiming& timing, ScopeHandle scope) {
        return {timing.time, timing.delay, timing.easing, timing.iterations,
                nullptr,     nullptr,      scope,         nullptr};
    }
};

class Tweens final : public Scopes::Client {
  public:
    Tweens(const Clock& clock, Guard& guard, Scopes& scopes);
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // An empty handle for a missing or removed target, or a closed scope.
    TweenHandle to(const ObjectPtr& target, const TweenTargets& targets, TweenOptions options);

    bool cancel(TweenHandle h);  // harmless for ended or stale handles; safe inside callbacks
    bool pause(TweenHandle h);
    bool resume(TweenHandle h);
    bool isActive(TweenHandle h) const;  // not yet ended (paused tweens are active)
    int cancelAll(const DisplayObject& target);
    void cancelAll();
    size_t activeCount() const;

    // Advances every tween to the clock's current time; called once per frame by the runtime.
    void update();

    void closeScope(ScopeHandle scope) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
