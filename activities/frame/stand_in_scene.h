#pragma once
// A stand-in for an activity scene that is not built yet, on the activity-scene frame: the room (the
// scene's background and the visited baby) under the Navigation, whose playroom and next buttons both lead
// back to the playroom. The next button shows from the start, so every request of the playroom can be
// served; the real activity replaces the stand-in in the activity table under the same name.

#include <memory>
#include <string>

#include "activities/frame/activity_scene.h"

namespace wendlow {

class StandInScene : public ActivityScene {
  public:
    using ActivityScene::ActivityScene;

    // Nothing to play: the next button shows from the start.
    void solve(ScenePlayer&) override {}

  protected:
    std::shared_ptr<Object> new_room() override;
    void after_build() override;
};

}  // namespace wendlow
