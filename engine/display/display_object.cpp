/*
 * Implements the display tree's behaviour: property access, transforms, boxes, touch listener
 * storage, and moving objects in and out of groups. Coordinates climb from an object's local space
 * through each parent's child offset and local transform up to content space. Hit boxes are
 * cached: a change marks the object and its ancestors stale, and the next query recomputes the
 * stale part from the children up. That works only while a stale object never sits under a fresh
 * ancestor, so code that alters geometry or children must call boundsChanged(). Parent links are
 * raw pointers, so insertion, detaching and group destruction must keep them in step with the
 * owning child lists.
 */
#include "engine/display/display_object.h"

#include <algorithm>
#include <cmath>

#include "engine/display/lifetimes.h"

namespace engine {

// Returns string literals, so callers may keep the pointer.
const char* touchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Cancelled:
            return "cancelled";
    }
    return "began";
}

// Matching is exact and case-sensitive: "Add" gives Normal.
BlendMode blendModeFromName(std::string_view name) {
    if (name == "add") return BlendMode::Add;
    if (name == "multiply") return BlendMode::Multiply;
    if (name == "screen") return BlendMode::Screen;
    return BlendMode::Normal;
}

// Fractions run from left to right and top to bottom, so BottomLeft is (0, 1).
Point anchorOf(ReferencePoint point) {
    switch (point) {
        case ReferencePoint::TopLeft:
            return {0, 0};
        case ReferencePoint::TopCenter:
            return {0.5, 0};
        case ReferencePoint::TopRight:
            return {1, 0};
        case ReferencePoint::CenterLeft:
            return {0, 0.5};
        case ReferencePoint::Center:
            return {0.5, 0.5};
        case ReferencePoint::CenterRight:
            return {1, 0.5};
        case ReferencePoint::BottomLeft:
            return {0, 1};
        case ReferencePoint::BottomCenter:
            return {0.5, 1};
        case ReferencePoint::BottomRight:
            return {1, 1};
    }
    return {0.5, 0.5};
}

// Slot 0 means nobody watches this object, so there is nothing to report.
DisplayObject::~DisplayObject() {
    if (lifetimeSlot_ != 0) Lifetimes::destroyed(lifetimeSlot_);
}

// A width of 100 with anchorX 0.25 spans x from -25 to 75, which puts the anchor point at local 0.
Bounds DisplayObject::localBounds() const {
    double w = width(), h = height();
    return Bounds::box(-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h);
}

void DisplayObject::setReferencePoint(ReferencePoint point) {
    Point a = anchorOf(point);
    anchorX = a.x;
    anchorY = a.y;
}

// Without a mask the mask properties read as neutral values, offset 0 and scale 1.
double DisplayObject::get(Property p) const {
    switch (p) {
        case Property::X:
            return x;
        case Property::Y:
            return y;
        case Property::XScale:
            return xScale;
        case Property::YScale:
            return yScale;
        case Property::Alpha:
            return alpha;
        case Property::Rotation:
            return rotation;
        case Property::Width:
            return width();
        case Property::Height:
            return height();
        case Property::MaskX:
            return mask ? mask->x : 0;
        case Property::MaskY:
            return mask ? mask->y : 0;
        case Property::MaskScaleX:
            return mask ? mask->xScale : 1;
        case Property::MaskScaleY:
            return mask ? mask->yScale : 1;
    }
    return 0;
}

// Offsets count from the Placement base, as placementField() expects, not from the start of the
// object.
std::optional<uint8_t> DisplayObject::placementOffsetOf(Property p) {
    switch (p) {
        case Property::X:
            return offsetof(Placement, x);
        case Property::Y:
            return offsetof(Placement, y);
        case Property::Alpha:
            return offsetof(Placement, alpha);
        case Property::XScale:
            return offsetof(Placement, xScale);
        case Property::YScale:
            return offsetof(Placement, yScale);
        case Property::Rotation:
            return offsetof(Placement, rotation);
        default:
            return std::nullopt;
    }
}

void DisplayObject::setOther(Property p, double value) {
    switch (p) {
        // set() handles these six itself and never forwards them here, so calling it back cannot
        // recurse.
        case Property::X:
        case Property::Y:
        case Property::Alpha:
        case Property::XScale:
        case Property::YScale:
        case Property::Rotation:
            set(p, value);
            break;
        // Kinds that do not override the size setters, such as a plain Group or a Line, ignore
        // this write.
        case Property::Width:
            setWidth(value);
            break;
        case Property::Height:
            setHeight(value);
            break;
        // Mask writes are dropped when there is no mask. They leave the hit bounds alone because
        // those never read the mask.
        case Property::MaskX:
            if (mask) mask->x = value;
            break;
        case Property::MaskY:
            if (mask) mask->y = value;
            break;
        case Property::MaskScaleX:
            if (mask) mask->xScale = value;
            break;
        case Property::MaskScaleY:
            if (mask) mask->yScale = value;
            break;
    }
}

