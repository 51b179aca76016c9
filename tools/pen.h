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
#include "tools/drawing.h"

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

    void fill(const Shape& shape, const Paint& paint) {
        cairo_t* cr = c_.context();
        cairo_save(cr);
        cairo_scale(cr, s_, s_);
        c_.fill(shape, paint);
        cairo_restore(cr);
    }
    void all(const Paint& paint) {
        cairo_t* cr = c_.context();
        cairo_save(cr);
        cairo_scale(cr, s_, s_);
        c_.all(paint);
        cairo_restore(cr);
    }
    void ellipse(Vec c, double rx, double ry, Rgba colour) { fill(tools::ellipse(c, rx, ry), colour); }
    // A vertical gradient from top to bottom across the ellipse.
    void ellipse(Vec c, double rx, double ry, Rgba top, Rgba bottom) {
        fill(tools::ellipse(c, rx, ry), Paint::vertical(c.y - ry, top, c.y + ry, bottom));
    }
    void ring(Vec c, double rx, double ry, double t, Rgba colour) {
        fill(ringOf(tools::ellipse(c, rx, ry), t), colour);
    }
    void box(Vec c, double hw, double hh, double r, Rgba colour) { fill(roundedBox(c, hw, hh, r), colour); }
    void box(Vec c, double hw, double hh, double r, Rgba top, Rgba bottom) {
        fill(roundedBox(c, hw, hh, r), Paint::vertical(c.y - hh, top, c.y + hh, bottom));
    }
    void line(Vec a, Vec b, double width, Rgba colour) { fill(capsule(a, b, width / 2), colour); }
    void poly(const std::vector<Vec>& pts, const Paint& paint) { fill(polygon(pts), paint); }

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
