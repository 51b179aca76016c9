#include "engine/time/tweens.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/display/display_object.h"
#include "engine/display/lifetimes.h"
#include "engine/time/easing.h"

namespace engine {

namespace {

// Frame times are sums of 1000/60; a moment this close counts as reached.
constexpr double kSlackMs = 1e-6;

double nonNegative(double ms) {
    return std::isfinite(ms) && ms > 0 ? ms : 0;
}

}  // namespace

std::vector<std::pair<Property, double>> TweenTargets::list() const {
    std::vector<std::pair<Property, double>> out;
    forEach([&](Property p, double v) { out.emplace_back(p, v); });
    return out;
}

struct Tweens::Impl {
    struct Channel {
        double from = 0;  // taken when the tween starts
        double to = 0;
        // Exactly `to` only at a fraction of 1, which the caller handles once for all channels.
        double between(double fraction) const { return from + (to - from) * fraction; }
    };
    struct ExtraChannel {
        Property property;
        Channel channel;
    };
    // Most tweens drive a few properties: those channels sit in the tween itself.
    static constexpr size_t kInlineChannels = 3;

    using Callback = std::function<void(const ObjectPtr&)>;
    struct Callbacks {
        Callback onStart, onComplete;
        std::shared_ptr<const void> keepAlive;
    };
    struct CallbacksTag;
    using CallbacksId = Handle<CallbacksTag>;

    // Everything the update reads for a running tween every frame, in one record; the rest waits in `Cold`.
    struct Tween {
        // Read and written only after the lifetime table said the object exists, with no game code in
        // between: one thread, so the object cannot go away under us, and the hot loop neither locks a
        // weak reference nor reads its count for every tween every frame.
        DisplayObject* raw = nullptr;
        double startAt = 0;  // clock time of the first pass's start; moved on by pauses
        double time = 0;
        int32_t iterations = 1;    // <= 0: endless
        uint32_t lifetime = 0;     // the target's slot in Lifetimes while the tween lives; 0 after
        uint8_t channelCount = 0;  // the first kInlineChannels here, the rest in Cold::extra
        uint8_t how = 0;           // kLinear, kDirect, kMovesBounds
        uint8_t state = 0;         // kStarted, kPaused, kEnded
        std::array<uint8_t, kInlineChannels> properties{};  // Property values, a byte each
        // kDirect: every channel is a placement field, stored at these offsets (DisplayObject's
        // placementField) with no per-channel dispatch.
        std::array<uint8_t, kInlineChannels> offsets{};
        std::array<Channel, kInlineChannels> channels{};

        static constexpr uint8_t kLinear = 1;  // no easing call
        static constexpr uint8_t kDirect = 2;
        static constexpr uint8_t kMovesBounds = 4;  // a direct channel moves what the object covers
        bool linear() const { return how & kLinear; }
        bool direct() const { return how & kDirect; }

        static constexpr uint8_t kStarted = 1, kPaused = 2;
        // Cancelled or done; dropped from the vectors after the walk.
        static constexpr uint8_t kEnded = 4;
        bool started() const { return state & kStarted; }
        bool paused() const { return state & kPaused; }
        bool ended() const { return state & kEnded; }
        void mark(uint8_t flag, bool on) { state = static_cast<uint8_t>(on ? state | flag : state & ~flag); }
        bool running() const { return state == kStarted; }
        Property property(size_t k) const { return static_cast<Property>(properties[k]); }
        size_t inlineCount() const { return std::min<size_t>(channelCount, kInlineChannels); }
    };
    // Beside each tween, at the same position in `cold`.
    struct Cold {
        std::weak_ptr<DisplayObject> target;  // to hold it alive through the callbacks
        TweenHandle handle;
        ScopeHandle scope = kNoOwner;
        double pausedAt = 0;
        CallbacksId callbacks;  // in Impl::callbacks, only when the game gave some
        EasingFunction ease = nullptr;
        std::vector<ExtraChannel> extra;  // channels past the inline ones
    };

