#pragma once
// The sleep scene's room: the bedroom with the cot (the layer "middle": the bed, the baby, the blanket and
// whatever the player put in it, rocked sideways as a whole), the blanket the player pulls up, the light
// cord that switches the night overlay, the rocking arrow, the hint that moves the thing to use next and
// the progress bar.
//
// The room keeps the activity's state: the three conditions (a pacifier counted in the mouth, the blanket
// up, the light off), the counted swings and whether the baby is calm enough to rock or asleep. The bar is
// derived from that state, so undoing and redoing a step always lands on the same value and seven swings
// with the other three fill it exactly. The scene's state check (the goal report) runs after each glide
// of the blanket, each pull of the cord, and at the seventh counted swing.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "activities/frame/activity_room.h"
#include "activities/frame/progress_bar.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "ui/lib_object.h"

namespace wendlow {

class Character;
class DraggedTool;

class SleepRoom : public ActivityRoom {
  public:
    static constexpr const char* kTag = "SLEEP";
    static constexpr double kSwayLimit = 18;
    static constexpr double kSwingAt = kSwayLimit / 4;
    static constexpr double kGlideMsPerUnit = 30;
    static constexpr double kBandTop = 80, kBandBottomMargin = 70;
    static constexpr double kBlanketMs = 400, kCordMs = 150;
    static constexpr double kShare = 0.25;

    enum class HintStep { Light, Sheet, ArrowLeft, ArrowRight, Done };

    SleepRoom(App& app, ScreenArea area);
    ~SleepRoom() override;

    double bed_bottom() const { return bed_bottom_; }

    // --- state
    bool sheet_on() const { return sheet_on_; }
    bool light_on() const { return light_on_; }
    // The three conditions but the pacifier: the blanket at rest over the baby, the night fully dark.
    bool covered() const;
    bool dark() const;
    int swing_count = 0;
    bool ready_to_rock = false;
    bool is_asleep = false;
    // A pacifier in the mouth has been counted once; cleared when it is taken out.
    bool pacifier_counted = false;
    HintStep hint_step() const { return hint_step_; }

    // The share of the activity done: 0.25 each for the pacifier, the blanket and the light, and 0.25 for
    // the seven swings together; never stored below 0.0001 once something was undone.
    double progress() const { return progress_; }
    // Recomputes the progress from the state and lets the bar follow in 200 ms.
    void update_progress();
    ProgressBar& bar() { return bar_; }

    void show_scene_hint();
    void cancel_hint_timer();
    // The baby's eyes on object, or back on the touches without one (not while asleep).
    void set_eyes_target(engine::ObjectPtr object = nullptr);

    // Where a toy of cot place `index` lands, and the pacifier, in content coordinates.
    engine::Point cot_place_point(int index) const;

  private:
    friend std::shared_ptr<SleepRoom> new_sleep(App& app, ScreenArea area);
    void build();

    // A vertical swipe on the blanket pulls it up or down; a sideways one lets it go.
    void pull_blanket(const engine::TouchEvent& e);
    void let_go_blanket(const engine::TouchEvent& e);
    void glide_blanket(double target);
    bool on_light_cord_touch(const engine::TouchEvent& e);
    bool on_cot_touch(const engine::TouchEvent& e);
    bool in_band(double y) const;
    void glide_cot(double x);
    void cot_to_centre();
    void count_swing(const char* creak);

    void hint_light(int step);
    void hint_sheet();
    void hint_arrow(double rotation, double dx);

    ProgressBar bar_;
    double progress_ = 0;
    double bed_bottom_ = 0;
    double blanket_min_y_ = 0, blanket_max_y_ = 0;
    double cord_min_y_ = 0, cord_max_y_ = 0;
    bool sheet_on_ = false, light_on_ = true;
    HintStep hint_step_ = HintStep::Light;

    std::unique_ptr<DraggedTool> blanket_;
    struct CotGesture {
        int id = 0;
        double start_x = 0;
        double prev_x = 0, prev_y = 0;
        std::optional<double> target_x;
    };
    std::optional<CotGesture> cot_;
    enum class Swipe { Unset, Left, Right };
    Swipe swipe_direction_ = Swipe::Unset;
};

std::shared_ptr<SleepRoom> new_sleep(App& app, ScreenArea area);

}  // namespace wendlow
