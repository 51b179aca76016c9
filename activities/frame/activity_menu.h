#pragma once
// The menu Object of an activity: the strip of item icons along the top of the screen, from which the
// player pulls a copy of an item down into the room.
//
// Layers "back" and "front". Item "bg_navigator" (the strip background, 360 x 65 at (cx, calcY(42)), in
// back); the strip, a horizontally scrolling view with the id "top_menu" (left at the visible left edge,
// top at calcY(7), the visible width, 66 high, scroll width 320, no background and no scroll bar, no free
// space before the first icon and right_padding after the last), in front. The strip owns the 62 x 47
// icons; the menu keeps them in a list of its own, not in items. A touch the strip handles that ends sends
// the baby's pupils back to their centres.
//
// An icon's touch (on_menu_item_touch): moving the finger more than 10 units up or down from where the
// touch began lifts a copy (any copy left from an earlier pull is removed first, its tween with it); the
// scene's make_copy() builds it under copy_key, the silent "pull_down" is asked for, and the same touch is
// handed to the copy as a new touch start, so that the copy's drag handler takes the finger at once.
// Otherwise moving it more than 20 units sideways hands the touch to the strip, which scrolls. The icon
// consumes every phase. At most one copy exists at a time.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/frame/dragged_tool.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "engine/display/geometry.h"
#include "ui/lib_object.h"

namespace engine {
class ScrollView;
}

namespace wendlow {

class Character;
class ScenePlayer;

class ActivityMenu : public Object {
  public:
    static constexpr double kPullDistance = 10;    // vertical travel that lifts a copy (more than)
    static constexpr double kScrollDistance = 20;  // sideways travel that hands the touch to the strip
    static constexpr double kStripHeight = 66;
    static constexpr double kScrollWidth = 320;
    static constexpr double kIconWidth = 62, kIconHeight = 47;
    static constexpr double kBackgroundWidth = 360, kBackgroundHeight = 65;
    static constexpr double kDiscardFadeMs = 150;
    static constexpr const char* kBackground = "images/navigation/navigator_bg.png";

    enum class IconLayout {
        LeftAligned,  // the first icon's left edge at 20, each next one 3 units after the previous one
        Spread        // one equal slot of the visible width per icon, centred 3 units right of its middle
    };

    struct Options {
        std::string tag;                 // the scene's debug tag
        std::vector<std::string> icons;  // one image per catalogue entry, in catalogue order
        IconLayout layout = IconLayout::LeftAligned;
        double right_padding = 40;
        std::string copy_key;  // the item key of the copy ("temp_fruit", "temp_toy", ...)
        // Layers stacked between "back" and "front", bottom to top, and the layer the strip goes into.
        std::vector<std::string> inner_layers;
        std::string strip_layer = "front";
    };

    ActivityMenu(App& app, Options options, std::weak_ptr<Character> baby, ScreenArea area);

    // new_menu's work: prints "new_menu()", makes the layers, bg_navigator and the strip.
    void build();
    // Makes the strip again (an existing one is removed first).
    void create_top_menu();
    // Makes the strip again with other icons.
    void create_top_menu(std::vector<std::string> icons);

    const std::shared_ptr<engine::ScrollView>& strip() const { return strip_; }
    // A solve script's step: scrolls the strip until icon `index` is wholly in view and returns where the
    // icon's centre is on the screen then (nothing without that icon).
    std::optional<engine::Point> scroll_into_view(ScenePlayer& player, int index, int attempts = 4);
    // Icon 1..n, or nullptr.
    engine::ObjectPtr icon(int index) const;
    int icon_count() const { return static_cast<int>(icons_.size()); }
    const ScreenArea& area() const { return area_; }
    const Options& options() const { return options_; }
    std::shared_ptr<Character> baby() const;

    // The copy pulled out of the strip, or nullptr.
    engine::ObjectPtr copy() const { return item(options_.copy_key); }
    // Whether an item `height` high let go with the finger at y counts as dropped on the strip: its top
    // edge lies above the strip background's bottom edge.
    bool over_strip(double y, double height) const;
    // Throws the copy away: it fades to alpha 0 in 150 ms, is then removed and forgotten, then done runs
    // (a scene that sounds "trash" or checks its goal does so itself).
    void discard_copy(std::function<void()> done = {});
    // Removes the copy at once, its running tween first (before_copy_removed runs when there was one).
    void remove_copy();

  protected:
    // The scene's copy of entry `index` (1-based) at the touch point, in the menu, with its drag handler;
    // nullptr pulls nothing.
    virtual engine::ObjectPtr make_copy(int index, engine::Point at) = 0;
    // Before a copy is removed to make room for a new one.
    virtual void before_copy_removed() {}

    // What a scene does with its copy when the finger that drags it lets go (the tool released and no
    // longer listening).
    using CopyDrop = std::function<void(DraggedTool& tool, const engine::TouchEvent& event)>;
    // Puts the copy make_copy() built at the touch point under copy_key and drags it: a grab plays
    // "toy_move" (raising the copy in its layer when grab_to_front), the copy follows its finger, and a
    // release by that finger calls on_drop. Returns the copy.
    engine::ObjectPtr drag_copy(engine::ObjectPtr copy, engine::Point at, bool grab_to_front,
                                CopyDrop on_drop);

  private:
    bool on_menu_item_touch(engine::TouchEvent& event, int index);

    Options options_;
    std::weak_ptr<Character> baby_;
    ScreenArea area_;
    std::shared_ptr<engine::ScrollView> strip_;
    std::vector<engine::ObjectPtr> icons_;
    std::unique_ptr<DraggedTool> copy_tool_;
    CopyDrop on_copy_drop_;
};

}  // namespace wendlow
