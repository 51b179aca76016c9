#pragma once
// The frame measure of the engine's benchmark workloads: 60 warm-up frames, then one benchmark iteration per
// frame (600 measured frames), with the per-frame mean and median as counters.
//
// A workload may come with its floor: the same per-object work over plain arrays with no engine around it,
// measured in the same run right after the workload. The counters then add the floor's median and the
// ratio median / floor median, the figure that holds from run to run on a shared machine.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline constexpr int kWarmUpFrames = 60;
inline constexpr int kMeasuredFrames = 600;

struct FrameFigures {
    double meanUs = 0;
    double medianUs = 0;
};

inline FrameFigures figuresOf(std::vector<double> frameUs) {
    FrameFigures out;
    if (frameUs.empty()) return out;
    double sum = 0;
    for (double us : frameUs) sum += us;
    std::sort(frameUs.begin(), frameUs.end());
    const size_t n = frameUs.size();
    out.meanUs = sum / static_cast<double>(n);
    out.medianUs = n % 2 ? frameUs[n / 2] : (frameUs[n / 2 - 1] + frameUs[n / 2]) / 2;
    return out;
}

template <typename Frame>
double timeUs(Frame& frame) {
    auto start = std::chrono::steady_clock::now();
    frame();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

// `floor` does the same work as `frame` over plain data; it runs as many frames after the workload.
template <typename Floor>
void addFloor(benchmark::State& state, const FrameFigures& figure, int frames, Floor floor) {
    for (int i = 0; i < kWarmUpFrames; ++i) floor();
    std::vector<double> floorUs;
    floorUs.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) floorUs.push_back(timeUs(floor));
    const FrameFigures f = figuresOf(std::move(floorUs));
    state.counters["floor_us"] = f.medianUs;
    state.counters["ratio"] = f.medianUs > 0 ? figure.medianUs / f.medianUs : 0;
}

// `frame` advances the clock and does one frame's work.
template <typename Frame>
FrameFigures measureFrames(benchmark::State& state, Frame frame) {
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    std::vector<double> frameUs;
    frameUs.reserve(kMeasuredFrames);
    for (auto _ : state) {
        const double us = timeUs(frame);
        state.SetIterationTime(us / 1e6);
        frameUs.push_back(us);
    }
    const FrameFigures f = figuresOf(std::move(frameUs));
    state.counters["mean_us"] = f.meanUs;
    state.counters["median_us"] = f.medianUs;
    return f;
}

template <typename Frame, typename Floor>
void measureFramesAgainstFloor(benchmark::State& state, Frame frame, Floor floor) {
    const FrameFigures f = measureFrames(state, frame);
    addFloor(state, f, static_cast<int>(state.iterations()), floor);
}

}  // namespace bench
