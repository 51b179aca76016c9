#pragma once
// A display, touch system and widget service on the virtual clock, as the runtime wires them.

#include <gtest/gtest.h>

#include "engine/widgets/widgets.h"
#include "tests/engine/input/touch_scene.h"

namespace engine::testing {

struct WidgetsFixture : TouchScene {
    Widgets widgets{display, touch, guard, clock};

    WidgetsFixture() {
        log.setSink([](std::string_view) {});
    }

    // One frame as far as the widgets see it: the clock moves, the widgets update, removed objects go.
    void frame() {
        widgets.update(clock.beginFrame());
        display.endFrame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool began(double x, double y) { return touch.dispatch(TouchPhase::Began, x, y); }
    bool moved(double x, double y) { return touch.dispatch(TouchPhase::Moved, x, y); }
    bool ended(double x, double y) { return touch.dispatch(TouchPhase::Ended, x, y); }
    bool cancelled(double x, double y) { return touch.dispatch(TouchPhase::Cancelled, x, y); }
};

}  // namespace engine::testing
