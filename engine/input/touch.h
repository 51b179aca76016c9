#pragma once
// Touch dispatch: hit testing from the topmost object down, propagation while listeners return false,
// per-touch stage focus, and re-dispatch of an event to another object.
//
// Hit testing works in each object's local space, so rotation and scale count (a zero scale is never hit).
// Invisible objects and objects at alpha 0 (with their subtrees) are skipped unless isHitTestable;
// containers clip their children; a group is hit when one of its children is, and comes right after them.
// The stage itself is always hit last, so listeners on the stage act as the global touch listener.
//
// Touch ids from the front end are positive. Id 0 marks a re-dispatched event: a listener that takes or
// releases the focus with id 0 while a touch is being delivered acts on that touch, so an object handed a
// touch by dispatchTo() can capture the finger that is still down.

#include <map>
#include <memory>
#include <set>
#include <vector>

#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "engine/display/touch_event.h"

namespace engine {

class Clock;
class Guard;

class TouchSystem final : public Scopes::Client {
  public:
    TouchSystem(Stage& stage, Guard& guard, const Clock& clock, Scopes& scopes);
    ~TouchSystem();
    TouchSystem(const TouchSystem&) = delete;
    TouchSystem& operator=(const TouchSystem&) = delete;

    // The one way to add a touch listener to obj (several per object, called in the order added). It
    // belongs to scope: it never runs once the scope is closed. It ends by removeListener(), by closing
    // its scope or by the object's removal. An empty handle (nothing added) for a missing or removed
    // object, no listener or a closed scope.
    TouchListenerHandle addListener(const ObjectPtr& obj, TouchListener listener, ScopeHandle scope);
    // False, touching nothing else, for a stale handle: one removed already or whose object has gone.
    bool removeListener(TouchListenerHandle handle);
    // Removes every listener obj has.
    void removeListeners(const ObjectPtr& obj);
    bool hasListener(TouchListenerHandle handle) const;

    // Queues a touch in content coordinates; the runtime delivers the queue at the start of a frame.
    void queue(TouchPhase phase, double x, double y, int id = 1);
    // Delivers what was queued before the call; touches queued by listeners wait for the next frame.
    void deliverQueued();
    // Dispatches at once. Returns true when a listener handled it.
    bool dispatch(TouchPhase phase, double x, double y, int id = 1);

    // Later events of touch `id` go to obj's listeners only, whatever they return. A null obj releases.
    void setFocus(const ObjectPtr& obj, int id = 1);
    void releaseFocus(int id = 1);
    // The focus owner of a touch, or null (also once the owner has been removed or freed).
    ObjectPtr focusOf(int id = 1) const;

    // The touch whose focus obj holds, or 0.
    int holderOf(const ObjectPtr& obj) const;
    // The touch an event's id stands for: the one being delivered for a re-dispatched event (id 0).
    int resolveId(int id) const;

    // Sends `event` to target's listeners as a new "began" whose id is cleared (no propagation).
    bool dispatchTo(const ObjectPtr& target, const TouchEvent& event);

    // Every object under a content point that could take the touch, topmost first (the stage last).
    std::vector<ObjectPtr> hitTest(Point contentPoint) const;

    // Ends every touch that is down, as a scene change does: each is delivered once more as "cancelled"
    // (to its focus owner, else to what lies under it), and its later events are dropped until it ends,
    // so only touches that begin afterwards reach anyone. The touch being delivered gets no cancel.
    void cancelAll();

    // Touches currently down (began and not yet ended or cancelled).
    size_t activeTouches() const { return starts_.size(); }

    void closeScope(ScopeHandle scope) override;

  private:
    struct Registered {
        std::weak_ptr<DisplayObject> object;
        ScopeHandle scope = kNoOwner;
    };
    struct Queued {
        TouchPhase phase;
        double x, y;
        int id;
    };
    // Calls visit(object) for every hit object, topmost first, the stage last.
    template <typename Visit>
    void walkHits(Point contentPoint, Visit&& visit) const;
    // Runs obj's listeners through the guard until one returns true.
    bool deliver(const ObjectPtr& obj, TouchEvent event);
    ObjectPtr stagePtr() const;

    Stage& stage_;
    Guard& guard_;
    const Clock& clock_;
    Scopes& scopes_;
    // Every listener added, so that a handle or a closing scope finds its object. Entries of objects
    // that went are swept when the pool has doubled since the last sweep.
    SlotPool<Registered, TouchListenerTag> listeners_;
    size_t sweepAt_ = 64;
    std::vector<Queued> queue_;
    std::map<int, Point> starts_;
    std::map<int, Point> lasts_;
    std::set<int> cancelled_;  // touches ended by cancelAll() whose finger is still down
    std::map<int, std::weak_ptr<DisplayObject>> focus_;
    std::vector<int> delivering_;  // ids of the touches being dispatched, innermost last
};

}  // namespace engine