// The rightmost factor applies first: scale, then rotate, then move, so x and y are not affected
// by the object's own scale or rotation.
Affine DisplayObject::localTransform() const {
    return Affine::translate(x, y) * Affine::rotateDegrees(rotation) * Affine::scale(xScale, yScale);
}

Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    for (const Group* p = parent_; p; p = p->parent()) {
        // The offset goes between the two transforms because it maps the parent's child space to
        // its local space, before the parent's own scale and rotation.
        Point off = p->childOffset();
        m = p->localTransform() * Affine::translate(off.x, off.y) * m;
    }
    return m;
}

Bounds DisplayObject::contentBounds() const {
    // Container is left out on purpose: it reports its clip box, however far its children reach.
    if (kind_ == Kind::Group || kind_ == Kind::Stage) {
        Bounds out;
        for (const auto& child : static_cast<const Group*>(this)->children()) out.add(child->contentBounds());
        // An empty group still has a position, so it yields a zero-size box at its origin.
        if (out.empty()) {
            Point p = localToContent({0, 0});
            return Bounds::box(p.x, p.y, p.x, p.y);
        }
        return out;
    }
    return contentTransform().applyToBox(localBounds());
}

namespace {

// Widens a box a little, so that rounding in the forward transform here can never rule out a point that
// the exact test, which undoes the transform, would take.
Bounds padded(Bounds box) {
    if (box.empty()) return box;
    // The pad grows with the coordinates, as rounding error does: a largest coordinate of 1000
    // gives about 0.000001. The added 1 keeps it above zero for boxes near the origin.
    double pad =
        1e-9 *
        (1 + std::max({std::fabs(box.xMin), std::fabs(box.xMax), std::fabs(box.yMin), std::fabs(box.yMax)}));
    return Bounds::box(box.xMin - pad, box.yMin - pad, box.xMax + pad, box.yMax + pad);
}

Bounds intersection(const Bounds& a, const Bounds& b) {
    return Bounds::box(std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
                       std::min(a.yMax, b.yMax));
}

}  // namespace

// Stopping at the first stale object is enough, since everything above it was marked when it went
// stale.
void DisplayObject::markBoundsStale() {
    for (DisplayObject* o = this; o && !o->boundsStale_; o = o->parent_) o->boundsStale_ = true;
}

void DisplayObject::refreshHitBounds() const {
    Bounds local;
    if (isGroupKind()) {
        // A group is hit only through its children, so its box is theirs.
        const auto& group = static_cast<const Group&>(*this);
        Bounds children;
        // hitBounds() refreshes only the stale children, so unchanged subtrees cost one flag check
        // each.
        for (const auto& child : group.children()) children.add(child->hitBounds());
        if (!children.empty()) {
            Point off = group.childOffset();
            local = Bounds::box(children.xMin + off.x, children.yMin + off.y, children.xMax + off.x,
                                children.yMax + off.y);
            // The clip box is in local coordinates, so the cut has to follow the shift by the
            // child offset.
            if (kind_ == Kind::Container)
                local = intersection(local, static_cast<const Container&>(group).clipBox());
        }
    } else {
        local = localBounds();
    }
    // The result is in the parent's child space; the parent adds its own child offset when it
    // gathers these boxes.
    hitBounds_ = padded(localTransform().applyToBox(local));
    boundsStale_ = false;
}

bool DisplayObject::isOnDisplay() const {
    if (removed_) return false;
    const DisplayObject* node = this;
    while (node->parent_) node = node->parent_;
    return node->kind_ == Kind::Stage;
}

void DisplayObject::removeSelf() {
    if (removed_) return;
    // The parent's list may hold the last reference, and detach() drops it, so this one keeps the
    // object alive to the end of the call.
    auto self = shared_from_this();
    // The root has to be found before detaching, which clears parent_. Only the top of the subtree
    // is queued on the stage, since a group keeps its children alive.
    DisplayObject* root = this;
    while (root->parent_) root = root->parent_;
    if (root != this && root->kind_ == Kind::Stage)
        static_cast<Stage*>(root)->removedThisFrame_.push_back(self);
    if (parent_) parent_->detach(*this);
    markRemoved();
}

void DisplayObject::markRemoved() {
    removed_ = true;
    auto dropped = std::move(touchListeners_);  // drops listeners that may hold the object itself
    // The old listeners are destroyed on return, so a capture's destructor that looks at this
    // object finds an empty list.
    touchListeners_.clear();
}

