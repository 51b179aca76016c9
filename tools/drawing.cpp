/*
 * Describes shapes as trees of shared, constant nodes and draws them with Cairo only when they are
 * filled. A leaf holds a function that traces a path; other nodes combine two subtrees or stroke
 * an outline. Filling a lone path or outline draws it straight in the paint, while a combined
 * shape is first drawn as opaque coverage into an alpha mask, through which the paint is then
 * applied. The canvas owns the surface and context, and its own drawing calls restore the graphics
 * state they change.
 */
#include "tools/drawing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wendlow::tools {

Shape::Shape(Trace trace) {
    auto node = std::make_shared<Node>();
    node->trace = std::move(trace);
    node_ = std::move(node);
}

// Nothing is drawn or computed here; the new node just takes over both subtrees. Either may be
// null, which stands for an empty shape and is skipped when drawing.
Shape Shape::combine(Op op, Shape a, Shape b) {
    auto node = std::make_shared<Node>();
    node->op = op;
    node->a = std::move(a.node_);
    node->b = std::move(b.node_);
    return Shape(std::shared_ptr<const Node>(std::move(node)));
}

Shape unite(Shape a, Shape b) {
    return Shape::combine(Shape::Op::Union, std::move(a), std::move(b));
}

Shape subtract(Shape a, Shape b) {
    return Shape::combine(Shape::Op::Subtract, std::move(a), std::move(b));
}

Shape intersect(Shape a, Shape b) {
    return Shape::combine(Shape::Op::Intersect, std::move(a), std::move(b));
}

// Cairo strokes paths, not regions; the outline of a combined shape is made from its parts' outlines,
// each kept where it still borders the combination.
Shape ringOf(const Shape& shape, double thickness) {
    const auto& n = shape.node_;
    if (!n) return shape;
    // A path or an outline can be stroked directly, so the thickness is only recorded until
    // drawing. Other operations have no single path to stroke and are taken apart below.
    if (n->op == Shape::Op::Path || n->op == Shape::Op::Ring) {
        auto node = std::make_shared<Shape::Node>();
        node->op = Shape::Op::Ring;
        node->a = n;
        node->thickness = thickness;
        return Shape(std::shared_ptr<const Shape::Node>(std::move(node)));
    }
    Shape a(n->a), b(n->b);
    Shape ra = ringOf(a, thickness), rb = ringOf(b, thickness);
    switch (n->op) {
        case Shape::Op::Union:
            // For two overlapping discs, this drops the arc of each that runs inside the other,
            // leaving the outer contour.
            return unite(subtract(ra, b), subtract(rb, a));
        case Shape::Op::Subtract:
            // The edge of b shows only where it cuts into a; the edge of a vanishes where b
            // removed it.
            return unite(subtract(ra, b), intersect(rb, a));
        default:
            return unite(intersect(ra, b), intersect(rb, a));
    }
}

