#pragma once
// What an activity's "solve" script may do to play its scene to the finish, as a player would: touch at
// content coordinates, let time pass, wait for something to happen and find what is on the screen. The
// game driver implements it for the tests and the program's scripted play-through.

#include <functional>
#include <string_view>
#include <vector>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

class ScenePlayer {
  public:
    virtual ~ScenePlayer() = default;

    // A touch down and up at one point, in the same frame.
    virtual void tap(engine::Point at) = 0;
    // A touch down at the first point, moved through the others one step apart, and up at the last.
    virtual void drag(const std::vector<engine::Point>& path, double stepMs = 1000.0 / 60) = 0;
    // Runs frames until at least ms have passed.
    virtual void advance(double ms) = 0;
    // Runs frames until done() holds or maxMs have passed; whether it holds.
    virtual bool waitUntil(const std::function<bool()>& done, double maxMs) = 0;
    // The first object on the screen of that name, or nullptr.
    virtual engine::ObjectPtr find(std::string_view name) const = 0;
};

}  // namespace wendlow
