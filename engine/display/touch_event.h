#pragma once
// The record a touch listener receives.

#include <memory>
#include <string>

namespace engine {

class DisplayObject;

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase phase);

struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    double x = 0, y = 0;                    // content coordinates
    double xStart = 0, yStart = 0;          // where this touch began
    int id = 0;                             // 0 after a re-dispatch to another object
    double time = 0;                        // ms since start
    std::shared_ptr<DisplayObject> target;  // the object whose listener runs
};

}  // namespace engine
