/*
 * Draws the pictures of rooms, food, bath things and toys, one painter function for each kind of
 * object. paintObjectArt looks the entry's `art` option up in painters() and outsidePainters(),
 * wraps the canvas in a Pen and calls the painter it found. Painters work from back to front, so
 * the order of their calls decides what covers what. They place things mostly by fractions of the
 * pen's width and height, mixed with fixed lengths, and read options such as `part`, `state` or
 * `frame` to draw variants of one object. Uneven outlines and scattered bits come from Jitter,
 * seeded by a constant, the image size, a position or the `seed` option.
 */
#include "tools/object_art.h"

#include "tools/outside_art.h"
#include "tools/pen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <sstream>
#include <tuple>

namespace wendlow::tools {

namespace {

using namespace art;

// --- the room

void kitchen(Pen& p, const AssetEntry&) {
    // Back to front: wall, tiles, window, shelf, counter. Each later group may cover the edges of
    // an earlier one.
    const double W = p.w(), H = p.h();
    p.all(Paint::vertical(0, hex("#fff4dc"), H, hex("#ffe2b8")));
    // The tiled splash-back behind the baby.
    for (double y = 0.42 * H; y < 0.75 * H; y += 28) p.line({0, y}, {W, y}, 1.2, alpha(hex("#e0b98a"), 0.5));
    // The upright lines start half a tile in, while the level ones start at the top of the tiled
    // band.
    for (double x = 14; x < W; x += 28) p.line({x, 0.42 * H}, {x, 0.75 * H}, 1.2, alpha(hex("#e0b98a"), 0.5));
    // A window with curtains.
    const Vec win{0.27 * W, 0.25 * H};
    p.box(win, 62, 58, 6, hex("#ffffff"));
    // box takes half extents, so a pane of 55 by 51 over a frame of 62 by 58 leaves a border 7
    // wide on all sides.
    p.box(win, 55, 51, 3, hex("#81d4fa"), hex("#e1f5fe"));
    p.ellipse({win.x + 22, win.y - 22}, 12, 12, hex("#fff59d"));
    p.line({win.x, win.y - 51}, {win.x, win.y + 51}, 5, hex("#ffffff"));
    p.line({win.x - 55, win.y}, {win.x + 55, win.y}, 5, hex("#ffffff"));
    // Every x offset is multiplied by side, so one set of numbers gives both curtains. Each hangs
    // from 40 to 66 out from the window's middle at the top and from 52 to 76 at the bottom.
    for (double side : {-1.0, 1.0}) {
        const double x0 = win.x + side * 70;
        p.poly({{x0 - side * 4, win.y - 66},
                {x0 - side * 30, win.y - 66},
                {x0 - side * 18, win.y + 70},
                {x0 + side * 6, win.y + 70}},
               hex("#ef9a9a"));
    }
    p.box({win.x, win.y - 68}, 82, 4, 2, hex("#a1887f"));
    // A shelf with jars.
    const Vec shelf{0.77 * W, 0.3 * H};
    p.box(shelf, 62, 5, 2, hex("#8d6e63"));
    const char* jars[] = {"#ffcc80", "#c5e1a5", "#f48fb1"};
    for (int i = 0; i < 3; ++i) {
        // Spaced 38 apart with the second on the shelf's middle. A jar's centre is 22 above the
        // shelf's and its half height is 17, so it stands exactly on the shelf's top edge, 5 above
        // the shelf's centre.
        const Vec jar{shelf.x - 38 + 38 * i, shelf.y - 22};
        p.box(jar, 13, 17, 4, alpha(hex(jars[i]), 0.95));
        p.box({jar.x, jar.y - 18}, 14, 4, 2, hex("#6d4c41"));
        p.box({jar.x - 5, jar.y - 3}, 3, 10, 2, alpha(hex("#ffffff"), 0.45));
    }
    // The counter along the bottom.
    p.box({W / 2, 0.87 * H}, W / 2 + 2, 0.13 * H, 0, hex("#d7a86e"), hex("#a1887f"));
    // The counter covers 0.74 H to H and so hides the lower ends of the tile lines at 0.75 H; this
    // strip edges its top.
    p.box({W / 2, 0.745 * H}, W / 2 + 2, 6, 2, hex("#bcaaa4"));
}

// Lays stripes down and then across. Where they cross, the colour is applied twice, so it needs an
// alpha below 1 for the crossings to look darker. A stripe of 12 from x = 0 covers 0 to 12, 24 to
// 36 and so on. `stripe` must be above zero, or the loops never advance.
void gingham(Pen& p, Box b, double stripe, Rgba colour) {
    // Stripes are cut to this area, since the last one in either direction can run past the box.
    const Shape area =
        roundedBox({(b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2}, (b.x1 - b.x0) / 2, (b.y1 - b.y0) / 2, 0);
    for (double x = b.x0; x < b.x1; x += 2 * stripe)
        p.fill(intersect(area,
                         roundedBox({x + stripe / 2, (b.y0 + b.y1) / 2}, stripe / 2, (b.y1 - b.y0) / 2, 0)),
               colour);
    for (double y = b.y0; y < b.y1; y += 2 * stripe)
        p.fill(intersect(area,
                         roundedBox({(b.x0 + b.x1) / 2, y + stripe / 2}, (b.x1 - b.x0) / 2, stripe / 2, 0)),
               colour);
}

void table(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    // Where the cloth bends over the table's edge: the top lies above this line, the hanging front
    // below it.
    const double edge = 0.42 * H;
    p.box({W / 2, edge / 2 + 2}, W / 2, edge / 2, 6, hex("#ffffff"));
    gingham(p, {0, 4, W, edge}, 12, alpha(hex("#e53935"), 0.35));
    p.box({W / 2, (edge + H) / 2}, W / 2, (H - edge) / 2, 0, hex("#f5f5f5"), hex("#e0e0e0"));
    // The front has the upright stripes alone. They have the same width of 12 and step of 24 as
    // gingham's columns above, so the pattern runs on over the edge; change both together.
    for (double x = 0; x < W; x += 24)
        p.box({x + 6, (edge + H) / 2}, 6, (H - edge) / 2, 0, alpha(hex("#c62828"), 0.45));
    // Covers the seam between top and front.
    p.box({W / 2, edge}, W / 2, 3, 1, hex("#b71c1c"));
    // A scalloped hem.
    for (double x = 10; x < W; x += 20) p.ellipse({x, H - 6}, 10, 6, hex("#ffffff"));
}

// Joins all the spots into one shape and fills it once. Filled one by one, the translucent colour
// would be darker wherever two spots overlap. `open` leaves a hole in the blot, slightly above its
// middle.
void stain(Pen& p, const AssetEntry& e, bool open) {
    const double W = p.w(), H = p.h();
    const Rgba c = e.colours.empty() ? hex("#f9d648") : e.colours[0];
    Shape blot = tools::ellipse({W / 2, H * 0.55}, W * 0.34, H * 0.3);
    // Each row is centre x, centre y, x radius and y radius, as fractions of the image.
    const double spots[][4] = {{0.22, 0.55, 0.16, 0.3},
                               {0.78, 0.5, 0.16, 0.28},
                               {0.5, 0.82, 0.2, 0.18},
                               {0.35, 0.3, 0.12, 0.2},
                               {0.66, 0.28, 0.13, 0.2}};
    for (const auto& s : spots) blot = unite(blot, tools::ellipse({W * s[0], H * s[1]}, W * s[2], H * s[3]));
    // Has to follow the unions: a spot such as the one at (0.35, 0.3) reaches into the hole and
    // would fill part of it again.
    if (open) blot = subtract(blot, tools::ellipse({W / 2, H * 0.45}, W * 0.24, H * 0.3));
    p.fill(blot, alpha(c, 0.85));
    p.ellipse({W * 0.12, H * 0.2}, 1.6, 1.6, alpha(c, 0.9));
    p.ellipse({W * 0.9, H * 0.78}, 1.8, 1.8, alpha(c, 0.9));
}

// Two separate drawings: a flat cloth with a border, dots and a folded corner, or an uneven
// crumpled one.
void cloth(Pen& p, const AssetEntry&, bool crumpled) {
    const double W = p.w(), H = p.h();
    if (!crumpled) {
        p.box({W / 2, H / 2}, W * 0.44, H * 0.44, 4, hex("#e3f2fd"));
        p.ring({W / 2, H / 2}, W * 0.36, H * 0.36, 2.5, alpha(hex("#42a5f5"), 0.8));
        // Steps through 0.25, 0.5 and 0.75 both ways, which gives nine dots.
        for (double x = 0.25; x < 0.8; x += 0.25)
            for (double y = 0.25; y < 0.8; y += 0.25) p.ellipse({W * x, H * y}, 2.5, 2.5, hex("#90caf9"));
        // The turned-up corner ends at 0.94, the cloth's own edge (0.5 + 0.44).
        p.poly({{W * 0.94, H * 0.62}, {W * 0.94, H * 0.94}, {W * 0.62, H * 0.94}}, hex("#bbdefb"));
        return;
    }
    // A constant seed: each crumpled cloth starts from the same one.
    Jitter j{7};
    std::vector<Vec> pts;
    // Twelve corners, 30 degrees apart, with an uneven radius. The angles stay in order, which
    // keeps the outline from crossing itself.
    for (int i = 0; i < 12; ++i) {
        const double a = 2 * kPi * i / 12;
        const double r = 0.36 + 0.1 * j.next();
        pts.push_back({W / 2 + W * r * std::cos(a), H / 2 + H * r * std::sin(a)});
    }
    p.poly(pts, hex("#e3f2fd"));
    for (int i = 0; i < 5; ++i) {
        const double a = 2 * kPi * j.next();
        p.line({W / 2, H / 2}, {W / 2 + W * 0.3 * std::cos(a), H / 2 + H * 0.3 * std::sin(a)}, 1.5,
               hex("#90caf9"));
    }
    p.ellipse({W * 0.4, H * 0.38}, 5, 4, hex("#bbdefb"));
}

void strip(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.box({W / 2, H / 2}, W / 2, H / 2 - 2, 8, hex("#bcaaa4"), hex("#8d6e63"));
    p.box({W / 2, 5}, W / 2, 3, 2, alpha(hex("#ffffff"), 0.35));
    p.box({W / 2, H - 4}, W / 2, 2.5, 1, alpha(hex("#4e342e"), 0.6));
}

// --- fruits

// A fruit kind drawn into the box b.
struct FruitLook {
    // All four are hex colour strings, turned into colours by hex() where they are used.
    const char* skin;
    // The gradient of a whole fruit runs towards this, and a cut fruit's rim uses it, except for
    // kind 3, which takes `skin`.
    const char* skinDark;
    const char* flesh;
    // The pale middle or the seeds of a cut fruit. Kinds 7 and 8 draw a stone in a fixed colour
    // instead.
    const char* core;
};

// Kinds count from 1. Numbers outside 1 to 8 are clamped, so 0 gives the first row and 9 the last.
// That holds for the colours alone: the outline and the markings switch on the kind as given.
const FruitLook& look(int kind) {
    static const FruitLook looks[] = {
        {"#e53935", "#b71c1c", "#ffcdd2", "#fff1f1"},  // 1 strawberry
        {"#d4e157", "#9e9d24", "#fff9c4", "#8d6e63"},  // 2 pear
        {"#8d6e63", "#5d4037", "#9ccc65", "#f1f8e9"},  // 3 kiwi
        {"#ffeb3b", "#f9a825", "#fff8e1", "#a1887f"},  // 4 banana
        {"#ffd54f", "#f9a825", "#fffde7", "#6d4c41"},  // 5 yellow apple
        {"#fb8c00", "#e65100", "#ffb74d", "#fff3e0"},  // 6 orange
        {"#ffab91", "#ef6c00", "#ffcc80", "#8d6e63"},  // 7 peach
        {"#7b1fa2", "#4a148c", "#ffd54f", "#8d6e63"},  // 8 plum
    };
    return looks[std::clamp(kind, 1, 8) - 1];
}

// The fruit's outline in the box.
Shape fruitOutline(int kind, Box b) {
    // Everything is placed by fractions of the box, so one outline serves the whole fruit, its
    // inset flesh and the double-width box of a half.
    const double w = b.x1 - b.x0, h = b.y1 - b.y0, cx = (b.x0 + b.x1) / 2;
    auto at = [&](double fx, double fy) { return Vec{b.x0 + w * fx, b.y0 + h * fy}; };
    switch (kind) {
        case 1:
            return unite(tools::ellipse(at(0.5, 0.42), w * 0.46, h * 0.34),
                         polygon({at(0.06, 0.45), at(0.94, 0.45), at(0.5, 0.98)}));
        case 2:
            return unite(tools::ellipse(at(0.5, 0.68), w * 0.46, h * 0.3),
                         tools::ellipse(at(0.5, 0.34), w * 0.28, h * 0.26));
        // Goes along the lower edge from left to right and back along the upper edge, so the
        // points run once round the fruit. Halfway, the lower edge is at 0.92 h and the thickness
        // is 0.4 h, which puts the upper edge at 0.52 h.
        case 4: {
            std::vector<Vec> pts;
            for (int i = 0; i <= 24; ++i) {
                const double t = i / 24.0;
                pts.push_back({b.x0 + w * (0.04 + 0.92 * t), b.y0 + h * (0.36 + 0.56 * std::sin(kPi * t))});
            }
            for (int i = 24; i >= 0; --i) {
                const double t = i / 24.0;
                // t must stay between 0 and 1, because a negative sine raised to the power 0.6 is
                // not a number. The 0.04 keeps the ends from closing to a point.
                const double thick = 0.36 * std::pow(std::sin(kPi * t), 0.6) + 0.04;
                pts.push_back(
                    {b.x0 + w * (0.04 + 0.92 * t), b.y0 + h * (0.36 + 0.56 * std::sin(kPi * t) - thick)});
            }
            return polygon(pts);
        }
        // Two lobes side by side, which leave a dip at the top and the bottom.
        case 5:
            return unite(tools::ellipse(at(0.34, 0.56), w * 0.33, h * 0.4),
                         tools::ellipse(at(0.66, 0.56), w * 0.33, h * 0.4));
        // The round kinds, 3, 6, 7 and 8, and any number without a case of its own.
        default:
            return tools::ellipse({cx, (b.y0 + b.y1) / 2 + h * 0.03}, w * 0.47, h * 0.45);
    }
}

// Fills the outline, adds the markings of the kind, then stalk and leaf, and last the highlight,
// which lies over all of them.
void wholeFruit(Pen& p, int kind, Box b) {
    const FruitLook& l = look(kind);
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    auto at = [&](double fx, double fy) { return Vec{b.x0 + w * fx, b.y0 + h * fy}; };
    p.fill(fruitOutline(kind, b),
           Paint::vertical(b.y0, hex(l.skin), b.y1, mix(hex(l.skin), hex(l.skinDark), 0.8)));
    // Small marks are sized by the shorter side, so they are not stretched in a long box.
    const double u = std::min(w, h);
    switch (kind) {
        case 1:
            // A grid of seeds, thinned to fit the fruit as it narrows. At fy = 0.3 a seed may lie
            // up to 0.365 from the middle line, at fy = 0.72 just 0.176.
            for (double fy = 0.3; fy < 0.85; fy += 0.14)
                for (double fx = 0.25; fx < 0.8; fx += 0.16)
                    if (std::fabs(fx - 0.5) < 0.5 - fy * 0.45)
                        p.ellipse(at(fx, fy), u * 0.018, u * 0.03, hex("#fff59d"));
            p.poly({at(0.2, 0.1), at(0.4, 0.16), at(0.5, 0.02), at(0.6, 0.16), at(0.8, 0.1), at(0.62, 0.22),
                    at(0.38, 0.22)},
                   hex("#43a047"));
            break;
        case 3:
            // A sunflower spiral: 2.4 radians is close to the golden angle, and the square root
            // spreads the dots evenly over the area. The first dot is at the centre and the rest
            // stay within 0.42 of it.
            for (int i = 0; i < 40; ++i) {
                const double a = i * 2.4, r = 0.42 * std::sqrt(i / 40.0);
                p.ellipse(at(0.5 + r * std::cos(a), 0.53 + r * std::sin(a)), u * 0.012, u * 0.012,
                          hex("#6d4c41"));
            }
            break;
        case 4:
            p.ellipse(at(0.05, 0.2), u * 0.04, u * 0.05, hex("#6d4c41"));
            p.ellipse(at(0.95, 0.2), u * 0.03, u * 0.04, hex("#5d4037"));
            break;
        case 6:
            // The same spiral as for kind 3, with 30 dots and a reach of 0.4.
            for (int i = 0; i < 30; ++i) {
                const double a = i * 2.4, r = 0.4 * std::sqrt(i / 30.0);
                p.ellipse(at(0.5 + r * std::cos(a), 0.53 + r * std::sin(a)), u * 0.012, u * 0.012,
                          hex("#ffa726"));
            }
            break;
        case 7:
            p.fill(ringOf(tools::ellipse(at(0.3, 0.53), w * 0.3, h * 0.42), u * 0.02),
                   alpha(hex("#e64a19"), 0.5));
            break;
        default:
            break;
    }
    // Kind 1 already has its leaves and kind 4 its two dark tips, so neither gets a stalk.
    if (kind != 1 && kind != 4) {
        p.line(at(0.5, 0.12), at(0.54, 0.0), u * 0.05, hex("#6d4c41"));
        p.poly({at(0.54, 0.08), at(0.7, 0.0), at(0.8, 0.06), at(0.62, 0.12)}, hex("#66bb6a"));
    }
    p.ellipse(at(0.32, 0.34), w * 0.1, h * 0.07, alpha(hex("#ffffff"), 0.35));
}

// The fruit cut open: skin round the edge, the flesh, and its core or seeds.
void crossSection(Pen& p, int kind, Box b) {
    // Fills one outline twice: first the full box in the skin's colour, then a box inset by about
    // 6 percent in the flesh's. What stays visible of the first is the skin.
    const FruitLook& l = look(kind);
    const double w = b.x1 - b.x0, h = b.y1 - b.y0;
    auto at = [&](double fx, double fy) { return Vec{b.x0 + w * fx, b.y0 + h * fy}; };
    const double u = std::min(w, h);
    const Box inner{b.x0 + w * 0.06, b.y0 + h * 0.06, b.x1 - w * 0.06, b.y1 - h * 0.05};
    p.fill(fruitOutline(kind, b), hex(kind == 3 ? l.skin : l.skinDark));
    p.fill(fruitOutline(kind, inner), hex(l.flesh));
    switch (kind) {
        case 1:
            p.ellipse(at(0.5, 0.5), w * 0.14, h * 0.28, hex(l.core));
            break;
        case 3:
            p.ellipse(at(0.5, 0.53), w * 0.14, h * 0.14, hex(l.core));
            // Sixteen seeds in a ring, 22.5 degrees apart.
            for (int i = 0; i < 16; ++i) {
                const double a = 2 * kPi * i / 16;
                p.ellipse(at(0.5 + 0.24 * std::cos(a), 0.53 + 0.24 * std::sin(a)), u * 0.02, u * 0.035,
                          hex("#212121"));
            }
            break;
        case 6:
            // Eight spokes, 45 degrees apart, part the flesh into segments. They stop at 0.4 of
            // the box, short of the skin.
            for (int i = 0; i < 8; ++i) {
                const double a = 2 * kPi * i / 8;
                p.line(at(0.5, 0.53), at(0.5 + 0.4 * std::cos(a), 0.53 + 0.4 * std::sin(a)), u * 0.03,
                       hex(l.core));
            }
            p.ellipse(at(0.5, 0.53), u * 0.06, u * 0.06, hex(l.core));
            break;
        case 7:
        case 8:
            p.ellipse(at(0.5, 0.55), w * 0.17, h * 0.22, hex("#8d6e63"));
            p.ellipse(at(0.46, 0.5), w * 0.05, h * 0.07, alpha(hex("#ffffff"), 0.3));
            break;
        // Kinds 2, 4 and 5: a pale oval with a seed on either side of the middle.
        default:
            p.ellipse(at(0.5, 0.55), w * 0.16, h * 0.18, alpha(hex("#f0e68c"), 0.8));
            p.ellipse(at(0.45, 0.55), u * 0.03, u * 0.06, hex(l.core));
            p.ellipse(at(0.55, 0.55), u * 0.03, u * 0.06, hex(l.core));
            break;
    }
}

// A wedge to eat: flesh with a band of skin along one side.
void piece(Pen& p, int kind) {
    const FruitLook& l = look(kind);
    const double W = p.w(), H = p.h();
    // This kind is cut into a round slice instead of a wedge.
    if (kind == 4) {
        p.ellipse({W / 2, H / 2}, W * 0.47, H * 0.47, hex("#fdd835"));
        p.ellipse({W / 2, H / 2}, W * 0.4, H * 0.4, hex("#fff8e1"));
        p.ellipse({W / 2, H / 2}, W * 0.1, H * 0.1, alpha(hex("#a1887f"), 0.6));
        return;
    }
    // The flesh is narrower than the skin and moved left. The skin spans 0.04 to 0.96 of the width
    // and the flesh 0.06 to 0.82, so a band shows on the right.
    p.ellipse({W / 2, H / 2}, W * 0.46, H * 0.48, hex(l.skinDark));
    p.ellipse({W * 0.44, H / 2}, W * 0.38, H * 0.44, hex(l.flesh));
    p.ellipse({W * 0.36, H * 0.4}, W * 0.08, H * 0.12, alpha(hex("#ffffff"), 0.4));
}

void bananaSlice(Pen& p) {
    const double W = p.w(), H = p.h();
    p.ellipse({W / 2, H / 2}, W * 0.46, H * 0.46, hex("#fbc02d"));
    p.ellipse({W / 2, H / 2}, W * 0.41, H * 0.41, hex("#fff8e1"), hex("#fff59d"));
    // Six seeds round the middle, 60 degrees apart.
    for (int i = 0; i < 6; ++i) {
        const double a = 2 * kPi * i / 6;
        p.ellipse({W / 2 + W * 0.12 * std::cos(a), H / 2 + H * 0.12 * std::sin(a)}, 1.5, 1.5, hex("#8d6e63"));
    }
}

// White where the fruit is still whole: on the side of the cut line (its offset from the centre and its
// rotation) that holds the fruit's left end; black where it has been sliced away.
void cutMask(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // Reads x offset, y offset and degrees. Values that are left out count as 0, which is a
    // straight cut through the centre.
    const std::vector<double> cut = numbers(e.option("cut", "0,0,0"));
    const Vec centre{W / 2 + (cut.size() > 0 ? cut[0] : 0), H / 2 + (cut.size() > 1 ? cut[1] : 0)};
    const double r = (cut.size() > 2 ? cut[2] : 0) * kPi / 180;
    // halfPlane covers the side its normal points away from. At 0 degrees the normal is (1, 0) and
    // the left half turns white; at 90 it is (0, 1), pointing down, and the upper half does.
    const Vec normal{std::cos(r), std::sin(r)};
    p.all(hex("#000000"));
    p.fill(halfPlane(centre, normal), hex("#ffffff"));
}

// Picks the drawing by `part`. The box handed on is inset by 1 from the image's edge, so the
// outline is not clipped there.
void fruitArt(Pen& p, const AssetEntry& e) {
    const int kind = static_cast<int>(e.number("kind", 1));
    const std::string part = e.option("part", "whole");
    const double W = p.w(), H = p.h();
    if (part == "whole") {
        wholeFruit(p, kind, {1, 1, W - 1, H - 1});
    } else if (part == "half") {
        crossSection(p, kind, {1, 1, W - 1, H - 1});
    } else if (part == "left") {
        // The box is twice as wide as the image, and its middle falls on the image's right edge at
        // x = W. The image therefore shows the left half of the cut fruit.
        crossSection(p, kind, {1, 1, 2 * W - 1, H - 1});
    } else if (part == "right") {
        // The mirror case: the box's middle is at x = 0, so the right half shows. Set side by
        // side, the two images meet along the cut.
        crossSection(p, kind, {1 - W, 1, W - 1, H - 1});
    } else if (part == "piece") {
        piece(p, kind);
    } else if (part == "icon") {
        p.box({W / 2, H / 2}, W / 2 - 1, H / 2 - 1, 8, hex("#fff8e1"));
        p.fill(ringOf(roundedBox({W / 2, H / 2}, W / 2 - 2, H / 2 - 2, 7), 2), hex("#ffcc80"));
        // The fruit at its own proportions, as tall as the card allows.
        const double aspect = e.number("aspect", 1);
        // aspect is width over height. On a 100 by 100 card 0.5 gives a fruit of 40 by 80; 1.5
        // asks for a width of 120 and is held at 85, with the height still 80.
        const double fh = H * 0.8, fw = std::min(W * 0.85, fh * aspect);
        wholeFruit(p, kind, {W / 2 - fw / 2, H / 2 - fh * 0.48, W / 2 + fw / 2, H / 2 + fh * 0.52});
    }
}

void cuttingBoard(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.all(hex("#eeeeee"));
    p.box({W / 2, H / 2}, W / 2, H / 2, 0, hex("#f5f5f5"), hex("#cfd8dc"));
    const Vec board{W / 2, 0.56 * H};
    // The shadow is the board's own shape moved by (6, 8), and has to be drawn before the board.
    p.box({board.x + 6, board.y + 8}, 0.45 * W, 0.36 * H, 30, alpha(hex("#000000"), 0.15));
    p.box(board, 0.45 * W, 0.36 * H, 30, hex("#deb887"), hex("#c08a55"));
    // Nine wavy grain lines, 0.075 H apart, run from 0.3 H above the board's middle to 0.3 H below
    // it and so stay within its half height of 0.36 H.
    for (int i = 0; i < 9; ++i) {
        const double y = board.y - 0.3 * H + i * 0.075 * H;
        std::vector<Vec> grain;
        // Adding i to the sine's angle shifts each line's wave against its neighbour's, so the
        // lines are not copies of each other.
        for (int k = 0; k <= 16; ++k)
            grain.push_back({board.x - 0.4 * W + k * 0.05 * W, y + 4 * std::sin(k * 0.7 + i)});
        // Starts at 1, since each segment joins a point to the one before it.
        for (size_t k = 1; k < grain.size(); ++k)
            p.line(grain[k - 1], grain[k], 1.3, alpha(hex("#8d6e63"), 0.35));
    }
    // The tab's lower edge is at 0.2 H, exactly where the board begins (0.56 H - 0.36 H). The pale
    // ellipse drawn on it reads as a hole.
    p.box({board.x, board.y - 0.42 * H}, 0.09 * W, 0.06 * H, 14, hex("#c08a55"));
    p.ellipse({board.x, board.y - 0.43 * H}, 0.045 * W, 0.018 * H, hex("#eceff1"));
}

void dashes(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    // Dashes 8 tall with gaps of 6. The second pass uses the same steps with boxes 1 smaller on
    // each side, which leaves a white outline round the red; keep the start and step of both loops
    // equal.
    for (double y = 2; y < H; y += 14) p.box({W / 2, y + 4}, W / 2, 4, W / 2, hex("#ffffff"));
    for (double y = 2; y < H; y += 14) p.box({W / 2, y + 4}, W / 2 - 1, 3, W / 2, hex("#e53935"));
}

// Draws either the whole plate or, with `rim`, its near edge alone on an otherwise untouched
// canvas.
void plate(Pen& p, bool rim) {
    const double W = p.w(), H = p.h();
    const Vec c{W / 2, H * 0.5};
    if (!rim) {
        p.ellipse(c, W * 0.49, H * 0.46, hex("#e0e0e0"));
        p.ellipse(c, W * 0.47, H * 0.42, hex("#ffffff"));
        p.ellipse({c.x, c.y - H * 0.03}, W * 0.34, H * 0.28, hex("#f1f1f1"));
        return;
    }
    // The plate's ellipse minus a smaller one moved up by 0.12 H, which leaves a crescent that is
    // thickest at the bottom.
    Shape front = subtract(tools::ellipse(c, W * 0.49, H * 0.46),
                           tools::ellipse({c.x, c.y - H * 0.12}, W * 0.44, H * 0.36));
    p.fill(front, hex("#fafafa"));
    // The normal points up, so the half plane keeps what lies below 0.4 H, and the edge line is
    // drawn on the front alone.
    p.fill(intersect(ringOf(tools::ellipse(c, W * 0.48, H * 0.45), 1.2), halfPlane({0, H * 0.4}, {0, -1})),
           hex("#bdbdbd"));
    p.ellipse({c.x - W * 0.2, c.y + H * 0.3}, W * 0.08, H * 0.04, alpha(hex("#ffffff"), 0.8));
}

// --- the milk bottle

std::vector<Vec> tumbler(double W, double H, double x0, double y0) {
    // Corners in order from the top left, clockwise on screen. The glass narrows downwards: it is
    // inset by 0.05 W at the top and 0.18 W at the foot.
    return {{x0 + W * 0.05, y0}, {x0 + W * 0.95, y0}, {x0 + W * 0.82, y0 + H}, {x0 + W * 0.18, y0 + H}};
}

void glass(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // Any pose other than "pouring" gives the upright glass.
    if (e.option("pose") != "pouring") {
        p.poly(tumbler(W, H - 2, 0, 1), alpha(hex("#e3f2fd"), 0.7));
        // The water is the same outline made smaller. It reaches from 0.36 H to 0.98 H and stays
        // inside the walls of the glass.
        p.poly(tumbler(W * 0.86, H * 0.62, W * 0.07, H * 0.36), alpha(hex("#42a5f5"), 0.7));
        p.line({W * 0.22, H * 0.1}, {W * 0.28, H * 0.85}, W * 0.08, alpha(hex("#ffffff"), 0.6));
        p.fill(ringOf(polygon(tumbler(W, H - 2, 0, 1)), 2), alpha(hex("#64b5f6"), 0.9));
        return;
    }
    // Tipped over the bottle, its water running out of the lip on the left.
    const Vec c{W * 0.58, H * 0.45};
    // The tipped glass has a fixed size; the image's size decides just where its centre lies.
    const double gw = 51, gh = 92;
    // Glass, water and outline are each built upright and then turned by -58 degrees about c. They
    // have to share the pivot and the angle, or the water would leave the glass.
    p.poly(turned(tumbler(gw, gh, c.x - gw / 2, c.y - gh / 2), c, -58), alpha(hex("#e3f2fd"), 0.75));
    // This water starts near the mouth end of the upright outline, so after the turn it lies
    // against the lip.
    p.poly(turned(tumbler(gw * 0.8, gh * 0.35, c.x - gw * 0.4, c.y - gh * 0.46), c, -58),
           alpha(hex("#42a5f5"), 0.75));
    p.fill(ringOf(polygon(turned(tumbler(gw, gh, c.x - gw / 2, c.y - gh / 2), c, -58)), 2),
           alpha(hex("#64b5f6"), 0.9));
}

// The bottle's frame, shared by its parts: the body below, the collar and the teat above.
struct BottleFrame {
    // The image's size, from which every measure below follows. Parts drawn in images of equal
    // size therefore line up when laid over each other.
    double W, H;
    // The centre of the body. With the half height of 0.29 H it reaches from 0.4 H to 0.98 H.
    Vec body() const { return {W / 2, H * 0.69}; }
    double bodyHalfW() const { return W * 0.33; }
    double bodyHalfH() const { return H * 0.29; }
    Shape bodyShape() const { return roundedBox(body(), bodyHalfW(), bodyHalfH(), W * 0.12); }
    // The body's upper edge, from which the collar, the teat's ring and the marks are measured: 69
    // - 29 = 40 for an H of 100.
    double top() const { return body().y - bodyHalfH(); }
};

// Draws one layer of the bottle, chosen by `part`; the canvas outside that layer is left alone.
void bottlePart(Pen& p, const AssetEntry& e) {
    const BottleFrame f{p.w(), p.h()};
    const double W = f.W, H = f.H;
    const std::string part = e.option("part", "body");
    if (part == "body") {
        p.fill(f.bodyShape(), alpha(hex("#f5fbff"), 0.85));
        p.fill(ringOf(f.bodyShape(), 2.5), hex("#90a4ae"));
        // Five marks split the body into six equal steps. The odd ones are longer, reaching to 0.3
        // W instead of 0.24 W.
        for (int i = 1; i <= 5; ++i) {
            const double y = f.top() + i * f.bodyHalfH() * 2 / 6;
            p.line({W * 0.16, y}, {W * (i % 2 ? 0.3 : 0.24), y}, 1.5, hex("#78909c"));
        }
    } else if (part == "level") {
        // Liquid up to `level` (a fraction of the body from the bottom).
        const double level = e.number("level", 0.5);
        // Turns the fraction into a height on screen. For an H of 100 the body runs from 40 to 98,
        // so a level of 0.5 puts the surface at 69, and 1 puts it at the top.
        const double y = f.top() + 2 * f.bodyHalfH() * (1 - level);
        const Rgba c = e.colours.empty() ? hex("#ffffff") : e.colours[0];
        // Inset by 2.5 on each side, with the corner radius reduced by as much so the corners run
        // parallel to the glass.
        const Shape inside = roundedBox(f.body(), f.bodyHalfW() - 2.5, f.bodyHalfH() - 2.5, W * 0.12 - 2.5);
        // Keeps what is below the surface. A level above 1 just fills the body and one below 0
        // leaves it empty, because the intersection cannot leave `inside`.
        const Shape liquid = intersect(inside, halfPlane({0, y}, {0, -1}));
        p.fill(liquid, c);
    } else if (part == "neck") {
        p.box({W / 2, f.top() - 1}, W * 0.3, H * 0.025, 2, hex("#cfd8dc"));
        p.fill(ringOf(roundedBox({W / 2, f.top() - 1}, W * 0.3, H * 0.025, 2), 1.2), hex("#90a4ae"));
    } else if (part == "front") {
        p.line({W * 0.34, f.top() + 8}, {W * 0.34, H * 0.92}, W * 0.07, alpha(hex("#ffffff"), 0.6));
        p.line({W * 0.42, f.top() + 10}, {W * 0.42, f.top() + 22}, W * 0.04, alpha(hex("#ffffff"), 0.5));
    } else if (part == "teat") {
        // From the ring upwards, each later piece covers its joint with the one below.
        const Vec ring{W / 2, f.top() - 4};
        p.box(ring, W * 0.4, H * 0.05, 4, hex("#4fc3f7"), hex("#0288d1"));
        p.poly({{W * 0.32, ring.y - H * 0.05},
                {W * 0.68, ring.y - H * 0.05},
                {W * 0.6, H * 0.22},
                {W * 0.4, H * 0.22}},
               hex("#ffe0b2"));
        p.ellipse({W / 2, H * 0.17}, W * 0.15, H * 0.08, hex("#ffe0b2"), hex("#ffcc80"));
        p.ellipse({W / 2, H * 0.07}, W * 0.07, H * 0.04, hex("#ffcc80"));
        p.ellipse({W * 0.44, H * 0.15}, W * 0.04, H * 0.03, alpha(hex("#ffffff"), 0.6));
    }
}

void jet(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const Rgba c = e.colours.empty() ? hex("#64b5f6") : e.colours[0];
    const double phase = e.number("phase", 0);
    // Curved unless the option is given as something other than "yes".
    const bool curved = e.option("curve", "yes") == "yes";
    std::vector<Vec> path;
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0;
        // A curved jet starts at 0.8 W and moves left until t * 1.8 reaches 1, a little over
        // halfway down. From there it falls straight at 0.35 W.
        const double x0 = curved ? W * (0.8 - 0.45 * std::min(1.0, t * 1.8)) : W * 0.5;
        // The ripple makes nearly two waves over the height. `phase` shifts it, so entries that
        // differ in phase alone look like moments of the same jet.
        path.push_back({x0 + W * 0.06 * std::sin(t * 12 + phase), H * t});
    }
    // One thick line for each pair of neighbouring points. The highlights come after it, at every
    // third point, so that no later segment covers them.
    for (size_t i = 1; i < path.size(); ++i) p.line(path[i - 1], path[i], W * 0.22, c);
    for (size_t i = 2; i < path.size(); i += 3)
        p.ellipse({path[i].x - W * 0.04, path[i].y}, W * 0.04, W * 0.06, alpha(hex("#ffffff"), 0.5));
}

// Ten frames of the bottle held to the mouth, lying with the teat to the left, the milk going down.
void drinkSheet(Pen& p, const AssetEntry& e) {
    // A flat list of x and y pairs, the top-left corner of each frame. A number left over at the
    // end is ignored, and an empty list draws nothing.
    const std::vector<double> cells = numbers(e.option("cells"));
    const double fw = e.number("cell_w", 97), fh = e.number("cell_h", 61);
    for (size_t i = 0; i + 1 < cells.size(); i += 2) {
        const int frame = static_cast<int>(i / 2);
        const Vec o{cells[i], cells[i + 1]};
        const Vec c{o.x + fw * 0.58, o.y + fh * 0.45};
        const double tilt = -20;
        const double bw = fw * 0.62, bh = fh * 0.42;
        // The bottle is laid out level and then turned by -20 degrees about c. The milk, ring and
        // teat use the same pivot and angle, so they stay in line with it.
        auto body = turned({{c.x - bw / 2, c.y - bh / 2},
                            {c.x + bw / 2, c.y - bh / 2},
                            {c.x + bw / 2, c.y + bh / 2},
                            {c.x - bw / 2, c.y + bh / 2}},
                           c, tilt);
        p.poly(body, alpha(hex("#eceff1"), 0.8));
        // The milk lies at the teat's end, the lower one, and runs out frame by frame.
        const double full = 1 - frame / 9.0 * 0.9;
        // `full` drops by 0.1 a frame, from 1 in frame 0 to 0.1 in frame 9. The milk's left edge
        // stays put at the teat's end while this right edge moves towards it.
        const double milkRight = c.x - bw / 2 + bw * full;
        auto milk = turned({{c.x - bw / 2 + 2, c.y - bh / 2 + 2},
                            {milkRight, c.y - bh / 2 + 2},
                            {milkRight, c.y + bh / 2 - 2},
                            {c.x - bw / 2 + 2, c.y + bh / 2 - 2}},
                           c, tilt);
        p.poly(milk, hex("#fff1c1"));
        p.fill(ringOf(polygon(body), 1.5), hex("#90a4ae"));
        // turn moves a single point, so the ring and both parts of the teat are placed on the
        // tilted axis but are not themselves rotated.
        const Vec ring = turn({c.x - bw / 2 - 4, c.y}, c, tilt);
        p.box(ring, 4, bh * 0.6, 2, hex("#29b6f6"));
        const Vec teat = turn({c.x - bw / 2 - 14, c.y}, c, tilt);
        p.ellipse(teat, 9, 7, hex("#ffcc80"));
        p.ellipse(turn({c.x - bw / 2 - 22, c.y}, c, tilt), 4, 3, hex("#ffb74d"));
    }
}

// --- the cereal bowl

void bowl(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Vec top{W / 2, H * 0.3};
    // The lower half of an ellipse centred on the rim: the half plane drops what is above the rim,
    // and the bottom comes to 0.98 H.
    const Shape body = intersect(tools::ellipse({W / 2, top.y}, W * 0.47, H * 0.68), halfPlane(top, {0, -1}));
    // The foot is drawn before the body, which covers its upper part.
    p.box({W / 2, H * 0.93}, W * 0.2, H * 0.06, 3, hex("#0277bd"));
    p.fill(body, Paint::vertical(top.y, hex("#4fc3f7"), H, hex("#0288d1")));
    for (int i = 0; i < 7; ++i) p.ellipse({W * (0.2 + 0.1 * i), H * 0.62}, 4, 4, alpha(hex("#ffffff"), 0.7));
    // The rim's ellipse hides the body's flat cut edge; the smaller one on it is the inside of the
    // bowl.
    p.ellipse(top, W * 0.47, H * 0.22, hex("#e1f5fe"));
    p.ellipse({top.x, top.y + 2}, W * 0.42, H * 0.16, hex("#b3e5fc"));
    p.ring(top, W * 0.47, H * 0.22, 2.5, hex("#ffffff"));
}

void spoon(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    // The handle comes first, so the spoon's bowl covers its left end: the handle starts at 0.36 W
    // and the bowl reaches to 0.39 W.
    p.line({W * 0.36, H * 0.52}, {W * 0.96, H * 0.42}, H * 0.26, hex("#b0bec5"));
    p.line({W * 0.4, H * 0.47}, {W * 0.94, H * 0.38}, H * 0.08, alpha(hex("#ffffff"), 0.7));
    p.ellipse({W * 0.2, H * 0.5}, W * 0.19, H * 0.44, hex("#cfd8dc"), hex("#90a4ae"));
    p.ellipse({W * 0.2, H * 0.5}, W * 0.14, H * 0.3, hex("#eceff1"));
}

// A heap of food: smooth, flaked or of berries, with a bottom edge curved like the bowl's rim.
void heap(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const std::string texture = e.option("texture", "smooth");
    const Rgba base = e.colours.empty() ? hex("#fffde7") : e.colours[0];
    // Cut along the bowl's rim, a parabola lowest in the middle.
    std::vector<Vec> above{{W, -H}, {0, -H}};
    // t runs from -1 to 1 across the image, which puts the cut at 0.8 H at the sides and 0.98 H in
    // the middle. The first two corners, a whole H above the image, close the outline far over the
    // heap so that its top is not clipped.
    for (int i = 0; i <= 24; ++i) {
        const double x = W * i / 24.0, t = (x - W / 2) / (W / 2);
        above.push_back({x, H * (0.8 + 0.18 * (1 - t * t))});
    }
    const Shape dome = intersect(tools::ellipse({W / 2, H * 0.75}, W * 0.48, H * 0.72), polygon(above));
    p.fill(dome, Paint::vertical(0, shade(base, 1.15), H, shade(base, 0.9)));
    // Seeded from the image size, so heaps of different sizes generally start from different
    // seeds.
    Jitter j{static_cast<unsigned>(W * 7 + H)};
    if (texture == "flakes") {
        for (int i = 0; i < 40; ++i) {
            // Values in braces are evaluated left to right in C++, so x takes the first number and
            // y the second. Adding or moving a next() call changes everything scattered after it.
            const Vec c{W * (0.1 + 0.8 * j.next()), H * (0.25 + 0.6 * j.next())};
            // A small lopsided four-cornered chip, turned about its own centre.
            p.poly(turned({{c.x - 5, c.y - 2}, {c.x + 4, c.y - 3}, {c.x + 5, c.y + 2}, {c.x - 3, c.y + 3}}, c,
                          180 * j.next()),
                   mix(hex("#f9a825"), hex("#e65100"), j.next() * 0.5));
        }
    } else if (texture == "berries") {
        for (int i = 0; i < 22; ++i) {
            const Vec c{W * (0.12 + 0.76 * j.next()), H * (0.3 + 0.55 * j.next())};
            p.ellipse(c, 4.5, 4.5, j.next() > 0.5 ? hex("#c62828") : hex("#6a1b9a"));
            p.ellipse({c.x - 1.5, c.y - 1.5}, 1.2, 1.2, alpha(hex("#ffffff"), 0.7));
        }
    } else if (texture == "mixed") {
        for (int i = 0; i < 30; ++i) {
            const Vec c{W * (0.1 + 0.8 * j.next()), H * (0.3 + 0.55 * j.next())};
            p.ellipse(c, 2.5, 1.8, j.next() > 0.7 ? hex("#c62828") : hex("#e8a33d"));
        }
    } else {
        // "smooth" and any texture name not handled above.
        p.ellipse({W * 0.4, H * 0.35}, W * 0.15, H * 0.1, alpha(hex("#ffffff"), 0.7));
    }
}

// One portion of the mix, at its place within the bowl's mix image.
void portion(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // Offset from the image's centre; a missing value counts as 0.
    const std::vector<double> at = numbers(e.option("at", "0,0"));
    const Vec c{W / 2 + (at.empty() ? 0 : at[0]), H / 2 + (at.size() > 1 ? at[1] : 0)};
    p.ellipse(c, 17, 9, hex("#e6c79c"), hex("#c9a06a"));
    // Seeded from the place, so portions at different spots do not all get the same crumbs: a
    // centre of (100, 50) gives 1350.
    Jitter j{static_cast<unsigned>(c.x * 13 + c.y)};
    for (int i = 0; i < 7; ++i)
        p.ellipse({c.x - 12 + 24 * j.next(), c.y - 5 + 10 * j.next()}, 2.2, 1.6,
                  j.next() > 0.6 ? hex("#c62828") : hex("#f9a825"));
}

void flake(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // `seed` chooses the outline, so several entries can give different flakes with no code of
    // their own.
    Jitter j{static_cast<unsigned>(e.number("seed", 1))};
    std::vector<Vec> pts;
    for (int i = 0; i < 7; ++i) {
        const double a = 2 * kPi * i / 7, r = 0.34 + 0.14 * j.next();
        pts.push_back({W / 2 + W * r * std::cos(a), H / 2 + H * r * std::sin(a)});
    }
    p.poly(pts, e.colours.empty() ? hex("#f9a825") : e.colours[0]);
}

void drop(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const Rgba c = e.colours.empty() ? hex("#ffffff") : e.colours[0];
    p.ellipse({W / 2, H * 0.55}, W * 0.42, H * 0.4, c);
    p.ellipse({W * 0.38, H * 0.42}, W * 0.12, H * 0.1, alpha(hex("#ffffff"), 0.8));
    // The outline is at least 0.6 wide. A drop 5 wide would otherwise get 0.4 and nearly lose its
    // edge.
    p.ring({W / 2, H * 0.55}, W * 0.42, H * 0.4, std::max(0.6, W * 0.08), alpha(shade(c, 0.75), 0.8));
}

// --- the bathroom

void tub(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Vec rim{W / 2, H * 0.2};
    for (double x : {W * 0.2, W * 0.8}) p.ellipse({x, H * 0.93}, 16, 10, hex("#ffca28"), hex("#f57f17"));
    // Rim and body are joined before filling, so one gradient runs through both without a seam.
    p.fill(
        unite(tools::ellipse(rim, W * 0.48, H * 0.12), roundedBox({W / 2, H * 0.5}, W * 0.46, H * 0.36, 60)),
        Paint::vertical(0, hex("#ffffff"), H, hex("#cfd8dc")));
    // Smaller than the rim by 0.04 of the width and the height, which leaves the tub's lip showing
    // round the opening.
    p.ellipse(rim, W * 0.44, H * 0.08, hex("#b0bec5"), hex("#eceff1"));
    p.ring(rim, W * 0.44, H * 0.08, 2, hex("#90a4ae"));
    p.ellipse({W * 0.22, H * 0.45}, W * 0.06, H * 0.2, alpha(hex("#ffffff"), 0.8));
    p.box({W / 2, H * 0.86}, W * 0.36, 3, 2, alpha(hex("#90a4ae"), 0.5));
}

void bathWater(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Vec top{W / 2, H * 0.14};
    // Joined into one shape so that a translucent colour is laid once where the surface and the
    // body of the water overlap.
    p.fill(
        unite(tools::ellipse(top, W * 0.48, H * 0.1), roundedBox({W / 2, H * 0.42}, W * 0.47, H * 0.28, 50)),
        Paint::vertical(0, hex("#4fc3f7a8"), H, hex("#0288d1c0")));
    p.ellipse(top, W * 0.46, H * 0.08, alpha(hex("#b3e5fc"), 0.75));
    // Four ripples, each a pair of lines that meet in a low peak, stepping down and to the right.
    for (int i = 0; i < 4; ++i) {
        const double y = H * (0.3 + 0.1 * i), x = W * (0.2 + 0.17 * i);
        p.line({x - 18, y}, {x, y - 4}, 2.2, alpha(hex("#e1f5fe"), 0.7));
        p.line({x, y - 4}, {x + 18, y}, 2.2, alpha(hex("#e1f5fe"), 0.7));
    }
}

void faucetArt(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Rgba chrome = hex("#b0bec5"), dark = hex("#607d8b");
    p.box({W * 0.3, H * 0.92}, W * 0.26, H * 0.07, 3, dark);
    // Four segments make the bent pipe. Each starts where the last one ended, so a bend has to be
    // moved in both lines.
    p.line({W * 0.3, H * 0.9}, {W * 0.3, H * 0.3}, 12, chrome);
    p.line({W * 0.3, H * 0.3}, {W * 0.5, H * 0.16}, 12, chrome);
    p.line({W * 0.5, H * 0.16}, {W * 0.72, H * 0.2}, 12, chrome);
    p.line({W * 0.72, H * 0.2}, {W * 0.8, H * 0.34}, 12, chrome);
    p.box({W * 0.8, H * 0.38}, 6.5, 4, 2, dark);
    p.line({W * 0.26, H * 0.85}, {W * 0.26, H * 0.32}, 3, alpha(hex("#ffffff"), 0.7));
}

void tapHandle(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Vec c{W / 2, H / 2};
    // The same bar, level and then turned by 90 degrees, makes the cross. Its length comes from
    // the width both times.
    for (double a : {0.0, 90.0}) {
        const Vec a0 = turn({c.x - W * 0.44, c.y}, c, a), a1 = turn({c.x + W * 0.44, c.y}, c, a);
        p.line(a0, a1, W * 0.26, hex("#cfd8dc"));
        p.line(a0, a1, W * 0.14, hex("#eceff1"));
    }
    p.ellipse(c, W * 0.22, H * 0.22, hex("#ef5350"), hex("#c62828"));
    p.ellipse({c.x - 2, c.y - 2}, W * 0.07, H * 0.07, alpha(hex("#ffffff"), 0.7));
}

void stream(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // Frame 2 draws the streaks 0.15 H lower. They are 0.18 H apart, so switching between the two
    // frames looks like running water. Any other frame number draws frame 1.
    const double shift = e.number("frame", 1) == 2 ? 0.15 : 0;
    p.box({W / 2, H / 2}, W * 0.3, H * 0.48, W * 0.3, hex("#4fc3f7b0"), hex("#81d4fac0"));
    for (int i = 0; i < 5; ++i) {
        const double y = H * (0.05 + shift + 0.18 * i);
        p.line({W * 0.42, y}, {W * 0.42, y + H * 0.1}, 2.2, alpha(hex("#ffffff"), 0.75));
    }
}

void showerRain(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const double shift = e.number("frame", 1) == 2 ? 0.12 : 0;
    for (int i = 0; i < 9; ++i) {
        // The jets fan out: from 0.14 to 0.86 of the width at the top, and from 0.04 to 0.96 at
        // the bottom.
        const double x0 = W * (0.14 + 0.09 * i), x1 = W * (0.04 + 0.115 * i);
        p.line({x0, 0}, {x1, H}, 2.6, alpha(hex("#4fc3f7"), 0.55));
        // t is the distance down the jet, and both ends of a dash are interpolated along it, so
        // the dashes follow its slant. Odd jets start 0.05 later, which breaks up the rows.
        for (double t = 0.1 + shift + 0.05 * (i % 2); t < 1; t += 0.3)
            p.line({x0 + (x1 - x0) * t, H * t}, {x0 + (x1 - x0) * (t + 0.08), H * (t + 0.08)}, 2,
                   alpha(hex("#ffffff"), 0.8));
    }
}

void splash(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.ellipse({W / 2, H * 0.7}, W * 0.45, H * 0.25, alpha(hex("#b3e5fc"), 0.75));
    p.ring({W / 2, H * 0.7}, W * 0.45, H * 0.25, 1.5, alpha(hex("#4fc3f7"), 0.9));
    // Five drops from 0.15 W to 0.85 W, alternately at 0.25 H and 0.35 H.
    for (int i = 0; i < 5; ++i) {
        const double x = W * (0.15 + 0.175 * i);
        p.ellipse({x, H * (0.25 + 0.1 * (i % 2))}, 2.6, 3.2, alpha(hex("#81d4fa"), 0.9));
    }
}

void showerHead(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Rgba chrome = hex("#b0bec5");
    p.line({W / 2, 0}, {W / 2, H * 0.6}, 10, chrome);
    p.line({W / 2 - 2, 0}, {W / 2 - 2, H * 0.6}, 3, alpha(hex("#ffffff"), 0.6));
    p.poly({{W * 0.4, H * 0.58}, {W * 0.6, H * 0.58}, {W * 0.9, H * 0.82}, {W * 0.1, H * 0.82}},
           Paint::vertical(0, hex("#cfd8dc"), H, hex("#90a4ae")));
    p.ellipse({W / 2, H * 0.84}, W * 0.42, H * 0.07, hex("#78909c"));
    // Seven nozzles between 0.2 W and 0.8 W, inside the plate, which spans 0.08 W to 0.92 W.
    for (int i = 0; i < 7; ++i) p.ellipse({W * (0.2 + 0.1 * i), H * 0.84}, 2, 1.5, hex("#37474f"));
}

// The plug on its chain across the tub's front: `state=out` lifts the plug out of its hole.
void plugArt(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const bool out = e.option("state") == "out";
    const Vec hole{W * 0.72, H * 0.84};
    // Closed, the plug sits on the hole and covers it. Lifted, it leaves the hole in view, which
    // is why the hole is drawn in both states.
    const Vec plug = out ? Vec{W * 0.7, H * 0.55} : hole;
    p.ellipse(hole, 16, 6, hex("#455a64"));
    const Vec anchor{W * 0.12, H * 0.08};
    p.ellipse(anchor, 8, 6, hex("#90a4ae"));
    // Eleven links on the straight line from anchor to plug, lowered by up to 8 in the middle. The
    // sine is 0 at both ends, so the chain stays attached wherever the plug is.
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        const Vec q{anchor.x + (plug.x - anchor.x) * t,
                    anchor.y + (plug.y - anchor.y) * t + 8 * std::sin(kPi * t)};
        p.ring(q, 3.5, 2.5, 1.3, hex("#b0bec5"));
    }
    // Drawn after the chain, so the plug covers the last link.
    p.box({plug.x, plug.y + 2}, 18, 9, 5, hex("#37474f"), hex("#212121"));
    p.ellipse({plug.x, plug.y - 6}, 18, 5, hex("#546e7a"));
    p.ring({plug.x, plug.y - 9}, 4, 4, 1.5, hex("#b0bec5"));
}

void towelArt(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.box({W / 2, H * 0.55}, W * 0.46, H * 0.4, 8, hex("#ffcc80"), hex("#ffb74d"));
    // The folded-over top lies on the towel's body and hides its upper edge.
    p.box({W / 2, H * 0.22}, W * 0.46, H * 0.12, 8, hex("#ffe0b2"), hex("#ffcc80"));
    for (double y : {0.68, 0.78}) p.box({W / 2, H * y}, W * 0.46, 2.5, 1, hex("#ef6c00"));
    for (double x = 0.1; x < 0.95; x += 0.08)
        p.line({W * x, H * 0.95}, {W * x, H * 0.99}, 1.4, hex("#ffb74d"));
}

void soapBar(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.box({W / 2, H * 0.6}, W * 0.46, H * 0.36, H * 0.3, hex("#fff59d"), hex("#fbc02d"));
    p.box({W / 2, H * 0.52}, W * 0.34, H * 0.2, H * 0.18, hex("#fff9c4"));
    // The list's type is deduced from the first entry alone, so its numbers must be written as
    // doubles. With 4 in place of 4.0 the radius would be an int, and the 3.5 below would become
    // 3.
    for (auto [x, y, r] : {std::tuple{0.25, 0.22, 4.0}, {0.45, 0.14, 5.0}, {0.68, 0.2, 3.5}}) {
        p.ellipse({W * x, H * y}, r, r, alpha(hex("#ffffff"), 0.9));
        p.ring({W * x, H * y}, r, r, 0.8, hex("#81d4fa"));
    }
}

void shampooBottle(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const bool open = e.option("state") == "open";
    p.box({W / 2, H * 0.6}, W * 0.44, H * 0.38, W * 0.3, hex("#f06292"), hex("#c2185b"));
    p.box({W / 2, H * 0.62}, W * 0.3, H * 0.16, 3, hex("#ffffff"));
    p.ellipse({W / 2, H * 0.6}, W * 0.16, H * 0.06, hex("#81d4fa"));
    p.box({W * 0.3, H * 0.5}, W * 0.06, H * 0.25, 2, alpha(hex("#ffffff"), 0.35));
    p.box({W / 2, H * 0.18}, W * 0.3, H * 0.06, 3, hex("#7b1fa2"));
    // Above the same collar, an open bottle shows a narrow nozzle and a closed one a wider cap.
    if (open)
        p.poly({{W * 0.42, H * 0.13}, {W * 0.58, H * 0.13}, {W * 0.53, H * 0.02}, {W * 0.47, H * 0.02}},
               hex("#7b1fa2"));
    else
        p.box({W / 2, H * 0.1}, W * 0.22, H * 0.05, 3, hex("#9c27b0"));
}

void foamBubble(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const Rgba tint = e.colours.empty() ? hex("#ffffff") : e.colours[0];
    // The alpha is capped at 0.55: an opaque tint is thinned to that, while a fainter one keeps
    // its own.
    p.ellipse({W / 2, H / 2}, W * 0.46, H * 0.46, alpha(tint, std::min(tint.a, 0.55)));
    p.ring({W / 2, H / 2}, W * 0.44, H * 0.44, std::max(0.8, W * 0.06), alpha(hex("#4fc3f7"), 0.8));
    p.ellipse({W * 0.35, H * 0.33}, W * 0.12, H * 0.09, alpha(hex("#ffffff"), 0.95));
}

void dollop(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    Shape blob = tools::ellipse({W / 2, H * 0.65}, W * 0.46, H * 0.32);
    // Both radii of a mound are taken from the width, so the mounds keep their shape in a tall or
    // flat image.
    for (auto [x, y, r] : {std::tuple{0.3, 0.45, 0.2}, {0.55, 0.35, 0.24}, {0.75, 0.5, 0.17}})
        blob = unite(blob, tools::ellipse({W * x, H * y}, W * r, W * r * 0.8));
    // The first colour is the top of the gradient and the second the bottom; each has a fallback
    // of its own, so one colour alone is enough.
    const Rgba top = e.colours.size() > 0 ? e.colours[0] : hex("#fce4ec");
    const Rgba bottom = e.colours.size() > 1 ? e.colours[1] : hex("#f48fb1");
    p.fill(blob, Paint::vertical(0, top, H, bottom));
    p.ellipse({W * 0.45, H * 0.35}, W * 0.08, H * 0.1, alpha(hex("#ffffff"), 0.9));
}

// The bath toys, whole in the tub or smaller on their strip icon (part=icon).
void bathToy(Pen& p, const AssetEntry& e) {
    const double W0 = p.w(), H0 = p.h();
    const int kind = static_cast<int>(e.number("kind", 1));
    // An icon keeps the toy's shape within the strip's cell.
    const double k = e.option("part") == "icon" ? 0.82 : 1;
    // The toy is drawn in an area scaled by k and centred. On an icon 100 wide it spans 9 to 91.
    // `at` and the sizes below use this area, so the cases need no icon versions of their own.
    const double W = W0 * k, H = H0 * k, ox = (W0 - W) / 2, oy = (H0 - H) / 2;
    auto at = [&](double x, double y) { return Vec{ox + W * x, oy + H * y}; };
    switch (kind) {
        case 1: {  // a duck
            p.ellipse(at(0.5, 0.68), W * 0.44, H * 0.28, hex("#ffeb3b"), hex("#fbc02d"));
            p.ellipse(at(0.32, 0.34), W * 0.24, H * 0.26, hex("#fff176"), hex("#fdd835"));
            p.ellipse(at(0.1, 0.4), W * 0.13, H * 0.07, hex("#ff9800"));
            eye(p, at(0.28, 0.28), W * 0.06);
            p.ellipse(at(0.62, 0.6), W * 0.2, H * 0.12, hex("#fdd835"));
            break;
        }
        case 2: {  // a penguin swimming on its tummy
            // Each white patch is a smaller ellipse on a dark one; the dark that still shows is
            // the outline of back and head.
            p.ellipse(at(0.5, 0.55), W * 0.42, H * 0.36, hex("#37474f"));
            p.ellipse(at(0.5, 0.65), W * 0.34, H * 0.24, hex("#ffffff"));
            p.ellipse(at(0.14, 0.4), W * 0.13, H * 0.28, hex("#37474f"));
            p.ellipse(at(0.16, 0.42), W * 0.07, H * 0.17, hex("#ffffff"));
            eye(p, at(0.12, 0.32), W * 0.035);
            p.ellipse(at(0.03, 0.45), W * 0.05, H * 0.07, hex("#ff9800"));
            p.ellipse(at(0.9, 0.75), W * 0.08, H * 0.1, hex("#ff9800"));
            break;
        }
        case 3: {  // a frog
            p.ellipse(at(0.5, 0.65), W * 0.44, H * 0.3, hex("#66bb6a"), hex("#388e3c"));
            // Both eyes come from one pair of x values, 0.22 either side of the middle.
            for (double x : {0.28, 0.72}) {
                p.ellipse(at(x, 0.28), W * 0.16, H * 0.17, hex("#81c784"));
                eye(p, at(x, 0.26), W * 0.1);
            }
            p.line(at(0.3, 0.68), at(0.7, 0.68), 2, hex("#1b5e20"));
            p.ellipse(at(0.2, 0.62), W * 0.05, H * 0.04, hex("#f48fb1"));
            p.ellipse(at(0.8, 0.62), W * 0.05, H * 0.04, hex("#f48fb1"));
            break;
        }
        case 4: {  // a sailing boat
            p.poly({at(0.02, 0.66), at(0.98, 0.66), at(0.8, 0.95), at(0.2, 0.95)}, hex("#ef5350"));
            p.box(at(0.5, 0.72), W * 0.38, H * 0.03, 1, hex("#ffffff"));
            p.line(at(0.5, 0.66), at(0.5, 0.06), 2.5, hex("#6d4c41"));
            p.poly({at(0.54, 0.08), at(0.54, 0.6), at(0.92, 0.6)}, hex("#ffffff"));
            p.poly({at(0.46, 0.18), at(0.46, 0.6), at(0.14, 0.6)}, hex("#42a5f5"));
            break;
        }
        // Drawn for every kind other than 1 to 4.
        default: {  // a hippo
            p.ellipse(at(0.5, 0.7), W * 0.46, H * 0.27, hex("#9575cd"), hex("#5e35b1"));
            p.ellipse(at(0.5, 0.36), W * 0.36, H * 0.25, hex("#b39ddb"), hex("#9575cd"));
            for (double x : {0.26, 0.74}) p.ellipse(at(x, 0.12), W * 0.09, H * 0.07, hex("#7e57c2"));
            for (double x : {0.36, 0.64}) eye(p, at(x, 0.26), W * 0.07);
            for (double x : {0.4, 0.6}) p.ellipse(at(x, 0.46), W * 0.04, H * 0.03, hex("#4527a0"));
            break;
        }
    }
}

// --- the nursery

// A tiled bathroom wall above a floor.
void bathroomWall(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.all(hex("#e1f5fe"));
    const double floor = H * 0.82;
    // Every second row is shifted by half a tile: row 0 starts at x = -15, row 1 at 0, row 2 at
    // -15 again. The negative start covers the left edge. Tiles 27 wide on a step of 30 leave
    // joints of 3.
    for (double y = 0; y < floor; y += 30)
        for (double x = (static_cast<int>(y / 30) % 2) * 15 - 15; x < W; x += 30)
            p.box({x + 15, y + 15}, 13.5, 13.5, 3, hex("#b3e5fc"));
    // Painted after the tiles, because the last row can run below the floor line.
    p.box({W / 2, (floor + H) / 2}, W / 2, (H - floor) / 2, 0, hex("#90caf9"), hex("#64b5f6"));
    p.box({W / 2, floor}, W / 2, 3, 0, hex("#ffffff"));
}

// Shelves with bottles and a rolled towel.
void bathShelves(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.box({W / 2, H / 2}, W * 0.48, H * 0.49, 4, hex("#d7ccc8"), hex("#bcaaa4"));
    const char* bottles[] = {"#ce93d8", "#80cbc4", "#ffab91"};
    for (int shelf = 0; shelf < 3; ++shelf) {
        // The boards are at 0.3, 0.6 and 0.9 of the height.
        const double y = H * (0.3 + 0.3 * shelf);
        p.box({W / 2, y}, W * 0.48, 3, 1, hex("#8d6e63"));
        // The middle board holds two rolled towels instead of bottles.
        if (shelf == 1) {
            p.ellipse({W * 0.35, y - 14}, 16, 11, hex("#fff59d"));
            p.ring({W * 0.35, y - 14}, 7, 5, 2, hex("#fbc02d"));
            p.ellipse({W * 0.72, y - 12}, 11, 9, hex("#f48fb1"));
            p.ring({W * 0.72, y - 12}, 5, 4, 1.6, hex("#ec407a"));
            continue;
        }
        for (int i = 0; i < 3; ++i) {
            // Heights alternate between 16 and 21. The first and last boards share this pattern,
            // but their colours differ, as those repeat every three.
            const double x = W * (0.22 + 0.28 * i), h = 16 + 5 * ((i + shelf) % 2);
            // The bottle's lower edge is at y - 3, the top of the board. The cap drawn next
            // overlaps the bottle by 1, so no gap shows.
            p.box({x, y - 3 - h / 2}, 9, h / 2, 3, hex(bottles[(i + shelf) % 3]));
            p.box({x, y - 5 - h}, 4, 3, 1, hex("#ffffff"));
        }
    }
}

// A plush cat sitting.
void toyCat(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Rgba fur = hex("#b0bec5"), dark = hex("#78909c");
    // The tail comes first, so the body covers its base.
    p.line({W * 0.8, H * 0.85}, {W * 0.95, H * 0.45}, W * 0.1, dark);
    p.ellipse({W / 2, H * 0.72}, W * 0.36, H * 0.26, fur, dark);
    for (double x : {0.3, 0.7}) {
        // Multiplying the offsets by side mirrors the ear: one outer corner falls at 0.274 of the
        // width and the other at 0.726.
        const double side = x < 0.5 ? -1 : 1;
        p.poly({{W * (x - 0.13 * side), H * 0.22},
                {W * (x + 0.13 * side * 0.2), H * 0.2},
                {W * (x + 0.02 * side), H * 0.04}},
               fur);
    }
    // Drawn over the ears' lower corners, so they seem to grow out of the head.
    p.ellipse({W / 2, H * 0.33}, W * 0.3, H * 0.19, fur);
    for (double x : {0.38, 0.62}) {
        p.ellipse({W * x, H * 0.31}, W * 0.05, H * 0.05, hex("#33691e"));
        p.ellipse({W * x, H * 0.31}, W * 0.015, H * 0.04, hex("#000000"));
    }
    p.ellipse({W / 2, H * 0.38}, W * 0.03, H * 0.02, hex("#f48fb1"));
    for (double side : {-1.0, 1.0})
        for (double dy : {-0.015, 0.02})
            p.line({W * (0.5 + 0.08 * side), H * (0.4 + dy)}, {W * (0.5 + 0.26 * side), H * (0.38 + dy * 2)},
                   1, hex("#455a64"));
    for (double x : {0.38, 0.62}) p.ellipse({W * x, H * 0.95}, W * 0.1, H * 0.05, hex("#eceff1"));
}

// A fluffy round plush with big eyes.
void toyFluffy(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    Shape ball = tools::ellipse({W / 2, H / 2}, W * 0.4, H * 0.4);
    // Fourteen tufts sit on the ball's edge and join its shape before the fill, so the gradient
    // runs through them. They reach 0.48 of the width from the centre, just inside the image.
    for (int i = 0; i < 14; ++i) {
        const double a = 2 * kPi * i / 14;
        ball = unite(ball, tools::ellipse({W / 2 + W * 0.4 * std::cos(a), H / 2 + H * 0.4 * std::sin(a)},
                                          W * 0.08, H * 0.08));
    }
    p.fill(ball, Paint::vertical(0, hex("#ffcc80"), H, hex("#fb8c00")));
    for (double x : {0.38, 0.62}) eye(p, {W * x, H * 0.44}, W * 0.09);
    p.ellipse({W / 2, H * 0.62}, W * 0.07, H * 0.045, hex("#d84315"));
    for (double x : {0.25, 0.75})
        p.ellipse({W * x, H * 0.58}, W * 0.05, H * 0.035, alpha(hex("#f48fb1"), 0.8));
}

// The nursery's wall shelf.
void nurseryShelf(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.box({W / 2, H / 2}, W * 0.48, H * 0.49, 4, hex("#bcaaa4"), hex("#a1887f"));
    p.box({W / 2, H / 2}, W * 0.4, H * 0.45, 3, hex("#d7ccc8"));
    // Two boards divide the shelf into three compartments.
    for (double y : {0.36, 0.66}) p.box({W / 2, H * y}, W * 0.44, 2.5, 1, hex("#8d6e63"));
}

// A nappy seen from the front: a waistband, the leg cut-outs and the tapes; `state=icon` for the strip.
void nappyArt(Pen& p, const AssetEntry& e) {
    const double W0 = p.w(), H0 = p.h();
    // part=icon shrinks the drawing to 0.86 and centres it: on an image 100 wide it spans 7 to 93.
    const double k = e.option("part") == "icon" ? 0.86 : 1;
    const double W = W0 * k, H = H0 * k, ox = (W0 - W) / 2, oy = (H0 - H) / 2;
    auto at = [&](double x, double y) { return Vec{ox + W * x, oy + H * y}; };
    const Rgba c = e.colours.empty() ? hex("#ffffff") : e.colours[0];
    Shape body =
        polygon({at(0.02, 0.08), at(0.98, 0.08), at(0.9, 0.5), at(0.62, 0.96), at(0.38, 0.96), at(0.1, 0.5)});
    // The leg openings are bites taken out of either side by ellipses centred close to the edges.
    body = subtract(body, tools::ellipse(at(0.02, 0.75), W * 0.22, H * 0.3));
    body = subtract(body, tools::ellipse(at(0.98, 0.75), W * 0.22, H * 0.3));
    p.fill(body, Paint::vertical(0, c, H0, shade(c, 0.85)));
    // Uses the shape after both cuts, so the outline follows the leg openings.
    p.fill(ringOf(body, 1.2), alpha(shade(c, 0.6), 0.9));
    p.box(at(0.5, 0.13), W * 0.46, H * 0.06, 2, shade(c, 0.9));
    for (double x : {0.08, 0.92}) p.box(at(x, 0.22), W * 0.07, H * 0.09, 2, hex("#4fc3f7"));
    // A little heart printed on the front.
    const Vec h = at(0.5, 0.42);
    // The unit for the heart: two circles whose centres are 1.4 r apart, so they overlap, and a
    // triangle that closes them to a point 2.2 r below.
    const double r = W * 0.05;
    p.fill(
        unite(
            unite(tools::ellipse({h.x - r * 0.7, h.y}, r, r), tools::ellipse({h.x + r * 0.7, h.y}, r, r)),
            polygon({{h.x - r * 1.6, h.y + r * 0.3}, {h.x + r * 1.6, h.y + r * 0.3}, {h.x, h.y + r * 2.2}})),
        hex("#f06292"));
}

void tissueBox(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.box({W / 2, H * 0.65}, W * 0.46, H * 0.33, 4, hex("#90caf9"), hex("#42a5f5"));
    // The slot is drawn before the tissue, which then seems to come out of it.
    p.ellipse({W / 2, H * 0.36}, W * 0.26, H * 0.06, hex("#1e88e5"));
    p.poly({{W * 0.3, H * 0.38},
            {W * 0.7, H * 0.38},
            {W * 0.6, H * 0.04},
            {W * 0.46, H * 0.12},
            {W * 0.36, H * 0.02}},
           hex("#ffffff"));
    p.ellipse({W * 0.3, H * 0.72}, W * 0.08, H * 0.08, alpha(hex("#ffffff"), 0.7));
    p.ellipse({W * 0.7, H * 0.78}, W * 0.06, H * 0.06, alpha(hex("#ffffff"), 0.7));
}

// A cream tube lying down, its cap on the left; `state=empty` squeezed flat.
void creamTube(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const bool empty = e.option("state") == "empty";
    // Half the tube's height at its wide end, where a full tube spans 0.1 H to 0.9 H and an empty
    // one 0.28 H to 0.72 H. The end by the cap is 0.8 of that, and the seal on the right follows h
    // as well; the cap keeps its size.
    const double h = empty ? 0.22 : 0.4;
    p.poly({{W * 0.2, H * (0.5 - h * 0.8)},
            {W * 0.9, H * (0.5 - h)},
            {W * 0.9, H * (0.5 + h)},
            {W * 0.2, H * (0.5 + h * 0.8)}},
           Paint::vertical(0, hex("#ffffff"), H, hex("#e0e0e0")));
    p.box({W * 0.93, H * 0.5}, W * 0.05, H * (h + 0.05), 1, hex("#bdbdbd"));
    p.box({W * 0.1, H * 0.5}, W * 0.1, H * 0.26, 3, hex("#e91e63"));
    // The printed label is left off the flattened tube.
    if (!empty) {
        p.box({W * 0.55, H * 0.5}, W * 0.2, H * 0.16, 2, hex("#f8bbd0"));
        p.ellipse({W * 0.55, H * 0.5}, W * 0.06, H * 0.1, hex("#e91e63"));
    }
}

// A toothbrush lying down (`part=held` seen from the side, bristles up).
void toothbrush(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // Held, the brush lies level with its bristles at the left end; otherwise it leans in a cup.
    if (e.option("part") == "held") {
        p.line({W * 0.06, H * 0.65}, {W * 0.94, H * 0.65}, H * 0.34, hex("#4dd0e1"));
        p.line({W * 0.4, H * 0.65}, {W * 0.94, H * 0.65}, H * 0.16, hex("#ffffff"));
        for (int i = 0; i < 7; ++i)
            p.box({W * (0.05 + 0.035 * i), H * 0.3}, W * 0.012, H * 0.2, 0.5, hex("#e3f2fd"));
        return;
    }
    // In its cup.
    p.box({W * 0.5, H * 0.68}, W * 0.3, H * 0.3, 4, hex("#fff59d"), hex("#fbc02d"));
    // Drawn between two layers of the cup, the solid one before it and the translucent one after,
    // so the part inside the cup shows through faintly.
    p.line({W * 0.4, H * 0.95}, {W * 0.7, H * 0.1}, 5, hex("#4dd0e1"));
    p.box({W * 0.72, H * 0.1}, W * 0.07, H * 0.1, 2, hex("#e3f2fd"));
    p.box({W * 0.5, H * 0.68}, W * 0.3, H * 0.3, 4, alpha(hex("#fff59d"), 0.8));
    p.box({W * 0.38, H * 0.62}, W * 0.05, H * 0.18, 2, alpha(hex("#ffffff"), 0.5));
}

// The names that the `art` option can use here. The map is built on the first call, and C++
// guarantees that just one thread does so. After that it is only read, so the drawing threads need
// no lock.
const std::map<std::string, Painter>& painters() {
    // A painter with an extra flag, or without the entry, is wrapped in a lambda to fit the common
    // signature. The lambda turns the option into the flag, so any value but the one it tests for
    // gives the plain form.
    static const std::map<std::string, Painter> byName{
        {"kitchen", kitchen},
        {"table", table},
        {"stain", [](Pen& p, const AssetEntry& e) { stain(p, e, e.option("mouth") == "open"); }},
        {"cloth", [](Pen& p, const AssetEntry& e) { cloth(p, e, e.option("state") == "crumpled"); }},
        {"strip", strip},
        {"fruit", fruitArt},
        {"banana_slice", [](Pen& p, const AssetEntry&) { bananaSlice(p); }},
        {"cut_mask", cutMask},
        {"cutting_board", cuttingBoard},
        {"dashes", dashes},
        {"plate", [](Pen& p, const AssetEntry& e) { plate(p, e.option("part") == "rim"); }},
        {"glass", glass},
        {"bottle", bottlePart},
        {"jet", jet},
        {"drink_sheet", drinkSheet},
        {"bowl", bowl},
        {"spoon", spoon},
        {"heap", heap},
        {"portion", portion},
        {"flake", flake},
        {"drop", drop},
        {"tub", tub},
        {"bath_water", bathWater},
        {"faucet", faucetArt},
        {"tap_handle", tapHandle},
        {"stream", stream},
        {"shower_rain", showerRain},
        {"splash", splash},
        {"shower_head", showerHead},
        {"plug", plugArt},
        {"towel", towelArt},
        {"soap", soapBar},
        {"shampoo", shampooBottle},
        {"foam_bubble", foamBubble},
        {"dollop", dollop},
        {"bath_toy", bathToy},
        {"nappy", nappyArt},
        {"tissue_box", tissueBox},
        {"cream_tube", creamTube},
        {"toothbrush", toothbrush},
        {"bathroom", bathroomWall},
        {"bath_shelves", bathShelves},
        {"toy_cat", toyCat},
        {"toy_fluffy", toyFluffy},
        {"nursery_shelf", nurseryShelf},
    };
    return byName;
}

}  // namespace

// Fails just for a name that neither table holds, and then before anything is painted.
bool paintObjectArt(const AssetEntry& e, int scale, Canvas& canvas, std::string& why) {
    const std::string name = e.option("art");
    const Painter* painter = nullptr;
    // Both tables are searched with no early exit, so a name present in both goes to the outside
    // painter. The pointer refers into the table itself, not to a copy.
    for (const auto* table : {&painters(), &outsidePainters()})
        if (auto it = table->find(name); it != table->end()) painter = &it->second;
    if (!painter) {
        why = "unknown art '" + name + "'";
        return false;
    }
    Pen pen(canvas, scale);
    (*painter)(pen, e);
    // A painter's call has no error result checked here, so once a name is found the entry counts
    // as drawn.
    return true;
}

}  // namespace wendlow::tools
