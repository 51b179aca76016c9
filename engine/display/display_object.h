#pragma once
// The display tree: objects with the platform's properties, and the kinds the game draws.
// Objects are shared_ptr; a group owns its children. removeSelf() detaches an object's subtree for good:
// tweens, touch focus and physics bodies notice and drop it.
// An object carries only what the engine reads; the game hangs its own data on one extension it makes on
// first use.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "engine/display/touch_event.h"

namespace engine {

class Group;
class Stage;

// "add", "multiply", "screen", "normal"; anything else is normal.
BlendMode blendModeFromName(std::string_view name);

// The anchor fractions of a named reference point.
Point anchorOf(ReferencePoint point);

// A bitmap mask: white shows the object, black hides it, and everything outside the mask image is hidden.
// Centred on the object's anchor point, moved by (x, y) and scaled by its own scale.
struct Mask {
    std::string file;
    double width = 0, height = 0;  // the mask image's size in content units
    double x = 0, y = 0;
    double xScale = 1, yScale = 1;
};

// The placement fields that move or resize what an object covers.
enum class PlacementField { X, Y, XScale, YScale, Rotation, AnchorX, AnchorY };

// A placement field: reads as a plain double, and every write tells the owning object, whose cached hit
// bounds then go stale. It cannot be copied out by accident (`auto v = obj->x` does not compile; write
// `double v = obj->x`).
template <PlacementField F>
class Tracked {
  public:
    constexpr Tracked(double value) : value_(value) {}
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked& other) { return *this = other.value_; }
    Tracked& operator=(double value) {
        value_ = value;
        changed();
        return *this;
    }
    Tracked& operator+=(double d) { return *this = value_ + d; }
    Tracked& operator-=(double d) { return *this = value_ - d; }
    Tracked& operator*=(double d) { return *this = value_ * d; }
    Tracked& operator/=(double d) { return *this = value_ / d; }
    operator double() const { return value_; }

  private:
    void changed();
    double value_;  // first and only: a field's address is its value's (direct writes, see DisplayObject)
};

// Flags on the placement's cache line: the tweens read the removal flag with x, y and alpha for every
// object every frame, and every write to a tracked field reads the stale flag.
class ObjectFlags {
  protected:
    bool removed_ = false;
    mutable bool boundsStale_ = true;  // hit bounds to be computed again before use
    uint32_t lifetimeSlot_ = 0;        // in Lifetimes, once watched; fits before x
};

// Plain data read every frame by the renderer; what tweens drive most comes first. Standard layout, so
// that a tracked field finds its object from its own fixed offset in here.
struct Placement {
    Tracked<PlacementField::X> x = 0;
    Tracked<PlacementField::Y> y = 0;
    double alpha = 1;
    Tracked<PlacementField::XScale> xScale = 1;  // negative mirrors
    Tracked<PlacementField::YScale> yScale = 1;
    Tracked<PlacementField::Rotation> rotation = 0;  // degrees, never wrapped
    bool isVisible = true;
    bool isHitTestable = false;  // receive touches while invisible or at alpha 0
    Tracked<PlacementField::AnchorX> anchorX = 0.5;
    Tracked<PlacementField::AnchorY> anchorY = 0.5;
};
static_assert(std::is_standard_layout_v<Placement>);

