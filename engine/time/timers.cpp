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
        uint32_t epoch = 0;     // bumped whenever the deadline changes; older wheel entries are stale
        int iterations = 1;     // <= 0: endless
        int count = 0;
        bool paused = false;
        ScopeHandle scope;
        Callback fn;  // moved out while it runs, so the timer can end inside its own callback
    };

    // A wheel entry; stale when its timer has ended, is paused or has been rescheduled since.
    struct Due {
        double deadline;
        uint64_t sequence;
        TimerHandle handle;
        uint32_t epoch;
    };
    struct Earlier {
        bool operator()(const Due& a, const Due& b) const {
            if (a.deadline != b.deadline) return a.deadline < b.deadline;
            return a.sequence < b.sequence;
        }
    };
    static constexpr Earlier earlier{};

    // A timing wheel of narrow slots: an update looks only at the slots the clock moved across, so its
    // cost follows the timers that fire, not the timers that exist. Deadlines beyond one turn of the wheel
    // wait in their slot, passed over until their turn comes. Each slot is a list through one pool of
    // nodes, so a steady load allocates nothing once the pool has grown to it.
    static constexpr double kSlotMs = 0.25;
    static constexpr int64_t kSlots = 16384;  // one turn: about 4 s
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Node {
        Due due;
        uint32_t next;
    };

    const Clock& clock;
    Guard& guard;
    Scopes& scopes;
    SlotPool<Timer, TimerTag> pool;
    std::vector<uint32_t> heads = std::vector<uint32_t>(kSlots, kNone);
    std::vector<Node> nodes;
    uint32_t freeNodes = kNone;  // a list through `nodes`; the last freed is reused first
    int64_t nextSlot = 0;        // the first slot the next update looks at
    std::vector<Due> firing;     // reused by update()
    uint64_t nextSequence = 1;
    bool updating = false;

    Impl(const Clock& c, Guard& g, Scopes& s) : clock(c), guard(g), scopes(s) {
        nextSlot = slotOf(clock.nowMs());
    }

    static int64_t slotOf(double ms) { return static_cast<int64_t>(std::floor(ms / kSlotMs)); }
    uint32_t& head(int64_t s) { return heads[static_cast<size_t>(s & (kSlots - 1))]; }

    void schedule(TimerHandle h, const Timer& t) { schedule(Due{t.deadline, t.sequence, h, t.epoch}); }
    // Never behind the slots already looked at: a deadline in the past is due on the next update.
    void schedule(const Due& d) {
        uint32_t& first = head(std::max(slotOf(d.deadline), nextSlot));
        uint32_t n = freeNodes;
        if (n != kNone) {
            freeNodes = nodes[n].next;
            nodes[n] = Node{d, first};
        } else {
            n = static_cast<uint32_t>(nodes.size());
            nodes.push_back(Node{d, first});
        }
        first = n;
    }

    void prefetchNextSlot(const Due& d) {
        const Timer* t = pool.get(d.handle);
        if (t && t->iterations != 1)
            __builtin_prefetch(&head(std::max(slotOf(t->deadline + t->delay), nextSlot)));
    }

    void clear() {
        std::fill(heads.begin(), heads.end(), kNone);
        nodes.clear();
        freeNodes = kNone;
        firing.clear();
    }

    // Moves the entries due at `now` into `firing`, earliest deadline first, equal deadlines in creation
    // order. Stale ones go too: fire() skips them, reading each timer once.
    void collectDue(double now) {
        const double reach = now + kSlackMs;
        const int64_t last = slotOf(reach);
        // After a jump of more than one turn every slot is looked at once and the whole batch is sorted.
        const bool wholeTurn = last - nextSlot >= kSlots;
        const int64_t end = wholeTurn ? nextSlot + kSlots - 1 : last;
        for (int64_t s = nextSlot; s <= end; ++s) {
            uint32_t* link = &head(s);
            if (*link == kNone) continue;
            const size_t from = firing.size();
            while (*link != kNone) {
                const uint32_t n = *link;
                Node& node = nodes[n];
                if (node.due.deadline > reach) {  // a later turn, or later in the slot being reached
                    link = &node.next;
                    continue;
                }
                firing.push_back(node.due);
                *link = node.next;
                node.next = freeNodes;
                freeNodes = n;
            }
            if (!wholeTurn)
                std::sort(firing.begin() + static_cast<std::ptrdiff_t>(from), firing.end(), earlier);
        }
        if (wholeTurn) std::sort(firing.begin(), firing.end(), earlier);
        nextSlot = std::max(nextSlot, last);  // the slot holding `now` may still hold later deadlines
    }

    void fire(const Due& due, double now) {
        Timer* t = pool.get(due.handle);
        if (!t || t->paused || t->epoch != due.epoch) return;  // ended or changed by an earlier callback
        ++t->count;
        TimerEvent event{due.handle, t->count, now};
        Callback fn = std::move(t->fn);
        if (t->iterations > 0 && t->count >= t->iterations) {
            pool.erase(due.handle);  // the handle reads as ended inside its last callback
            guard.call("timer", [&] { fn(event); });
            return;
        }
        // The next deadline follows the previous one, but a timer fires at most once per update: the
        // batch of this update is already taken.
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
    // The wheel first: a capture's destructor may start a timer, which must survive.
    impl_->clear();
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
    m.firing.clear();
    m.collectDue(now);
    // Callbacks may start timers, but never reach this batch; cancelAll() inside one clears it.
    // Bound by memory: fetch a timer some way ahead, and where the timer a little ahead goes next.
    constexpr size_t kFar = 16, kNear = 8;
    for (size_t i = 0; i < m.firing.size(); ++i) {
        if (i + kFar < m.firing.size()) m.pool.prefetch(m.firing[i + kFar].handle);
        if (i + kNear < m.firing.size()) m.prefetchNextSlot(m.firing[i + kNear]);
        const Impl::Due due = m.firing[i];  // a copy: a callback's cancelAll() clears the batch
        m.fire(due, now);
    }
    m.firing.clear();
    m.updating = false;
}

}  // namespace engine
