#pragma once
// The bath's toy strip: five bath toys along the top; a toy pulled down and let go below the strip glides
// into the tub and floats there, one let go over the strip is thrown away.

#include <memory>

#include "activities/frame/activity_menu.h"

namespace wendlow {

class BathRoom;
class DraggedTool;
class ScenePlayer;

class BathMenu : public ActivityMenu {
  public:
    static constexpr const char* kCopyKey = "temp_toy";
    static constexpr double kLandMs = 500;

    BathMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, std::weak_ptr<BathRoom> room);
    ~BathMenu() override;

    // Pulls toy `kind` out of the strip and lets it go in the tub.
    void solve(ScenePlayer& player, int kind);

  protected:
    engine::ObjectPtr make_copy(int index, engine::Point at) override;

  private:
    // A toy let go over the strip is thrown away; anywhere else it lands at a free place in the tub.
    void drop_toy(DraggedTool& tool, const engine::TouchEvent& e);

    std::weak_ptr<BathRoom> room_;
    int toy_id_ = 0;
};

std::shared_ptr<BathMenu> new_bath_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                        std::weak_ptr<BathRoom> room);

}  // namespace wendlow
