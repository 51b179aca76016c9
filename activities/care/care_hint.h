#pragma once
// The care room's hint: the item of the next open need (the box for the nose, the tube or the dabs for
// the rash, the toothbrush for the scraps) bounces every few seconds until the player touches it. The
// nappy has no hint of its own: the strip is always in view.

#include <string>

#include "activities/frame/hint.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

class CareRoom;

namespace care {

class StepHint {
  public:
    explicit StepHint(CareRoom& room);

    // The key of the hinted item ("cream" for the dabs), or empty.
    const std::string& current_step() const { return current_step_; }
    // Hints the item of the first open need, unless it is hinted already.
    void show();
    // Ends the hint; the bounce of item (when given) is cut short.
    void cancel(const engine::ObjectPtr& item = nullptr);

  private:
    void bounce(const std::string& key);

    CareRoom& room_;
    HintTimer timer_;
    std::string current_step_;
};

}  // namespace care
}  // namespace wendlow
