#pragma once
// The soap: taken and moved over the baby's body it leaves foam (but not over the swimsuit's holes for
// the arms and the neck); let go, it glides back to the tub's edge.

#include <array>
#include <memory>

#include "engine/display/geometry.h"

namespace wendlow {

class BathRoom;
class DraggedTool;
class ScenePlayer;

class BathSoap {
  public:
    explicit BathSoap(BathRoom& room);
    ~BathSoap();

    // The soap beside the baby, who sits at `baby` in the tub.
    void build(engine::Point baby);
    // Whether a soap stroke at p lands on the body.
    bool in_soap_area(engine::Point p) const;
    // The soap takes no more touches.
    void stop();
    // Sweeps the body until the soap's foam is counted; false when the soap never came to rest.
    bool solve(ScenePlayer& player);

  private:
    struct Circle {
        double x = 0, y = 0, r = 0;
    };
    void listen();

    BathRoom& room_;
    std::unique_ptr<DraggedTool> soap_;
    double body_top_ = 0, body_bottom_ = 0;
    std::array<Circle, 3> holes_{};
};

}  // namespace wendlow
