#include "engine/time/timers.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"

namespace engine {

namespace {

// Frame times are sums of 1000/60; a deadline this close counts as reached.
constexpr double kSlackMs = 1e-6;

// A deadline as an integer of the same order, so that the due pass compares and sorts integers.
uint64_t orderKey(double ms) {
    const auto bits = std::bit_cast<uint64_t>(ms);
    return bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
}
double fromOrderKey(uint64_t key) {
    return std::bit_cast<double>(key >> 63 ? key & ~(uint64_t{1} << 63) : ~key);
}

// Starts fetching a cache line that will be read soon. An asm statement: GCC drops __builtin_prefetch
// from code like the firing loop's, whose address is loaded under a bounds check.
inline void prefetchLine(const void* p) {
#if defined(__x86_64__) || defined(__i386__)
    __asm__ volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    __builtin_prefetch(p);
#endif
}

}  // namespace

struct Timers::Impl {
    // What a firing reads and writes, one cache line per timer.
    struct alignas(64) Timer {
        // Called where it lies: the timers sit in chunks that never move, and a timer that ends inside
        // its own callback keeps it, and its slot, until the call returns.
        Callback fn;
        double deadline = 0;  // while paused: the time that was left
        double delay = 0;
        uint32_t generation = 0;  // the live timer's handle's; moves on as the timer ends
        // Bumped whenever the timer ends or its deadline changes: older wheel entries are stale.
        uint32_t epoch = 0;
        int iterations = 1;  // <= 0: endless
        int count = 0;
    };
    // The rest, which only cancel, pause and scopes look at.
    struct State {
        ScopeHandle scope = kNoOwner;
        uint64_t sequence = 0;  // creation order, kept across a pause
        bool live = false;
        bool paused = false;
    };

    // A wheel entry: when a timer is due, and all it takes to find the entry's next slot.
    struct Due {
        uint64_t key;       // orderKey(deadline)
        uint64_t sequence;  // creation order, the tie-break of equal deadlines
        double delay;
        uint32_t timer;
        uint32_t epoch;
        double deadline() const { return fromOrderKey(key); }
    };
    struct Earlier {
        bool operator()(const Due& a, const Due& b) const {
            return a.key < b.key || (a.key == b.key && a.sequence < b.sequence);
        }
    };
    static constexpr Earlier earlier{};

    // A timing wheel of narrow slots: an update looks only at the slots the clock moved across, so its
    // cost follows the timers that fire, not the timers that exist. Deadlines beyond one turn of the wheel
    // wait in their slot, passed over until their turn comes. A slot keeps its entries side by side, read
    // front to back when its time comes; a firing timer's next entry goes to the end of its next slot.
    static constexpr double kSlotMs = 1.0;
    static constexpr int64_t kSlots = 1024;  // one turn: about 1 s
    static constexpr int64_t kMask = kSlots - 1;

    const Clock& clock;
    Guard& guard;
    Scopes& scopes;
    // By handle index, in chunks, so that starting timers inside a callback moves none.
    static constexpr size_t kChunkBits = 8, kChunk = size_t{1} << kChunkBits;
    std::vector<std::unique_ptr<Timer[]>> chunks;
    uint32_t timerCount = 0;
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t running = kNone;   // the timer whose callback runs
    bool runningEnded = false;  // it ended inside its callback: its slot and callback wait for the return
    std::vector<State> states;  // by handle index
    std::vector<uint32_t> freeIndices;  // the last freed is reused first
    size_t live = 0;
    std::vector<std::vector<Due>> wheel = std::vector<std::vector<Due>>(kSlots);
    int64_t nextSlot = 0;                                       // the first slot the next update looks at
    std::vector<Due> firing;                                    // reused by update()
    std::vector<std::pair<uint32_t, uint32_t>> crowdedBuckets;  // reused by takeDue()
    static constexpr size_t kBuckets = 256, kCrowd = 16;
    uint64_t nextSequence = 1;
    bool updating = false;

    Impl(const Clock& c, Guard& g, Scopes& s) : clock(c), guard(g), scopes(s) {
        nextSlot = slotOf(clock.nowMs());
    }

    // floor(ms / kSlotMs), inline: the firing loop asks it twice per timer.
    static int64_t slotOf(double ms) {
        const double x = ms * (1 / kSlotMs);  // exact: the width is a power of two
        const auto whole = static_cast<int64_t>(x);
        return x < static_cast<double>(whole) ? whole - 1 : whole;
    }
    // Never behind the slots already looked at: a deadline in the past is due on the next update.
    std::vector<Due>& slotFor(double deadline) {
        return wheel[static_cast<size_t>(std::max(slotOf(deadline), nextSlot) & kMask)];
    }

