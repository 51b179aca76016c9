/*
 * Rasterises signed distance functions into a float buffer of premultiplied colour and hands the
 * result out as straight-alpha bytes. A fill samples the shape at pixel centres, turns distance
 * into coverage and passes it with the paint's colour to over, which blit also uses for ready-made
 * bitmaps. Layers blend onto what the buffer already holds, so the order of calls decides what
 * stays visible. The shape functions return closures that nest, and the combining ones call their
 * inner shapes again for each sample.
 */
#include "tools/canvas.h"

#include <algorithm>
#include <cmath>

namespace wendlow::tools {

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      px_(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0.0f) {}

// Takes a straight-alpha colour and premultiplies it here. i counts pixels, not floats, and isn't
// checked, so callers clip first. White at coverage 0.5 over opaque black leaves 0.5 grey with
// alpha 1.
void Canvas::over(size_t i, Rgba c, double coverage) {
    double a = c.a * coverage;
    if (a <= 0) return;
    float* p = &px_[i * 4];
    double keep = 1 - a;
    p[0] = static_cast<float>(c.r * a + p[0] * keep);
    p[1] = static_cast<float>(c.g * a + p[1] * keep);
    p[2] = static_cast<float>(c.b * a + p[2] * keep);
    p[3] = static_cast<float>(a + p[3] * keep);
}

void Canvas::fill(const Sdf& shape, Rgba colour) {
    fill(shape, [colour](Vec) { return colour; });
}

void Canvas::fill(const Sdf& shape, const Paint& paint) {
    fill(shape, paint, 0, 0, width_, height_);
}

void Canvas::fill(const Sdf& shape, const Paint& paint, int x0, int y0, int x1, int y1) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_);
    y1 = std::min(y1, height_);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            Vec p{x + 0.5, y + 0.5};
            // Distance in pixels becomes a one-pixel ramp: -0.5 or less is full, 0 is half, 0.5 or
            // more is nothing.
            double coverage = std::clamp(0.5 - shape(p), 0.0, 1.0);
            if (coverage > 0)
                over(static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x), paint(p),
                     coverage);
        }
    }
}

void Canvas::blit(const unsigned char* rgba, int w, int h, int pitch, int x0, int y0, Rgba tint) {
    for (int y = 0; y < h; ++y) {
        int ty = y0 + y;
        if (ty < 0 || ty >= height_) continue;
        for (int x = 0; x < w; ++x) {
            int tx = x0 + x;
            if (tx < 0 || tx >= width_) continue;
            const unsigned char* s =
                rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch) + static_cast<size_t>(x) * 4;
            // The bitmap's own alpha goes in as coverage, so over multiplies it with the tint's
            // alpha exactly once.
            Rgba c{tint.r * s[0] / 255.0, tint.g * s[1] / 255.0, tint.b * s[2] / 255.0, tint.a};
            over(static_cast<size_t>(ty) * static_cast<size_t>(width_) + static_cast<size_t>(tx), c,
                 s[3] / 255.0);
        }
    }
}

std::vector<unsigned char> Canvas::rgbaBytes() const {
    std::vector<unsigned char> out(px_.size());
    auto byte = [](double v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
    };
    for (size_t i = 0; i < px_.size(); i += 4) {
        double a = px_[i + 3];
        // Divides the alpha back out; empty pixels get 0 to avoid dividing by zero. Stored 0.25 at
        // alpha 0.5 becomes 0.5, written as 128.
        for (int k = 0; k < 3; ++k)
            out[i + static_cast<size_t>(k)] = a > 0 ? byte(px_[i + static_cast<size_t>(k)] / a) : 0;
        out[i + 3] = byte(a);
    }
    return out;
}

Sdf ellipse(Vec c, double rx, double ry) {
    return [=](Vec p) {
        double dx = (p.x - c.x) / rx, dy = (p.y - c.y) / ry;
        // Exact for a circle only. For radii 10 and 5, a point one pixel beyond the long end reads
        // 0.5, so that edge is softer.
        return (std::sqrt(dx * dx + dy * dy) - 1) * std::min(rx, ry);
    };
}

Sdf roundedBox(Vec c, double halfW, double halfH, double radius) {
    // Capping the radius lets callers ask for pill ends with a large value: half sizes 20 and 8
    // with radius 30 give 8.
    radius = std::min({radius, halfW, halfH});
    return [=](Vec p) {
        double qx = std::fabs(p.x - c.x) - halfW + radius, qy = std::fabs(p.y - c.y) - halfH + radius;
        double outside = std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
        return outside + std::min(std::max(qx, qy), 0.0) - radius;
    };
}

Sdf capsule(Vec a, Vec b, double radius) {
    return [=](Vec p) {
        double bax = b.x - a.x, bay = b.y - a.y;
        double len2 = bax * bax + bay * bay;
        double t = len2 > 0 ? std::clamp(((p.x - a.x) * bax + (p.y - a.y) * bay) / len2, 0.0, 1.0) : 0.0;
        return std::hypot(p.x - a.x - bax * t, p.y - a.y - bay * t) - radius;
    };
}

Sdf polygon(std::vector<Vec> pts) {
    return [pts = std::move(pts)](Vec p) {
        double best = 1e18;
        bool inside = false;
        // j starts at the last point, so the closing edge is included without repeating the first
        // point.
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            Vec a = pts[j], b = pts[i];
            double ex = b.x - a.x, ey = b.y - a.y;
            double len2 = ex * ex + ey * ey;
            double t = len2 > 0 ? std::clamp(((p.x - a.x) * ex + (p.y - a.y) * ey) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(p.x - a.x - ex * t, p.y - a.y - ey * t));
            // Even-odd crossing test. Comparing the two ends' heights first also keeps the
            // division away from level edges.
            if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
                inside = !inside;
        }
        return inside ? -best : best;
    };
}

Sdf unite(Sdf a, Sdf b) {
    return [=](Vec p) { return std::min(a(p), b(p)); };
}

Sdf subtract(Sdf a, Sdf b) {
    return [=](Vec p) { return std::max(a(p), -b(p)); };
}

Sdf ringOf(Sdf shape, double thickness) {
    return [=](Vec p) { return std::fabs(shape(p)) - thickness / 2; };
}

Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba shade(Rgba c, double f) {
    // The part above 1 is the share of white mixed in: 1.35 goes 35% of the way, and 2 or more
    // gives white.
    if (f >= 1) return mix(c, Rgba{1, 1, 1, c.a}, std::min(1.0, f - 1));
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace wendlow::tools
