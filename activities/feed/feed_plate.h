#pragma once
// The fruit recipe's side of the room: once the fruit has been cut on the board (feed_fruit.h), its
// pieces are served on a plate and the player drags them one by one to the baby's mouth; after the last
// one the wiping step follows. The room holds no food before the fruit is served.

#include <map>
#include <memory>

#include "activities/feed/feed_room.h"

namespace wendlow {

class FruitPlate : public FeedRecipe {
  public:
    explicit FruitPlate(FeedRoom& room);
    ~FruitPlate() override;

    void build() override {}
    // Eats every piece on the plate, once it is served.
    void solve(ScenePlayer& player) override;

    // init_feed_fruit: the plate with the pieces of fruit `id`, each draggable to the mouth.
    void init_feed_fruit(int id);
    bool served() const { return eat_total_count_ > 0; }
    int eat_count() const { return eat_count_; }
    int eat_total_count() const { return eat_total_count_; }

  private:
    // A piece's drag: each move (eaten when it reaches the mouth) and the let-go.
    void move_piece(const engine::TouchEvent& e, int piece);
    void let_go_piece(int piece);

    FeedRoom& room_;
    std::map<int, std::unique_ptr<DraggedTool>> pieces_;
    int eat_count_ = 0;
    int eat_total_count_ = 0;
};

}  // namespace wendlow
