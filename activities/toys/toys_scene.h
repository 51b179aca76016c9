#pragma once
// The toy search, the scene "toys": find the three toys shown in the bottom bar among the room's pictures.
// The banner is hidden for the visit; the Navigation's buttons show it again on leaving.

#include <memory>
#include <string>

#include "activities/frame/activity_scene.h"
#include "activities/toys/toys_menu.h"
#include "activities/toys/toys_room.h"

namespace wendlow {

class ToysScene : public ActivityFrame<ToysRoom, ToysMenu> {
  public:
    ToysScene(App& app, std::string name);

    void solve(ScenePlayer& player) override;

  protected:
    void before_show() override;
    void before_room() override;
    std::shared_ptr<ToysRoom> make_room() override;
    // The bar, made before the room (the frame owns and tears it down as the visit's menu).
    std::shared_ptr<ToysMenu> make_menu() override;

  private:
    void toys_finish();

    std::shared_ptr<ToysMenu> bar_;  // only between before_room() and new_menu()
};

}  // namespace wendlow
