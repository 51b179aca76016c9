#pragma once
// Vector drawing for generated art, on Cairo. A Shape is a path (or paths combined by union, difference
// and intersection, or an outline of one); a Paint is a flat colour or a two-stop linear gradient; a
// Canvas is a Cairo image surface of the picture's size in pixels.

#include <cairo.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "tools/asset_manifest.h"

namespace wendlow::tools {

struct Vec {
    double x = 0, y = 0;
};

class Shape {
  public:
    // Appends closed sub-paths, in the context's current user space, to its path.
    using Trace = std::function<void(cairo_t*)>;

    Shape() = default;  // covers nothing
    explicit Shape(Trace trace);

    friend Shape unite(Shape a, Shape b);
    friend Shape subtract(Shape a, Shape b);
    friend Shape intersect(Shape a, Shape b);
    // A band `thickness` wide centred on the shape's edge.
    friend Shape ringOf(const Shape& shape, double thickness);

    // Fills with `paint` what the shape covers.
    void fill(cairo_t* cr, const struct Paint& paint) const;

  private:
    enum class Op { Path, Union, Subtract, Intersect, Ring };
    struct Node {
        Op op = Op::Path;
        Trace trace;
        std::shared_ptr<const Node> a, b;
        double thickness = 0;
    };
    std::shared_ptr<const Node> node_;

    explicit Shape(std::shared_ptr<const Node> node) : node_(std::move(node)) {}
    static Shape combine(Op op, Shape a, Shape b);
    static void cover(cairo_t* cr, const Node& node);
};

struct Paint {
    Rgba from, to;
    Vec start, end;
    bool gradient = false;

    Paint(Rgba colour) : from(colour), to(colour) {}  // NOLINT: a colour is a flat paint
    // From `from` at `start` to `to` at `end`, held at the end colours beyond them.
    static Paint linear(Vec start, Rgba from, Vec end, Rgba to);
    static Paint vertical(double y0, Rgba top, double y1, Rgba bottom) {
        return linear({0, y0}, top, {0, y1}, bottom);
    }
    static Paint horizontal(double x0, Rgba left, double x1, Rgba right) {
        return linear({x0, 0}, left, {x1, 0}, right);
    }
    void apply(cairo_t* cr) const;
};

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_t* context() const { return cr_; }

    void fill(const Shape& shape, const Paint& paint) { shape.fill(cr_, paint); }
    // Paints over the whole canvas.
    void all(const Paint& paint);
    // Paints `tint` through the alpha of straight RGBA bytes (a rendered label) with its top-left at (x, y).
    void blit(const unsigned char* rgba, int w, int h, int pitch, int x, int y, Rgba tint);

    bool savePng(const std::filesystem::path& file) const;

  private:
    int width_, height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Shapes, in the user space they are drawn in.
Shape ellipse(Vec centre, double rx, double ry);
Shape roundedBox(Vec centre, double halfW, double halfH, double radius);
Shape capsule(Vec a, Vec b, double radius);
Shape polygon(std::vector<Vec> points);
// Everything on the side of the line through `point` that `normal` points away from.
Shape halfPlane(Vec point, Vec normal);

Rgba mix(Rgba a, Rgba b, double t);
Rgba shade(Rgba c, double factor);  // factor > 1 lightens, < 1 darkens

}  // namespace wendlow::tools
