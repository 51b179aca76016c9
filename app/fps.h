#pragma once
// The frame-rate meter, one per app: a yellow text "FPS: rate (min: lowest)" over the last 30 frames.

#include <array>
#include <memory>

#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/display/text.h"

namespace wendlow {

struct App;

class PerformanceOutput : public std::enable_shared_from_this<PerformanceOutput> {
  public:
    static constexpr size_t kRingSize = 30;

    // The app's meter (app.fps), made and started at the first call.
    static std::shared_ptr<PerformanceOutput> instance(App& app);

    explicit PerformanceOutput(App& app);
    ~PerformanceOutput();
    PerformanceOutput(const PerformanceOutput&) = delete;
    PerformanceOutput& operator=(const PerformanceOutput&) = delete;

    // Listens to every frame; instance() calls it, and calling it again changes nothing.
    void start();
    // One frame at nowMs (ms since the app's start). A step of 0 ms or less measures nothing.
    void onFrame(double nowMs);

    std::shared_ptr<engine::Group> group;
    std::shared_ptr<engine::Text> framerate;

    // The lowest rate of the filled slots of the ring; 0 before the first sample.
    int minimum() const;
    int lastRate() const { return lastRate_; }

  private:
    App& app_;
    engine::OwnerScope scope_;  // the frame listener ends with the meter
    engine::Handle<engine::FrameSignal> frameListener_;
    std::array<int, kRingSize> ring_{};
    size_t filled_ = 0;
    size_t next_ = 0;
    double previousMs_ = 0;
    int lastRate_ = 0;
};

}  // namespace wendlow
