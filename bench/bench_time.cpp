// Frame cost of the timers and tweens under load: the tween storm and the timer storm of the engine's
// benchmark workloads. One benchmark iteration is one frame's update; 60 warm-up frames run first and 600
// frames are measured. The reported time is the mean per frame; the counters give mean and median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace {

constexpr int kWarmUpFrames = 60;
constexpr int kMeasuredFrames = 600;

struct TimeServices {
    engine::Log log;
    engine::Guard guard{log};
    engine::VirtualClock clock;
    engine::Timers timers{clock, guard};
    engine::Tweens tweens{clock, guard};
    engine::Random random{42};

    double between(double lo, double hi) { return lo + (hi - lo) * random.fraction(); }
};

// Times `update` once per benchmark iteration and reports the per-frame mean and median.
template <typename Update>
void measureFrames(benchmark::State& state, engine::VirtualClock& clock, Update update) {
    for (int i = 0; i < kWarmUpFrames; ++i) {
        clock.beginFrame();
        update();
    }
    std::vector<double> frameUs;
    frameUs.reserve(kMeasuredFrames);
    for (auto _ : state) {
        clock.beginFrame();
        auto start = std::chrono::steady_clock::now();
        update();
        auto end = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(end - start).count();
        state.SetIterationTime(seconds);
        frameUs.push_back(seconds * 1e6);
    }
    double sum = 0;
    for (double us : frameUs) sum += us;
    std::sort(frameUs.begin(), frameUs.end());
    size_t n = frameUs.size();
    double median = n % 2 ? frameUs[n / 2] : (frameUs[n / 2 - 1] + frameUs[n / 2]) / 2;
    state.counters["mean_us"] = sum / static_cast<double>(n);
    state.counters["median_us"] = median;
}

// Workload 1: N objects, each with one endless linear 1000 ms tween of x, y and alpha between two random
// values. The random phase comes from a random delay below one period, so every tween runs by the end of
// the warm-up.
void tweenStorm(benchmark::State& state) {
    TimeServices s;
    auto root = std::make_shared<engine::Group>();
    const auto n = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < n; ++i) {
        auto r = std::make_shared<engine::Rect>(16, 16);
        r->x = s.between(0, 320);
        r->y = s.between(0, 480);
        r->alpha = s.between(0, 1);
        root->insert(r);
        engine::TweenTargets to;
        to.x = s.between(0, 320);
        to.y = s.between(0, 480);
        to.alpha = s.between(0, 1);
        engine::TweenOptions options;
        options.time = 1000;
        options.iterations = -1;
        options.delay = s.between(0, 1000);
        s.tweens.to(r, to, options);
    }
    measureFrames(state, s.clock, [&] { s.tweens.update(); });
    if (s.tweens.activeCount() != n) state.SkipWithError("tweens ended early");
}

// Workload 2: N endless timers with periods uniform in 10..1000 ms, each callback counting.
void timerStorm(benchmark::State& state) {
    TimeServices s;
    long long fired = 0;
    const auto n = static_cast<size_t>(state.range(0));
    for (size_t i = 0; i < n; ++i)
        s.timers.performWithDelay(
            s.between(10, 1000), [&fired](const engine::TimerEvent&) { ++fired; }, 0);
    measureFrames(state, s.clock, [&] { s.timers.update(); });
    benchmark::DoNotOptimize(fired);
    state.counters["fired_per_frame"] = static_cast<double>(fired) / (kWarmUpFrames + kMeasuredFrames);
}

BENCHMARK(tweenStorm)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(timerStorm)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
