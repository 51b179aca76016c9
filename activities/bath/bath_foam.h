#pragma once
// The foam on the baby: each soap or shampoo stroke leaves a bubble where there is room for one (7 units
// from every other), and the first 50 soap and 25 shampoo bubbles made while the water is off count
// towards the washing. The running water rinses the foam away; the plug can only be pulled without foam.
// Each bubble tweens in a slot of its own; a squelching loop plays while bubbles are made.

#include <optional>
#include <vector>

#include "activities/bath/bath_steps.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

class BathRoom;

class FoamBubbles {
  public:
    static constexpr double kSpacing = 7;  // a new bubble needs this much room

    explicit FoamBubbles(BathRoom& room);

    // A bubble of `kind` (Soap or ShampooDrop) at `at`, counted while the count is short of its target.
    void add_new_bubble(engine::Point at, bath::Step kind);
    // The bubbles on the baby now, counted or not, oldest first.
    const std::vector<engine::ObjectPtr>& bubbles() const { return bubbles_; }
    int soap_count() const { return soap_count_; }
    int shampoo_count() const { return shampoo_count_; }
    // Every bubble sinks and fades away in ms.
    void rinse(double ms);
    // The visit's end: the loop fades, the bubbles go with their tweens.
    void tear_down();

  private:
    void sink_bubble(const engine::ObjectPtr& bubble, double ms);
    void remove_bubble(const engine::ObjectPtr& bubble);

    BathRoom& room_;
    std::vector<engine::ObjectPtr> bubbles_;
    int bubble_serial_ = 0;
    int soap_count_ = 0, shampoo_count_ = 0;
    std::optional<int> soap_channel_;
};

}  // namespace wendlow