class DisplayObject : public std::enable_shared_from_this<DisplayObject>,
                      public ObjectFlags,
                      public Placement {
  public:
    enum class Kind { Group, Container, Stage, Image, Rect, Circle, Line, Text, Sprite, Emitter };

    explicit DisplayObject(Kind kind) : kind_(kind) {}
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    bool isGroupKind() const {
        return kind_ == Kind::Group || kind_ == Kind::Container || kind_ == Kind::Stage;
    }

  private:
    // Right after the placement: a hit test reads it first for every object it reaches.
    mutable Bounds hitBounds_;
    friend class Lifetimes;

  public:
    BlendMode blendMode = BlendMode::Normal;
    std::optional<Color> fill;  // tint of images and sprites, fill of shapes and text colour
    std::optional<Mask> mask;
    std::string name;  // for debugging and lookups

    // --- what the game hangs on the object: never read by the engine, freed with the object
    class Extension {
      public:
        virtual ~Extension() = default;
    };
    Extension* extension() const { return extension_.get(); }
    void setExtension(std::unique_ptr<Extension> extension) { extension_ = std::move(extension); }

    // --- size: the drawn size of leaves, the content size of groups (before this object's scale)
    virtual double width() const { return 0; }
    virtual double height() const { return 0; }
    virtual void setWidth(double) {}
    virtual void setHeight(double) {}

    // The object's own box in local coordinates (the anchor point is the origin); empty for empty groups.
    virtual Bounds localBounds() const;
    // Sets the anchor from a named point; groups are then placed by that point of their content box.
    virtual void setReferencePoint(ReferencePoint point);

    double get(Property p) const;
    // Inline for the placement fields, which tweens write for every object every frame.
    void set(Property p, double value) {
        switch (p) {
            case Property::X:
                x = value;
                return;
            case Property::Y:
                y = value;
                return;
            case Property::Alpha:
                alpha = value;
                return;
            case Property::XScale:
                xScale = value;
                return;
            case Property::YScale:
                yScale = value;
                return;
            case Property::Rotation:
                rotation = value;
                return;
            default:
                setOther(p, value);
        }
    }

    // --- direct writes, for the tweens, which store the same few fields of many objects every frame:
    // where a placement property's value sits, in bytes from this object's placement (nullopt for the
    // other properties). A write through placementField() tells no one: a caller that wrote a moving
    // field (any but alpha) calls boundsChanged() once afterwards.
    static std::optional<uint8_t> placementOffsetOf(Property p);
    static bool movesBounds(Property p) { return p != Property::Alpha; }
    double& placementField(uint8_t offset) {
        return *reinterpret_cast<double*>(reinterpret_cast<char*>(static_cast<Placement*>(this)) + offset);
    }

    // --- transforms
    Affine localTransform() const;    // this object's space to its parent's
    Affine contentTransform() const;  // this object's space to content (stage) space
    Point localToContent(Point p) const { return contentTransform().apply(p); }
    Point contentToLocal(Point p) const { return contentTransform().inverse().apply(p); }
    // Axis-aligned box in content coordinates; children of groups count even when hidden.
    Bounds contentBounds() const;

    // --- hit bounds: a box in the parent's child space holding everything in this subtree that a touch
    // can hit (hidden objects included, a container's children cut to its clip). Computed when a hit test
    // asks and kept until something under this object changes.
    const Bounds& hitBounds() const {
        if (boundsStale_) refreshHitBounds();
        return hitBounds_;
    }
    // Called by every change that moves or resizes what this object covers (kinds with their own size
    // state call it from their setters). O(1) amortised: stops at the first ancestor already stale.
    void boundsChanged() {
        if (!boundsStale_) markBoundsStale();
    }

    // --- tree
    Group* parent() const { return parent_; }
    bool isRemoved() const { return removed_; }
    // Starts fetching what a tween reads and writes: the flag and the placement after it, on one or two
    // lines. Only addresses are formed, so the object may already be gone.
    static void prefetchPlacement(const DisplayObject* object) {
        const char* at = reinterpret_cast<const char*>(object);
        __builtin_prefetch(at + 24);
        __builtin_prefetch(at + 55);
    }
    // Attached under the stage and not removed.
    bool isOnDisplay() const;
    // Detaches this object and marks its subtree removed. Idempotent; safe inside its own listener.
    void removeSelf();
    void toFront();
    void toBack();

    // Touch listeners are added and removed through TouchSystem only (one door, handles, scopes).
    bool hasTouchListeners() const { return !touchListeners_.empty(); }

  protected:
    friend class Group;
    virtual void markRemoved();
    // Sets one of a kind's own size fields.
    void resize(double& field, double value) {
        field = value;
        boundsChanged();
    }

  private:
    friend class TouchSystem;
    // Several per object, called in the order added.
    void addTouchListener(TouchListenerHandle handle, TouchListener listener, ScopeHandle scope);
    bool removeTouchListener(TouchListenerHandle handle);
    bool hasTouchListener(TouchListenerHandle handle) const;
    // Runs the listeners in order until one returns true; call(listener, scope) decides whether to call.
    // The object stays alive during the calls.
    template <typename Call>
    bool runTouchListeners(Call&& call) {
        auto keepAlive = shared_from_this();
        auto snapshot = touchListeners_;
        for (auto& entry : snapshot) {
            if (removed_) break;
            if (!hasTouchListener(entry.handle)) continue;
            if (call(*entry.fn, entry.scope)) return true;
        }
        return false;
    }

    void setOther(Property p, double value);
    void refreshHitBounds() const;
    void markBoundsStale();

    Kind kind_;
    Group* parent_ = nullptr;
    std::unique_ptr<Extension> extension_;
    struct TouchEntry {
        TouchListenerHandle handle;
        ScopeHandle scope;
        std::shared_ptr<TouchListener> fn;
    };
    std::vector<TouchEntry> touchListeners_;
};

// Where each tracked field sits in Placement, in the order of PlacementField.
constexpr std::size_t kPlacementOffsets[] = {offsetof(Placement, x),        offsetof(Placement, y),
                                             offsetof(Placement, xScale),   offsetof(Placement, yScale),
                                             offsetof(Placement, rotation), offsetof(Placement, anchorX),
                                             offsetof(Placement, anchorY)};

static_assert(std::is_standard_layout_v<Tracked<PlacementField::X>> &&
              sizeof(Tracked<PlacementField::X>) == sizeof(double));

template <PlacementField F>
inline void Tracked<F>::changed() {
    auto* placement = reinterpret_cast<Placement*>(reinterpret_cast<char*>(this) -
                                                   kPlacementOffsets[static_cast<std::size_t>(F)]);
    static_cast<DisplayObject*>(placement)->boundsChanged();
}

