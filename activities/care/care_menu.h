#pragma once
// The care scene's strip of eight nappies: a nappy pulled down and let go anywhere below the strip is put
// on the baby (it glides onto the baby's hips), one let go over the strip is thrown away. The nappy worn
// last is shown in the menu's layer "nappy", over the baby.

#include <functional>
#include <memory>

#include "activities/frame/activity_menu.h"
#include "engine/core/value_json.h"

namespace wendlow {

class CareRoom;
class DraggedTool;
class ScenePlayer;

class CareMenu : public ActivityMenu {
  public:
    static constexpr const char* kCopyKey = "nappy_tmp";
    static constexpr double kDressMs = 250;

    CareMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, std::weak_ptr<CareRoom> room);
    ~CareMenu() override;

    void build_nappy_layer();
    // Pulls nappy `id` out of the strip and lets it go over the baby.
    void solve(ScenePlayer& player, int id);

  protected:
    engine::ObjectPtr make_copy(int index, engine::Point at) override;

  private:
    // A nappy let go over the strip is thrown away; anywhere else it glides onto the baby.
    void drop_nappy(DraggedTool& tool, const engine::TouchEvent& e);
    void put_on();

    std::weak_ptr<CareRoom> room_;
    engine::Value record_;
};

std::shared_ptr<CareMenu> new_care_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                        std::weak_ptr<CareRoom> room);

}  // namespace wendlow
