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

    // Kept small: the update walks every tween every frame.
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
        bool ended = false;  // cancelled or done; dropped from the vector after the walk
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
    std::vector<Channel> channels;       // every tween's channels, in the order of `tweens`
    // Reused slots: a steady stream of tweens with callbacks allocates nothing for them.
    SlotPool<Callbacks, CallbacksTag> callbacks;
    size_t endedCount = 0;
    bool updating = false;

    Impl(const Clock& c, Guard& g, Scopes& s) : clock(c), guard(g), scopes(s) {}

    Tween* find(TweenHandle h) {
        uint32_t* i = index.get(h);
        return i ? &tweens[*i] : nullptr;
    }

    // Ends the tween and hands back its callbacks, to die once the caller is done with the vectors: their
    // captures' destructors are game code that may start, end or compact tweens.
    std::optional<Callbacks> release(Tween& t) {
        if (t.ended) return std::nullopt;
        index.erase(t.handle);
        t.ended = true;
        ++endedCount;
        const CallbacksId id = std::exchange(t.callbacks, {});
        Callbacks* stored = callbacks.get(id);
        if (!stored) return std::nullopt;
        std::optional<Callbacks> out = std::move(*stored);
        callbacks.erase(id);
        return out;
    }
    void end(Tween& t) { std::optional<Callbacks> dropped = release(t); }
    // Ends every tween that matches, letting their callbacks go after the walk.
    template <typename Match>
    int endWhere(Match&& match) {
        std::vector<Callbacks> dropped;
        int n = 0;
        for (Tween& t : tweens) {
            if (t.ended || !match(t)) continue;
            if (auto callbacks = release(t)) dropped.push_back(std::move(*callbacks));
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
            if (out != i) tweens[out] = std::move(t);
            if (uint32_t* slot = index.get(tweens[out].handle)) *slot = static_cast<uint32_t>(out);
            ++out;
        }
        tweens.resize(out);
        channels.resize(channelOut);
        endedCount = 0;
    }

    bool targetGone(const Tween& t) const { return t.target.expired() || t.raw->isRemoved(); }

    Callback take(Tween& t, Callback Callbacks::*which) {
        Callbacks* stored = callbacks.get(t.callbacks);
        return stored ? std::move(stored->*which) : Callback{};
    }
    // What a callback points to stays alive through the call, even when the call ends its own tween.
    std::shared_ptr<const void> kept(const Tween& t) const {
        const Callbacks* stored = callbacks.get(t.callbacks);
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
        if (fraction == 1) {
            for (; c != last; ++c) obj.set(c->property, c->to);
        } else {
            for (; c != last; ++c) obj.set(c->property, c->from + (c->to - c->from) * fraction);
        }
        return done;
    }

    void step(size_t i, double now) {
        if (tweens[i].ended) return;
        if (targetGone(tweens[i])) return end(tweens[i]);  // silently: no onComplete
        if (tweens[i].paused) return;
        if (!tweens[i].started) {
            Tween& t = tweens[i];
            if (now + kSlackMs < t.startAt) return;
            t.started = true;
            for (uint32_t k = 0; k < t.channelCount; ++k) {
                Channel& c = channels[t.firstChannel + k];
                c.from = t.raw->get(c.property);
            }
            std::shared_ptr<const void> keep = kept(t);
            call(take(t, &Callbacks::onStart), t.target.lock());
            // The callback may have created tweens (moving the vectors), or ended or paused this one.
            if (tweens[i].ended || tweens[i].paused) return;
            if (targetGone(tweens[i])) return end(tweens[i]);
        }
        Tween& t = tweens[i];
        if (!apply(t, now)) return;
        Callback onComplete = take(t, &Callbacks::onComplete);
        std::shared_ptr<const void> keep = kept(t);
        ObjectPtr held = onComplete ? t.target.lock() : nullptr;
        end(t);  // the handle reads as ended inside onComplete, so it can start the next tween in its slot
        call(std::move(onComplete), std::move(held));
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
    t.target = target;
    t.raw = target.get();
    t.scope = options.scope;
    t.firstChannel = static_cast<uint32_t>(m.channels.size());
    targets.forEach([&](Property property, double value) { m.channels.push_back({property, 0, value}); });
    t.channelCount = static_cast<uint32_t>(m.channels.size() - t.firstChannel);
    t.ease = easingByName(options.easing);
    t.time = nonNegative(options.time);
    t.iterations = options.iterations;
    t.startAt = m.clock.nowMs() + nonNegative(options.delay);
    if (options.onStart || options.onComplete || options.keepAlive)
        t.callbacks = m.callbacks.insert(Impl::Callbacks{
            std::move(options.onStart), std::move(options.onComplete), std::move(options.keepAlive)});
    t.handle = m.index.insert(static_cast<uint32_t>(m.tweens.size()));
    TweenHandle h = t.handle;
    m.tweens.push_back(std::move(t));
    return h;
}

bool Tweens::cancel(TweenHandle h) {
    Impl::Tween* t = impl_->find(h);
    if (!t) return false;
    impl_->end(*t);
    return true;
}

bool Tweens::pause(TweenHandle h) {
    Impl::Tween* t = impl_->find(h);
    if (!t || t->paused) return false;
    t->paused = true;
    t->pausedAt = impl_->clock.nowMs();
    return true;
}

bool Tweens::resume(TweenHandle h) {
    Impl::Tween* t = impl_->find(h);
    if (!t || !t->paused) return false;
    t->paused = false;
    // Shifting the timeline keeps both a delay's rest and a pass's progress.
    t->startAt += impl_->clock.nowMs() - t->pausedAt;
    return true;
}

bool Tweens::isActive(TweenHandle h) const {
    return impl_->index.contains(h);
}

int Tweens::cancelAll(const DisplayObject& target) {
    return impl_->endWhere([&](const Impl::Tween& t) { return t.raw == &target; });
}

void Tweens::closeScope(ScopeHandle scope) {
    impl_->endWhere([&](const Impl::Tween& t) { return t.scope == scope; });
}

void Tweens::cancelAll() {
    impl_->endWhere([](const Impl::Tween&) { return true; });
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
    for (size_t i = 0; i < n; ++i) m.step(i, now);
    m.updating = false;
    m.compact();
}

}  // namespace engine
