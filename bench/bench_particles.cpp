// Particle storm: one emitter kept at N live particles (N = 1,000, 10,000, 100,000) whose speed, fade and
// scale change every frame; the cost of one frame's particle update (1/60 s), rendering excluded.
// Each benchmark iteration is one frame after the emitter has reached N; the counters give the mean and
// median frame over all measured frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/particle_storm.h"
#include "engine/particles/emitter.h"

namespace {

void BM_ParticleStormUpdate(benchmark::State& state) {
    const long n = state.range(0);
    bench::ParticleStorm storm(n, ".", "images/particles/spark.png");
    std::vector<double> frameUs;
    frameUs.reserve(4096);
    size_t liveMin = storm.emitter->liveParticles(), liveMax = liveMin;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        storm.particles.update(engine::kFrameMs);
        auto t1 = std::chrono::steady_clock::now();
        double us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        frameUs.push_back(us);
        state.SetIterationTime(us / 1e6);
        size_t live = storm.emitter->liveParticles();
        liveMin = std::min(liveMin, live);
        liveMax = std::max(liveMax, live);
    }
    double sum = 0;
    for (double us : frameUs) sum += us;
    std::sort(frameUs.begin(), frameUs.end());
    state.counters["frame_mean_us"] = frameUs.empty() ? 0 : sum / static_cast<double>(frameUs.size());
    state.counters["frame_median_us"] = frameUs.empty() ? 0 : frameUs[frameUs.size() / 2];
    state.counters["live_min"] = static_cast<double>(liveMin);
    state.counters["live_max"] = static_cast<double>(liveMax);
}

BENCHMARK(BM_ParticleStormUpdate)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
