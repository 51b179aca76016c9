#pragma once
// What the widgets need of the engine. Widgets hold it weakly, so a widget that outlives the service
// (kept by game code past the runtime) turns inert instead of reaching freed services.

namespace engine {

class Clock;
class Display;
class Guard;
class TouchSystem;

struct WidgetServices {
    Display& display;
    TouchSystem& touch;
    Guard& guard;
    const Clock& clock;
};

}  // namespace engine
