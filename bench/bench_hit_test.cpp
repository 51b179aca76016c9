// Hit test: a tree of 10,000 objects in nested groups, some rotated, every leaf listening to touches;
// the cost of one "began" dispatched at a random point. Its floor: the same point tested against every
// object's content bounds, kept in a plain array.

#include <benchmark/benchmark.h>

#include <random>

#include <vector>
#include "bench/frame_stats.h"
#include "engine/display/display_object.h"

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"

namespace {

// Counts groups and leaves together: 10 + 100 + 1,000 groups leave 8,890 rectangles.
constexpr int kObjects = 10000;
constexpr int kFanOut = 10;  // groups per group, three levels deep
constexpr int kLevels = 3;

struct Scene {
    engine::Log log;
    engine::Guard guard{log};
    engine::VirtualClock clock;
    engine::Display display{"."};
    engine::Scopes scopes;
    engine::TouchSystem touch{display.stage(), guard, clock, scopes};
    std::mt19937 rng{20260101};
    long long touched = 0;

    Scene() {
        std::vector<engine::Group*> level{&display.stage()};
        int made = 0;
        std::uniform_real_distribution<double> shift(-40, 40), angle(-180, 180);
        for (int depth = 0; depth < kLevels; ++depth) {
            std::vector<engine::Group*> next;
            for (auto* parent : level)
                for (int i = 0; i < kFanOut; ++i) {
                    auto g = display.newGroup(parent);
                    g->x = depth == 0 ? 160 + shift(rng) : shift(rng);
                    g->y = depth == 0 ? 240 + shift(rng) * 3 : shift(rng);
                    if (made % 4 == 0) g->rotation = angle(rng);
                    next.push_back(g.get());
                    ++made;
                }
            level = std::move(next);
        }
        std::uniform_real_distribution<double> pos(-60, 60), size(8, 30);
        for (int i = 0; made < kObjects; ++i, ++made) {
            auto leaf = display.newRect(pos(rng), pos(rng), size(rng), size(rng), level[i % level.size()]);
            if (made % 4 == 0) leaf->rotation = angle(rng);
            touch.addListener(
                leaf,
                [this](engine::TouchEvent&) {
                    ++touched;
                    return true;
                },
                engine::kNoOwner);
        }
    }
};

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BENCH_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define BENCH_VECTOR_LOOP
#endif

// The floor's bounds as four columns, so the scan is one branchless loop the compiler vectorises (and
// builds for AVX2 too): the best plain linear scan, not a slow one.
struct BoundsColumns {
    std::vector<double> xMin, yMin, xMax, yMax;
    explicit BoundsColumns(const std::vector<engine::Bounds>& all) {
        for (const engine::Bounds& b : all) {
            xMin.push_back(b.xMin), yMin.push_back(b.yMin), xMax.push_back(b.xMax), yMax.push_back(b.yMax);
        }
    }
    BENCH_VECTOR_LOOP long long countContaining(double x, double y) const {
        const double *x0 = xMin.data(), *y0 = yMin.data(), *x1 = xMax.data(), *y1 = yMax.data();
        long long n = 0;
        for (size_t i = 0; i < xMin.size(); ++i)
            n += static_cast<long long>((x >= x0[i]) & (x <= x1[i]) & (y >= y0[i]) & (y <= y1[i]));
        return n;
    }
};

// Content bounds of every object in the tree, in a plain array.
void collectBounds(const engine::Group& group, std::vector<engine::Bounds>& out) {
    // Groups are recorded as well as the leaves under them, but the group passed in is not, so the
    // stage itself has no entry.
    for (const auto& child : group.children()) {
        out.push_back(child->contentBounds());
        if (child->isGroupKind()) collectBounds(static_cast<const engine::Group&>(*child), out);
    }
}

void BM_TouchBeganInTenThousandObjects(benchmark::State& state) {
    Scene scene;
    std::uniform_real_distribution<double> px(0, 320), py(0, 480);
    std::vector<engine::Point> points(4096);
    for (auto& p : points) p = {px(scene.rng), py(scene.rng)};
    size_t n = 0;
    bench::FrameFigures figure = bench::measureFrames(state, [&] {
        const auto& p = points[n++ % points.size()];
        benchmark::DoNotOptimize(scene.touch.dispatch(engine::TouchPhase::Began, p.x, p.y));
    });
    state.counters["handled"] = static_cast<double>(scene.touched) / static_cast<double>(n);

    std::vector<engine::Bounds> bounds;
    collectBounds(scene.display.stage(), bounds);
    const BoundsColumns columns(bounds);
    size_t m = 0;
    long long inside = 0;
    bench::addFloor(state, figure, static_cast<int>(state.iterations()), [&] {
        const auto& p = points[m++ % points.size()];
        inside += columns.countContaining(p.x, p.y);
        benchmark::DoNotOptimize(inside);
    });
}
BENCHMARK(BM_TouchBeganInTenThousandObjects)
    ->Iterations(4000)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