class Group : public DisplayObject {
  public:
    Group() : DisplayObject(Kind::Group) {}
    ~Group() override;

    // Inserts on top (or at a 0-based index, clamped), taking the child from its old parent.
    // A removed object is never inserted again.
    void insert(const ObjectPtr& child);
    void insert(size_t index, const ObjectPtr& child);
    size_t numChildren() const { return children_.size(); }
    const ObjectPtr& child(size_t i) const { return children_.at(i); }
    const std::vector<ObjectPtr>& children() const { return children_; }
    std::optional<size_t> indexOf(const DisplayObject& child) const;

    // When true, the group is placed by the anchor point of its content box (set by setReferencePoint).
    bool anchorChildren() const { return anchorChildren_; }
    void setAnchorChildren(bool on) {
        anchorChildren_ = on;
        boundsChanged();
    }

    double width() const override { return contentBox().width(); }
    double height() const override { return contentBox().height(); }
    Bounds localBounds() const override;
    void setReferencePoint(ReferencePoint point) override;

    // The union of the children's boxes in this group's child space.
    Bounds contentBox() const;
    // Where the children's space sits in the group's local space.
    virtual Point childOffset() const;

  protected:
    explicit Group(Kind kind) : DisplayObject(kind) {}
    void markRemoved() override;

  private:
    friend class DisplayObject;
    void detach(DisplayObject& child);
    std::vector<ObjectPtr> children_;
    bool anchorChildren_ = false;
};

// A group that clips its children to a width x height box; child (0, 0) is the box's centre.
class Container : public Group {
  public:
    Container(double w, double h) : Group(Kind::Container), width_(w), height_(h) {}
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setWidth(double w) override { resize(width_, w); }
    void setHeight(double h) override { resize(height_, h); }
    Bounds localBounds() const override;
    Point childOffset() const override;
    // The clip box in local coordinates.
    Bounds clipBox() const { return DisplayObject::localBounds(); }

  private:
    double width_, height_;
};

// The root of the tree. Objects removed while attached stay alive until the end of the frame.
class Stage : public Group {
  public:
    Stage() : Group(Kind::Stage) {}
    // Frees the objects removed since the last call.
    void collectRemoved() { removedThisFrame_.clear(); }
    size_t removedPending() const { return removedThisFrame_.size(); }

  private:
    friend class DisplayObject;
    std::vector<ObjectPtr> removedThisFrame_;
};

// Base of leaves with a plain width and height.
class SizedObject : public DisplayObject {
  public:
    SizedObject(Kind kind, double w, double h) : DisplayObject(kind), width_(w), height_(h) {}
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setWidth(double w) override { resize(width_, w); }
    void setHeight(double h) override { resize(height_, h); }

  private:
    double width_, height_;
};

class ImageRect : public SizedObject {
  public:
    // file: the name the game asked for; source: the file actually drawn (its "-hd" variant when chosen).
    ImageRect(std::string file, std::string source, double w, double h)
        : SizedObject(Kind::Image, w, h), file(std::move(file)), source(std::move(source)) {}
    std::string file;
    std::string source;
};

// A repeating image fill of a rectangle.
struct ImageFill {
    std::string source;
    double tileWidth = 0, tileHeight = 0;  // drawn size of one tile in content units
    double x = 0, y = 0;                   // offset of the pattern as a fraction of a tile
};

class Rect : public SizedObject {
  public:
    Rect(double w, double h) : SizedObject(Kind::Rect, w, h) { fill = Color{1, 1, 1, 1}; }
    std::optional<ImageFill> imageFill;
    double strokeWidth = 0;
    Color strokeColor{0, 0, 0, 1};
    // A fill effect name the game set ("filter.blurGaussian", ...); drawn approximately.
    std::string fillEffect;
};

class Circle : public DisplayObject {
  public:
    explicit Circle(double radius) : DisplayObject(Kind::Circle), radius_(radius) {
        fill = Color{1, 1, 1, 1};
    }
    double radius() const { return radius_; }
    void setRadius(double r) {
        radius_ = r;
        boundsChanged();
    }
    double strokeWidth = 0;
    Color strokeColor{0, 0, 0, 1};
    double width() const override { return 2 * radius_; }
    double height() const override { return 2 * radius_; }
    void setWidth(double w) override { setRadius(w / 2); }
    void setHeight(double h) override { setRadius(h / 2); }

  private:
    double radius_;
};

// A polyline; its points are relative to the object's position (the first point is usually (0, 0)).
class Line : public DisplayObject {
  public:
    explicit Line(std::vector<Point> points) : DisplayObject(Kind::Line), points_(std::move(points)) {
        fill = Color{1, 1, 1, 1};
    }
    const std::vector<Point>& points() const { return points_; }
    void setPoints(std::vector<Point> points) {
        points_ = std::move(points);
        boundsChanged();
    }
    double strokeWidth = 1;
    double width() const override { return localBounds().width(); }
    double height() const override { return localBounds().height(); }
    Bounds localBounds() const override;

  private:
    std::vector<Point> points_;
};

}  // namespace engine
