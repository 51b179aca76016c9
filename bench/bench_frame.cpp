// The cost of one whole runtime frame as the scene grows: N display objects on the stage, each with an
// endless tween and a repeating timer, and a stage touch listener, for N = 1,000 / 10,000 / 100,000.
// Shows that a frame's cost grows linearly with what is active.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/frame_stats.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"

namespace {

engine::RuntimeConfig benchConfig() {
    engine::RuntimeConfig config;
    auto root = std::filesystem::temp_directory_path() / "wendlow-bench-frame";
    std::filesystem::create_directories(root);
    config.roots = {root, root, root, root};
    config.seed = 7;
    return config;
}

void wholeFrame(benchmark::State& state) {
    engine::Runtime rt(benchConfig());
    rt.log().setSink(nullptr);
    auto& random = rt.random();
    long long fired = 0;
    const auto n = static_cast<int>(state.range(0));
    auto layer = rt.display().newGroup();
    for (int i = 0; i < n; ++i) {
        auto r = rt.display().newRect(random.fraction() * 320, random.fraction() * 480, 16, 16, layer.get());
        engine::TweenOptions options{.scope = engine::kNoOwner};
        options.time = 1000;
        options.iterations = -1;
        options.delay = random.fraction() * 1000;
        rt.tweens().to(
            r, {.x = random.fraction() * 320, .y = random.fraction() * 480, .alpha = random.fraction()},
            options);
        rt.timers().performWithDelay(
            10 + random.fraction() * 990, [&](const engine::TimerEvent&) { ++fired; }, 0, engine::kNoOwner);
    }
    rt.touch().addListener(
        rt.display().stage().shared_from_this(), [](engine::TouchEvent&) { return false; }, engine::kNoOwner);
    bench::measureFrames(state, [&] { rt.frame(); });
    state.counters["objects"] = n;
    benchmark::DoNotOptimize(fired);
}

BENCHMARK(wholeFrame)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