    Timer& timer(uint32_t index) const { return chunks[index >> kChunkBits][index & (kChunk - 1)]; }

    bool isLive(TimerHandle h) const {
        return h.valid() && h.index < timerCount && timer(h.index).generation == h.generation;
    }

    TimerHandle start(Callback fn, double delay, int iterations, ScopeHandle scope) {
        uint32_t index;
        if (!freeIndices.empty()) {
            index = freeIndices.back();
            freeIndices.pop_back();
        } else {
            index = timerCount++;
            if (index >> kChunkBits == chunks.size()) chunks.push_back(std::make_unique<Timer[]>(kChunk));
            states.emplace_back();
        }
        Timer& t = timer(index);
        if (t.generation == 0) t.generation = 1;
        ++t.epoch;
        t.fn = std::move(fn);
        t.delay = delay;
        t.deadline = clock.nowMs() + delay;
        t.iterations = iterations;
        t.count = 0;
        states[index] = State{scope, nextSequence++, true, false};
        ++live;
        schedule(t, index, states[index].sequence);
        return TimerHandle{index, t.generation};
    }

    // Ends a timer; its callback is the caller's to drop once the timers are in order again. The running
    // timer's callback and slot stay until its call returns (see fire()).
    Callback end(uint32_t index) {
        Timer& t = timer(index);
        t.generation = t.generation + 1 == 0 ? 1 : t.generation + 1;
        ++t.epoch;
        states[index] = State{};
        --live;
        if (index == running) {
            runningEnded = true;
            return {};
        }
        freeIndices.push_back(index);
        return std::move(t.fn);
    }

    void schedule(const Timer& t, uint32_t index, uint64_t sequence) {
        slotFor(t.deadline).push_back(Due{orderKey(t.deadline), sequence, t.delay, index, t.epoch});
    }

    // Moves the entries due at `now` into `firing`, earliest deadline first, equal deadlines in creation
    // order. Stale ones go too: fire() skips them, reading each timer once.
    void collectDue(double now) {
        const double reach = now + kSlackMs;
        const int64_t last = slotOf(reach);
        // After a jump of more than one turn every slot is looked at once and the whole batch is sorted.
        const bool wholeTurn = last - nextSlot >= kSlots;
        const int64_t endSlot = wholeTurn ? nextSlot + kSlots - 1 : last;
        for (int64_t s = nextSlot; s <= endSlot; ++s) {
            std::vector<Due>& v = wheel[static_cast<size_t>(s & kMask)];
            if (!v.empty()) takeDue(v, reach, static_cast<double>(s) * kSlotMs, !wholeTurn);
        }
        if (wholeTurn) std::sort(firing.begin(), firing.end(), earlier);
        nextSlot = std::max(nextSlot, last);  // the slot holding `now` may still hold later deadlines
    }

    // Moves a slot's due entries to the end of `firing`, in order when asked; the rest (a later turn, or
    // later in the slot being reached) stay. A crowded slot's due entries are dealt into narrow buckets by
    // deadline on the way, so that putting them in exact order moves each only within its bucket; a
    // crowded bucket (timers due every frame share one deadline) is sorted alone first.
    void takeDue(std::vector<Due>& v, double reach, double slotStartMs, bool order) {
        const uint64_t reachKey = orderKey(reach);
        const size_t from = firing.size();
        size_t kept = 0;
        if (v.size() <= kCrowd) {
            for (const Due& d : v) {
                if (d.key <= reachKey)
                    firing.push_back(d);
                else
                    v[kept++] = d;
            }
            v.resize(kept);
            if (order) insertionSort(firing.data() + from, firing.size() - from);
            return;
        }
        auto bucketOf = [slotStartMs](const Due& d) {
            const double x = (d.deadline() - slotStartMs) * (kBuckets / kSlotMs);
            if (!(x > 0)) return size_t{0};
            return x < kBuckets - 1 ? static_cast<size_t>(x) : size_t{kBuckets - 1};
        };
        std::array<uint32_t, kBuckets + 1> start{};
        size_t due = 0;
        for (const Due& d : v) {
            if (d.key > reachKey) continue;
            ++start[bucketOf(d) + 1];
            ++due;
        }
        crowdedBuckets.clear();
        for (size_t b = 0; b < kBuckets; ++b) {
            if (start[b + 1] > kCrowd) crowdedBuckets.push_back({start[b], start[b] + start[b + 1]});
            start[b + 1] += start[b];
        }
        firing.resize(from + due);
        Due* out = firing.data() + from;
        for (const Due& d : v) {
            if (d.key <= reachKey)
                out[start[bucketOf(d)]++] = d;
            else
                v[kept++] = d;
        }
        v.resize(kept);
        if (!order) return;
        for (auto [first, last] : crowdedBuckets) std::sort(out + first, out + last, earlier);
        insertionSort(out, due);
    }
    static void insertionSort(Due* first, size_t n) {
        for (size_t i = 1; i < n; ++i) {
            if (!earlier(first[i], first[i - 1])) continue;
            const Due d = first[i];
            size_t j = i;
            for (; j > 0 && earlier(d, first[j - 1]); --j) first[j] = first[j - 1];
            first[j] = d;
        }
    }

