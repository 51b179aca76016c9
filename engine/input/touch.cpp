#include "engine/input/touch.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/display/display_object.h"

namespace engine {

namespace {

bool skipped(const DisplayObject& obj) {
    return (!obj.isVisible || !(obj.alpha > 0)) && !obj.isHitTestable;
}

// A collapsed scale has no inverse, so nothing in it can be hit.
bool collapsed(const DisplayObject& obj) {
    return !(std::fabs(obj.xScale * obj.yScale) > 1e-12);
}

// Takes an offset from obj's position (in the space obj is placed in) into obj's local space by undoing
// its rotation and scale. Walking down this way composes the transforms top-down at O(1) per object.
Point unplace(const DisplayObject& obj, Point d) {
    if (obj.rotation != 0) {
        double r = obj.rotation * std::numbers::pi / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        d = {cs * d.x + sn * d.y, -sn * d.x + cs * d.y};
    }
    return {d.x / obj.xScale, d.y / obj.yScale};
}

// Whether offset d can reach a box turned with obj: a test without trigonometry that rules out most
// rotated leaves. Slightly generous so that points on an edge are never ruled out by rounding.
bool withinReach(const DisplayObject& obj, const Bounds& box, Point d) {
    double rx = std::max(box.xMin * box.xMin, box.xMax * box.xMax);
    double ry = std::max(box.yMin * box.yMin, box.yMax * box.yMax);
    double s = std::max(obj.xScale * obj.xScale, obj.yScale * obj.yScale);
    return d.x * d.x + d.y * d.y <= (rx + ry) * s * (1 + 1e-9);
}

// Visits the hits among group's children (topmost first) for a point in the group's local space.
template <typename Visit>
bool walkChildren(const Group& group, Point local, Visit& visit);

// p is in the space obj is placed in. Returns whether obj or anything inside it was hit.
template <typename Visit>
bool walkObject(const ObjectPtr& obj, Point p, Visit& visit) {
    const DisplayObject& o = *obj;
    // Nothing in the subtree can be hit away from its box: most of a large tree is left unread.
    if (!o.hitBounds().contains(p)) return false;
    if (skipped(o) || collapsed(o)) return false;
    Point d{p.x - o.x, p.y - o.y};
    if (o.isGroupKind()) {
        const auto& group = static_cast<const Group&>(o);
        Point local = unplace(o, d);
        if (o.kind() == DisplayObject::Kind::Container &&
            !static_cast<const Container&>(group).clipBox().contains(local))
            return false;
        if (!walkChildren(group, local, visit)) return false;
    } else {
        Bounds box = o.localBounds();
        if (o.rotation != 0 && !withinReach(o, box, d)) return false;
        if (!box.contains(unplace(o, d))) return false;
    }
    visit(obj);
    return true;
}

template <typename Visit>
bool walkChildren(const Group& group, Point local, Visit& visit) {
    Point off = group.childOffset();
    Point inChildren{local.x - off.x, local.y - off.y};
    bool hit = false;
    const auto& children = group.children();
    for (size_t i = children.size(); i-- > 0;) {
        // The walk is bound by memory: start fetching the hit bounds and placement of a sibling a few steps
        // ahead.
        if (i >= 4) {
            const char* next = reinterpret_cast<const char*>(children[i - 4].get());
            __builtin_prefetch(next);
            __builtin_prefetch(next + 64);
            __builtin_prefetch(next + 128);
        }
        hit |= walkObject(children[i], inChildren, visit);
    }
    return hit;
}

bool endsTouch(TouchPhase phase) {
    return phase == TouchPhase::Ended || phase == TouchPhase::Cancelled;
}

}  // namespace

TouchSystem::TouchSystem(Stage& stage, Guard& guard, const Clock& clock, Scopes& scopes)
    : stage_(stage), guard_(guard), clock_(clock), scopes_(scopes) {
    scopes_.attach(*this);
}

TouchSystem::~TouchSystem() {
    scopes_.detach(*this);
}

TouchListenerHandle TouchSystem::addListener(const ObjectPtr& obj, TouchListener listener,
                                             ScopeHandle scope) {
    if (!obj || obj->isRemoved() || !listener || !scopes_.isOpen(scope)) return {};
    if (listeners_.size() >= sweepAt_) {
        for (TouchListenerHandle h : listeners_.ids()) {
            const Registered* entry = listeners_.get(h);
            auto o = entry ? entry->object.lock() : nullptr;
            if (!o || !o->hasTouchListener(h)) listeners_.erase(h);
        }
        sweepAt_ = std::max<size_t>(64, listeners_.size() * 2);
    }
    const TouchListenerHandle handle = listeners_.insert(Registered{obj, scope});
    obj->addTouchListener(handle, std::move(listener), scope);
    return handle;
}

bool TouchSystem::removeListener(TouchListenerHandle handle) {
    Registered* entry = listeners_.get(handle);
    if (!entry) return false;
    ObjectPtr obj = entry->object.lock();
    listeners_.erase(handle);
    return obj && obj->removeTouchListener(handle);
}

void TouchSystem::removeListeners(const ObjectPtr& obj) {
    if (!obj) return;
    auto dropped = std::move(obj->touchListeners_);  // their captures' destructors are game code
    obj->touchListeners_.clear();
    for (const DisplayObject::TouchEntry& e : dropped) listeners_.erase(e.handle);
}

bool TouchSystem::hasListener(TouchListenerHandle handle) const {
    const Registered* entry = listeners_.get(handle);
    if (!entry) return false;
    ObjectPtr obj = entry->object.lock();
    return obj && obj->hasTouchListener(handle);
}

void TouchSystem::closeScope(ScopeHandle scope) {
    std::vector<std::pair<TouchListenerHandle, ObjectPtr>> owned;
    for (TouchListenerHandle h : listeners_.ids()) {
        const Registered* entry = listeners_.get(h);
        if (!entry || !(entry->scope == scope)) continue;
        owned.emplace_back(h, entry->object.lock());
        listeners_.erase(h);
    }
    for (auto& [h, obj] : owned)
        if (obj) obj->removeTouchListener(h);
}

// The display service holds the stage in a shared_ptr, as every object is held.
ObjectPtr TouchSystem::stagePtr() const {
    return stage_.shared_from_this();
}

template <typename Visit>
void TouchSystem::walkHits(Point contentPoint, Visit&& visit) const {
    // The stage is always hit, whatever its flags, so its listeners see every touch.
    if (!collapsed(stage_))
        walkChildren(stage_, unplace(stage_, {contentPoint.x - stage_.x, contentPoint.y - stage_.y}), visit);
    visit(stagePtr());
}

std::vector<ObjectPtr> TouchSystem::hitTest(Point contentPoint) const {
    std::vector<ObjectPtr> hits;
    walkHits(contentPoint, [&](const ObjectPtr& obj) { hits.push_back(obj); });
    return hits;
}

void TouchSystem::queue(TouchPhase phase, double x, double y, int id) {
    queue_.push_back({phase, x, y, id});
}

void TouchSystem::deliverQueued() {
    std::vector<Queued> batch;
    batch.swap(queue_);
    for (const auto& q : batch) dispatch(q.phase, q.x, q.y, q.id);
}

bool TouchSystem::deliver(const ObjectPtr& obj, TouchEvent event) {
    event.target = obj;
    return obj->runTouchListeners([&](TouchListener& listener, ScopeHandle scope) {
        if (!scopes_.isOpen(scope)) return false;  // closed by an earlier listener of this touch
        auto call = [&] { return listener(event); };
        return guard_.call("touch", call, false);
    });
}

void TouchSystem::cancelAll() {
    std::vector<int> ids;
    for (const auto& [id, start] : starts_) ids.push_back(id);
    for (int id : ids) {
        const bool delivering = std::find(delivering_.begin(), delivering_.end(), id) != delivering_.end();
        if (!delivering && starts_.count(id)) {
            const Point at = lasts_.count(id) ? lasts_[id] : starts_[id];
            dispatch(TouchPhase::Cancelled, at.x, at.y, id);
        }
        cancelled_.insert(id);
    }
}

bool TouchSystem::dispatch(TouchPhase phase, double x, double y, int id) {
    if (cancelled_.count(id)) {
        if (phase != TouchPhase::Began) {
            if (endsTouch(phase)) cancelled_.erase(id);
            return false;
        }
        cancelled_.erase(id);
    }
    Point point{x, y};
    lasts_[id] = point;
    auto start = starts_.find(id);
    if (phase == TouchPhase::Began || start == starts_.end())
        start = starts_.insert_or_assign(id, point).first;

    TouchEvent event;
    event.phase = phase;
    event.x = x;
    event.y = y;
    event.xStart = start->second.x;
    event.yStart = start->second.y;
    event.id = id;
    event.time = clock_.nowMs();

    delivering_.push_back(id);
    bool handled = false;
    if (ObjectPtr owner = focusOf(id)) {
        handled = deliver(owner, event);
    } else {
        focus_.erase(id);  // a removed or freed owner gives the touch back to hit testing
        // Listeners may remove or free anything, so the list holds the objects until dispatch ends.
        std::vector<ObjectPtr> targets;
        walkHits(point, [&](const ObjectPtr& obj) {
            if (obj->hasTouchListeners()) targets.push_back(obj);
        });
        for (const auto& obj : targets) {
            if (obj->isRemoved()) continue;
            if (deliver(obj, event)) {
                handled = true;
                break;
            }
        }
    }
    delivering_.pop_back();

    if (endsTouch(phase)) {
        starts_.erase(id);
        lasts_.erase(id);
        focus_.erase(id);
        // The touch whose delivery caused a cancelAll() has ended with it.
        if (std::find(delivering_.begin(), delivering_.end(), id) == delivering_.end()) cancelled_.erase(id);
    }
    return handled;
}

int TouchSystem::resolveId(int id) const {
    return id == 0 && !delivering_.empty() ? delivering_.back() : id;
}

void TouchSystem::setFocus(const ObjectPtr& obj, int id) {
    if (!obj || obj->isRemoved()) {
        releaseFocus(id);
        return;
    }
    focus_[resolveId(id)] = obj;
}

void TouchSystem::releaseFocus(int id) {
    focus_.erase(resolveId(id));
}

ObjectPtr TouchSystem::focusOf(int id) const {
    auto it = focus_.find(resolveId(id));
    if (it == focus_.end()) return nullptr;
    ObjectPtr owner = it->second.lock();
    if (!owner || owner->isRemoved()) return nullptr;
    return owner;
}

int TouchSystem::holderOf(const ObjectPtr& obj) const {
    if (!obj || obj->isRemoved()) return 0;
    for (const auto& [id, focus] : focus_)
        if (focus.lock() == obj) return id;
    return 0;
}

bool TouchSystem::dispatchTo(const ObjectPtr& target, const TouchEvent& event) {
    if (!target || target->isRemoved()) return false;
    TouchEvent handed = event;
    handed.phase = TouchPhase::Began;
    handed.id = 0;
    return deliver(target, std::move(handed));
}

}  // namespace engine