    const Clock& clock;
    Guard& guard;
    Scopes& scopes;
    SlotPool<uint32_t, TweenTag> index;  // handle -> position in `tweens`
    std::vector<Tween> tweens;           // in creation order, so the newest write to a property wins
    std::vector<Cold> cold;
    // Reused slots: a steady stream of tweens with callbacks allocates nothing for them.
    SlotPool<Callbacks, CallbacksTag> callbacks;
    std::vector<TweenHandle> completed;  // reached their end in the walk; completed after it
    size_t endedCount = 0;
    bool updating = false;
    const EasingFunction linearEase = easingByName("linear");

    Impl(const Clock& c, Guard& g, Scopes& s) : clock(c), guard(g), scopes(s) {}
    ~Impl() {
        for (const Tween& t : tweens) Lifetimes::unwatch(t.lifetime);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    uint32_t* slotOf(TweenHandle h) { return index.get(h); }

    // Ends the tween and hands back its callbacks, to die once the caller is done with the vectors: their
    // captures' destructors are game code that may start, end or compact tweens.
    std::optional<Callbacks> release(size_t i) {
        Tween& t = tweens[i];
        if (t.ended()) return std::nullopt;
        Cold& c = cold[i];
        index.erase(c.handle);
        t.mark(Tween::kEnded, true);
        Lifetimes::unwatch(std::exchange(t.lifetime, 0));
        ++endedCount;
        const CallbacksId id = std::exchange(c.callbacks, {});
        Callbacks* stored = callbacks.get(id);
        if (!stored) return std::nullopt;
        std::optional<Callbacks> out = std::move(*stored);
        callbacks.erase(id);
        return out;
    }
    void end(size_t i) { std::optional<Callbacks> dropped = release(i); }
    // Ends every tween that matches, letting their callbacks go after the walk.
    template <typename Match>
    int endWhere(Match&& match) {
        std::vector<Callbacks> dropped;
        int n = 0;
        for (size_t i = 0; i < tweens.size(); ++i) {
            if (tweens[i].ended() || !match(tweens[i], cold[i])) continue;
            if (auto released = release(i)) dropped.push_back(std::move(*released));
            ++n;
        }
        if (!updating) compact();
        return n;
    }

    // Drops ended tweens, keeping the order of the rest.
    void compact() {
        if (endedCount == 0) return;
        size_t out = 0;
        for (size_t i = 0; i < tweens.size(); ++i) {
            if (tweens[i].ended()) continue;
            if (out != i) {
                tweens[out] = std::move(tweens[i]);
                cold[out] = std::move(cold[i]);
            }
            if (uint32_t* slot = index.get(cold[out].handle)) *slot = static_cast<uint32_t>(out);
            ++out;
        }
        tweens.resize(out);
        cold.resize(out);
        endedCount = 0;
    }

    bool targetGone(const Tween& t) const { return !Lifetimes::alive(t.lifetime) || t.raw->isRemoved(); }

    Callback take(size_t i, Callback Callbacks::*which) {
        Callbacks* stored = callbacks.get(cold[i].callbacks);
        return stored ? std::move(stored->*which) : Callback{};
    }
    // What a callback points to stays alive through the call, even when the call ends its own tween.
    std::shared_ptr<const void> kept(size_t i) const {
        const Callbacks* stored = callbacks.get(cold[i].callbacks);
        return stored ? stored->keepAlive : nullptr;
    }

    // Runs a start or completion callback with the target held alive.
    void call(Callback fn, ObjectPtr held) {
        if (fn) guard.call("transition", [&] { fn(held); });
    }

    // The eased fraction of the pass at `now` (1 once the last pass is done); true in `done` then.
    double fractionAt(const Tween& t, size_t i, double now, bool& done) const {
        const double elapsed = std::max(0.0, now - t.startAt);
        if (t.time <= 0) {
            done = t.iterations > 0;
            return 1;
        }
        if (t.iterations > 0 && elapsed + kSlackMs >= t.time * t.iterations) {
            done = true;
            return 1;
        }
        const double passes = elapsed / t.time;
        const double progress = passes - std::floor(passes);
        return t.linear() ? progress : cold[i].ease(progress);
    }

    // Writes the tween's values for `now`; true when its last pass is done.
    [[gnu::always_inline]] bool apply(size_t i, double now) {
        const Tween& t = tweens[i];
        bool done = false;
        const double fraction = fractionAt(t, i, now, done);
        DisplayObject& obj = *t.raw;
        const size_t n = t.inlineCount();
        const bool atTargets = fraction == 1;  // exactly the targets, not a rounding of them
        if (t.direct()) {
            if (atTargets) {
                for (size_t k = 0; k < n; ++k) obj.placementField(t.offsets[k]) = t.channels[k].to;
            } else {
                for (size_t k = 0; k < n; ++k)
                    obj.placementField(t.offsets[k]) = t.channels[k].between(fraction);
            }
            if (t.how & Tween::kMovesBounds) obj.boundsChanged();
            return done;
        }
        for (size_t k = 0; k < n; ++k)
            obj.set(t.property(k), atTargets ? t.channels[k].to : t.channels[k].between(fraction));
        if (t.channelCount > kInlineChannels)
            for (const ExtraChannel& c : cold[i].extra)
                obj.set(c.property, atTargets ? c.channel.to : c.channel.between(fraction));
        return done;
    }

    // Runs onStart; false when the callback ended or paused the tween, or its target went.
    bool start(size_t i, double now) {
        Tween& t = tweens[i];
        if (now + kSlackMs < t.startAt) return false;
        t.mark(Tween::kStarted, true);
        for (size_t k = 0, n = t.inlineCount(); k < n; ++k) t.channels[k].from = t.raw->get(t.property(k));
        for (ExtraChannel& c : cold[i].extra) c.channel.from = t.raw->get(c.property);
        std::shared_ptr<const void> keep = kept(i);
        call(take(i, &Callbacks::onStart), cold[i].target.lock());
        // The callback may have created tweens (moving the vectors), or ended or paused this one.
        if (tweens[i].ended() || tweens[i].paused()) return false;
        if (targetGone(tweens[i])) {
            end(i);
            return false;
        }
        return true;
    }

    // A running tween of a live target takes the inlined path of update(); the rest come here.
    [[gnu::noinline]] void step(size_t i, double now) {
        Tween& t = tweens[i];
        if (t.ended()) return;
        if (targetGone(t)) return end(i);  // silently: no onComplete
        if (t.paused()) return;
        if (!t.started() && !start(i, now)) return;
        if (apply(i, now)) completed.push_back(cold[i].handle);
    }

    // The tweens the walk saw reach their end, in order. Each is still active until its turn, so an
    // earlier onComplete may cancel, pause or remove a later one.
    void complete() {
        for (size_t k = 0; k < completed.size(); ++k) {
            uint32_t* slot = index.get(completed[k]);
            if (!slot) continue;  // cancelled by an earlier callback
            const size_t i = *slot;
            if (tweens[i].paused()) continue;  // ends once resumed
            if (targetGone(tweens[i])) {
                end(i);
                continue;
            }
            Callback onComplete = take(i, &Callbacks::onComplete);
            std::shared_ptr<const void> keep = kept(i);
            ObjectPtr held = onComplete ? cold[i].target.lock() : nullptr;
            end(i);  // the handle reads as ended inside onComplete, so it can start the next tween in its
                     // slot
            call(std::move(onComplete), std::move(held));
        }
        completed.clear();
    }
};

Tweens::Tweens(const Clock& clock, Guard& guard, Scopes& scopes)
    : impl_(std::make_unique<Impl>(clock, guard, scopes)) {
    scopes.attach(*this);
}

Tweens::~Tweens() {
    impl_->scopes.detach(*this);
}

TweenHandle Tweens::to(const ObjectPtr& target, const TweenTargets& targets, TweenOptions options) {
    if (!target || target->isRemoved() || !impl_->scopes.isOpen(options.scope)) return {};
    Impl& m = *impl_;
    Impl::Tween t;
    Impl::Cold c;
    c.target = target;
    t.raw = target.get();
    t.lifetime = Lifetimes::watch(*target);
    c.scope = options.scope;
    bool direct = true, movesBounds = false;
    targets.forEach([&](Property property, double value) {
        if (t.channelCount < Impl::kInlineChannels) {
            t.properties[t.channelCount] = static_cast<uint8_t>(property);
            t.channels[t.channelCount].to = value;
            const std::optional<uint8_t> offset = DisplayObject::placementOffsetOf(property);
            direct = direct && offset.has_value();
            movesBounds = movesBounds || DisplayObject::movesBounds(property);
            if (offset) t.offsets[t.channelCount] = *offset;
        } else {
            direct = false;
            c.extra.push_back({property, {0, value}});
        }
        ++t.channelCount;
    });
    c.ease = easingByName(options.easing);
    t.how = static_cast<uint8_t>((c.ease == m.linearEase ? Impl::Tween::kLinear : 0) |
                                 (direct ? Impl::Tween::kDirect : 0) |
                                 (direct && movesBounds ? Impl::Tween::kMovesBounds : 0));
    t.time = nonNegative(options.time);
    t.iterations = options.iterations;
    t.startAt = m.clock.nowMs() + nonNegative(options.delay);
    if (options.onStart || options.onComplete || options.keepAlive)
        c.callbacks = m.callbacks.insert(Impl::Callbacks{
            std::move(options.onStart), std::move(options.onComplete), std::move(options.keepAlive)});
    c.handle = m.index.insert(static_cast<uint32_t>(m.tweens.size()));
    m.tweens.push_back(std::move(t));
    m.cold.push_back(std::move(c));
    return c.handle;
}

bool Tweens::cancel(TweenHandle h) {
    uint32_t* i = impl_->slotOf(h);
    if (!i) return false;
    impl_->end(*i);
    return true;
}

bool Tweens::pause(TweenHandle h) {
    uint32_t* i = impl_->slotOf(h);
    if (!i || impl_->tweens[*i].paused()) return false;
    impl_->tweens[*i].mark(Impl::Tween::kPaused, true);
    impl_->cold[*i].pausedAt = impl_->clock.nowMs();
    return true;
}

bool Tweens::resume(TweenHandle h) {
    uint32_t* i = impl_->slotOf(h);
    if (!i || !impl_->tweens[*i].paused()) return false;
    impl_->tweens[*i].mark(Impl::Tween::kPaused, false);
    // Shifting the timeline keeps both a delay's rest and a pass's progress.
    impl_->tweens[*i].startAt += impl_->clock.nowMs() - impl_->cold[*i].pausedAt;
    return true;
}

bool Tweens::isActive(TweenHandle h) const {
    return impl_->index.contains(h);
}

int Tweens::cancelAll(const DisplayObject& target) {
    return impl_->endWhere([&](const Impl::Tween& t, const Impl::Cold&) { return t.raw == &target; });
}

void Tweens::closeScope(ScopeHandle scope) {
    impl_->endWhere([&](const Impl::Tween&, const Impl::Cold& c) { return c.scope == scope; });
}

void Tweens::cancelAll() {
    impl_->endWhere([](const Impl::Tween&, const Impl::Cold&) { return true; });
}

size_t Tweens::activeCount() const {
    return impl_->index.size();
}

void Tweens::update() {
    Impl& m = *impl_;
    if (m.updating) return;  // a callback cannot run the tweens again
    m.updating = true;
    const double now = m.clock.nowMs();
    // Tweens created by callbacks land past `n` and start on the next update.
    const size_t n = m.tweens.size();
    // The walk is bound by memory: start fetching a target a few tweens ahead.
    constexpr size_t kAhead = 16;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) DisplayObject::prefetchPlacement(m.tweens[i + kAhead].raw);
        const Impl::Tween& t = m.tweens[i];
        if (t.running() && !m.targetGone(t)) [[likely]] {
            if (m.apply(i, now)) m.completed.push_back(m.cold[i].handle);
        } else {
            m.step(i, now);
        }
    }
    m.complete();
    m.updating = false;
    m.compact();
}

}  // namespace engine
