#pragma once
// The feeding activity, the scene "feed". Every visit draws one of three recipes at random: the milk
// bottle, the cereal bowl or the fruit (a visit gone to with the param "feed_mode" 1..3 plays that recipe).
// Each recipe leaves a food stain around the baby's mouth and ends in the same wiping step; once the stain
// is faint enough the activity is finished.

#include <memory>
#include <string>
#include <vector>

#include "activities/feed/feed_fruit.h"
#include "activities/feed/feed_room.h"
#include "activities/frame/activity_scene.h"

namespace wendlow {

class FeedScene : public ActivityFrame<FeedRoom, FruitMenu> {
  public:
    FeedScene(App& app, std::string name);

    FeedMode feed_mode() const { return feed_mode_; }

    void solve(ScenePlayer& player) override;
    // The recipe up to the wiping step.
    void solve_recipe(ScenePlayer& player);
    std::string variant() const override;
    std::vector<std::string> variants() const override;

  protected:
    void before_room() override;
    std::shared_ptr<FeedRoom> make_room() override;
    std::shared_ptr<FruitMenu> make_menu() override;

  private:
    FeedMode feed_mode_ = FeedMode::Milk;
};

}  // namespace wendlow
