#pragma once
// The easing library by the platform's names: linear and the Penner family (inQuad, outQuad, inOutQuad,
// outInQuad, and the same four for Cubic, Quart, Quint, Sine, Expo, Circ, Back, Elastic, Bounce).
// An easing maps progress 0..1 to a fraction of the change (0 at 0, 1 at 1).

#include <string_view>

namespace engine {

using EasingFunction = double (*)(double progress);

// Unknown or empty names give linear.
EasingFunction easingByName(std::string_view name);
bool isKnownEasing(std::string_view name);

}  // namespace engine
