#pragma once
// What the game's conventions put on any display object (an image, a group, the view of an Object): its
// copied params and other open fields, its named tween and timer slots, its sound and whether pausing its
// Object leaves it alone. The engine never reads any of it, so it lives behind the object's one extension
// pointer and is made on first use: an object the game never marks costs a pointer.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/audio.h"
#include "engine/core/handle.h"
#include "engine/core/value.h"
#include "engine/display/display_object.h"

namespace engine {
class Timers;
class Tweens;
}  // namespace engine

namespace wendlow {

// Named slots ("transition", "bounce", "timer", "<name>_timer", ...), looked up without making a string.
template <typename HandleT>
using SlotMap = std::map<std::string, HandleT, std::less<>>;

// The sound a display object plays through the sound functions of lib_object.
struct PartSound {
    std::optional<int> channel;
    engine::PlayHandle play;      // the play on that channel; a completion of any other play is not ours
    bool fading = false;          // fade_sound ran and the fade has not ended yet
    bool keepOnComplete = false;  // cancelled while fading: the late completion leaves the record alone
};

struct PartData final : engine::DisplayObject::Extension {
    engine::ValueSlot props = engine::ValueSlot::object();
    SlotMap<engine::TweenHandle> tweenSlots;
    SlotMap<engine::TimerHandle> timerSlots;
    PartSound sound;
    bool ignorePause = false;
};

// The object's data, made on first use.
PartData& partData(engine::DisplayObject& object);
// The object's data when it has some.
PartData* findPartData(const engine::DisplayObject& object);

// End what a slot holds and empty it. The slot is emptied before the cancel: a capture the cancel releases
// may look at the slots again.
void cancelTweenSlot(engine::Tweens& tweens, engine::DisplayObject& object, std::string_view name);
void cancelTimerSlot(engine::Timers& timers, engine::DisplayObject& object, std::string_view name);
// For a sequence that puts its next step in the slot at once: ends what the slot holds but keeps its entry,
// then sets it (or drops it when the next step did not start), so a running sequence allocates nothing.
void endTweenInSlot(engine::Tweens& tweens, engine::DisplayObject& object, std::string_view name);
void endTimerInSlot(engine::Timers& timers, engine::DisplayObject& object, std::string_view name);
void setTweenSlot(engine::DisplayObject& object, const std::string& name, engine::TweenHandle h);
void setTimerSlot(engine::DisplayObject& object, const std::string& name, engine::TimerHandle h);
// Whether the slot holds h (never for an empty h).
bool tweenSlotHolds(const engine::DisplayObject& object, std::string_view name, engine::TweenHandle h);
bool timerSlotHolds(const engine::DisplayObject& object, std::string_view name, engine::TimerHandle h);

}  // namespace wendlow
