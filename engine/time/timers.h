#pragma once
// performWithDelay timers on the runtime's clock. A timer fires on the first frame at or after its
// deadline (so 0 ms fires on the next frame, never inside the call); timers due in one frame fire earliest
// deadline first, equal deadlines in creation order. Handles stay safe after the timer has ended.

#include <functional>
#include <memory>

#include "engine/core/handle.h"

namespace engine {

class Clock;
class Guard;

struct TimerEvent {
    TimerHandle source;
    int count = 0;    // how many times this timer has fired, this call included
    double time = 0;  // ms since start
};

class Timers {
  public:
    using Callback = std::function<void(const TimerEvent&)>;
    static constexpr int kForever = 0;  // iterations: 0 or any negative number repeats without end

    Timers(const Clock& clock, Guard& guard);
    ~Timers();

    // Calls fn after delayMs, `iterations` times (each delayMs apart). With an owner, the callback is
    // skipped (and the timer ends) once the owner is gone.
    TimerHandle performWithDelay(double delayMs, Callback fn, int iterations = 1,
                                 std::weak_ptr<const void> owner = {});

    bool cancel(TimerHandle h);  // false for ended or stale handles; safe from inside the callback
    bool pause(TimerHandle h);   // keeps the time left
    bool resume(TimerHandle h);
    bool isPending(TimerHandle h) const;  // not yet ended (paused timers are pending)
    bool isPaused(TimerHandle h) const;
    void cancelAll();
    size_t activeCount() const;

    // Fires every timer due at the clock's current time; called once per frame by the runtime.
    void update();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
