#pragma once
// The outside scene's room: the playground under a sky with a turning sun and drifting clouds, three
// birds to put on their silhouettes on the branch, the baby to ride down the slide once, the tree and the
// birdhouse that answer taps, and one garden task (the fruit tree or the flower pots). Every finished step
// counts one whole step; the bar shows steps / steps_count, and the finish runs once, when the last step
// is counted, whatever the order.
//
// The room is composed of parts, one per thing the player plays with (outside_sky.h, outside_tree.h,
// outside_birdhouse.h, outside_birds.h, outside_slide.h and the garden task's outside_fruit.h or
// outside_flowers.h). Each part makes and keeps its own items (also kept in the room by name), touch
// handling and state; the room keeps the progress, the hints that lead from one part to the next, and
// the clock: every timer, tween and listener of a part belongs to the room, so none runs once it is gone.
//
// Each dragged or bouncing item keeps its running tween in its own slot (slot_of(name)); while that slot
// runs, a touch that begins on the item is ignored. A tween started in a slot replaces the one running
// there, whose completion then never runs, so a late completion cannot act on an item that has moved on.
// Hint bounces run in a second slot of the item (hint_slot) and never lock it.

#include <functional>
#include <memory>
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
class FlowerTask;
class FruitTask;
class OutsideSky;
class PlaygroundTree;
class SlideRide;

enum class GardenTask { Fruit, Flower };

class OutsideRoom : public ActivityRoom {
  public:
    static constexpr const char* kTag = "OUTSIDE";
    static constexpr double kHintFirstMs = 3000, kHintRepeatMs = 2000;
    // The owner of the room's particle types and emitters.
    static constexpr const char* kParticleOwner = "outside";

    OutsideRoom(App& app, ScreenArea area);
    ~OutsideRoom() override;

    // --- progress
    int progress() const { return progress_; }
    int steps_count() const { return steps_count_; }
    // Set by the garden task, which decides how many steps the visit holds.
    void set_steps_count(int steps) { steps_count_ = steps; }
    ProgressBar& bar() { return bar_; }
    // Counts one step; the goal is reported once, when the last step is counted.
    void increase_progress();

    // --- the parts
    GardenTask task() const { return fruit_ ? GardenTask::Fruit : GardenTask::Flower; }
    const BirdBranch& birds() const { return *birds_; }
    const SlideRide& slide() const { return *slide_; }
    // The garden task drawn for the visit; the other one is nullptr.
    FruitTask* fruit() const { return fruit_.get(); }
    FlowerTask* flowers() const { return flowers_.get(); }

    // --- hints
    // The kind of the last birds or baby hint shown ("birds", "character"), empty before.
    const std::string& current_hint() const { return current_hint_; }
    // Schedules the hint for target ("apples", "birds", "character", or an item's name); a false switch
    // or an empty target only cancels.
    void scene_hint(bool on, const std::string& target = {});
    // Once the garden task is done: the birds' hint while a silhouette is free, else the baby's.
    void hint_after_garden();
    static std::string hint_slot(const std::string& item) { return slot_of(item) + ".bounce"; }

    // --- what the parts move with
    bool busy(const std::string& item) { return clock().tween_running(slot_of(item)); }
    // Scale steps of item in slot (times in ms, scales on both axes, the horizontal one times flip).
    void scale_steps(const std::string& slot, const engine::ObjectPtr& item, std::vector<double> times,
                     std::vector<double> scales, std::function<void()> done = {}, double flip = 1);
    // A tween of item in the slot of the item `name`.
    void glide(const std::string& name, const engine::ObjectPtr& item, const engine::TweenTargets& to,
               engine::TweenOptions options, std::function<void()> done = {});

  private:
    friend std::shared_ptr<OutsideRoom> new_outside(App& app, ScreenArea area);

    void build();
    void add_character();
    void show_hint(const std::string& target);

    std::unique_ptr<OutsideSky> sky_;
    std::unique_ptr<PlaygroundTree> tree_;
    std::unique_ptr<Birdhouse> birdhouse_;
    std::unique_ptr<BirdBranch> birds_;
    std::unique_ptr<SlideRide> slide_;
    std::unique_ptr<FruitTask> fruit_;
    std::unique_ptr<FlowerTask> flowers_;
    ProgressBar bar_;
    int progress_ = 0;
    int steps_count_ = 0;
    bool finish_started_ = false;
    std::string current_hint_;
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
