#pragma once
// The letterbox overlay: clamps the visible origin that all code reads to the design area's top-left
// corner and covers everything outside the design area with black bars in front of every scene. Both are
// computed again whenever the screen changes size (the runtime's "resize" event).

#include <memory>
#include <vector>

#include "engine/core/handle.h"
#include "engine/display/display_fwd.h"

namespace wendlow {

struct App;

class LetterboxOverlay {
  public:
    // Made once, after the scene manager and before any scene.
    explicit LetterboxOverlay(App& app);
    ~LetterboxOverlay();
    LetterboxOverlay(const LetterboxOverlay&) = delete;
    LetterboxOverlay& operator=(const LetterboxOverlay&) = delete;

    const std::vector<std::shared_ptr<engine::Rect>>& bars() const { return bars_; }
    // The design area's edges in content units.
    double left() const { return xl_; }
    double top() const { return yt_; }
    double right() const { return xl_ + w_; }
    double bottom() const { return yt_ + h_; }

  private:
    // The origin clamp and the bars for the current screen size.
    void layout();

    App& app_;
    std::shared_ptr<engine::Group> layer_;  // keeps the bars at the overlay's place in the stage
    std::vector<std::shared_ptr<engine::Rect>> bars_;
    engine::ListenerHandle resizeListener_;
    double w_ = 360, h_ = 570, xl_ = -20, yt_ = -45;
};

}  // namespace wendlow
