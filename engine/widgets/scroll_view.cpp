/*
 * Turns touches and frame ticks into the place of a content group inside a fixed box. A touch
 * enters through handleTouch or takeFocus and feeds one ScrollAxis per direction; update steps the
 * same two axes with time, and applyPosition copies their positions to the group. The ranges are
 * measured from the content at each use, so items may come and go between calls. build has to run
 * before the ranges, positions or bars are used, because it makes the objects they read.
 */
#include "engine/widgets/scroll_view.h"

#include <algorithm>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/widget_services.h"

namespace engine {

namespace {

// The position range of one axis: the leading free space at most, and far enough to show the content's
// end and the trailing free space.
ScrollRange rangeOf(double viewSize, double scrollSize, double contentEnd, double lead, double trail) {
    double extent = std::max(scrollSize, contentEnd);
    ScrollRange r;
    r.max = lead;
    // Capping min at max keeps the range valid for short content. A view of 320 with extent 1000,
    // lead 10 and trail 20 gives [-700, 10]; with extent 200 the range shrinks to the single point
    // 10.
    r.min = std::min(r.max, viewSize - extent - trail);
    return r;
}

}  // namespace

ScrollView::ScrollView(std::weak_ptr<WidgetServices> services, const ScrollViewOptions& options)
    : Container(options.width, options.height),
      services_(std::move(services)),
      id_(options.id),
      scrollWidth_(options.scrollWidth > 0 ? options.scrollWidth : options.width),
      scrollHeight_(options.scrollHeight > 0 ? options.scrollHeight : options.height),
      leftPadding_(options.leftPadding),
      rightPadding_(options.rightPadding),
      topPadding_(options.topPadding),
      bottomPadding_(options.bottomPadding),
      horizontalLocked_(options.horizontalScrollDisabled),
      verticalLocked_(options.verticalScrollDisabled),
      hideBackground_(options.hideBackground),
      hideScrollBar_(options.hideScrollBar),
      bounce_(options.isBounceEnabled),
      listener_(options.listener) {
    name = id_;
    // An edge is turned into a centre by half the size: left 10 with width 300 gives x 160.
    x = options.left ? *options.left + options.width / 2 : options.x;
    y = options.top ? *options.top + options.height / 2 : options.y;
}

void ScrollView::build(Display& display) {
    double w = width(), h = height();
    background_ = display.newRect(0, 0, w, h, this);
    // Hidden, it still catches the touches on the view's empty parts.
    if (hideBackground_) {
        background_->isVisible = false;
        background_->isHitTestable = true;
    }
    // Made after the background and before the bars: later children lie on top, so items get
    // touches ahead of the background and the bars show over the items.
    content_ = display.newGroup(this);
    if (!hideScrollBar_) {
        for (auto* bar : {&horizontalBar_, &verticalBar_}) {
            *bar = display.newRect(0, 0, kScrollBarThickness, kScrollBarThickness, this);
            (*bar)->fill = Color{0.4, 0.4, 0.4, 0.6};
            (*bar)->isVisible = false;
        }
    }
    // Start at the leading free space.
    horizontal_.animateTo(leftPadding_, 0, 0);
    vertical_.animateTo(topPadding_, 0, 0);
    applyPosition();
}

ScrollRange ScrollView::horizontalRange() const {
    Bounds box = content_->contentBox();
    // An empty group has no far edge, so 0 stands in and scrollWidth_ alone sets the extent.
    return rangeOf(width(), scrollWidth_, box.empty() ? 0 : box.xMax, leftPadding_, rightPadding_);
}

ScrollRange ScrollView::verticalRange() const {
    Bounds box = content_->contentBox();
    return rangeOf(height(), scrollHeight_, box.empty() ? 0 : box.yMax, topPadding_, bottomPadding_);
}

bool ScrollView::isScrolling() const {
    // dragging_ is asked too because moving() leaves out a drag, and with both axes locked a held
    // finger moves neither.
    return dragging_ || horizontal_.moving() || vertical_.moving();
}

void ScrollView::setScrollWidth(double w) {
    scrollWidth_ = w;
    // A step of no time adds no momentum, but it pulls a resting position back into the new range
    // and refreshes the bars.
    update(0);
}

void ScrollView::setScrollHeight(double h) {
    scrollHeight_ = h;
    update(0);
}

void ScrollView::setIsLocked(bool locked, ScrollLock axis) {
    if (axis != ScrollLock::Vertical) {
        horizontalLocked_ = locked;
        // Only a drag is cut short. A fling or timed scroll already under way runs on, since
        // update steps locked axes as well.
        if (locked && horizontal_.dragging()) horizontal_.stop();
    }
    if (axis != ScrollLock::Horizontal) {
        verticalLocked_ = locked;
        if (locked && vertical_.dragging()) vertical_.stop();
    }
}

bool ScrollView::isLocked(ScrollLock axis) const {
    switch (axis) {
        case ScrollLock::Horizontal:
            return horizontalLocked_;
        case ScrollLock::Vertical:
            return verticalLocked_;
        case ScrollLock::Both:
            return horizontalLocked_ && verticalLocked_;
    }
    return false;
}

void ScrollView::scrollToPosition(const ScrollTarget& target) {
    auto services = services_.lock();
    if (!services || isRemoved()) return;
    double now = services->clock.nowMs();
    // The target is clamped once, against the range at the time of the call. Locks are not
    // consulted: they hold back the finger, not this call.
    if (target.x) horizontal_.animateTo(horizontalRange().clamp(*target.x), target.timeMs, now);
    if (target.y) vertical_.animateTo(verticalRange().clamp(*target.y), target.timeMs, now);
    applyPosition();
    updateScrollBars();
}

void ScrollView::takeFocus(const TouchEvent& event) {
    if (isRemoved() || services_.expired()) return;
    beginDrag(event);
    // The listener is told "began" whatever phase the item was handling, so it sees a whole touch
    // from its start.
    notify(event, TouchPhase::Began);
}

void ScrollView::beginDrag(const TouchEvent& event) {
    if (auto services = services_.lock()) services->touch.setFocus(shared_from_this(), event.id);
    dragging_ = true;
    dragId_ = event.id;
    Point p = contentToLocal({event.x, event.y});
    // A locked axis is stopped rather than skipped, so a touch halts its running motion too.
    if (horizontalLocked_)
        horizontal_.stop();
    else
        horizontal_.grab(p.x, event.time, horizontalRange());
    if (verticalLocked_)
        vertical_.stop();
    else
        vertical_.grab(p.y, event.time, verticalRange());
    updateScrollBars();
}

void ScrollView::dragTo(const TouchEvent& event) {
    Point p = contentToLocal({event.x, event.y});
    if (!horizontalLocked_) horizontal_.drag(p.x, event.time, horizontalRange(), bounce_);
    if (!verticalLocked_) vertical_.drag(p.y, event.time, verticalRange(), bounce_);
    applyPosition();
    updateScrollBars();
}

bool ScrollView::handleTouch(const TouchEvent& event) {
    if (isRemoved() || services_.expired()) return false;
    if (event.phase == TouchPhase::Began) {
        beginDrag(event);
        notify(event, TouchPhase::Began);
        return true;
    }
    // Only the touch being dragged counts; a handed-over touch (id 0) shows its real id later.
    if (!dragging_) return false;
    // The first event after a handover with id 0 settles the id. From then on, with id 7, events
    // carrying 7 or 0 pass and one carrying 9 is refused.
    if (dragId_ == 0) dragId_ = event.id;
    if (event.id != 0 && event.id != dragId_) return false;
    // Runs for the closing event too, so the finger's last point is in place before release works
    // out the fling.
    dragTo(event);
    // Began was dealt with above, so whatever is not a move ends the drag.
    if (event.phase != TouchPhase::Moved) {
        dragging_ = false;
        horizontal_.release(event.time, horizontalRange(), bounce_);
        vertical_.release(event.time, verticalRange(), bounce_);
        applyPosition();
        updateScrollBars();
    }
    // Told last, so a listener that asks for the position or isScrolling gets the state after this
    // event.
    notify(event, event.phase);
    return true;
}

void ScrollView::notify(const TouchEvent& event, TouchPhase phase) {
    if (!listener_) return;
    auto services = services_.lock();
    if (!services) return;
    // The listener may remove the view; it stays alive until the listener returns.
    auto self = shared_from_this();
    // Phase and target are changed on a copy, leaving the caller's event as it was.
    TouchEvent seen = event;
    seen.phase = phase;
    seen.target = self;
    auto listener = listener_;
    services->guard.call("widget", [&] { listener(seen); });
}

void ScrollView::update(double dtMs) {
    auto services = services_.lock();
    if (!services || isRemoved()) return;
    double now = services->clock.nowMs();
    horizontal_.step(dtMs, now, horizontalRange(), bounce_);
    vertical_.step(dtMs, now, verticalRange(), bounce_);
    applyPosition();
    updateScrollBars();
}

void ScrollView::applyPosition() {
    // Children are placed from the view's centre, positions from its top-left corner: width 320
    // and position 10 give x -150.
    content_->x = -width() / 2 + horizontal_.position();
    content_->y = -height() / 2 + vertical_.position();
}

void ScrollView::updateScrollBars() {
    // Without bars their pointers are null, so nothing below may run.
    if (hideScrollBar_) return;
    // A bar shows while its axis moves; its length is the visible share of the whole scrollable length.
    auto place = [](Rect& bar, const ScrollAxis& axis, ScrollRange range, double viewLength, bool locked,
                    bool horizontal, double crossLength) {
        double span = range.max - range.min;
        // Requiring a positive span also keeps the division for share below from dividing by zero.
        bar.isVisible = !locked && span > 0 && (axis.dragging() || axis.moving());
        if (!bar.isVisible) return;
        // A view of 300 with span 600 gives 300 * 300 / 900 = 100. The floor of 8 keeps the bar
        // visible on very long content.
        double length = std::max(2 * kScrollBarThickness, viewLength * viewLength / (viewLength + span));
        // 0 at the leading end, 1 at the far end; the clamp holds the bar in the view while the
        // content is stretched past an end.
        double share = std::clamp((range.max - axis.position()) / span, 0.0, 1.0);
        // With length 100 in a view of 300 the centre runs from -100 to 100.
        double centre = -viewLength / 2 + length / 2 + share * (viewLength - length);
        double edge = crossLength / 2 - kScrollBarThickness;
        if (horizontal) {
            bar.setWidth(length);
            bar.x = centre;
            bar.y = edge;
        } else {
            bar.setHeight(length);
            bar.x = edge;
            bar.y = centre;
        }
    };
    place(*horizontalBar_, horizontal_, horizontalRange(), width(), horizontalLocked_, true, height());
    place(*verticalBar_, vertical_, verticalRange(), height(), verticalLocked_, false, width());
}

void ScrollView::markRemoved() {
    // Cleared so that isScrolling no longer counts a drag on a removed view.
    dragging_ = false;
    Container::markRemoved();
}

}  // namespace engine
