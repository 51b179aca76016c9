#pragma once
// The towel: it comes in after the water has drained; rubbing it over the baby counts strokes (the bar
// fills from 0.8), each wobbling the towel, and the stroke after the 300th dries the baby and reports the
// goal.

#include <memory>

#include "engine/display/geometry.h"

namespace wendlow {

class BathRoom;
class DraggedTool;
class ScenePlayer;

class BathTowel {
  public:
    static constexpr int kDryStrokes = 300;  // strokes counted before the one that finishes

    explicit BathTowel(BathRoom& room);
    ~BathTowel();

    void build();
    // The towel slides in from the right and can be taken once it has arrived.
    void arrive();
    bool towel_ready() const;
    bool in_drying_area(engine::Point p) const;
    int dry_points() const { return dry_points_; }
    bool is_dry() const { return is_dry_; }
    // Rubs the baby dry once the towel can be taken; false when it never came.
    bool solve(ScenePlayer& player);

  private:
    void listen();
    void count_stroke();
    void wobble(int step);

    BathRoom& room_;
    std::unique_ptr<DraggedTool> towel_;
    int dry_points_ = 0;
    bool is_dry_ = false;
    bool arrived_ = false;
    bool wobbling_ = false;
};

}  // namespace wendlow
