#pragma once
// performWithDelay timers on the runtime's clock. A timer fires on the first frame at or after its
// deadline (so 0 ms fires on the next frame, never inside the call); timers due in one frame fire earliest
// deadline first, equal deadlines in creation order. Handles stay safe after the timer has ended. A timer
// may belong to an owner scope: closing the scope ends it, also when it is due in the frame running.

#include <functional>
#include <memory>
#include <utility>

#include "engine/core/handle.h"
#include "engine/core/scope.h"

namespace engine {

class Clock;
class Guard;

struct TimerEvent {
    TimerHandle source;
    int count = 0;    // how many times this timer has fired, this call included
    double time = 0;  // ms since start
};

class Timers final : public Scopes::Client {
  public:
    using Callback = std::function<void(const TimerEvent&)>;
    static constexpr int kForever = 0;  // iterations: 0 or any negative number repeats without end

    Timers(const Clock& clock, Guard& guard, Scopes& scopes);
    ~Timers();
    Timers(const Timers&) = delete;
    Timers& operator=(const Timers&) = delete;

    // Calls fn after delayMs, `iterations` times (each delayMs apart), until it ends or its scope closes.
    // An empty handle when the scope is closed already.
    TimerHandle performWithDelay(double delayMs, Callback fn, int iterations, ScopeHandle scope);
    TimerHandle performWithDelay(double delayMs, Callback fn, ScopeHandle scope) {
        return performWithDelay(delayMs, std::move(fn), 1, scope);
    }

    bool cancel(TimerHandle h);  // false for ended or stale handles; safe from inside the callback
    bool pause(TimerHandle h);   // keeps the time left
    bool resume(TimerHandle h);
    bool isPending(TimerHandle h) const;  // not yet ended (paused timers are pending)
    bool isPaused(TimerHandle h) const;
    void cancelAll();
    size_t activeCount() const;

    // Fires every timer due at the clock's current time; called once per frame by the runtime.
    void update();

    void closeScope(ScopeHandle scope) override;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
