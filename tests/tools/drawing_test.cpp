// The generator's drawing code: what combined shapes, outlines and gradients cover on a real Cairo canvas,
// and the thread pool that draws the images.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <vector>

#include "tools/drawing.h"
#include "tools/parallel.h"
#include "tools/pen.h"

namespace wendlow::tools {
namespace {

// Straight (not premultiplied) channels of one pixel, 0..255.
struct Pixel {
    int r, g, b, a;
};

Pixel at(const Canvas& c, int x, int y) {
    cairo_surface_t* s = cairo_get_target(c.context());
    cairo_surface_flush(s);
    const auto* row =
        cairo_image_surface_get_data(s) + static_cast<ptrdiff_t>(y) * cairo_image_surface_get_stride(s);
    const uint32_t p = reinterpret_cast<const uint32_t*>(row)[x];
    const int a = static_cast<int>(p >> 24);
    auto straight = [a](uint32_t v) {
        return a ? static_cast<int>((v & 255) * 255 / static_cast<uint32_t>(a)) : 0;
    };
    return {straight(p >> 16), straight(p >> 8), straight(p), a};
}

const Rgba kRed{1, 0, 0, 1};

struct Probe {
    int x, y;
    bool covered;
};

struct ShapeCase {
    const char* name;
    Shape shape;
    std::vector<Probe> probes;
};

TEST(Drawing, CombinedShapesCoverWhatTheirOperationsSay) {
    const Shape square = roundedBox({20, 20}, 15, 15, 0);
    const Shape hole = ellipse({20, 20}, 8, 8);
    const Shape left = ellipse({14, 20}, 9, 9), right = ellipse({26, 20}, 9, 9);
    const std::vector<ShapeCase> cases{
        {"square minus a hole", subtract(square, hole), {{20, 20, false}, {8, 8, true}, {2, 2, false}}},
        {"lower half of a disc",
         intersect(hole, halfPlane({0, 20}, {0, -1})),
         {{20, 14, false}, {20, 25, true}, {35, 25, false}}},
        {"two discs", unite(left, right), {{8, 20, true}, {32, 20, true}, {20, 2, false}}},
        // The outline of a union runs round the outside only: none where the discs overlap.
        {"outline of two discs",
         ringOf(unite(left, right), 2),
         {{5, 20, true}, {34, 20, true}, {20, 20, false}, {14, 20, false}}},
        // The outline of a square with a hole has the hole's edge too.
        {"outline of a square with a hole",
         ringOf(subtract(square, hole), 2),
         {{5, 20, true}, {12, 20, true}, {20, 20, false}, {9, 20, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(40, 40);
        canvas.fill(c.shape, kRed);
        for (const Probe& p : c.probes) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            EXPECT_EQ(at(canvas, p.x, p.y).a, p.covered ? 255 : 0);
        }
    }
}

TEST(Drawing, TranslucentUnionBlendsAsOneShape) {
    Canvas canvas(40, 40);
    canvas.fill(unite(ellipse({14, 20}, 9, 9), ellipse({26, 20}, 9, 9)), Rgba{0, 0, 1, 0.5});
    // Where the parts overlap the paint goes on once, not twice.
    EXPECT_NEAR(at(canvas, 20, 20).a, 128, 1);
    EXPECT_NEAR(at(canvas, 8, 20).a, 128, 1);
}

TEST(Drawing, GradientRunsBetweenItsEndsAndHoldsBeyondThem) {
    Canvas canvas(10, 40);
    canvas.all(Paint::vertical(10, Rgba{1, 0, 0, 1}, 30, Rgba{0, 0, 1, 1}));
    EXPECT_EQ(at(canvas, 5, 0).r, 255);
    EXPECT_EQ(at(canvas, 5, 0).b, 0);
    EXPECT_NEAR(at(canvas, 5, 20).r, 128, 8);
    EXPECT_NEAR(at(canvas, 5, 20).b, 128, 8);
    EXPECT_EQ(at(canvas, 5, 39).b, 255);
}

// The plain and the "-hd" image are one drawing: a pen in content units lands on the same place at both.
TEST(Drawing, PenDrawsTheSameContentAtBothScales) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        Canvas canvas(30 * scale, 20 * scale);
        art::Pen pen(canvas, scale);
        EXPECT_DOUBLE_EQ(pen.w(), 30);
        pen.box({20, 10}, 5, 5, 0, kRed);
        EXPECT_EQ(at(canvas, 20 * scale, 10 * scale).a, 255);
        EXPECT_EQ(at(canvas, 24 * scale, 14 * scale).a, 255);
        EXPECT_EQ(at(canvas, 10 * scale, 10 * scale).a, 0);
        EXPECT_EQ(at(canvas, 26 * scale, 10 * scale).a, 0);
    }
}

TEST(Parallel, EveryJobRunsOnceAndAFailureIsReported) {
    for (unsigned threads : {1u, 4u, 64u}) {
        SCOPED_TRACE(threads);
        std::vector<std::atomic<int>> runs(100);
        EXPECT_TRUE(runInParallel(runs.size(), threads, [&](size_t i) { return ++runs[i] > 0; }));
        for (const auto& r : runs) EXPECT_EQ(r, 1);
        std::atomic<int> done{0};
        EXPECT_FALSE(runInParallel(50, threads, [&](size_t i) {
            ++done;
            return i != 7;
        }));
        EXPECT_EQ(done, 50);  // one failure does not stop the others
    }
    EXPECT_TRUE(runInParallel(0, 4, [](size_t) { return false; }));
}

}  // namespace
}  // namespace wendlow::tools
