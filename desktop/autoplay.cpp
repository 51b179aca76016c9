#include "desktop/autoplay.h"

namespace desktop {

namespace {
// Where the script taps, in turn, one tap every 40 frames (down, then up two frames later).
constexpr double kTaps[][2] = {{160, 440}, {60, 160}, {260, 300}, {160, 240}, {100, 400}};
constexpr long long kTapEvery = 40;
}  // namespace

void Autoplay::beforeFrame() {
    long long phase = step_ % kTapEvery;
    const double* spot = kTaps[(step_ / kTapEvery) % std::size(kTaps)];
    if (phase == kTapEvery / 2) rt_.touch().queue(engine::TouchPhase::Began, spot[0], spot[1]);
    if (phase == kTapEvery / 2 + 2) rt_.touch().queue(engine::TouchPhase::Ended, spot[0], spot[1]);
    ++step_;
}

void Autoplay::afterFrame() {
    const std::string& scene = rt_.scenes().currentName();
    if (scene.empty() || scene == lastScene_) return;
    lastScene_ = scene;
    out_ << "autoplay: scene " << scene << " (frame " << rt_.frameCount() << ")" << std::endl;
}

}  // namespace desktop
