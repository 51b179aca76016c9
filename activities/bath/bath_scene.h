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

class BathScene : public ActivityScene {
  public:
    BathScene(App& app, std::string name);

    std::shared_ptr<BathRoom> bath_room() const;
    std::shared_ptr<BathMenu> bath_menu() const;

    void solve(ScenePlayer& player) override;

  protected:
    std::shared_ptr<Object> new_room() override;
    std::shared_ptr<Object> new_menu() override;
    void before_room_destroyed() override;
};

}  // namespace wendlow
