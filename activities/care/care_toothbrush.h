#pragma once
// The care room's toothbrush: a touch on the brush on the shelf gives the active brush, which the finger
// holds; moved over the food scraps at the smiling baby's mouth it brushes them away with a puff of foam
// and the brushing sound (which stops 300 ms after the last brushing move). Let go, it glides back to
// the shelf.

#include <memory>
#include <optional>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

class CareRoom;
class DraggedTool;
class ScenePlayer;

namespace care {

class Toothbrush {
  public:
    explicit Toothbrush(CareRoom& room);
    ~Toothbrush();

    // The brush "toothbrush_inactive" on the shelf (with its listener) and the hidden active brush
    // "toothbrush_active", drawn above the whole scene.
    void build();
    // Brushes the scraps away once they show.
    void solve(ScenePlayer& player);
    // The brushing sound fades as the visit ends.
    void tear_down();

    int brush_moves() const { return brush_moves_; }

  private:
    bool on_tap(const engine::TouchEvent& e);
    void on_moved();
    void brush(engine::Point at);
    void fade();

    CareRoom& room_;
    std::unique_ptr<DraggedTool> brush_;
    std::optional<int> sound_channel_;
    int brush_moves_ = 0;
};

}  // namespace care
}  // namespace wendlow
