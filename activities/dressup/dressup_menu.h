#pragma once
// The dress-up menu Object: the garment strip of the chosen category, the four category buttons on the
// left, the garments the baby wears and the copy being pulled out of the strip.
//
// Layers, bottom to top: "back" (strip background), "tools" (category buttons and the strip), "pants",
// "coverall", "socks", "shoes" (worn garments, each in its category's layer) and "front" (what is dragged).
// A garment let go over the strip is thrown away (a worn one is taken off); anywhere else it glides onto
// the baby in 250 ms and is worn there, replacing the garment of its category. Each garment's glide and
// fade run in its own slot, so removing it cancels them, and a completion acts on its own garment only:
// a garment that has been replaced in the meantime is never taken off the baby's record.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "activities/frame/activity_menu.h"
#include "engine/core/value_json.h"

namespace wendlow {

class DraggedTool;
class ScenePlayer;

namespace toggle {
class Toggle;
}

class DressupMenu : public ActivityMenu {
  public:
    static constexpr const char* kCopyKey = "dress_tmp";
    static constexpr double kGlideMs = 250;
    static constexpr double kSmileDelayMs = 500, kSmileHoldMs = 1000;

    // changed() runs after every landing and every take-off (the scene's finish test).
    DressupMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, engine::Point baby_at,
                std::function<void()> changed);
    ~DressupMenu() override;

    // new_menu's work after the frame's build: the worn garments, the category buttons, category 1.
    void build_dressup();

    int category() const { return category_; }
    std::shared_ptr<toggle::Toggle> side_button(int position) const;
    // The worn garment of a key, or nullptr.
    engine::ObjectPtr worn(const std::string& key) const;
    // Where a garment of the category sits when worn.
    engine::Point snap_point(int position) const;

    // Selects a category by touching its button, pulls garment id down and lets it go at `to`.
    void solve_wear(ScenePlayer& player, int position, int id, engine::Point to);
    void solve_wear(ScenePlayer& player, int position, int id) {
        solve_wear(player, position, id, snap_point(position));
    }

  protected:
    engine::ObjectPtr make_copy(int index, engine::Point at) override;
    void before_copy_removed() override;

  private:
    struct Garment {
        engine::Value data;
        std::unique_ptr<DraggedTool> tool;
    };

    void create_side_menu();
    void on_category(toggle::Toggle& button, int position);
    void set_inactive_buttons(int position);
    void select_category(int position);
    engine::ObjectPtr add_garment(const std::string& key, const engine::Value& data, engine::Point at,
                                  const std::string& layer);
    void on_garment_grabbed(const std::string& key);
    void on_garment_dropped(const engine::TouchEvent& e, const std::string& key);
    void take_off(const std::string& key);
    void land(const std::string& key, const engine::ObjectPtr& moved);
    void smile();
    engine::Value* dress_record();

    engine::Point baby_at_;
    std::function<void()> changed_;
    std::map<std::string, Garment> garments_;
    int category_ = 0;
    bool by_touch_ = true;
};

std::shared_ptr<DressupMenu> new_dressup_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                              engine::Point baby_at, std::function<void()> changed);

}  // namespace wendlow
