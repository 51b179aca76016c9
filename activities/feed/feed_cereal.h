#pragma once
// The cereal recipe: the player pours yogurt, flakes and berries into the bowl, stirs them into one mix
// with the spoon and carries seven spoonfuls to the baby's mouth; the wiping step follows.
//
// Stirring counts moves of the spoon's stirring point inside the bowl: each adds 0.005 to the mix's
// opacity, so 200 moves mix it. The first three spoonfuls come from the first three points of the mix;
// the other four open once three have been eaten. A point is scooped once.

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "activities/feed/feed_ingredients.h"
#include "activities/feed/feed_room.h"
#include "activities/frame/hint.h"

namespace wendlow {

class CerealRecipe : public FeedRecipe {
  public:
    static constexpr int kPortions = 7;
    static constexpr int kOpenPortions = 3;  // scooped first; the rest open after this many are eaten
    static constexpr double kFillMs = 3000, kBerriesFillMs = 2800;
    static constexpr double kStirRadius = 30;
    static constexpr double kStirStep = 0.005;
    static constexpr int kStirMoves = 200;
    static constexpr double kScoopDistance = 8;
    static constexpr double kSpoonWidth = 95;
    static constexpr double kMixSoundMs = 600;
    static constexpr double kHintPeriodMs = 3000;
    static constexpr int kStainColour = 1;

    explicit CerealRecipe(FeedRoom& room);
    ~CerealRecipe() override;

    void build() override;
    void solve(ScenePlayer& player) override;

    bool mixed() const { return mixed_; }
    std::optional<int> eat_count() const { return eat_count_; }
    std::optional<int> carry_index() const { return carry_index_; }
    bool used(int point) const;
    bool spoon_ready() const;
    Ingredients& ingredients() { return ingredients_; }

  private:
    void initFlakesParticles();
    void initBerriesParticles();
    engine::Point drop_point() const;
    void pour(const std::string& name);
    void pour_yogurt();
    void pour_flakes();
    void add_berries();
    void show_stirring_hint();
    // The spoon's drag: the grab, each move (stirring, scooping, feeding) and release_spoon().
    void grab_spoon();
    void move_spoon(const engine::TouchEvent& e);
    void first_move_of_drag();
    void stir();
    void scoop();
    void feed(const engine::TouchEvent& e);
    void release_spoon();
    engine::Point spoon_tip() const;
    // Shows a level image at vertical scale 0.7 on top of the front layer and fills it in "flakes_fill".
    void grow(const std::string& level, double ms, std::function<void()> done);

    FeedRoom& room_;
    Ingredients ingredients_;
    HintTimer hint_;
    std::unique_ptr<DraggedTool> spoon_;
    bool mixed_ = false;
    int stir_moves_ = 0;
    std::optional<int> eat_count_;
    std::optional<int> carry_index_;
    std::array<bool, kPortions> used_{};
};

}  // namespace wendlow
