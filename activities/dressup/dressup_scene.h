#pragma once
// The dressing activity, the scene "dressup". The player pulls garments from the strip onto the baby; the
// activity is finished exactly while the baby wears pants or a coverall, and taking the last of them off
// withdraws the finish. What the baby wears is kept in its character record across visits (in memory).

#include <memory>
#include <string>

#include "activities/dressup/dressup_menu.h"
#include "activities/dressup/dressup_room.h"
#include "activities/frame/activity_scene.h"

namespace wendlow {

class DressupScene : public ActivityFrame<DressupRoom, DressupMenu> {
  public:
    DressupScene(App& app, std::string name);

    // Whether the baby wears pants or a coverall.
    bool dressed() const;

    void solve(ScenePlayer& player) override;

  protected:
    std::shared_ptr<DressupRoom> make_room() override;
    std::shared_ptr<DressupMenu> make_menu() override;
    bool goal_met() override { return dressed(); }

  private:
    // The finish test after every landing and take-off.
    void dress_check();
};

}  // namespace wendlow
