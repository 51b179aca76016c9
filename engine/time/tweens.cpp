#include "engine/time/tweens.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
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
        double DisplayObject::*field;  // the plain placement fields; null: through DisplayObject::set
        Property property;
        double from = 0;  // taken when the tween starts
        double to = 0;
    };

    using Callback = std::function<void(const ObjectPtr&)>;
    struct Callbacks {
        Callback onStart, onComplete;
        std::shared_ptr<const void> keepAlive;
    };
    struct CallbacksTag;
    using CallbacksId = Handle<CallbacksTag>;

    // What the update reads for every tween every frame, in one cache line; the rest waits in `Cold`.
    struct Tween {
        // Read and written only after target.expired() said no, with no game code in between: one thread,
        // so the object cannot go away under us, and the hot loop avoids locking every tween every frame.
        DisplayObject* raw = nullptr;
        std::weak_ptr<DisplayObject> target;
        double startAt = 0;  // clock time of the first pass's start; moved on by pauses
        double time = 0;
        EasingFunction ease = nullptr;
        uint32_t firstChannel = 0, channelCount = 0;  // in Impl::channels
        int iterations = 1;                           // <= 0: endless
        bool paused = false;
        bool started = false;
        bool ended = false;  // cancelled or done; dropped from the vectors after the walk
    };
    // Beside each tween, at the same position in `cold`.
    struct Cold {
        TweenHandle handle;
        ScopeHandle scope;
        double pausedAt = 0;
        CallbacksId callbacks;  // in Impl::callbacks, only when the game gave some
    };

    const Clock& clock;
    Guard& guard;
    Scopes& scopes;
    SlotPool<uint32_t, TweenTag> index;  // handle -> position in `tweens`
    std::vector<Tween> tweens;           // in creation order, so the newest write to a property wins
    std::vector<Cold> cold;
    std::vector<Channel> channels;  // every tween's channels, in the order of `tweens`
    // Reused slots: a steady stream of tweens with callbacks allocates nothing for them.
    SlotPool<Callbacks, CallbacksTag> callbacks;
    std::vector<TweenHandle> completed;  // reached their end in the walk; completed after it
    size_t endedCount = 0;
    bool updating = false;

    Impl(const Clock& c, Guard& g, Scopes& s) : clock(c), guard(g), scopes(s) {}

    // Alpha is the one plain field; the placement fields go through DisplayObject::set, whose writes
    // keep the objects' hit bounds up to date.
    static double DisplayObject::*fieldOf(Property p) {
        return p == Property::Alpha ? &DisplayObject::alpha : nullptr;
    }

    uint32_t* slotOf(TweenHandle h) { return index.get(h); }

    // Ends the tween and hands back its callbacks, to die once the caller is done with the vectors: their
    // captures' destructors are game code that may start, end or compact tweens.
    std::optional<Callbacks> release(size_t i) {
        Tween& t = tweens[i];
        if (t.ended) return std::nullopt;
        Cold& c = cold[i];
        index.erase(c.handle);
        t.ended = true;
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
            if (tweens[i].ended || !match(tweens[i], cold[i])) continue;
            if (auto released = release(i)) dropped.push_back(std::move(*released));
            ++n;
        }
        if (!updating) compact();
        return n;
    }

    // Drops ended tweens and their channels, keeping the order of the rest.
    void compact() {
        if (endedCount == 0) return;
        size_t out = 0, channelOut = 0;
        for (size_t i = 0; i < tweens.size(); ++i) {
            Tween& t = tweens[i];
            if (t.ended) continue;
            std::copy_n(channels.begin() + t.firstChannel, t.channelCount, channels.begin() + channelOut);
            t.firstChannel = static_cast<uint32_t>(channelOut);
            channelOut += t.channelCount;
            if (out != i) {
                tweens[out] = std::move(t);
                cold[out] = cold[i];
            }
            if (uint32_t* slot = index.get(cold[out].handle)) *slot = static_cast<uint32_t>(out);
            ++out;
        }
        tweens.resize(out);
        cold.resize(out);
        channels.resize(channelOut);
        endedCount = 0;
    }

    bool targetGone(const Tween& t) const { return t.target.expired() || t.raw->isRemoved(); }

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

    // Writes the tween's values for `now`; true when its last pass is done.
    bool apply(const Tween& t, double now) {
        double elapsed = std::max(0.0, now - t.startAt);
        bool done = false;
        double fraction;
        if (t.time <= 0) {
            fraction = 1;
            done = t.iterations > 0;
        } else if (t.iterations > 0 && elapsed + kSlackMs >= t.time * t.iterations) {
            fraction = 1;
            done = true;
        } else {
            double passes = elapsed / t.time;
            fraction = t.ease(passes - std::floor(passes));
        }
        DisplayObject& obj = *t.raw;
        const Channel* c = channels.data() + t.firstChannel;
        const Channel* last = c + t.channelCount;
        for (; c != last; ++c) {
            const double value = fraction == 1 ? c->to : c->from + (c->to - c->from) * fraction;
            if (c->field)
                obj.*(c->field) = value;
            else
                obj.set(c->property, value);
        }
        return done;
    }

    // Runs onStart; false when the callback ended or paused the tween, or its target went.
    bool start(size_t i, double now) {
        Tween& t = tweens[i];
        if (now + kSlackMs < t.startAt) return false;
        t.started = true;
        for (uint32_t k = 0; k < t.channelCount; ++k) {
            Channel& c = channels[t.firstChannel + k];
            c.from = t.raw->get(c.property);
        }
        std::shared_ptr<const void> keep = kept(i);
        call(take(i, &Callbacks::onStart), t.target.lock());
        // The callback may have created tweens (moving the vectors), or ended or paused this one.
        if (tweens[i].ended || tweens[i].paused) return false;
        if (targetGone(tweens[i])) {
            end(i);
            return false;
        }
        return true;
    }

    void step(size_t i, double now) {
        Tween& t = tweens[i];
        if (t.ended) return;
        if (targetGone(t)) return end(i);  // silently: no onComplete
        if (t.paused) return;
        if (!t.started && !start(i, now)) return;
        if (apply(tweens[i], now)) completed.push_back(cold[i].handle);
    }

    // The tweens the walk saw reach their end, in order. Each is still active until its turn, so an
    // earlier onComplete may cancel, pause or remove a later one.
    void complete() {
        for (size_t k = 0; k < completed.size(); ++k) {
            uint32_t* slot = index.get(completed[k]);
            if (!slot) continue;  // cancelled by an earlier callback
            const size_t i = *slot;
            if (tweens[i].paused) continue;  // ends once resumed
            if (targetGone(tweens[i])) {
                end(i);
                continue;
            }
            Callback onComplete = take(i, &Callbacks::onComplete);
            std::shared_ptr<const void> keep = kept(i);
            ObjectPtr held = onComplete ? tweens[i].target.lock() : nullptr;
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
    t.target = target;
    t.raw = target.get();
    c.scope = options.scope;
    t.firstChannel = static_cast<uint32_t>(m.channels.size());
    targets.forEach([&](Property property, double value) {
        m.channels.push_back({Impl::fieldOf(property), property, 0, value});
    });
    t.channelCount = static_cast<uint32_t>(m.channels.size() - t.firstChannel);
    t.ease = easingByName(options.easing);
    t.time = nonNegative(options.time);
    t.iterations = options.iterations;
    t.startAt = m.clock.nowMs() + nonNegative(options.delay);
    if (options.onStart || options.onComplete || options.keepAlive)
        c.callbacks = m.callbacks.insert(Impl::Callbacks{
            std::move(options.onStart), std::move(options.onComplete), std::move(options.keepAlive)});
    c.handle = m.index.insert(static_cast<uint32_t>(m.tweens.size()));
    m.tweens.push_back(std::move(t));
    m.cold.push_back(c);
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
    if (!i || impl_->tweens[*i].paused) return false;
    impl_->tweens[*i].paused = true;
    impl_->cold[*i].pausedAt = impl_->clock.nowMs();
    return true;
}

bool Tweens::resume(TweenHandle h) {
    uint32_t* i = impl_->slotOf(h);
    if (!i || !impl_->tweens[*i].paused) return false;
    impl_->tweens[*i].paused = false;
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
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) DisplayObject::prefetchPlacement(m.tweens[i + kAhead].raw);
        m.step(i, now);
    }
    m.complete();
    m.updating = false;
    m.compact();
}

}  // namespace engine
