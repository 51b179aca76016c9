// Frame cost of the timers and tweens under load: the tween storm and the timer storm of the engine's
// benchmark workloads. One benchmark iteration is one frame's update; 60 warm-up frames run first and 600
// frames are measured. The reported time is the mean per frame; the counters give mean and median, and the
// floor: the same per-object work over plain arrays of structs, measured in the same run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The tween storm's floor: the eased interpolation of x, y and alpha written back to plain objects.
struct PlainObject {
    double x, y, alpha;
};
template <typename Object>
struct PlainTween {
    Object* target;
    double (*ease)(double);
    double startAt;
    double fromX, toX, fromY, toY, fromAlpha, toAlpha;
};
double linear(double t) {
    return t;
}
template <typename Object>
struct TweenFloor {
    std::vector<PlainTween<Object>> tweens;
    double now = 0;

    void frame() {
        now += engine::kFrameMs;
        for (PlainTween<Object>& t : tweens) {
            const double passes = std::max(0.0, now - t.startAt) / 1000.0;
            const double f = t.ease(passes - std::floor(passes));
            t.target->x = t.fromX + (t.toX - t.fromX) * f;
            t.target->y = t.fromY + (t.toY - t.fromY) * f;
            t.target->alpha = t.fromAlpha + (t.toAlpha - t.fromAlpha) * f;
        }
        benchmark::ClobberMemory();
    }
};

// The median frame of `frame`, measured as the workloads are.
template <typename Frame>
double medianFrameUs(Frame frame) {
    for (int i = 0; i < bench::kWarmUpFrames; ++i) frame();
    std::vector<double> frameUs;
    for (int i = 0; i < bench::kMeasuredFrames; ++i) frameUs.push_back(bench::timeUs(frame));
    return bench::figuresOf(std::move(frameUs)).medianUs;
}

// The timer storm's floor: a countdown per timer and one indirect call per firing.
struct PlainTimer {
    double left, period;
    void (*fn)(long long&);
};
struct TimerFloor {
    std::vector<PlainTimer> timers;
    long long fired = 0;

    void frame() {
        for (PlainTimer& t : timers) {
            t.left -= engine::kFrameMs;
            if (t.left <= 0) {
                t.left += t.period;
                t.fn(fired);
            }
        }
        benchmark::DoNotOptimize(fired);
    }
};

// Workload 1: N objects, each with one endless linear 1000 ms tween of x, y and alpha between two random
// values. The random phase comes from a random delay below one period, so every tween runs by the end of
// the warm-up.
void tweenStorm(benchmark::State& state) {
    TimeServices s;
    auto root = std::make_shared<engine::Group>();
    const auto n = static_cast<size_t>(state.range(0));
    std::vector<PlainObject> plainObjects(n);
    TweenFloor<PlainObject> floor;
    // The floor's loop over the engine's own objects, each in its own allocation: how much of the figure
    // comes from where the objects live rather than from the tweens.
    TweenFloor<engine::DisplayObject> onObjects;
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
        engine::TweenOptions options{.scope = engine::kNoOwner};
        options.time = 1000;
        options.iterations = -1;
        options.delay = s.between(0, 1000);
        s.tweens.to(r, to, options);
        plainObjects[i] = {r->x, r->y, r->alpha};
        floor.tweens.push_back(
            {&plainObjects[i], linear, options.delay, r->x, *to.x, r->y, *to.y, r->alpha, *to.alpha});
        onObjects.tweens.push_back(
            {r.get(), linear, options.delay, r->x, *to.x, r->y, *to.y, r->alpha, *to.alpha});
    }
    bench::measureFramesAgainstFloor(
        state,
        [&] {
            s.clock.beginFrame();
            s.tweens.update();
        },
        [&] { floor.frame(); });
    if (s.tweens.activeCount() != n) state.SkipWithError("tweens ended early");
    state.counters["objects_floor_us"] = medianFrameUs([&] { onObjects.frame(); });
}

// Workload 2: N endless timers with periods uniform in 10..1000 ms, each callback counting.
void timerStorm(benchmark::State& state) {
    TimeServices s;
    long long fired = 0;
    const auto n = static_cast<size_t>(state.range(0));
    TimerFloor floor;
    for (size_t i = 0; i < n; ++i) {
        const double period = s.between(10, 1000);
        s.timers.performWithDelay(
            period, [&fired](const engine::TimerEvent&) { ++fired; }, 0, engine::kNoOwner);
        floor.timers.push_back({period, period, [](long long& count) { ++count; }});
    }
    bench::measureFramesAgainstFloor(
        state,
        [&] {
            s.clock.beginFrame();
            s.timers.update();
        },
        [&] { floor.frame(); });
    benchmark::DoNotOptimize(fired);
    state.counters["fired_per_frame"] =
        static_cast<double>(fired) / (bench::kWarmUpFrames + bench::kMeasuredFrames);
    if (floor.fired < fired / 2) state.SkipWithError("the floor fired too few timers");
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
