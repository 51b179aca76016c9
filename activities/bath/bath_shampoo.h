#pragma once
// The shampoo: the bottle, opened as it is taken, pours a drop onto the baby's head when it comes near it
// and goes home by itself. Rubbing the head then uses the drop up in equal steps, each move leaving foam.
// The rubbing touch is the one that began on the head, or right after a pour the first finger that moves
// over it.

#include <memory>
#include <optional>

#include "activities/bath/bath_tables.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

class BathRoom;
class DraggedTool;
class ScenePlayer;

class ShampooBottle {
  public:
    static constexpr double kHeadRubStep = 0.007;              // the drop's alpha used up per rubbing move
    static constexpr const char* kDropPop = "shampoo_bounce";  // the drop's pop-up slot

    explicit ShampooBottle(BathRoom& room);
    ~ShampooBottle();

    // The head's rubbing area for baby `baby_id`, the drop and the bottle.
    void build(int baby_id);
    bool pouring() const { return pouring_; }
    // The drop slides off the head and fades in ms.
    void rinse_drop(double ms);
    // Neither the bottle nor the head takes touches any more.
    void stop();
    // Pours and rubs until the shampoo's foam is counted; false when the bottle or the head never became
    // ready.
    bool solve(ScenePlayer& player);

  private:
    void listen();
    void on_moved(const engine::TouchEvent& e);
    void pour();
    void pop_drop(int step);
    void after_pour();
    void close_bottle();
    void arm_head_rub();
    bool on_head_rub(const engine::TouchEvent& e);
    void rub_head(engine::Point at);

    BathRoom& room_;
    std::unique_ptr<DraggedTool> bottle_;
    bath::HeadRect head_{};
    int head_listener_ = 0;
    bool pouring_ = false;
    double drop_rest_y_ = 0;
    struct RubTouch {
        int id = 0;
        double xStart = 0, yStart = 0;
    };
    std::optional<RubTouch> rub_touch_;
    bool rub_armed_any_ = false;
    int rub_moves_ = 0;           // moves since the drop was last refilled
    double rub_start_alpha_ = 1;  // the drop's alpha at the refill
};

}  // namespace wendlow
