#pragma once
// The toy search's room: shelves filled with random decorations, drawers, a rug and floor furniture, and
// toys of the catalogue on hiding points: three to find, the rest decoys. Only the three sought toys take
// touches, so a tap reaches one even where another picture covers it. The visit's catalogue and hiding
// points are fresh copies, so a toy is placed once per visit and every visit starts from the full set.

#include <functional>
#include <memory>
#include <vector>

#include "activities/frame/activity_room.h"
#include "activities/toys/toys_tables.h"
#include "ui/lib_object.h"

namespace wendlow {

class ScenePlayer;
class ToysMenu;

class ToysRoom : public ActivityRoom {
  public:
    static constexpr const char* kTag = "TOYS";
    static constexpr double kHintButtonSize = 55;
    static constexpr double kHintMs = 600;
    static constexpr double kRiseMs = 200, kRise = 15, kFoundWaitMs = 720;
    static constexpr double kFlyMs = 800, kFlyRise = 100, kTrashDelayMs = 500;

    ToysRoom(App& app, ScreenArea area, std::weak_ptr<ToysMenu> menu);
    void build();

    struct Hidden {
        std::string key;  // "hidden_object" + index
        int index = 0;
        toys::Toy toy;
        bool isFound = false;
        bool isFocus = false;
    };
    const std::vector<Hidden>& hidden() const { return hidden_; }
    const std::vector<toys::Toy>& catalogue() const { return catalogue_; }
    int decoy_count() const { return decoys_; }

    void show_step_hint();
    // Hides the hint button (at the finish).
    void hide_hint_button();

    // Taps each sought toy in turn.
    void solve(ScenePlayer& player);

  private:
    void init_closet_objects();
    void init_floor_objects();
    void init_hidden_toys();
    // One placing step; the toy placed, or nothing when the point's type has run out.
    engine::ObjectPtr place_toy(const std::string& prefix, int& k, toys::Toy* chosen);
    void insert_by_order(const engine::ObjectPtr& toy, const toys::ToyPoint& point);
    bool on_hidden_toy_touch(const engine::TouchEvent& e, int index);
    void found(Hidden& h);

    std::weak_ptr<ToysMenu> menu_;
    std::vector<toys::ToyPoint> free_points_;
    std::vector<toys::Toy> catalogue_;
    std::vector<Hidden> hidden_;
    int decoys_ = 0;
};

std::shared_ptr<ToysRoom> new_toys(App& app, ScreenArea area, std::weak_ptr<ToysMenu> menu);

}  // namespace wendlow
