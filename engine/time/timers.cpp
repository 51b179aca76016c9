#include "engine/time/timers.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"

namespace engine {

namespace {

// Frame times are sums of 1000/60; a deadline this close counts as reached.
constexpr double kSlackMs = 1e-6;

}  // namespace

struct Timers::Impl {
    struct Timer {
        double deadline = 0;  // while paused: the time that was left
        double delay = 0;
        uint64_t sequence = 0;  // creation order, the tie-break of equal deadlines
        uint32_t epoch = 0;     // bumped whenever the deadline changes; older queue entries are stale
        int iterations = 1;     // <= 0: endless
        int count = 0;
        bool paused = false;
        ScopeHandle scope;
        Callback fn;  // moved out while it runs, so the timer can end inside its own callback
    };

    // A queue entry; stale when its timer has ended, is paused or has been rescheduled since.
    struct Due {
        double deadline;
        uint64_t sequence;
        TimerHandle handle;
        uint32_t epoch;
    };
    // std heap functions keep the greatest on top; "later" puts the earliest deadline there.
    struct Later {
        bool operator()(const Due& a, const Due& b) const {
            if (a.deadline != b.deadline) return a.deadline > b.deadline;
            return a.sequence > b.sequence;
        }
    };
    static constexpr Later later{};

    const Clock& clock;
    Guard& guard;
    Scopes& scopes;
    SlotPool<Timer, TimerTag> pool;
    std::vector<Due> queue;     // a heap
    std::vector<Due> deferred;  // scheduled during update(): due no earlier than the next update
    uint64_t nextSequence = 1;
    bool updating = false;

    Impl(const Clock& c, Guard& g, Scopes& s) : clock(c), guard(g), scopes(s) {}

    void schedule(TimerHandle h, const Timer& t) { schedule(Due{t.deadline, t.sequence, h, t.epoch}); }
    void schedule(const Due& d) {
        if (updating) {
            deferred.push_back(d);
            return;
        }
        queue.push_back(d);
        std::push_heap(queue.begin(), queue.end(), later);
    }

    bool current(const Due& d) {
        const Timer* t = pool.get(d.handle);
        return t && !t->paused && t->epoch == d.epoch;
    }

    // Lazy deletion leaves stale entries behind; drop them once they outnumber the live ones.
    void compactQueue() {
        if (queue.size() <= 2 * pool.size() + 64) return;
        std::erase_if(queue, [&](const Due& d) { return !current(d); });
        std::make_heap(queue.begin(), queue.end(), later);
    }

    void fire(const Due& due, double now) {
        Timer* t = pool.get(due.handle);
        if (!t || t->paused || t->epoch != due.epoch) return;  // stale entry
        ++t->count;
        TimerEvent event{due.handle, t->count, now};
        Callback fn = std::move(t->fn);
        if (t->iterations > 0 && t->count >= t->iterations) {
            pool.erase(due.handle);  // the handle reads as ended inside its last callback
            guard.call("timer", [&] { fn(event); });
            return;
        }
        // The next deadline follows the previous one, but a timer fires at most once per update.
        t->deadline = std::max(t->deadline + t->delay, now);
        schedule(due.handle, *t);
        guard.call("timer", [&] { fn(event); });
        if (Timer* still = pool.get(due.handle)) still->fn = std::move(fn);
    }
};

Timers::Timers(const Clock& clock, Guard& guard, Scopes& scopes)
    : impl_(std::make_unique<Impl>(clock, guard, scopes)) {
    scopes.attach(*this);
}

Timers::~Timers() {
    impl_->scopes.detach(*this);
}

TimerHandle Timers::performWithDelay(double delayMs, Callback fn, int iterations, ScopeHandle scope) {
    if (!fn || !impl_->scopes.isOpen(scope)) return {};
    Impl::Timer t;
    t.fn = std::move(fn);
    t.scope = scope;
    t.delay = std::isfinite(delayMs) && delayMs > 0 ? delayMs : 0;
    t.iterations = iterations;
    t.deadline = impl_->clock.nowMs() + t.delay;
    t.sequence = impl_->nextSequence++;
    Impl::Due due{t.deadline, t.sequence, {}, t.epoch};
    due.handle = impl_->pool.insert(std::move(t));
    impl_->schedule(due);
    return due.handle;
}

bool Timers::cancel(TimerHandle h) {
    Impl::Timer* t = impl_->pool.get(h);
    if (!t) return false;
    Callback fn = std::move(t->fn);  // dies after the erase: its captures' destructors are game code
    return impl_->pool.erase(h);
}

void Timers::closeScope(ScopeHandle scope) {
    std::vector<Callback> dropped;
    impl_->pool.forEach([&](TimerHandle h, Impl::Timer& t) {
        if (!(t.scope == scope)) return;
        dropped.push_back(std::move(t.fn));
        impl_->pool.erase(h);
    });
}

bool Timers::pause(TimerHandle h) {
    Impl::Timer* t = impl_->pool.get(h);
    if (!t || t->paused) return false;
    t->paused = true;
    t->deadline = std::max(0.0, t->deadline - impl_->clock.nowMs());  // now the time left
    ++t->epoch;
    return true;
}

bool Timers::resume(TimerHandle h) {
    Impl::Timer* t = impl_->pool.get(h);
    if (!t || !t->paused) return false;
    t->paused = false;
    t->deadline += impl_->clock.nowMs();
    ++t->epoch;
    impl_->schedule(h, *t);
    return true;
}

bool Timers::isPending(TimerHandle h) const {
    return impl_->pool.contains(h);
}

bool Timers::isPaused(TimerHandle h) const {
    const Impl::Timer* t = impl_->pool.get(h);
    return t && t->paused;
}

void Timers::cancelAll() {
    // Queues first: a capture's destructor may start a timer, which must survive.
    impl_->queue.clear();
    impl_->deferred.clear();
    for (TimerHandle h : impl_->pool.ids()) impl_->pool.erase(h);
}

size_t Timers::activeCount() const {
    return impl_->pool.size();
}

void Timers::update() {
    Impl& m = *impl_;
    if (m.updating) return;  // a callback cannot run the timers again
    m.updating = true;
    const double now = m.clock.nowMs();
    m.compactQueue();
    while (!m.queue.empty() && m.queue.front().deadline <= now + kSlackMs) {
        std::pop_heap(m.queue.begin(), m.queue.end(), Impl::later);
        Impl::Due due = m.queue.back();
        m.queue.pop_back();
        m.fire(due, now);
    }
    m.updating = false;
    for (const Impl::Due& d : m.deferred) {
        m.queue.push_back(d);
        std::push_heap(m.queue.begin(), m.queue.end(), Impl::later);
    }
    m.deferred.clear();
}

}  // namespace engine
