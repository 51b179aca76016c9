#pragma once
// The feed scene's room: the kitchen with the baby at the table wearing its bib, the food stain around
// its mouth that grows with every bite, the feed's progress strip that slides in and out, the wiping step
// that ends every recipe, and the recipe of the visit (milk bottle, cereal bowl or the fruit's plate).
//
// Layers, bottom to top: back (bg, the baby, the table, the stains), middle, front, interface (the
// progress strip). Every timer and tween of the room and its recipe is kept in the room's registries, so
// destroying the room ends them all.
//
// Mouth-open convention of every recipe: face_smile() sets the baby's face "smile" and shows the open
// stain; face_normal() sets "normal" and shows the closed stain. Both stains stay at alpha 0 until the
// first bite.

#include <functional>
#include <memory>
#include <string>

#include "activities/frame/activity_room.h"
#include "activities/frame/progress_bar.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "ui/lib_object.h"

namespace wendlow {

class Character;
class DraggedTool;
class ScenePlayer;

enum class FeedMode { Milk = 1, Cereal = 2, Fruit = 3 };
// "milk", "cereal" or "fruit".
const char* recipe_name(FeedMode mode);

// What a recipe adds to the room.
class FeedRecipe {
  public:
    virtual ~FeedRecipe() = default;
    // Makes the recipe's items and starts its sequence.
    virtual void build() = 0;
    // Plays the recipe up to the wiping step (the room's solve_wipe plays that).
    virtual void solve(ScenePlayer& player) = 0;
};

class FeedRoom : public ActivityRoom {
  public:
    static constexpr const char* kTag = "FEED";
    static constexpr double kBabyOffsetY = 130;
    static constexpr double kWipeRadius = 24;
    static constexpr double kWipeStep = 0.004;
    static constexpr double kWipeDoneBelow = 0.25;

    FeedRoom(App& app, ScreenArea area, FeedMode mode);
    ~FeedRoom() override;

    FeedMode mode() const { return mode_; }
    // A sound on the room's own channel, which stops with the room.
    void looping_sound(const std::string& name, double volume, int loops);

    template <typename Recipe>
    Recipe* recipe() const {
        return dynamic_cast<Recipe*>(recipe_.get());
    }
    FeedRecipe* recipe() const { return recipe_.get(); }

    // --- stains
    void init_character_stain(int n);
    // Tweens both stains to alpha over ms (each in its own slot).
    void increase_stain(double alpha, double ms);
    void face_smile();
    void face_normal();

    // --- the progress strip (milk and cereal)
    ProgressBar& progress() { return progress_; }
    void init_progress_bar();
    void remove_progress_bar();

    // --- the wiping step and the finish
    void init_wipe_step();
    bool wipe_done() const { return whipe_done_; }
    engine::Point wipe_point() const;
    // The goal is reported when the stain has been wiped away.
    // Rubs the stain away with the handkerchief once it has come in.
    void solve_wipe(ScenePlayer& player);

  private:
    friend std::shared_ptr<FeedRoom> new_feed(App& app, ScreenArea area, FeedMode mode);
    void build();
    void on_wipe_moved();
    void on_wipe_ended();
    void rub();
    void wiggle(int step);

    FeedMode mode_;
    std::unique_ptr<FeedRecipe> recipe_;
    ProgressBar progress_;
    std::unique_ptr<DraggedTool> wipe_;
    bool whipe_done_ = false;
    double whipe_point_x_ = 0, whipe_point_y_ = 0;
    // Rubbing lowers the stains from where they stood at the first rub, by whole steps.
    std::optional<double> rub_start_alpha_;
    int rub_moves_ = 0;
};

// new_feed: the room of a visit with its recipe built.
std::shared_ptr<FeedRoom> new_feed(App& app, ScreenArea area, FeedMode mode);

}  // namespace wendlow
