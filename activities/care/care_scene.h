#pragma once
// The care activity, the scene "care": change the nappy, blow the nose and rub cream on the rash, in any
// order; then brush the food scraps off the smiling baby's teeth, which finishes the visit.

#include <memory>
#include <string>

#include "activities/care/care_menu.h"
#include "activities/care/care_room.h"
#include "activities/frame/activity_scene.h"

namespace wendlow {

class CareScene : public ActivityFrame<CareRoom, CareMenu> {
  public:
    CareScene(App& app, std::string name);

    void solve(ScenePlayer& player) override;

  protected:
    std::shared_ptr<CareRoom> make_room() override;
    std::shared_ptr<CareMenu> make_menu() override;
    void after_build() override;
    bool goal_met() override;
};

}  // namespace wendlow
