/*
 * Builds a two-part bar from items of the owner and shows progress as the front item's horizontal
 * scale. progress_ is the goal and the scale is what the player sees, so the two differ while a
 * tween runs. The items are looked up by name on each use, and without a live owner or bar the
 * tween calls do nothing.
 */
#include "activities/frame/progress_bar.h"

#include <algorithm>

#include "activities/frame/object_clock.h"
#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "ui/lib_object.h"

namespace wendlow {

namespace {
constexpr const char* kBgItem = "progress_bar_bg";
constexpr const char* kBarItem = "progress_bar";
constexpr double kIncreaseMs = 200;

double clampFill(double value) {
    // A value of 1.3 becomes 1, and 0 becomes 0.0001.
    return std::clamp(value, ProgressBar::kEmpty, 1.0);
}
}  // namespace

void ProgressBar::init(Object& owner, const ScreenArea& area) {
    owner_ = owner.weak_from_this();
    // owner_ must already be set, because remove() finds the old items through it.
    remove();
    progress_ = 0;
    auto layer = owner.layers.count("interface") ? owner.layers["interface"] : owner.add_layer("interface");
    auto& display = owner.app().rt.display();
    auto bg = display.newRect(0, 0, area.width, kHeight, layer.get());
    bg->fill = engine::Color{0, 0, 0, 1};
    bg->anchorX = 0;
    bg->anchorY = 1;
    bg->x = area.left;
    bg->y = area.bottom;
    bg->name = kBgItem;
    owner.items[kBgItem] = bg;
    auto bar = display.newImageRect(kImage, area.width, kHeight, layer.get());
    bar->anchorX = 0;
    bar->anchorY = 1;
    bar->x = area.left;
    bar->y = area.bottom;
    bar->xScale = kEmpty;
    bar->name = kBarItem;
    owner.items[kBarItem] = bar;
}

engine::ObjectPtr ProgressBar::bar() const {
    auto owner = owner_.lock();
    return owner && !owner->isDestroyed() ? owner->item(kBarItem) : nullptr;
}

double ProgressBar::fill() const {
    auto b = bar();
    return b ? double(b->xScale) : kEmpty;
}

// progress_ is not changed here, so a later increase_progress() counts from the earlier progress
// and not from this fill.
void ProgressBar::tween_to(double value, double ms) {
    auto owner = owner_.lock();
    auto b = bar();
    if (!owner || !b) return;
    engine::TweenTargets to;
    to.xScale = clampFill(value);
    ObjectClock(*owner).tween(slot_of(kBarItem), b, to, {.time = ms});
}

bool ProgressBar::tweening() const {
    auto owner = owner_.lock();
    return owner && ObjectClock(*owner).tween_running(slot_of(kBarItem));
}

void ProgressBar::cancel_tween() {
    if (auto owner = owner_.lock()) owner->cancel_transition(slot_of(kBarItem));
}

void ProgressBar::increase_progress(double amount) {
    progress_ = std::min(1.0, progress_ + amount);
    auto owner = owner_.lock();
    auto b = bar();
    // The amount is already added, so nothing is lost by returning during a tween: with one
    // running to 0.3, two calls of 0.2 leave progress_ at 0.7, and the next tween goes straight
    // there.
    if (!owner || !b || tweening()) return;
    engine::TweenTargets to;
    to.xScale = clampFill(progress_);
    std::weak_ptr<Object> weak = owner_;
    // ObjectClock drops the slot's entry before this callback, so tweening() is false and the call
    // with 0 can start the next tween.
    ObjectClock(*owner).tween(slot_of(kBarItem), b, to, {.time = kIncreaseMs}, [this, weak] {
        // The bar lives in its owner; the owner's end ends this callback too.
        if (weak.lock() && progress_ > fill()) increase_progress(0);
    });
}

// progress_ keeps its value here; init() is what sets it back to 0.
void ProgressBar::remove() {
    auto owner = owner_.lock();
    if (!owner) return;
    owner->destroy_item(kBarItem);
    owner->destroy_item(kBgItem);
    owner->cancel_transition(slot_of(kBarItem));
}

}  // namespace wendlow
