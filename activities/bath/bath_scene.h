#pragma once
// The bathing activity, the scene "bath": soap the baby, rub in the shampoo, rinse it under the running
// water, pull the plug and dry the baby with the towel; the last counted towel stroke finishes the visit.
// Bath toys from the strip at the top and soap bubbles rising from the tub are there to play with.

#include <memory>
#include <string>

#include "activities/bath/bath_menu.h"
#include "activities/bath/bath_room.h"
#include "activities/frame/activity_scene.h"

namespace wendlow {

class BathScene : public ActivityFrame<BathRoom, BathMenu> {
  public:
    BathScene(App& app, std::string name);

    void solve(ScenePlayer& player) override;

  protected:
    std::shared_ptr<BathRoom> make_room() override;
    std::shared_ptr<BathMenu> make_menu() override;
};

}  // namespace wendlow
