#pragma once
// The outdoor walk, the scene "outside": three birds to put on their branch, one ride down the slide and a
// garden task drawn at random (the fruit tree or the flower pots). The visit is finished when every step
// of the three has been counted, in whatever order.

#include <memory>
#include <string>
#include <vector>

#include "activities/frame/activity_scene.h"
#include "activities/outside/outside_room.h"

namespace wendlow {

class OutsideScene : public ActivityFrame<OutsideRoom> {
  public:
    OutsideScene(App& app, std::string name);

    void solve(ScenePlayer& player) override;
    std::string variant() const override;
    std::vector<std::string> variants() const override { return {"fruit", "flower"}; }

    // The steps of solve, one at a time.
    void solve_fruit(ScenePlayer& player);
    void solve_flowers(ScenePlayer& player);
    void solve_birds(ScenePlayer& player);
    void solve_slide(ScenePlayer& player);

  protected:
    std::shared_ptr<OutsideRoom> make_room() override;
    // With fast_forward the next button shows from the start; the finish still plays.
    void goal_reached() override { finish(); }
};

}  // namespace wendlow
