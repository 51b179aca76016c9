/*
 * Works out the frame rate from the time between frames and shows it beside the lowest recent
 * value. The app holds one shared meter; fetching it also starts it, and from then on frame events
 * feed a ring of samples and refresh the text.
 */
#include "app/fps.h"

#include <algorithm>
#include <cmath>

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/core/scope.h"
#include "engine/core/signal.h"
#include "engine/display/display.h"

namespace wendlow {

std::shared_ptr<PerformanceOutput> PerformanceOutput::instance(App& app) {
    if (!app.fps) app.fps = std::make_shared<PerformanceOutput>(app);
    app.fps->start();
    return app.fps;
}

PerformanceOutput::PerformanceOutput(App& app) : app_(app), scope_(app.rt.scopes()) {
    auto& display = app.rt.display();
    group = display.newGroup();
    group->name = "fps";
    framerate = display.newText("0", 30, 0, engine::FontSpec::bold(), 8, group.get());
    framerate->fill = engine::Color{1, 1, 0, 1};
}

PerformanceOutput::~PerformanceOutput() {
    group->removeSelf();
}

void PerformanceOutput::start() {
    if (app_.rt.enterFrame().contains(frameListener_)) return;
    frameListener_ = app_.rt.enterFrame().add(
        [this](const engine::FrameEvent& frame) {
            onFrame(frame.time);
            return false;
        },
        scope_);
}

void PerformanceOutput::onFrame(double nowMs) {
    const double step = nowMs - previousMs_;
    // Stored before the step is checked, so a rejected frame still becomes the start of the next
    // step.
    previousMs_ = nowMs;
    // Two frames in the same millisecond give no rate (and 1000 / 0 has no whole part).
    if (step <= 0) return;
    // The small tolerance keeps steps like 16.666... ms, summed in floating point, from reading 59.
    const double rate = std::floor(1000.0 / step + 1e-9);
    // The cap keeps a tiny step from giving a rate that does not fit an int.
    lastRate_ = static_cast<int>(std::min(rate, 1e9));
    ring_[next_] = lastRate_;
    next_ = (next_ + 1) % kRingSize;
    filled_ = std::min(filled_ + 1, kRingSize);
    framerate->setText("FPS: " + std::to_string(lastRate_) + " (min: " + std::to_string(minimum()) + ")");
}

int PerformanceOutput::minimum() const {
    if (filled_ == 0) return 0;
    // Slots not yet filled hold 0 and would win as the minimum, so the search stops at filled_.
    return *std::min_element(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(filled_));
}

}  // namespace wendlow