void DisplayObject::toFront() {
    if (!parent_) return;
    auto self = shared_from_this();
    // Saved because detach() clears parent_.
    Group* p = parent_;
    p->detach(*this);
    p->insert(self);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto self = shared_from_this();
    Group* p = parent_;
    p->detach(*this);
    p->insert(0, self);
}

void DisplayObject::addTouchListener(TouchListenerHandle handle, TouchListener listener, ScopeHandle scope) {
    // Sharing the function lets runTouchListeners() work on a copied list, so a listener that
    // removes itself is not destroyed while running.
    touchListeners_.push_back({handle, scope, std::make_shared<TouchListener>(std::move(listener))});
}

bool DisplayObject::removeTouchListener(TouchListenerHandle handle) {
    auto it = std::find_if(touchListeners_.begin(), touchListeners_.end(),
                           [handle](auto& e) { return e.handle == handle; });
    if (it == touchListeners_.end()) return false;
    auto fn = std::move(it->fn);  // dies after the erase: its captures' destructors are game code
    touchListeners_.erase(it);
    return true;
}

// Asked before each call in runTouchListeners(), so a listener removed by an earlier one is
// skipped.
bool DisplayObject::hasTouchListener(TouchListenerHandle handle) const {
    return std::any_of(touchListeners_.begin(), touchListeners_.end(),
                       [handle](auto& e) { return e.handle == handle; });
}

// --- Group

Group::~Group() {
    // Children held elsewhere outlive the group and would otherwise keep a dangling parent
    // pointer.
    for (auto& child : children_) child->parent_ = nullptr;
}

void Group::insert(const ObjectPtr& child) {
    insert(children_.size(), child);
}

void Group::insert(size_t index, const ObjectPtr& child) {
    if (!child || child.get() == this || child->isRemoved() || isRemoved()) return;
    for (const Group* p = this; p; p = p->parent())
        if (p == child.get()) return;  // never make a cycle
    // The argument may refer to the very element that detach() erases from the old parent's list,
    // so a copy is needed from here on.
    ObjectPtr keep = child;
    if (child->parent_) child->parent_->detach(*child);
    // Clamped after detaching, because a move within the same group shortens the list: with three
    // children, index 3 becomes 2.
    index = std::min(index, children_.size());
    children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), keep);
    keep->parent_ = this;
    boundsChanged();
}

std::optional<size_t> Group::indexOf(const DisplayObject& child) const {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i].get() == &child) return i;
    return std::nullopt;
}

void Group::detach(DisplayObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const ObjectPtr& c) { return c.get() == &child; });
    if (it == children_.end()) return;
    // Cleared before the erase, which may destroy the child. The child's cached hit box stays
    // valid, as it depends only on its own subtree and placement.
    child.parent_ = nullptr;
    children_.erase(it);
    boundsChanged();
}

// Children keep their parent links, so a removed subtree stays connected inside.
void Group::markRemoved() {
    DisplayObject::markRemoved();
    for (auto& child : children_) child->markRemoved();
}

// Nothing is cached here: each call, and so each width() or height() of a plain group, walks the
// whole subtree down to leaves and containers.
Bounds Group::contentBox() const {
    Bounds out;
    for (const auto& child : children_) out.add(child->localTransform().applyToBox(child->localBounds()));
    return out;
}

Point Group::childOffset() const {
    if (!anchorChildren_) return {0, 0};
    Bounds box = contentBox();
    if (box.empty()) return {0, 0};
    // A box spanning x 10 to 110 with anchorX 0.5 gives -60, which moves it to -50 to 50 around
    // the group's origin.
    return {-(box.xMin + anchorX * box.width()), -(box.yMin + anchorY * box.height())};
}

Bounds Group::localBounds() const {
    Bounds box = contentBox();
    if (box.empty()) return box;
    Point off = childOffset();
    return Bounds::box(box.xMin + off.x, box.yMin + off.y, box.xMax + off.x, box.yMax + off.y);
}

void Group::setReferencePoint(ReferencePoint point) {
    DisplayObject::setReferencePoint(point);
    // Without this the anchor would have no effect, since childOffset() returns zero while the
    // flag is off.
    setAnchorChildren(true);
}

// --- Container

Bounds Container::localBounds() const {
    return clipBox();
}

Point Container::childOffset() const {
    // With width 100 and anchorX 0 the clip box spans 0 to 100, and the offset of 50 puts child x
    // 0 at its middle.
    return {(0.5 - anchorX) * width_, (0.5 - anchorY) * height_};
}

// --- Line

Bounds Line::localBounds() const {
    // Neither the anchor nor the stroke width counts here; a line without points leaves the box as
    // constructed.
    Bounds out;
    for (const auto& p : points_) out.add(p);
    return out;
}

}  // namespace engine
