#pragma once
// The milk-bottle recipe: the player pours milk from a box into the bottle, then water from a glass, puts
// the teat on, shakes the closed bottle until the milk is mixed and holds the teat to the baby's mouth;
// the baby drinks and the wiping step follows.
//
// Shaking counts turns of the finger's vertical direction: a turn counts when the finger has travelled
// more than 30 units since the last turn; each counted turn adds 0.05 to the mixed milk's opacity (and the
// progress strip follows), so 20 counted turns mix it.

#include <memory>
#include <optional>
#include <string>

#include "activities/feed/feed_ingredients.h"
#include "activities/feed/feed_room.h"
#include "activities/frame/hint.h"

namespace engine {
class Sprite;
}

namespace wendlow {

class MilkRecipe : public FeedRecipe {
  public:
    static constexpr double kFillMs = 3000;
    static constexpr double kTurnDistance = 30;
    static constexpr double kMixStep = 0.05;
    static constexpr double kHintPeriodMs = 3000;
    static constexpr double kDrinkMs = 4000;  // the drinking sprite's play_time
    static constexpr int kStainColour = 6;

    explicit MilkRecipe(FeedRoom& room);
    ~MilkRecipe() override;

    void build() override;
    void solve(ScenePlayer& player) override;

    bool shaken() const { return shaken_; }
    // The closed bottle can be shaken and given to the baby.
    bool bottle_ready() const;
    Ingredients& ingredients() { return ingredients_; }
    const std::shared_ptr<engine::Sprite>& sprite() const { return sprite_; }

  private:
    enum class Swipe { Up, Down };

    void initMilkParticles();
    void initWaterParticles();
    engine::Point drop_point() const;
    void pour(const std::string& name);
    void pour_milk();
    void pour_water();
    void close_bottle();
    void hop(int tick);
    // The bottle's drag: the grab, each move (shaking, then feeding) and the let-go.
    void grab_bottle();
    void move_bottle(const engine::TouchEvent& e);
    void let_go_bottle();
    void count_shake(double y, double yStart);
    bool feeding_test(const engine::TouchEvent& e);
    void drink();
    void drink_end();
    // Fills a level image from half height (bottom-anchored) to full over kFillMs in "milk_fill".
    void fill(const std::string& level, std::function<void()> done);

    FeedRoom& room_;
    Ingredients ingredients_;
    HintTimer hint_;
    std::shared_ptr<engine::Sprite> sprite_;
    std::shared_ptr<engine::Group> bottle_layer_;
    std::unique_ptr<DraggedTool> bottle_;
    bool shaken_ = false;
    double last_move_y_ = 0, last_turn_y_ = 0;
    std::optional<Swipe> swipe_direction_;
    engine::Point bottle_rest_;
};

}  // namespace wendlow
