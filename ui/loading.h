#pragma once
// The loading animation: an Object whose item "sprite" spins through the 18 frames of
// "cross_v3/loading.png" without end, 720 ms a turn, centred on the Object's origin.

#include <memory>

#include "engine/core/value.h"

namespace wendlow {

struct App;
class Object;

// The options are accepted for the callers' sake and change nothing.
std::shared_ptr<Object> new_loading_dots(App& app, const engine::Value& options = engine::emptyObject());

}  // namespace wendlow
