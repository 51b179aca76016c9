#pragma once
// The dressing activity, the scene "dressup". The player pulls garments from the strip onto the baby; the
// activity is finished exactly while the baby wears pants or a coverall, and taking the last of them off
// withdraws the finish. What the baby wears is kept in its character record across visits (in memory).

#include <memory>
#include <string>

#include "activities/frame/activity_scene.h"

namespace wendlow {

class DressupMenu;
class DressupRoom;

class DressupScene : public ActivityScene {
  public:
    DressupScene(App& app, std::string name);

    std::shared_ptr<DressupRoom> dressup_room() const;
    std::shared_ptr<DressupMenu> dressup_menu() const;
    // Whether the baby wears pants or a coverall.
    bool dressed() const;

    void solve(ScenePlayer& player) override;

  protected:
    std::shared_ptr<Object> new_room() override;
    std::shared_ptr<Object> new_menu() override;
    bool goal_met() override { return dressed(); }

  private:
    // The finish test after every landing and take-off.
    void dress_check();
};

}  // namespace wendlow
