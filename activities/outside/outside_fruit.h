#pragma once
// The fruit task of the garden: apples hang on the treetop and three baskets, one per colour, stand
// below. The first tap on the tree lets the apples fall (one step); each apple dragged into the basket of
// its colour drops in (one step each), elsewhere it glides back. Apples answer only once they lie on the
// ground, and no more once sorted.

#include <memory>
#include <optional>
#include <vector>

#include "engine/display/display_fwd.h"

namespace wendlow {

class DraggedTool;
class OutsideRoom;

class FruitTask {
  public:
    explicit FruitTask(OutsideRoom& room);
    ~FruitTask();

    // The baskets in the layer "middle" and the apples on the treetop; the steps of the task are
    // counted in the room.
    void build();
    // The apples' drags, once the baby is there.
    void listen();
    // A tap on the tree: the apples fall, the first time only.
    void shake();

    // The apples still hanging, until they fall.
    std::optional<int> apples_count() const { return apples_count_; }
    int total_apples() const { return static_cast<int>(apples_.size()); }
    // The apple's colour while unsorted, 0 once it lies in its basket.
    int apple_colour(int n) const { return apples_.at(static_cast<size_t>(n - 1)).colour; }
    bool apple_touchable(int n) const { return apples_.at(static_cast<size_t>(n - 1)).touchable; }
    // Bounces the unsorted apples.
    void hint();

  private:
    void listen_apple(int n);
    void drop(int n);
    void sort(int n);

    struct Apple {
        int colour = 0;
        bool touchable = false;
        engine::ObjectPtr image;
        std::unique_ptr<DraggedTool> drag;
    };

    OutsideRoom& room_;
    std::optional<int> apples_count_;
    std::vector<Apple> apples_;
};

}  // namespace wendlow
