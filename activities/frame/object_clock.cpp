/*
 * Starts timers and tweens in the owner's scope and files their handles in the owner's registries
 * by name. Each start cancels the name's previous entry, and the last callback removes its own
 * entry before calling the scene's function. The clock holds only a weak reference to the owner,
 * so a short-lived ObjectClock can be built for a single call.
 */
#include "activities/frame/object_clock.h"

#include <utility>

#include "app/app.h"
#include "engine/time/timers.h"
#include "ui/lib_object.h"

namespace wendlow {

namespace {

// The owner while it still lives.
std::shared_ptr<Object> alive(const std::weak_ptr<Object>& weak) {
    auto owner = weak.lock();
    // A destroyed Object may still be referenced somewhere, so a successful lock alone does not
    // prove it usable.
    return owner && !owner->isDestroyed() ? owner : nullptr;
}

// Drops a registry entry that still names h.
template <typename Map, typename H>
void forget(Map& registry, const std::string& name, H h) {
    auto it = registry.find(name);
    // Comparing handles protects a newer entry that has since taken the same name.
    if (it != registry.end() && it->second == h) registry.erase(it);
}

}  // namespace

std::string slot_of(std::string_view item) {
    return std::string(item) + ".transition";
}

ObjectClock::ObjectClock(Object& owner) : app_(owner.app()), owner_(owner.weak_from_this()) {}

void ObjectClock::after(const std::string& name, double ms, std::function<void()> fn) {
    every(name, ms, 1, [fn = std::move(fn)](int) {
        if (fn) fn();
    });
}

void ObjectClock::every(const std::string& name, double ms, int iterations, std::function<void(int)> fn) {
    auto owner = alive(owner_);
    if (!owner) return;
    owner->cancel_timer(name);
    // The callback needs the handle that performWithDelay returns only after the callback is
    // built, so both share a box that is filled afterwards.
    auto handle = std::make_shared<engine::TimerHandle>();
    *handle = app_.rt.timers().performWithDelay(
        ms,
        // The owner's scope ends the timer before the owner goes.
        [self = owner.get(), name, iterations, handle, fn = std::move(fn)](const engine::TimerEvent& event) {
            if (self->isDestroyed()) return;
            // With 3 iterations, counts 1 and 2 keep the entry and count 3 drops it before fn
            // runs; with 0 iterations the entry stays until it is cancelled or replaced.
            if (iterations > 0 && event.count >= iterations) forget(self->timers, name, *handle);
            if (fn) fn(event.count);
        },
        iterations, owner->scope());
    owner->timers[name] = *handle;
}

void ObjectClock::tween(const std::string& name, const engine::ObjectPtr& target,
                        const engine::TweenTargets& to, const engine::TweenTiming& timing,
                        std::function<void()> done) {
    auto owner = alive(owner_);
    if (!owner || !target) return;
    // The old tween is cancelled before the new one is requested, so the name ends up empty if no
    // valid handle comes back.
    owner->cancel_transition(name);
    auto handle = std::make_shared<engine::TweenHandle>();
    auto options = engine::TweenOptions::timed(timing, owner->scope());
    options.onComplete = [self = owner.get(), name, handle,
                          done = std::move(done)](const engine::ObjectPtr&) {
        if (self->isDestroyed()) return;
        forget(self->transitions, name, *handle);
        if (done) done();
    };
    *handle = app_.rt.tweens().to(target, to, std::move(options));
    if (*handle) owner->transitions[name] = *handle;
}

bool ObjectClock::timer_pending(const std::string& name) const {
    auto owner = alive(owner_);
    if (!owner) return false;
    auto it = owner->timers.find(name);
    // Being registered is not enough; the timer system must also report the handle as pending.
    return it != owner->timers.end() && app_.rt.timers().isPending(it->second);
}

bool ObjectClock::tween_running(const std::string& name) const {
    auto owner = alive(owner_);
    if (!owner) return false;
    auto it = owner->transitions.find(name);
    return it != owner->transitions.end() && app_.rt.tweens().isActive(it->second);
}

void ObjectClock::cancel_timer(const std::string& name) {
    if (auto owner = alive(owner_)) owner->cancel_timer(name);
}

void ObjectClock::cancel_tween(const std::string& name) {
    if (auto owner = alive(owner_)) owner->cancel_transition(name);
}

}  // namespace wendlow
