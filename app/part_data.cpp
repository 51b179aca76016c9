/*
 * Keeps the game's own data behind a display object's extension pointer and manages the named
 * tween and timer slots in it. Tweens and timers share the same slot templates; the public
 * functions only pick the map and the service. Functions that end or query a slot leave an object
 * without data as it is, while those that set one create the data.
 */
#include "app/part_data.h"

#include <memory>
#include <utility>

#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace wendlow {

// The game is the only maker of extensions, and PartData its only kind.
PartData* findPartData(const engine::DisplayObject& object) {
    // The cast is unchecked: a second kind of extension would make it invalid. An object without
    // an extension gives null.
    return static_cast<PartData*>(object.extension());
}

PartData& partData(engine::DisplayObject& object) {
    if (PartData* data = findPartData(object)) return *data;
    auto made = std::make_unique<PartData>();
    // Taken before the move; the data stays at the same heap address when ownership passes to the
    // object.
    PartData& data = *made;
    object.setExtension(std::move(made));
    return data;
}

namespace {

// Empties the slot first, then ends what it held.
template <typename HandleT, typename Service>
void cancelSlot(SlotMap<HandleT>& slots, Service& service, std::string_view name) {
    auto it = slots.find(name);
    if (it == slots.end()) return;
    HandleT h = it->second;
    slots.erase(it);
    service.cancel(h);
}

template <typename HandleT, typename Service>
void endInSlot(SlotMap<HandleT>& slots, Service& service, std::string_view name) {
    auto it = slots.find(name);
    // The entry stays with an empty handle until setSlot fills or drops it. The exchange happens
    // before the cancel runs, and the iterator is not used afterwards, so a callback may change
    // the map.
    if (it != slots.end()) service.cancel(std::exchange(it->second, {}));
}

// Does not cancel a handle already in the slot; the caller ends that first, as with endInSlot. An
// empty h removes the entry.
template <typename HandleT>
void setSlot(SlotMap<HandleT>& slots, const std::string& name, HandleT h) {
    if (h) {
        slots[name] = h;
    } else if (auto it = slots.find(name); it != slots.end()) {
        slots.erase(it);
    }
}

template <typename HandleT>
bool slotHolds(const SlotMap<HandleT>& slots, std::string_view name, HandleT h) {
    auto it = slots.find(name);
    // The test of h matters because endInSlot can leave an empty handle in the slot, which would
    // otherwise match an empty h.
    return h && it != slots.end() && it->second == h;
}

}  // namespace

void cancelTweenSlot(engine::Tweens& tweens, engine::DisplayObject& object, std::string_view name) {
    if (PartData* data = findPartData(object)) cancelSlot(data->tweenSlots, tweens, name);
}

void cancelTimerSlot(engine::Timers& timers, engine::DisplayObject& object, std::string_view name) {
    if (PartData* data = findPartData(object)) cancelSlot(data->timerSlots, timers, name);
}

void endTweenInSlot(engine::Tweens& tweens, engine::DisplayObject& object, std::string_view name) {
    if (PartData* data = findPartData(object)) endInSlot(data->tweenSlots, tweens, name);
}

void endTimerInSlot(engine::Timers& timers, engine::DisplayObject& object, std::string_view name) {
    if (PartData* data = findPartData(object)) endInSlot(data->timerSlots, timers, name);
}

void setTweenSlot(engine::DisplayObject& object, const std::string& name, engine::TweenHandle h) {
    setSlot(partData(object).tweenSlots, name, h);
}

void setTimerSlot(engine::DisplayObject& object, const std::string& name, engine::TimerHandle h) {
    setSlot(partData(object).timerSlots, name, h);
}

bool tweenSlotHolds(const engine::DisplayObject& object, std::string_view name, engine::TweenHandle h) {
    const PartData* data = findPartData(object);
    return data && slotHolds(data->tweenSlots, name, h);
}

bool timerSlotHolds(const engine::DisplayObject& object, std::string_view name, engine::TimerHandle h) {
    const PartData* data = findPartData(object);
    return data && slotHolds(data->timerSlots, name, h);
}

}  // namespace wendlow