    void fire(const Due& due, double now) {
        Timer& t = timer(due.timer);       // stays put while callbacks start timers
        if (t.epoch != due.epoch) return;  // ended, paused or rescheduled by an earlier callback
        ++t.count;
        const TimerEvent event{TimerHandle{due.timer, t.generation}, t.count, now};
        running = due.timer;
        if (t.iterations > 0 && t.count >= t.iterations) {
            end(due.timer);  // the handle reads as ended inside its last callback
        } else {
            // The next deadline follows the previous one, but a timer fires at most once per update: the
            // batch of this update is already taken.
            t.deadline = std::max(t.deadline + t.delay, now);
            schedule(t, due.timer, due.sequence);
        }
        guard.call("timer", [&] { t.fn(event); });
        running = kNone;
        if (!std::exchange(runningEnded, false)) return;
        freeIndices.push_back(due.timer);
        Callback done = std::move(t.fn);  // dies last: its captures' destructors are game code
    }

    // Bound by memory: fetch the timer some way ahead in the batch, and the end of the slot it goes to next.
    void prefetch(size_t i, double now) const {
        constexpr size_t kFar = 16, kNear = 8;
        if (i + kFar < firing.size()) prefetchLine(&timer(firing[i + kFar].timer));
        if (i + kNear < firing.size()) {
            const Due& d = firing[i + kNear];
            const int64_t slot = std::max(slotOf(std::max(d.deadline() + d.delay, now)), nextSlot);
            const std::vector<Due>& next = wheel[static_cast<size_t>(slot & kMask)];
            prefetchLine(next.data() + next.size());
        }
    }

    void update() {
        if (updating) return;  // a callback cannot run the timers again
        updating = true;
        const double now = clock.nowMs();
        firing.clear();
        collectDue(now);
        // Callbacks may start timers, but never reach this batch; cancelAll() inside one clears it.
        for (size_t i = 0; i < firing.size(); ++i) {
            prefetch(i, now);
            const Due due = firing[i];  // a copy: a callback's cancelAll() clears the batch
            fire(due, now);
        }
        firing.clear();
        updating = false;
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
    const double delay = std::isfinite(delayMs) && delayMs > 0 ? delayMs : 0;
    return impl_->start(std::move(fn), delay, iterations, scope);
}

bool Timers::cancel(TimerHandle h) {
    if (!impl_->isLive(h)) return false;
    Callback fn = impl_->end(h.index);  // dies last: its captures' destructors are game code
    return true;
}

void Timers::closeScope(ScopeHandle scope) {
    std::vector<Callback> dropped;
    for (uint32_t i = 0; i < impl_->states.size(); ++i)
        if (impl_->states[i].live && impl_->states[i].scope == scope) dropped.push_back(impl_->end(i));
}

bool Timers::pause(TimerHandle h) {
    if (!impl_->isLive(h) || impl_->states[h.index].paused) return false;
    Impl::Timer& t = impl_->timer(h.index);
    impl_->states[h.index].paused = true;
    t.deadline = std::max(0.0, t.deadline - impl_->clock.nowMs());  // now the time left
    ++t.epoch;
    return true;
}

bool Timers::resume(TimerHandle h) {
    if (!impl_->isLive(h) || !impl_->states[h.index].paused) return false;
    Impl::Timer& t = impl_->timer(h.index);
    impl_->states[h.index].paused = false;
    t.deadline += impl_->clock.nowMs();
    ++t.epoch;
    impl_->schedule(t, h.index, impl_->states[h.index].sequence);
    return true;
}

bool Timers::isPending(TimerHandle h) const {
    return impl_->isLive(h);
}

bool Timers::isPaused(TimerHandle h) const {
    return impl_->isLive(h) && impl_->states[h.index].paused;
}

void Timers::cancelAll() {
    // Everything ends first: a capture's destructor may start a timer, which must survive.
    std::vector<Callback> dropped;
    dropped.reserve(impl_->live);
    for (std::vector<Impl::Due>& slot : impl_->wheel) slot.clear();
    impl_->firing.clear();
    for (uint32_t i = 0; i < impl_->states.size(); ++i)
        if (impl_->states[i].live) dropped.push_back(impl_->end(i));
}

size_t Timers::activeCount() const {
    return impl_->live;
}

void Timers::update() {
    impl_->update();
}

}  // namespace engine
