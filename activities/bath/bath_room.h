#pragma once
// The bath scene's room: the bathroom with the baby in the tub in its swimsuit, the soap and the shampoo
// bottle whose foam gathers on the baby, the tap that runs the faucet and the shower and rinses the foam,
// the plug that drains the tub, and the towel that dries the baby to the finish. Beside the washing, bath
// toys float in a zero-gravity physics tub and soap bubbles rise from it.
//
// Layers, bottom to top: back, middle, front, toys, interface. Every timer and tween of the room is kept in
// the room's registries, so destroying the room ends them all; each foam bubble tweens in a slot of its own.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/bath/bath_steps.h"
#include "activities/frame/activity_room.h"
#include "activities/frame/hint.h"
#include "activities/frame/progress_bar.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "engine/physics/physics.h"
#include "ui/lib_object.h"

namespace wendlow {

class Character;
class DraggedTool;
class ScenePlayer;

namespace bath {

constexpr const char* kTag = "BATH";
constexpr double kHintPeriodMs = 5000;
constexpr double kBubbleSpacing = 7;    // a new foam bubble needs this much room
constexpr double kHeadRubStep = 0.007;  // the shampoo drop's alpha used up per rubbing move
constexpr int kDryStrokes = 300;        // strokes counted before the one that finishes
constexpr int kToySlots = 3;

struct Circle {
    double x = 0, y = 0, r = 0;
};

// One rubbing rectangle on the baby's head, by baby id.
struct HeadRect {
    double dy, width, height;  // centre y relative to cy
};
const HeadRect& head_rect(int baby_id);

struct ToyKind {
    const char* name;
    double width, height;
    const char* sound;
};
constexpr int kToyKinds = 5;
// Kinds 1..5, or nullptr.
const ToyKind* toy_kind(int id);
std::string toy_icon(int id);   // the strip icon
std::string toy_image(int id);  // the floating toy

std::string image(const std::string& file);  // a file of the bath's image folder

}  // namespace bath

class BathRoom : public ActivityRoom {
  public:
    BathRoom(App& app, ScreenArea area);
    ~BathRoom() override;

    ProgressBar& progress() { return progress_; }

    // --- the washing sequence
    bath::Step current_step() const { return current_step_; }
    int soap_count() const { return soap_count_; }
    int shampoo_count() const { return shampoo_count_; }
    // The foam bubbles on the baby now, counted or not, oldest first.
    const std::vector<engine::ObjectPtr>& bubbles() const { return bubbles_; }
    bool hint_running() const { return hint_.running(); }
    // The item the running hint bounces (empty when none runs).
    std::string hinted() const { return hint_.running() ? hinted_ : std::string(); }
    void show_current_hint(bath::Step event, bool force);
    void cancel_current_hint(const engine::ObjectPtr& item = nullptr);
    void add_new_bubble(engine::Point at, bath::Step kind);
    bool in_soap_area(engine::Point p) const;
    bool in_drying_area(engine::Point p) const;

    // --- water, plug and towel
    bool water_open() const { return is_opened_; }
    void close_water();
    bool plug_pulled() const { return plug_pulled_; }
    bool plug_armed() const { return plug_armed_; }
    int dry_points() const { return dry_points_; }
    bool is_dry() const { return is_dry_; }
    // Whether the towel has arrived and can be taken.
    bool towel_ready() const;
    // The goal is reported at the end of drying.

    // --- toys
    struct FloatingToy {
        engine::ObjectPtr image;
        engine::BodyHandle body;
        int kind = 0;
        int curr_index = 0;
    };
    engine::Point calculate_toy_position();
    void add_new_toy(int kind, double x, double y);
    const FloatingToy& toy(int slot) const { return toys_.at(static_cast<size_t>(slot - 1)); }
    int total_toys_count() const { return total_toys_count_; }

    // The visit's end, before the room is destroyed: the sound loops fade, the foam goes with its tweens,
    // and the tub's world stops before its bodies' display objects go with the room.
    void tear_down() override;

    // Plays the washing to the finish, as a player would.
    void solve(ScenePlayer& player);

  private:
    friend std::shared_ptr<BathRoom> new_bath(App& app, ScreenArea area);
    void build();
    void remove_bubble(const engine::ObjectPtr& bubble);
    void sink_bubble(const engine::ObjectPtr& bubble, double ms);

    // washing
    void listen_soap();
    void listen_shampoo();
    void on_shampoo_moved(const engine::TouchEvent& e);
    bool on_head_rub(const engine::TouchEvent& e);
    void pour();
    void pop_drop(int step);
    void after_pour();
    void close_bottle();
    void arm_head_rub();
    void rub_head(engine::Point at);

    // water
    void init_water_particles();
    bool on_faucet_touch(const engine::TouchEvent& e);
    void open_water();
    void stop_water_timers();
    void turn_handle(double rotation);
    void swap_stream_frames();
    void pulse_splashes(int tick);
    bool on_plug_touch(const engine::TouchEvent& e);
    void pull_plug(const engine::ObjectPtr& area);
    void drain();
    void listen_towel();
    void count_stroke();
    void wobble_towel(int step);

    // toys and bubbles
    void init_toys_physics();
    void init_bubble_particles();
    bool on_toy_touch(const engine::TouchEvent& e, int slot);
    void rock_toy(int slot, int pass);
    void settle_toys();

    ProgressBar progress_;
    HintTimer hint_;
    std::string hinted_;
    bath::Step current_step_ = bath::Step::Soap;
    int soap_count_ = 0, shampoo_count_ = 0;
    std::vector<engine::ObjectPtr> bubbles_;
    int bubble_serial_ = 0;
    std::optional<int> soap_channel_, water_channel_;
    bath::HeadRect head_{};
    double body_top_ = 0, body_bottom_ = 0;
    std::array<bath::Circle, 3> holes_{};

    std::unique_ptr<DraggedTool> soap_, shampoo_, towel_;
    engine::TouchListenerHandle head_listener_, faucet_listener_;
    std::array<engine::TouchListenerHandle, 3> plug_listeners_{};
    bool pouring_ = false;
    double shampoo_drop_rest_y_ = 0;
    // The rubbing touch: armed by a touch that began on the head (that touch only), or, right after a
    // pour, by the first finger that moves over the head.
    struct RubTouch {
        int id = 0;
        double xStart = 0, yStart = 0;
    };
    std::optional<RubTouch> rub_touch_;
    bool rub_armed_any_ = false;
    int rub_moves_ = 0;           // moves since the drop was last refilled
    double rub_start_alpha_ = 1;  // the drop's alpha at the refill

    bool is_opened_ = false;
    bool splash_phase_one_ = true;
    bool plug_armed_ = false, plug_pulled_ = false;
    int dry_points_ = 0;
    bool is_dry_ = false;
    bool towel_arrived_ = false;
    bool towel_wobbling_ = false;

    std::array<FloatingToy, bath::kToySlots> toys_{};
    std::array<engine::TouchListenerHandle, bath::kToySlots> toy_listeners_{};
    int total_toys_count_ = 0;
};

// new_bath: the room of a visit, built.
std::shared_ptr<BathRoom> new_bath(App& app, ScreenArea area);

}  // namespace wendlow
