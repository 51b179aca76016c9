#pragma once
// The toy search, the scene "toys": find the three toys shown in the bottom bar among the room's pictures.
// The banner is hidden for the visit; the Navigation's buttons show it again on leaving.

#include <memory>
#include <string>

#include "activities/frame/activity_scene.h"

namespace wendlow {

class ToysMenu;
class ToysRoom;

class ToysScene : public ActivityScene {
  public:
    ToysScene(App& app, std::string name);

    std::shared_ptr<ToysRoom> toys_room() const;
    std::shared_ptr<ToysMenu> toys_menu() const;

    void solve(ScenePlayer& player) override;

  protected:
    void before_show() override;
    void before_room() override;
    std::shared_ptr<Object> new_room() override;
    // The bar, made before the room (the frame owns and tears it down as the visit's menu).
    std::shared_ptr<Object> new_menu() override;

  private:
    void toys_finish();

    std::shared_ptr<ToysMenu> bar_;  // only between before_room() and new_menu()
};

}  // namespace wendlow