// Paints the node's coverage, opaque, onto the current target.
void Shape::cover(cairo_t* cr, const Node& n) {
    // Draws with whatever source the caller has set. The path and outline cases leave that source
    // alone, which lets fill() use them directly with a paint.
    switch (n.op) {
        case Op::Path:
            cairo_new_path(cr);
            n.trace(cr);
            cairo_fill(cr);
            return;
        case Op::Ring:
            cairo_new_path(cr);
            if (n.a->op == Op::Path) {
                n.a->trace(cr);
                cairo_set_line_width(cr, n.thickness);
                cairo_stroke(cr);
            } else {
                // An outline of an outline: both edges of the band, as one wider band.
                const Node& inner = *n.a;
                inner.a->trace(cr);
                // A stroke is centred on its path. A band 4 wide has edges at -2 and +2; outlining
                // those with thickness 2 reaches from -3 to +3, which is the width 6 of this sum.
                cairo_set_line_width(cr, inner.thickness + n.thickness);
                cairo_stroke(cr);
            }
            return;
        case Op::Union:
            if (n.a) cover(cr, *n.a);
            if (n.b) cover(cr, *n.b);
            return;
        case Op::Subtract:
        case Op::Intersect:
            // In a group of its own, so that cutting b away leaves what was drawn before untouched.
            cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            if (n.a) cover(cr, *n.a);
            cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            if (n.b) cover(cr, *n.b);
            // Drawing is now back in the group that holds a, with b's coverage as the source.
            // DEST_OUT keeps a times (1 - b), DEST_IN keeps a times b: where a is 1 and b is 0.25,
            // they leave 0.75 and 0.25. A null b leaves a whole when subtracting and nothing when
            // intersecting.
            cairo_pop_group_to_source(cr);
            cairo_set_operator(cr, n.op == Op::Subtract ? CAIRO_OPERATOR_DEST_OUT : CAIRO_OPERATOR_DEST_IN);
            cairo_paint(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
            // The source is still the group just painted. Opaque black has to come back, or the
            // next sibling in a union would be drawn with that group's pattern.
            cairo_set_source_rgba(cr, 0, 0, 0, 1);
            return;
    }
}

void Shape::fill(cairo_t* cr, const Paint& paint) const {
    if (!node_) return;
    cairo_save(cr);
    // With the winding rule, overlapping parts of a path that run the same way stay filled instead
    // of cancelling out.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (node_->op == Op::Path || node_->op == Op::Ring) {
        paint.apply(cr);
        cover(cr, *node_);
    } else {
        // Combined shapes become a mask first, so that their parts blend as one shape.
        cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
        cairo_set_source_rgba(cr, 0, 0, 0, 1);
        cover(cr, *node_);
        cairo_pattern_t* mask = cairo_pop_group(cr);
        // The paint is applied once through the finished mask. Drawing the parts of a union
        // directly at alpha 0.5 would give 0.75 where they overlap.
        paint.apply(cr);
        cairo_mask(cr, mask);
        cairo_pattern_destroy(mask);
    }
    cairo_restore(cr);
}

Paint Paint::linear(Vec start, Rgba from, Vec end, Rgba to) {
    Paint p(from);
    p.to = to;
    p.start = start;
    p.end = end;
    p.gradient = true;
    return p;
}

