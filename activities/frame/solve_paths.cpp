/*
 * Builds finger paths as plain lists of points, in which repeated points are pauses and closer
 * points a slower finger.
 */
#include "activities/frame/solve_paths.h"

#include "engine/display/display_object.h"

namespace wendlow {

engine::Point content_position(const engine::DisplayObject& object) {
    return object.parent() ? object.parent()->localToContent({object.x, object.y})
                           : engine::Point{object.x, object.y};
}

// steps is at least 1, since it divides. From x = 0 to 30 in 3 steps gives 0, 10, 20, 30.
Path line(engine::Point from, engine::Point to, int steps) {
    Path path;
    for (int i = 0; i <= steps; ++i)
        path.push_back({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
    return path;
}

void extend(Path& path, engine::Point to, int steps) {
    if (path.empty()) {
        path.push_back(to);
        return;
    }
    // The leg begins with the point the path already ends on; keeping it would add a pause.
    Path leg = line(path.back(), to, steps);
    path.insert(path.end(), leg.begin() + 1, leg.end());
}

void hold(Path& path, int steps) {
    if (path.empty()) return;
    const engine::Point last = path.back();
    for (int i = 0; i < steps; ++i) path.push_back(last);
}

}  // namespace wendlow
