#pragma once
// Timers and tweens an Object owns, kept in its registries under a name (`timers`, `transitions`), so that
// destroy() cancels them and pause() pauses them with the Object. A scene names them as its Parts do
// ("hint_timer", "milk_fill") and names an item's own slot with slot_of(item), so that the item's next
// tween replaces the one it holds.
//
// A timer or tween started under a name in use replaces the old one (which never calls back). An entry
// leaves the registry when its timer has fired for the last time or its tween has ended, before the
// callback runs, so a callback may start the next one under the same name. No callback runs once the
// Object is destroyed or its target removed.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "app/app_fwd.h"
#include "engine/display/display_fwd.h"
#include "engine/time/tweens.h"

namespace wendlow {

class Object;

// The registry name of an item's own tween or timer slot.
std::string slot_of(std::string_view item);

class ObjectClock {
  public:
    explicit ObjectClock(Object& owner);

    // Once after ms.
    void after(const std::string& name, double ms, std::function<void()> fn);
    // fn(count) every ms, `iterations` times (0: without end).
    void every(const std::string& name, double ms, int iterations, std::function<void(int count)> fn);
    // Tweens target (an item of the owner) to `to` with that timing, in the owner's scope.
    void tween(const std::string& name, const engine::ObjectPtr& target, const engine::TweenTargets& to,
               const engine::TweenTiming& timing, std::function<void()> done = {});

    bool timer_pending(const std::string& name) const;
    bool tween_running(const std::string& name) const;
    void cancel_timer(const std::string& name);
    void cancel_tween(const std::string& name);

  private:
    App& app_;
    std::weak_ptr<Object> owner_;
};

}  // namespace wendlow
