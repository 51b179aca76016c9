// Particle storm: one emitter kept at N live particles (N = 1,000, 10,000, 100,000) whose speed, fade and
// scale change every frame; the cost of one frame's particle update (1/60 s), rendering excluded.
// Each benchmark iteration is one frame after the emitter has reached N; the counters give the mean and
// median frame over all measured frames.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/particles/particles.h"

namespace {

constexpr double kLifeMs = 2000;

struct Storm {
    engine::Log log;
    engine::Guard guard{log};
    engine::Random random{20260101};
    engine::Display display{"."};
    engine::Particles particles{display, guard, random};
    std::shared_ptr<engine::ParticleEmitter> emitter;

    explicit Storm(long n) {
        engine::ParticleTypeSettings t;
        t.images = {"images/particles/spark.png"};
        t.imageWidth = t.imageHeight = 8;
        t.lifeMs = kLifeMs;
        t.startSpeed = 50;
        t.speedVariation = 50;
        t.speedChange = -0.5;  // slows every frame
        t.directionVariation = 360;
        t.weight = 0.05;
        t.startAlpha = 1;
        t.fadeOutSpeed = -0.4;  // fades every frame, never to 0 within its life
        t.startScale = 0.5;
        t.scaleVariation = 0.5;
        t.scaleInSpeed = 0.5;  // grows every frame, below its largest scale
        t.maxScale = 3;
        t.rotationChange = 90;
        t.emissionShape = engine::kShapeDisc;
        t.emissionRadius = 20;
        particles.newType("Storm", t);
        emitter = particles.newEmitter("StormEmitter", 160, 240, 0, false, true);
        // Births balance deaths: rate x life = n.
        particles.attach("Storm", "StormEmitter", static_cast<double>(n) * 1000 / kLifeMs, 1000, 0);
        particles.start("StormEmitter");
        // Warm up past one whole life, then 60 frames more.
        int warm = static_cast<int>(kLifeMs / engine::kFrameMs) + 60;
        for (int i = 0; i < warm; ++i) particles.update(engine::kFrameMs);
    }
};

void BM_ParticleStormUpdate(benchmark::State& state) {
    const long n = state.range(0);
    Storm storm(n);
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