void Paint::apply(cairo_t* cr) const {
    if (!gradient) {
        cairo_set_source_rgba(cr, from.r, from.g, from.b, from.a);
        return;
    }
    cairo_pattern_t* g = cairo_pattern_create_linear(start.x, start.y, end.x, end.y);
    cairo_pattern_add_color_stop_rgba(g, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(g, 1, to.r, to.g, to.b, to.a);
    // Beyond the start and end points the nearest end colour continues, so a shape may be larger
    // than its gradient.
    cairo_pattern_set_extend(g, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, g);
    // The context holds its own reference to the pattern, so only the local one is released.
    cairo_pattern_destroy(g);
}

// The context is created from surface_, so surface_ must be declared before cr_ in the class.
// Cairo reports a failed creation through an error status rather than a null pointer, and
// savePng() then returns false.
Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

// Blends over what is already there, so a translucent paint tints the canvas instead of replacing
// it.
void Canvas::all(const Paint& paint) {
    cairo_save(cr_);
    paint.apply(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
}

// Only the alpha byte of each source pixel is used; the colour comes from tint, whose alpha scales
// the result. A pixel with alpha 128 and a tint alpha of 0.5 covers about a quarter.
void Canvas::blit(const unsigned char* rgba, int w, int h, int pitch, int x, int y, Rgba tint) {
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    cairo_surface_flush(mask);
    unsigned char* data = cairo_image_surface_get_data(mask);
    // Cairo chooses its own row length for alignment, so stride can exceed w and rows must be
    // stepped separately from the source pitch.
    const int stride = cairo_image_surface_get_stride(mask);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            data[static_cast<ptrdiff_t>(row) * stride + col] =
                rgba[static_cast<ptrdiff_t>(row) * pitch + static_cast<ptrdiff_t>(col) * 4 + 3];
    // Cairo has to be told that the pixels were written behind its back before it reads the
    // surface again.
    cairo_surface_mark_dirty(mask);
    cairo_save(cr_);
    cairo_set_source_rgba(cr_, tint.r, tint.g, tint.b, tint.a);
    cairo_mask_surface(cr_, mask, x, y);
    cairo_restore(cr_);
    cairo_surface_destroy(mask);
}

bool Canvas::savePng(const std::filesystem::path& file) const {
    cairo_surface_flush(surface_);
    return cairo_surface_write_to_png(surface_, file.string().c_str()) == CAIRO_STATUS_SUCCESS;
}

Shape ellipse(Vec c, double rx, double ry) {
    return Shape([=](cairo_t* cr) {
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        // A zero scale would make the matrix singular and put the context into an error state,
        // hence the tiny minimum.
        cairo_scale(cr, std::max(rx, 1e-6), std::max(ry, 1e-6));
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_close_path(cr);
        // The path survives the restore but the scaling does not, so a later stroke has an even
        // width instead of being stretched with the ellipse.
        cairo_restore(cr);
    });
}

Shape roundedBox(Vec c, double halfW, double halfH, double radius) {
    // Limits the corners to the shorter half side: a box with halves 20 and 10 and radius 15 gets
    // radius 10. The half sizes must not be negative, since std::clamp needs an upper bound no
    // lower than 0.
    radius = std::clamp(radius, 0.0, std::min(halfW, halfH));
    return Shape([=](cairo_t* cr) {
        const double x0 = c.x - halfW, x1 = c.x + halfW, y0 = c.y - halfH, y1 = c.y + halfH;
        const double q = std::numbers::pi / 2;
        cairo_new_sub_path(cr);
        // Cairo joins each arc to the end of the previous one with a straight line, which forms
        // the sides. With y pointing down, the corners run clockwise from the top right.
        cairo_arc(cr, x1 - radius, y0 + radius, radius, -q, 0);
        cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, q);
        cairo_arc(cr, x0 + radius, y1 - radius, radius, q, 2 * q);
        cairo_arc(cr, x0 + radius, y0 + radius, radius, 2 * q, 3 * q);
        cairo_close_path(cr);
    });
}

Shape capsule(Vec a, Vec b, double radius) {
    return Shape([=](cairo_t* cr) {
        // Each end is a half circle facing away from the other. From (0, 0) to (10, 0) the angle
        // is 0, so b gets its right half and a its left. If both points coincide, the halves form
        // a full circle.
        const double angle = std::atan2(b.y - a.y, b.x - a.x), q = std::numbers::pi / 2;
        cairo_new_sub_path(cr);
        cairo_arc(cr, b.x, b.y, radius, angle - q, angle + q);
        cairo_arc(cr, a.x, a.y, radius, angle + q, angle + 3 * q);
        cairo_close_path(cr);
    });
}

Shape polygon(std::vector<Vec> pts) {
    return Shape([pts = std::move(pts)](cairo_t* cr) {
        if (pts.empty()) return;
        cairo_new_sub_path(cr);
        // After a new sub-path there is no current point, so the first line_to acts as a move_to.
        for (const Vec& p : pts) cairo_line_to(cr, p.x, p.y);
        cairo_close_path(cr);
    });
}

// Covers the side that the normal points away from, as a finite quadrilateral reaching 1e4 units.
// Point (50, 0) with normal (1, 0) covers x from -9950 to 50. The normal must not be zero, as it
// is divided by its length.
Shape halfPlane(Vec point, Vec normal) {
    const double len = std::hypot(normal.x, normal.y);
    const Vec n{normal.x / len, normal.y / len}, along{-n.y, n.x};
    const double far = 1e4;
    return polygon({{point.x + along.x * far, point.y + along.y * far},
                    {point.x - along.x * far, point.y - along.y * far},
                    {point.x - along.x * far - n.x * far, point.y - along.y * far - n.y * far},
                    {point.x + along.x * far - n.x * far, point.y + along.y * far - n.y * far}});
}

// t is not clamped: 0 gives a, 1 gives b, and values outside that range extrapolate.
Rgba mix(Rgba a, Rgba b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba shade(Rgba c, double f) {
    // Lightening moves towards white by f - 1, so 1.25 goes a quarter of the way and 2 or more
    // gives white. Alpha is kept in both directions.
    if (f >= 1) return mix(c, Rgba{1, 1, 1, c.a}, std::min(1.0, f - 1));
    return {c.r * f, c.g * f, c.b * f, c.a};
}

}  // namespace wendlow::tools
