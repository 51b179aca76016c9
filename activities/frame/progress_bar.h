#pragma once
// The progress bar at the bottom edge of the screen: a black strip 7 units high across the visible width,
// its bottom-left corner at the visible bottom-left corner, and the bar image over it, anchored at its
// bottom-left corner so that its horizontal scale fills it from the left: 0.0001 empty, 1 full. Both are
// items of the owner ("progress_bar_bg", "progress_bar") in its "interface" layer. The fill never goes
// above 1 (nor below empty), however much a scene adds.
//
// A ProgressBar is kept by its owner (a member of the room's class): its tweens end with the owner.

#include <memory>

#include "activities/frame/screen_area.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

class Object;

class ProgressBar {
  public:
    static constexpr double kHeight = 7;
    static constexpr double kEmpty = 0.0001;
    static constexpr const char* kImage = "images/navigation/progress_bar.png";

    // init_progress_bar: makes both items in owner's "interface" layer (replacing an earlier bar).
    void init(Object& owner, const ScreenArea& area);
    bool shown() const { return bar() != nullptr; }
    // The bar image while it exists.
    engine::ObjectPtr bar() const;
    // The bar's horizontal scale (empty without a bar).
    double fill() const;

    // Tweens the fill to value (kept within empty..1) in ms, in the bar's slot; replaces a running fill.
    void tween_to(double value, double ms);
    bool tweening() const;
    void cancel_tween();

    // Adds to the progress (kept at 1 at most) and lets the bar follow by 200 ms tweens: when a tween
    // is running the bar catches up after it.
    void increase_progress(double amount);
    double progress() const { return progress_; }

    // Removes both items from the owner.
    void remove();

  private:
    std::weak_ptr<Object> owner_;
    double progress_ = 0;
};

}  // namespace wendlow
