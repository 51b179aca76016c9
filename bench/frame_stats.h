#pragma once
// The frame measure of the engine's benchmark workloads: 60 warm-up frames, then one benchmark iteration per
// frame (600 measured frames), with the per-frame mean and median as counters.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline constexpr int kWarmUpFrames = 60;
inline constexpr int kMeasuredFrames = 600;

// `frame` advances the clock and does one frame's work.
template <typename Frame>
void measureFrames(benchmark::State& state, Frame frame) {
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    std::vector<double> frameUs;
    frameUs.reserve(kMeasuredFrames);
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        frame();
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameUs.push_back(seconds * 1e6);
    }
    if (frameUs.empty()) return;
    double sum = 0;
    for (double us : frameUs) sum += us;
    std::sort(frameUs.begin(), frameUs.end());
    size_t n = frameUs.size();
    state.counters["mean_us"] = sum / static_cast<double>(n);
    state.counters["median_us"] = n % 2 ? frameUs[n / 2] : (frameUs[n / 2 - 1] + frameUs[n / 2]) / 2;
}

}  // namespace bench
