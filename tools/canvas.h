#pragma once
// A small anti-aliased raster for generated art: shapes are signed distance functions in pixels
// (negative inside), filled with coverage from the distance, composited "over" in premultiplied colour.

#include <functional>
#include <vector>

#include "tools/asset_manifest.h"

namespace wendlow::tools {

struct Vec {
    double x = 0, y = 0;
};

using Sdf = std::function<double(Vec p)>;
// The colour at a pixel (for gradients inside a shape).
using Paint = std::function<Rgba(Vec p)>;

class Canvas {
  public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    void fill(const Sdf& shape, Rgba colour);
    void fill(const Sdf& shape, const Paint& paint);
    // The same, looking only at the pixels of the box [x0, x1) x [y0, y1) (clamped to the canvas): for
    // shapes that cover a small part of a large image.
    void fill(const Sdf& shape, const Paint& paint, int x0, int y0, int x1, int y1);
    // Composites straight-alpha RGBA bytes (a rendered label) with its top-left at (x, y).
    void blit(const unsigned char* rgba, int w, int h, int pitch, int x, int y, Rgba tint);

    // Straight-alpha RGBA bytes, row after row.
    std::vector<unsigned char> rgbaBytes() const;

  private:
    int width_, height_;
    std::vector<float> px_;  // premultiplied r, g, b, a
    void over(size_t i, Rgba c, double coverage);
};

// Shapes, in pixel coordinates.
Sdf ellipse(Vec centre, double rx, double ry);
Sdf roundedBox(Vec centre, double halfW, double halfH, double radius);
Sdf capsule(Vec a, Vec b, double radius);
Sdf polygon(std::vector<Vec> points);
Sdf unite(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf ringOf(Sdf shape, double thickness);

Rgba mix(Rgba a, Rgba b, double t);
Rgba shade(Rgba c, double factor);  // factor > 1 lightens, < 1 darkens

}  // namespace wendlow::tools
