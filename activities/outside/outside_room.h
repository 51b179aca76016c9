#pragma once
// The outside scene's room: the playground under a sky with a turning sun and drifting clouds, three
// birds to put on their silhouettes on the branch, the baby to ride down the slide once, the tree and the
// birdhouse that answer taps, and one garden task (the fruit tree or the flower pots). Every finished step
// counts one whole step; the bar shows steps / steps_count, and the finish runs once, when the last step
// is counted, whatever the order.
//
// Each dragged or bouncing item keeps its running tween in its own slot (slot_of(name)); while that slot
// runs, a touch that begins on the item is ignored. A tween started in a slot replaces the one running
// there, whose completion then never runs, so a late completion cannot act on an item that has moved on.
// Hint bounces run in a second slot of the item (hint_slot) and never lock it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/frame/activity_room.h"
#include "activities/frame/progress_bar.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "engine/display/sprite.h"
#include "engine/particles/particles.h"
#include "ui/lib_object.h"

namespace wendlow {

class BirdBranch;
class Birdhouse;
class Character;
class DraggedTool;
class OutsideSky;
class PlaygroundTree;
class SlideRide;

enum class GardenTask { Fruit, Flower };

class OutsideRoom : public ActivityRoom {
  public:
    static constexpr const char* kTag = "OUTSIDE";
    static constexpr double kHintFirstMs = 3000, kHintRepeatMs = 2000;
    static constexpr double kGrowMs = 1500;
    // The owner of the room's particle types and emitters.
    static constexpr const char* kParticleOwner = "outside";

    OutsideRoom(App& app, ScreenArea area);
    ~OutsideRoom() override;

    engine::Point at(double dx, double dy) const { return {area().cx + dx, area().cy + dy}; }

    // --- progress
    int progress() const { return progress_; }
    int steps_count() const { return steps_count_; }
    ProgressBar& bar() { return bar_; }
    void increase_progress();
    // The goal is reported once, when the last step is counted.

    // --- what the player has done
    GardenTask task() const { return task_; }
    const BirdBranch& birds() const { return *birds_; }
    const SlideRide& slide() const { return *slide_; }
    const std::string& current_hint() const { return current_hint_; }

    // --- fruit task
    std::optional<int> apples_count() const { return apples_count_; }
    int total_apples() const { return static_cast<int>(apples_.size()); }
    // The apple's colour while unsorted, 0 once it lies in its basket.
    int apple_colour(int n) const { return apples_.at(static_cast<size_t>(n - 1)).colour; }
    bool apple_touchable(int n) const { return apples_.at(static_cast<size_t>(n - 1)).touchable; }

    // --- flower task
    int flower_index() const { return flower_index_; }
    int water_step(int pot) const { return pots_.at(static_cast<size_t>(pot - 1)).water_step; }
    bool seed_done(int pot) const { return pots_.at(static_cast<size_t>(pot - 1)).seed_done; }
    int tool_count(int tool) const { return tools_.at(static_cast<size_t>(tool - 1)).count; }
    bool tool_leaving(int tool) const { return tools_.at(static_cast<size_t>(tool - 1)).leaving; }
    bool watering() const { return water_loop_.has_value(); }
    std::optional<int> water_channel() const { return water_loop_; }

    // Schedules the hint for target ("apples", "birds", "character", or an item's name); a false switch
    // or an empty target only cancels.
    void scene_hint(bool on, const std::string& target = {});
    static std::string hint_slot(const std::string& item) { return slot_of(item) + ".bounce"; }
    bool busy(const std::string& item) { return clock().tween_running(slot_of(item)); }

    // --- what the parts move with
    // Scale steps of item in slot (times in ms, scales on both axes, the horizontal one times flip).
    void scale_steps(const std::string& slot, const engine::ObjectPtr& item, std::vector<double> times,
                     std::vector<double> scales, std::function<void()> done = {}, double flip = 1);
    // A tween of item in the slot of the item `name`.
    void glide(const std::string& name, const engine::ObjectPtr& item, const engine::TweenTargets& to,
               engine::TweenOptions options, std::function<void()> done = {});
    // A tap on the tree: the apples of the fruit task fall, once.
    void tree_shaken();

  private:
    friend std::shared_ptr<OutsideRoom> new_outside(App& app, ScreenArea area);

    void build();
    void show_hint(const std::string& target);
    void add_character();
    void hint_after_garden();

    // fruit task
    void add_fruit_step();
    void drop_apples();
    void listen_apple(int n);
    void drop_apple(int n);
    void sort_apple(int n);

    // flower task
    void add_flower_step();
    void init_flower_particles();
    void add_flower_tool(bool bring, int tool);
    void listen_tool(int tool);
    void drop_tool(int tool);
    void tool_moved(int tool);
    void tilt(int tool, double rotation, double delay = 0, std::function<void()> done = {});
    void sow(int pot);
    void flower_transitions(int pot);
    void stage_grown(int pot);
    bool on_flower_touch(const engine::TouchEvent& e, int pot);
    void start_water_loop(bool on);

    std::unique_ptr<OutsideSky> sky_;
    std::unique_ptr<PlaygroundTree> tree_;
    std::unique_ptr<Birdhouse> birdhouse_;
    std::unique_ptr<BirdBranch> birds_;
    std::unique_ptr<SlideRide> slide_;
    ProgressBar bar_;
    int progress_ = 0;
    int steps_count_ = 0;
    bool finish_started_ = false;
    std::string current_hint_;
    GardenTask task_ = GardenTask::Fruit;

    struct Apple {
        int colour = 0;
        bool touchable = false;
        std::shared_ptr<DraggedTool> drag;
    };
    std::optional<int> apples_count_;
    std::vector<Apple> apples_;

    struct Pot {
        int water_step = 1;
        bool seed_done = false, water_done = false;
    };
    struct Tool {
        int count = 0;
        std::optional<int> target;
        std::shared_ptr<DraggedTool> drag;
        bool leaving = false;  // on its way out: nothing brings it back or starts another exit
        bool held = false;
    };
    int flower_index_ = 1;
    std::vector<Pot> pots_;
    std::vector<Tool> tools_{2};
    std::optional<int> water_loop_;
};

std::shared_ptr<OutsideRoom> new_outside(App& app, ScreenArea area);

// The burst of small leaves or petals of the tree and of a grown flower: they fly out, spin, fall and
// fade; the two differ in their images, how long they stay opaque, their size and the burst's radius.
struct LeafBurst {
    std::vector<std::string> images;
    double width = 0, height = 0;
    double fade_delay_ms = 0;
    double start_scale = 0, scale_variation = 0;
    double radius = 0;
};
engine::ParticleTypeSettings leaf_burst(const LeafBurst& burst);

// A bird of kind 1 to 3 on its first frame, flapping once played, in parent.
std::shared_ptr<engine::Sprite> new_bird_sprite(ActivityRoom& room, int kind, engine::Group* parent);

}  // namespace wendlow
