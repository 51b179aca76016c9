#pragma once
// The ingredient sequence of the milk and cereal recipes: each ingredient slides in from the right, is
// dragged onto its drop point and poured, and is then thrown out to the left while the next one slides in.
//
// Dragging follows the dragged-tool pattern; the drop is decided during the move,
// when the item's centre comes closer than 50 units to the drop point: the handler goes, the finger lets
// go of it and the recipe's pour starts. Let go elsewhere, an item away from its rest place glides back in
// 200 ms and then "food_on_table" plays and its shadow (the item named with "_shadow") shows again.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/display/geometry.h"
#include "engine/input/touch.h"
#include "engine/particles/particles.h"

namespace wendlow {

class DraggedTool;
class FeedRoom;
class HintTimer;
class ScenePlayer;

// A pour's particles: the type, and its emitter (drawn by none, looping, owned by the feed scene) at `at`
// aiming at `direction` in the room's layer, emitting perSecond for 1500 ms after each start.
void make_pour_particles(FeedRoom& room, const std::string& type,
                         const engine::ParticleTypeSettings& settings, const std::string& emitter,
                         engine::Point at, double direction, const std::string& layer, double perSecond);

class Ingredients {
  public:
    static constexpr double kDropDistance = 50;
    static constexpr double kPourMs = 150;
    static constexpr double kSlideWaitMs = 500, kSlideInMs = 600, kTurnMs = 100, kThrowMs = 500;

    // `pour` runs with the item's name when an item reaches drop_point.
    Ingredients(FeedRoom& room, std::function<engine::Point()> drop_point,
                std::function<void(const std::string&)> pour);
    ~Ingredients();

    // new_food_item: throws `used` out to the left (after 500 ms "trash") and slides `next` in from the
    // right, after which it can be dragged. Either may be empty.
    void new_food_item(const std::string& next, const std::string& used);
    // Tips a dropped item over its pouring place: in 150 ms to `place` with `rotation`; then arrived.
    void tip(const std::string& name, engine::Point place, double rotation, std::function<void()> arrived);
    // Makes an item draggable.
    void make_draggable(const std::string& name);
    bool draggable(const std::string& name) const;
    // Stops an item's hint when it is touched.
    void set_hint(HintTimer* hint) { hint_ = hint; }

    engine::Point drop_point() const { return drop_point_(); }
    // Waits until the item can be dragged, then drags it from its place onto its drop point.
    void solve_drop(ScenePlayer& player, const std::string& name);

  private:
    DraggedTool& tool(const std::string& name);
    // An item's drag: the grab, each move (the drop when it reaches its point) and the let-go.
    void grab(const std::string& name);
    void move(const engine::TouchEvent& e, const std::string& name);
    void let_go(const std::string& name);
    void show_shadow(const std::string& name, bool shown);

    FeedRoom& room_;
    std::function<engine::Point()> drop_point_;
    std::function<void(const std::string&)> pour_;
    std::map<std::string, std::unique_ptr<DraggedTool>> tools_;
    HintTimer* hint_ = nullptr;
};

}  // namespace wendlow
