#pragma once
// The touch ripple: a filled circle and two rings that grow and fade at a point, to show where to touch.
// It plays in a group of its own on the stage, above the scenes; each circle removes itself when its
// tween ends, and the group removes itself after the last one. It belongs to the app's scope.

#include <memory>
#include <optional>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

struct App;

namespace touch_module {

// The filled circle's duration when none is given, and the shortest one (a time of 250 or less).
constexpr double kDefaultTime = 550;
constexpr double kShortestTime = 300;
// The rings last this much less than the filled circle.
constexpr double kRingShortening = 250;

// Defaults: the screen centre, 550 ms, a size (the filled circle's diameter and the rings' radius) of 30,
// white. Returns the ripple's group.
std::shared_ptr<engine::Group> start(App& app, std::optional<double> x = std::nullopt,
                                     std::optional<double> y = std::nullopt,
                                     std::optional<double> time = std::nullopt,
                                     std::optional<double> size = std::nullopt,
                                     std::optional<engine::Color> colour = std::nullopt);

}  // namespace touch_module
}  // namespace wendlow
