#pragma once
// The fruit recipe's menu Object: the strip of eight fruits and the cutting board.
//
// The player pulls a fruit down from the strip (the frame's copy pull-out) and lets it go: over the strip
// it fades away; anywhere else it glides onto the table and the cutting board comes up with the fruit at
// full size and a cut line over it. A vertical swipe along the line's touch area cuts: three cuts halve and
// quarter a fruit; the sliced fruit takes five slanted cuts, each masking away the part already sliced.
// The strip stays up while cutting, so another fruit can replace the one on the board. One second after
// the last cut the board, the cut parts and this menu are gone and the room serves the pieces.
//
// A swipe is tied to the touch that began on the touch area: the area takes no focus, so it accepts the
// moves of that touch only (by its id and its starting point), and a touch that began elsewhere never
// cuts, however it slides over the area.

#include <functional>
#include <memory>
#include <optional>

#include "activities/frame/activity_menu.h"

namespace wendlow {

class DraggedTool;
class ScenePlayer;

class FruitMenu : public ActivityMenu {
  public:
    static constexpr double kLandMs = 500;
    static constexpr double kServeDelayMs = 1000;
    static constexpr double kCutAreaWidth = 40, kCutAreaHeight = 200;
    static constexpr double kCutLineWidth = 5, kCutLineHeight = 150;

    // serve(id) serves the cut fruit in the room; served() runs last (the scene destroys the menu then).
    FruitMenu(App& app, std::weak_ptr<Character> baby, ScreenArea area, std::function<void(int)> serve,
              std::function<void()> served);
    ~FruitMenu() override;

    bool board_up() const { return item("cut_background") != nullptr; }
    // The fruit on the board (or being dragged), 0 for none.
    int fruit_id() const { return copy() ? fruit_id_ : 0; }
    // The cut area's count: 1 when the line is made, one more after each cut; 0 without a line.
    int cut_count() const { return item("cut_line_touch_rect") ? cut_count_ : 0; }
    // Whether a swipe on the cut area would cut now.
    bool cut_ready() const { return cut_listener_.valid(); }

    // Pulls fruit `id` from the strip, lets it land and cuts it to the end.
    void solve(ScenePlayer& player, int id);
    // Swipes along the cut area once.
    void solve_cut(ScenePlayer& player);

  protected:
    engine::ObjectPtr make_copy(int index, engine::Point at) override;
    void before_copy_removed() override { remove_cut_objects(); }

  private:
    // A fruit let go over the strip (the board down) is thrown away; otherwise it lands on the table or
    // the board.
    void drop_fruit(DraggedTool& tool, const engine::TouchEvent& e);
    void init_fruit_cut_scene();
    void init_fruit_cut_line(const engine::ObjectPtr& object, bool sliced);
    bool on_cut_touch(const engine::TouchEvent& e);
    void cut();
    engine::ObjectPtr add_part(const std::string& name, const std::string& file, double w, double h, double x,
                               double y);
    void set_mask(const engine::ObjectPtr& object, const std::string& path);
    void remove_fruit_cut_scene();
    void remove_cut_objects();

    struct CutTouch {
        int id = 0;
        engine::Point start;
    };

    std::function<void(int)> serve_;
    std::function<void()> served_;
    int fruit_id_ = 0;
    int cut_count_ = 0;
    engine::TouchListenerHandle cut_listener_;
    std::optional<CutTouch> cut_touch_;
};

std::shared_ptr<FruitMenu> new_fruit_menu(App& app, std::weak_ptr<Character> baby, ScreenArea area,
                                          std::function<void(int)> serve, std::function<void()> served);

}  // namespace wendlow
