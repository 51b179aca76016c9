#pragma once
// The ready-made scroll view: a clipping box whose content group the finger drags, with momentum after a
// fling and a spring back at the ends. Made by Widgets::newScrollView, moved by Widgets::update.
//
// Placement: the view's x and y name the centre of its box (its anchor stays in the middle); the options
// `left` and `top` place its left and top edges instead.
// Content coordinates: (0, 0) of the content group is the view's top-left corner when nothing is
// scrolled. The content spans scrollWidth x scrollHeight, or further when its children reach further;
// the paddings add free space before the first and after the last item.
//
// Touches: the view handles drags that begin on its background and those that its items do not take
// (items lie above it in the hit list, so their listeners run first). An item that took a touch can hand
// it over with takeFocus(). Insert items with insert() or under content(); Group's own insert (through a
// base reference) puts an object above the content, where it does not scroll.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/display/display_object.h"
#include "engine/widgets/scroll_axis.h"

namespace engine {

class Display;
struct WidgetServices;

// The touches the view handles, as the touch system delivered them, with the view as target. A touch
// handed over by takeFocus() arrives as "began".
using ScrollListener = std::function<void(const TouchEvent&)>;

struct ScrollViewOptions {
    std::string id;
    double x = 0, y = 0;              // the centre
    std::optional<double> left, top;  // edges; each replaces the centre on its axis
    double width = 0, height = 0;
    double scrollWidth = 0, scrollHeight = 0;  // 0: the view's own size
    double leftPadding = 0, rightPadding = 0, topPadding = 0, bottomPadding = 0;
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    bool hideBackground = false;  // the background still takes touches
    bool hideScrollBar = false;
    bool isBounceEnabled = true;
    ScrollListener listener;
};

enum class ScrollLock { Horizontal, Vertical, Both };

struct ScrollTarget {
    std::optional<double> x, y;  // content positions; an axis left out stays where it is
    double timeMs = 400;         // 0: at once
};

class ScrollView : public Container {
  public:
    static constexpr double kScrollBarThickness = 4;

    const std::string& id() const { return id_; }
    const std::shared_ptr<Group>& content() const { return content_; }
    void insert(const ObjectPtr& child) { content_->insert(child); }
    void insert(size_t index, const ObjectPtr& child) { content_->insert(index, child); }

    // The content's offset from the view's top-left corner (negative once scrolled towards the end).
    Point getContentPosition() const { return {horizontal_.position(), vertical_.position()}; }
    // Scrolls to a content position, kept within the scrollable range.
    void scrollToPosition(const ScrollTarget& target);

    double scrollWidth() const { return scrollWidth_; }
    double scrollHeight() const { return scrollHeight_; }
    void setScrollWidth(double w);
    void setScrollHeight(double h);

    void setIsLocked(bool locked, ScrollLock axis = ScrollLock::Both);
    bool isLocked(ScrollLock axis) const;

    // An item hands the touch of `event` to the view: the view takes the stage focus for that touch and
    // scrolls from the event's point on.
    void takeFocus(const TouchEvent& event);

    // The range of content positions on each axis.
    ScrollRange horizontalRange() const;
    ScrollRange verticalRange() const;
    // Whether the content is being dragged, flung, sprung back or animated.
    bool isScrolling() const;

  private:
    friend class Widgets;
    ScrollView(std::weak_ptr<WidgetServices> services, const ScrollViewOptions& options);
    void build(Display& display);
    bool handleTouch(const TouchEvent& event);
    void beginDrag(const TouchEvent& event);
    void dragTo(const TouchEvent& event);
    void notify(const TouchEvent& event, TouchPhase phase);
    void update(double dtMs);
    void applyPosition();
    void updateScrollBars();
    void markRemoved() override;

    std::weak_ptr<WidgetServices> services_;
    std::string id_;
    double scrollWidth_, scrollHeight_;
    double leftPadding_, rightPadding_, topPadding_, bottomPadding_;
    bool horizontalLocked_, verticalLocked_;
    bool hideBackground_, hideScrollBar_;
    bool bounce_;
    ScrollListener listener_;

    std::shared_ptr<Rect> background_;
    std::shared_ptr<Group> content_;
    std::shared_ptr<Rect> horizontalBar_, verticalBar_;

    ScrollAxis horizontal_, vertical_;
    bool dragging_ = false;
    int dragId_ = 0;  // 0 until a handed-over touch shows its id
};

}  // namespace engine
