#pragma once
// The finger paths and places the "solve" scripts play with, in content coordinates.

#include <vector>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

using Path = std::vector<engine::Point>;

// Where an object's origin is on the screen (its own x, y when it has no parent).
engine::Point content_position(const engine::DisplayObject& object);
// steps + 1 evenly spaced points from `from` to `to`, both included.
Path line(engine::Point from, engine::Point to, int steps);
// Continues path in a straight line to `to` in steps moves.
void extend(Path& path, engine::Point to, int steps);
// The finger stays where the path ends for steps more moves.
void hold(Path& path, int steps);

}  // namespace wendlow
