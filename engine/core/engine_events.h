#pragma once
// The engine's own events, typed: what the runtime dispatches every frame, for each key and for each
// system event. They pass by reference through a Signal (engine/core/signal.h), so nothing is built or
// allocated for them, and nothing at all happens while no one listens.

#include <string_view>

namespace engine {

// "enterFrame", after the frame's timers, tweens, physics and particles.
struct FrameEvent {
    double time = 0;      // ms since start
    long long frame = 0;  // 1 on the first frame
};

// A hardware or keyboard key; listeners run newest first and the first that handles it ends the dispatch.
struct KeyEvent {
    std::string_view keyName;  // "back", "q", ...
    std::string_view phase;    // "down" or "up"
};

// "applicationStart", "applicationSuspend", "applicationResume", "applicationExit".
struct SystemEvent {
    std::string_view type;
};

template <typename Event>
class Signal;
using FrameSignal = Signal<FrameEvent>;
using KeySignal = Signal<KeyEvent>;
using SystemSignal = Signal<SystemEvent>;

}  // namespace engine
