#pragma once
// The drawing helpers shared by the object painters: a pen working in content units on a canvas of a
// given scale, colour shorthands, turning points and a repeatable jitter.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "tools/asset_manifest.h"
#include "tools/canvas.h"

namespace wendlow::tools::art {

inline constexpr double kPi = std::numbers::pi;

inline Rgba hex(const char* text) {
    return parseColour(text).value_or(Rgba{1, 0, 1, 1});
}

inline Rgba alpha(Rgba c, double a) {
    c.a = a;
    return c;
}

struct Box {
    double x0, y0, x1, y1;
};

// Shapes and paints in content units on a canvas of `scale` pixels per unit.
class Pen {
  public:
    Pen(Canvas& canvas, double scale) : c_(canvas), s_(scale) {}
    double w() const { return c_.width() / s_; }
    double h() const { return c_.height() / s_; }

    void fill(const Sdf& shape, Box b, const Paint& paint) {
        const double s = s_;
        Sdf px = [shape, s](Vec p) { return shape({p.x / s, p.y / s}) * s; };
        Paint pp = [paint, s](Vec p) { return paint({p.x / s, p.y / s}); };
        c_.fill(px, pp, static_cast<int>(std::floor(b.x0 * s)) - 2,
                static_cast<int>(std::floor(b.y0 * s)) - 2, static_cast<int>(std::ceil(b.x1 * s)) + 2,
                static_cast<int>(std::ceil(b.y1 * s)) + 2);
    }
    void fill(const Sdf& shape, Box b, Rgba colour) {
        fill(shape, b, [colour](Vec) { return colour; });
    }
    void all(Rgba colour) {
        fill([](Vec) { return -1.0; }, {0, 0, w(), h()}, colour);
    }
    void ellipse(Vec c, double rx, double ry, Rgba colour) {
        fill(tools::ellipse(c, rx, ry), around(c, rx, ry), colour);
    }
    // A vertical gradient from top to bottom across the ellipse.
    void ellipse(Vec c, double rx, double ry, Rgba top, Rgba bottom) {
        fill(tools::ellipse(c, rx, ry), around(c, rx, ry),
             [=](Vec p) { return mix(top, bottom, std::clamp((p.y - (c.y - ry)) / (2 * ry), 0.0, 1.0)); });
    }
    void ring(Vec c, double rx, double ry, double t, Rgba colour) {
        fill(ringOf(tools::ellipse(c, rx, ry), t), around(c, rx + t, ry + t), colour);
    }
    void box(Vec c, double hw, double hh, double r, Rgba colour) {
        fill(roundedBox(c, hw, hh, r), around(c, hw, hh), colour);
    }
    void box(Vec c, double hw, double hh, double r, Rgba top, Rgba bottom) {
        fill(roundedBox(c, hw, hh, r), around(c, hw, hh),
             [=](Vec p) { return mix(top, bottom, std::clamp((p.y - (c.y - hh)) / (2 * hh), 0.0, 1.0)); });
    }
    void line(Vec a, Vec b, double width, Rgba colour) {
        fill(capsule(a, b, width / 2),
             {std::min(a.x, b.x) - width, std::min(a.y, b.y) - width, std::max(a.x, b.x) + width,
              std::max(a.y, b.y) + width},
             colour);
    }
    void poly(const std::vector<Vec>& pts, Rgba colour) { fill(polygon(pts), bounds(pts), colour); }
    void poly(const std::vector<Vec>& pts, const Paint& paint) { fill(polygon(pts), bounds(pts), paint); }

    static Box around(Vec c, double rx, double ry) { return {c.x - rx, c.y - ry, c.x + rx, c.y + ry}; }
    static Box bounds(const std::vector<Vec>& pts) {
        Box b{1e9, 1e9, -1e9, -1e9};
        for (const Vec& p : pts)
            b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
        return b;
    }

  private:
    Canvas& c_;
    double s_;
};

// A point turned by deg degrees (clockwise on screen) around centre.
inline Vec turn(Vec p, Vec centre, double deg) {
    const double r = deg * kPi / 180, cs = std::cos(r), sn = std::sin(r);
    const double dx = p.x - centre.x, dy = p.y - centre.y;
    return {centre.x + dx * cs - dy * sn, centre.y + dx * sn + dy * cs};
}

inline std::vector<Vec> turned(std::vector<Vec> pts, Vec centre, double deg) {
    for (Vec& p : pts) p = turn(p, centre, deg);
    return pts;
}

// A small repeatable pseudo-random sequence, so that the art is the same on every build.
struct Jitter {
    unsigned state;
    double next() {
        state = state * 1103515245u + 12345u;
        return ((state >> 8) & 0xffff) / 65535.0;
    }
};

inline std::vector<double> numbers(const std::string& text) {
    std::vector<double> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::atof(item.c_str()));
    return out;
}

// A round eye looking forward.
inline void eye(Pen& p, Vec c, double r) {
    p.ellipse(c, r, r, hex("#ffffff"));
    p.ellipse({c.x + r * 0.2, c.y}, r * 0.55, r * 0.55, hex("#212121"));
}

using Painter = std::function<void(Pen&, const AssetEntry&)>;

}  // namespace wendlow::tools::art
