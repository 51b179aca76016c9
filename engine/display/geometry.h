/*
 * Supplies small value types for positions, boxes, 2D transforms and colours. Boxes start empty
 * and grow by adding points or other boxes, and transforms combine by multiplication and carry
 * points or whole boxes between spaces.
 */
#pragma once
// Plain 2D geometry shared by the display tree, touch and rendering.

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace engine {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// Axis-aligned box; an empty box has xMin > xMax.
struct Bounds {
    // Inverted infinities make the first added point become the whole box.
    double xMin = std::numeric_limits<double>::infinity();
    double yMin = std::numeric_limits<double>::infinity();
    double xMax = -std::numeric_limits<double>::infinity();
    double yMax = -std::numeric_limits<double>::infinity();

    // Corners are not sorted; reversed ones make an empty box.
    static Bounds box(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y1}; }
    bool empty() const { return xMin > xMax || yMin > yMax; }
    double width() const { return empty() ? 0.0 : xMax - xMin; }
    double height() const { return empty() ? 0.0 : yMax - yMin; }
    void add(Point p) {
        xMin = std::min(xMin, p.x);
        yMin = std::min(yMin, p.y);
        xMax = std::max(xMax, p.x);
        yMax = std::max(yMax, p.y);
    }
    void add(const Bounds& b) {
        // The infinite corners of an empty box would stretch the union without limit.
        if (b.empty()) return;
        add(Point{b.xMin, b.yMin});
        add(Point{b.xMax, b.yMax});
    }
    // Edges included.
    bool contains(Point p) const { return p.x >= xMin && p.x <= xMax && p.y >= yMin && p.y <= yMax; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static Affine scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    static Affine rotateDegrees(double deg) {
        double r = deg * std::numbers::pi / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        // A turn of 90 degrees takes (1, 0) to (0, 1).
        return {cs, sn, -sn, cs, 0, 0};
    }

    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // this ∘ o: applies o first, then this.
    Affine operator*(const Affine& o) const {
        // Order matters: translate(10, 0) * scale(2, 2) takes x = 3 to 16, the reverse to 26.
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }

    double determinant() const { return a * d - b * c; }
    // A singular transform (a zero scale) inverts to nothing: callers treat such objects as unhittable.
    bool invertible() const { return std::fabs(determinant()) > 1e-12; }
    Affine inverse() const {
        double det = determinant();
        // Avoids dividing by almost zero; the all-zero result sends every point to (0, 0), so
        // check invertible() where that matters.
        if (std::fabs(det) <= 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }

    // The result encloses all four turned corners, so rotation can enlarge it: a 2 x 2 box turned
    // 45 degrees measures about 2.83 each way.
    Bounds applyToBox(const Bounds& box) const {
        Bounds out;
        if (box.empty()) return out;
        out.add(apply({box.xMin, box.yMin}));
        out.add(apply({box.xMax, box.yMin}));
        out.add(apply({box.xMin, box.yMax}));
        out.add(apply({box.xMax, box.yMax}));
        return out;
    }
};

// Colour channels as fractions 0..1.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    // Alpha is on the 0 to 255 scale too; 51 becomes 0.2. Nothing is clamped.
    static Color rgb255(double r, double g, double b, double a = 255) {
        return {r / 255, g / 255, b / 255, a / 255};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace engine
