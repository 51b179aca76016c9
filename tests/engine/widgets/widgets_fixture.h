#pragma once
// A display, touch system and widget service on the virtual clock, as the runtime wires them.

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/widgets/widgets.h"

namespace engine::testing {

struct WidgetsFixture : ::testing::Test {
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Display display{"."};
    Scopes scopes;
    TouchSystem touch{display.stage(), guard, clock, scopes};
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
