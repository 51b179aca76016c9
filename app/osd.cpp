/*
 * Carries each floating label through a chain in which one step starts the next: a start timer
 * makes the object, a delay timer reveals it and begins growth and rise, the end of the growth
 * starts a wait, and the wait starts the fade, whose end removes the label. The options are copied
 * along the chain, so the caller's own may go after show. starts_ holds what is yet to be made,
 * labels_ what exists, and destroy ends both.
 */
#include "app/osd.h"

#include <algorithm>

#include "app/app.h"
#include "app/part_data.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace wendlow {
namespace {

// Tells a group that was not set from one that has since been destroyed: both lock to null, but an
// expired pointer still has its control block, so owner_before orders it apart from an empty one.
bool wasGiven(const std::weak_ptr<engine::Group>& group) {
    const std::weak_ptr<engine::Group> none;
    return group.owner_before(none) || none.owner_before(group);
}

// Missing components count as 255, so {255, 0} becomes 255, 0, 255 at full opacity.
engine::Color colourOf(const std::vector<double>& c) {
    auto at = [&](size_t i) { return i < c.size() ? c[i] : 255.0; };
    return engine::Color::rgb255(at(0), at(1), at(2), at(3));
}

}  // namespace

Osd::Osd(App& app) : app_(app), scope_(app.rt.scopes()) {}

Osd::~Osd() {
    destroy();
}

void Osd::init() {
    // The registries are members: nothing is missing to make.
}

void Osd::show(const LabelOptions& options) {
    auto& timers = app_.rt.timers();
    for (int i = 1; i <= options.cnt; ++i) {
        // With cnt 3 and cnt_delay 200 the starts are due after 0, 200 and 400 ms; a cnt of 0 or
        // less shows nothing.
        engine::TimerHandle start = timers.performWithDelay((i - 1) * options.cnt_delay,
                                                            [this, options](const engine::TimerEvent& e) {
                                                                // A fired start leaves the list, so repeated
                                                                // shows do not grow it.
                                                                std::erase(starts_, e.source);
                                                                makeLabel(options);
                                                            },
                                                            1, scope_);
        starts_.push_back(start);
    }
}

void Osd::makeLabel(const LabelOptions& options) {
    std::shared_ptr<engine::Group> group = options.group.lock();
    if (!group && wasGiven(options.group)) return;  // its group is gone with its screen
    auto& display = app_.rt.display();
    engine::ObjectPtr label;
    if (!options.image.empty()) {
        label = display.newImageRect(options.image, options.width, options.height, group.get());
    } else {
        auto text = display.newText(options.text, 0, 0, options.font, options.size, group.get());
        text->fill = colourOf(options.color);
        label = text;
    }
    label->x = options.x;
    label->y = options.y;
    label->xScale = label->yScale = 0.01;
    label->isVisible = false;
    // Listed before its delay timer is made, so destroy also reaches labels still waiting unseen.
    labels_.push_back(label);

    // The list owns the label; its timers end with it (destroyLabel) or with the module.
    partData(*label).timerSlots["timer"] = app_.rt.timers().performWithDelay(
        options.delay, [this, label, options](const engine::TimerEvent&) { startLabel(label, options); }, 1,
        scope_);
}

void Osd::startLabel(const engine::ObjectPtr& label, const LabelOptions& options) {
    auto& tweens = app_.rt.tweens();
    label->isVisible = true;
    if (!options.fixed) {
        engine::TweenTargets rise;
        rise.y = options.y - options.distance;
        engine::TweenOptions riseOptions{.scope = scope_};
        // The rise spans growth, wait and fade, so the label keeps moving until it goes: 250 + 100
        // + 250 = 600 ms with the defaults. It runs beside the growth and therefore needs a slot
        // of its own.
        riseOptions.time = options.scalein_time + options.fadeout_delay + options.fadeout_time;
        riseOptions.easing = "linear";
        partData(*label).tweenSlots["transition1"] = tweens.to(label, rise, riseOptions);
    }
    engine::TweenTargets grow;
    grow.xScale = grow.yScale = 1;
    engine::TweenOptions growOptions{.scope = scope_};
    growOptions.time = options.scalein_time;
    growOptions.onComplete = [this, options](const engine::ObjectPtr& l) { fadeLabel(l, options); };
    partData(*label).tweenSlots["transition"] = tweens.to(label, grow, growOptions);
}

void Osd::fadeLabel(const engine::ObjectPtr& label, const LabelOptions& options) {
    // The delay timer that used this slot has fired by now, so its handle can be overwritten; the
    // fade takes over the finished growth's slot in the same way.
    partData(*label).timerSlots["timer"] = app_.rt.timers().performWithDelay(
        options.fadeout_delay,
        [this, label, options](const engine::TimerEvent&) {
            engine::TweenTargets fade;
            fade.alpha = 0;
            engine::TweenOptions fadeOptions{.scope = scope_};
            fadeOptions.time = options.fadeout_time;
            fadeOptions.onComplete = [this](const engine::ObjectPtr& done) { destroyLabel(done, true); };
            partData(*label).tweenSlots["transition"] = app_.rt.tweens().to(label, fade, fadeOptions);
        },
        1, scope_);
}

void Osd::destroyLabel(const engine::ObjectPtr& label, bool unlist) {
    auto keep = label;  // the caller's reference may be the list entry erased below
    cancelTimerSlot(app_.rt.timers(), *keep, "timer");
    // The rise may still be running when the fade ends, so it is stopped before the object is
    // removed.
    cancelTweenSlot(app_.rt.tweens(), *keep, "transition1");
    cancelTweenSlot(app_.rt.tweens(), *keep, "transition");
    keep->removeSelf();
    if (unlist) std::erase(labels_, keep);
}

void Osd::destroy() {
    for (engine::TimerHandle start : starts_) app_.rt.timers().cancel(start);
    starts_.clear();
    std::vector<engine::ObjectPtr> live;
    // Emptying the member first lets the loop run over a vector that nothing else can change, and
    // destroyLabel need not erase from it.
    live.swap(labels_);
    for (const auto& label : live) destroyLabel(label, false);
}

}  // namespace wendlow
