#pragma once
// The letterbox overlay: clamps the visible origin that all code reads to the design area's top-left
// corner and covers everything outside the design area with black bars in front of every scene.

#include <memory>
#include <vector>

#include "engine/display/display_object.h"

namespace wendlow {

struct App;

class LetterboxOverlay {
  public:
    // Made once, after the scene manager and before any scene.
    explicit LetterboxOverlay(App& app);

    const std::vector<std::shared_ptr<engine::Rect>>& bars() const { return bars_; }
    // The design area's edges in content units.
    double left() const { return xl_; }
    double top() const { return yt_; }
    double right() const { return xl_ + w_; }
    double bottom() const { return yt_ + h_; }

  private:
    std::vector<std::shared_ptr<engine::Rect>> bars_;
    double w_ = 360, h_ = 570, xl_ = -20, yt_ = -45;
};

}  // namespace wendlow
