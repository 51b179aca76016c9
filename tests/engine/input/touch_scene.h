#pragma once
// A display and its touch system on the virtual clock, as the runtime wires them.

#include <gtest/gtest.h>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"

namespace engine::testing {

struct TouchScene : ::testing::Test {
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Display display{"."};
    Scopes scopes;
    TouchSystem touch{display.stage(), guard, clock, scopes};
};

}  // namespace engine::testing
