// Frame cost of the timers and tweens under load: the tween storm and the timer storm of the engine's
// benchmark workloads. One benchmark iteration is one frame's update; 60 warm-up frames run first and 600
// frames are measured. The reported time is the mean per frame; the counters give mean and median.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "bench/frame_stats.h"
#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scope.h"
#include "engine/display/display_object.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace {

struct TimeServices {
    engine::Log log;
    engine::Guard guard{log};
    engine::VirtualClock clock;
    engine::Scopes scopes;
    engine::Timers timers{clock, guard, scopes};
    engine::Tweens tweens{clock, guard, scopes};
    engine::Random random{42};

    double between(double lo, double hi) { return lo + (hi - lo) * random.fraction(); }
};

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
    bench::measureFrames(state, [&] {
        s.clock.beginFrame();
        s.tweens.update();
    });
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
    bench::measureFrames(state, [&] {
        s.clock.beginFrame();
        s.timers.update();
    });
    benchmark::DoNotOptimize(fired);
    state.counters["fired_per_frame"] =
        static_cast<double>(fired) / (bench::kWarmUpFrames + bench::kMeasuredFrames);
}

BENCHMARK(tweenStorm)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(timerStorm)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
