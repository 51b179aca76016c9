#pragma once
// The bath scene's room: the bathroom with the baby in the tub in its swimsuit, and the parts that act
// in it: the soap and the shampoo bottle whose foam gathers on the baby, the tap that runs the faucet and
// the shower and rinses the foam, the plug that drains the tub, and the towel that dries the baby to the
// finish. Beside the washing, bath toys float in a zero-gravity physics tub and soap bubbles rise from it.
// The room keeps what the parts share: the washing sequence with its hint and progress bar, and the
// water in the tub.
//
// Layers, bottom to top: back, middle, front, toys, interface. Every timer, tween and touch listener of
// the room and its parts is kept in the room's registries, so destroying the room ends them all.

#include <memory>
#include <string>

#include "activities/bath/bath_bubbles.h"
#include "activities/bath/bath_faucet.h"
#include "activities/bath/bath_foam.h"
#include "activities/bath/bath_plug.h"
#include "activities/bath/bath_shampoo.h"
#include "activities/bath/bath_soap.h"
#include "activities/bath/bath_steps.h"
#include "activities/bath/bath_tables.h"
#include "activities/bath/bath_towel.h"
#include "activities/bath/bath_toys.h"
#include "activities/bath/bath_water_drops.h"
#include "activities/frame/activity_room.h"
#include "activities/frame/hint.h"
#include "activities/frame/progress_bar.h"
#include "activities/frame/screen_area.h"

namespace wendlow {

class ScenePlayer;

class BathRoom : public ActivityRoom {
  public:
    static constexpr double kHintPeriodMs = 5000;

    BathRoom(App& app, ScreenArea area);
    ~BathRoom() override;

    BathSoap& soap() { return soap_; }
    ShampooBottle& shampoo() { return shampoo_; }
    FoamBubbles& foam() { return foam_; }
    BathFaucet& faucet() { return faucet_; }
    WaterDrops& water_drops() { return water_drops_; }
    BathPlug& plug() { return plug_; }
    BathTowel& towel() { return towel_; }
    TubToys& toys() { return toys_; }
    ProgressBar& progress() { return progress_; }

    // --- the washing sequence
    bath::Step current_step() const { return current_step_; }
    // The step the shampoo's drop starts on its own.
    void enter_step(bath::Step step) { current_step_ = step; }
    bool hint_running() const { return hint_.running(); }
    // The item the running hint bounces (empty when none runs).
    std::string hinted() const { return hint_.running() ? hinted_ : std::string(); }
    // What a report of `event` does to the sequence; force repeats the hint of an unchanged step.
    void show_current_hint(bath::Step event, bool force);
    // Stops the running hint (cutting short the bounce of item, when given).
    void cancel_current_hint(const engine::ObjectPtr& item = nullptr);
    // At the plug: the washing ends, nothing but the towel takes touches, the toys settle.
    void end_washing();

    // The visit's end, before the room is destroyed: the sound loops fade, the foam goes with its tweens,
    // and the tub's world stops before its bodies' display objects go with the room.
    void tear_down() override;

    // Plays the washing to the finish, as a player would.
    void solve(ScenePlayer& player);

  private:
    friend std::shared_ptr<BathRoom> new_bath(App& app, ScreenArea area);
    void build();

    ProgressBar progress_;
    HintTimer hint_;
    std::string hinted_;
    bath::Step current_step_ = bath::Step::Soap;

    BathSoap soap_;
    ShampooBottle shampoo_;
    FoamBubbles foam_;
    BathFaucet faucet_;
    WaterDrops water_drops_;
    BathPlug plug_;
    BathTowel towel_;
    TubToys toys_;
    RisingBubbles rising_bubbles_;
};

// new_bath: the room of a visit, built.
std::shared_ptr<BathRoom> new_bath(App& app, ScreenArea area);

}  // namespace wendlow
