/*
 * Draws outdoor pictures out of simple filled shapes, each painter taking a pen and a manifest
 * entry and placing its shapes mostly as fractions of the canvas width and height. A map at the
 * end hands the painters out by name. Later fills cover earlier ones, so the order of calls inside
 * a painter decides what is in front and which joins are hidden. Painters keep no state between
 * calls, and the scattered details start from fixed seeds, so the same entry and canvas size give
 * the same picture. Colours come from the entry where it lists them, otherwise from a fallback in
 * the code.
 */
#include "tools/outside_art.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace wendlow::tools {

namespace {

using namespace art;

// The entry's colours are positional, so a missing one cannot be skipped to reach a later one. The
// fallback is parsed only when index i is past the end of the list, and a fallback that does not
// parse shows up as magenta through hex.
Rgba colourOr(const AssetEntry& e, size_t i, const char* fallback) {
    return i < e.colours.size() ? e.colours[i] : hex(fallback);
}

// A point on the quadratic curve a-b-c at t.
Vec curve(Vec a, Vec b, Vec c, double t) {
    // The weights u*u, 2ut and t*t add up to 1. At t = 0 the result is a, at t = 1 it is c, and at
    // t = 0.5 it is a quarter of a, half of b and a quarter of c, so b pulls the curve without
    // lying on it.
    const double u = 1 - t;
    return {u * u * a.x + 2 * u * t * b.x + t * t * c.x, u * u * a.y + 2 * u * t * b.y + t * t * c.y};
}

// --- the birds

// A small bird perched in the cell at o (w x h), facing left; wing -1 raised, 0 level, 1 lowered. A
// silhouette is the same outline in one flat colour.
void bird(Pen& p, Vec o, double w, double h, Rgba body, Rgba wing, double flap, bool silhouette) {
    // Positions are fractions of the cell, which lets one set of numbers serve the sheet and the
    // full-canvas silhouette. Where a part must stay round, such as the head, both radii are taken
    // from w, because the cell need not be square.
    auto at = [&](double x, double y) { return Vec{o.x + w * x, o.y + h * y}; };
    const Rgba dark = silhouette ? body : shade(body, 0.7);
    // Tail, legs and beak behind the body.
    p.poly({at(0.72, 0.58), at(0.99, 0.76), at(0.93, 0.86), at(0.66, 0.72)}, dark);
    for (double x : {0.46, 0.58})
        p.line(at(x, 0.8), at(x - 0.03, 0.95), w * 0.045, silhouette ? body : hex("#8d6e63"));
    // The beak's base reaches under the head, whose left edge is at 0.16 of the width, so the head
    // drawn afterwards hides the join.
    p.poly({at(0.2, 0.28), at(0.01, 0.35), at(0.2, 0.4)}, silhouette ? body : hex("#ffb300"));
    p.ellipse(at(0.52, 0.6), w * 0.33, h * 0.25, body, silhouette ? body : shade(body, 0.85));
    p.ellipse(at(0.36, 0.33), w * 0.2, w * 0.2, body);
    if (!silhouette) {
        p.ellipse(at(0.45, 0.68), w * 0.2, h * 0.14, alpha(hex("#ffffff"), 0.45));
        eye(p, at(0.3, 0.3), w * 0.07);
        // The glint is centred on the eye while eye() shifts the pupil right by a fifth of the
        // radius, so the glint falls left of the pupil's middle yet still within it.
        p.ellipse(at(0.3, 0.3), w * 0.018, w * 0.018, hex("#ffffff"));
    }
    // The wing pivots at the shoulder.
    const Vec shoulder = at(0.56, 0.52);
    // Angles turn clockwise on screen and the wing points right at 0, so flap -1 gives -70
    // degrees, tip up, and flap 1 gives 30 degrees, tip down. The two directions have separate
    // factors because the wing rises further than it drops.
    const double angle = flap < 0 ? -70 * -flap : 30 * flap;
    const double lw = w * 0.5, lh = h * 0.13;
    std::vector<Vec> feather{{shoulder.x, shoulder.y - lh},
                             {shoulder.x + lw * 0.7, shoulder.y - lh * 0.6},
                             {shoulder.x + lw, shoulder.y + lh * 0.4},
                             {shoulder.x + lw * 0.5, shoulder.y + lh},
                             {shoulder.x - lw * 0.1, shoulder.y + lh * 0.6}};
    // Outline and crease are turned about the same shoulder by the same angle, which keeps the
    // crease on the wing in each pose.
    p.poly(turned(feather, shoulder, angle), silhouette ? body : wing);
    if (!silhouette)
        p.line(turn({shoulder.x + lw * 0.15, shoulder.y}, shoulder, angle),
               turn({shoulder.x + lw * 0.8, shoulder.y + lh * 0.3}, shoulder, angle), 1, shade(wing, 0.75));
}

// Three frames of 46 x 57 in one column, 2 from the edges and 4 apart: wing up, level, down.
void birdSheet(Pen& p, const AssetEntry& e) {
    const Rgba body = colourOr(e, 0, "#7986cb"), wing = colourOr(e, 1, "#3f51b5");
    const double flaps[] = {-1, 0, 1};
    // The step of 61 is the 57 high cell plus the gap of 4, so the cells start at y = 2, 63 and
    // 124. These are fixed content units and do not follow the canvas size.
    for (int i = 0; i < 3; ++i) bird(p, {2, 2 + 61.0 * i}, 46, 57, body, wing, flaps[i], false);
}

void birdSilhouette(Pen& p, const AssetEntry& e) {
    // The wing colour can stay empty because the silhouette branch paints the wing in the body
    // colour.
    bird(p, {0, 0}, p.w(), p.h(), colourOr(e, 0, "#303f9f"), {}, 0, true);
}

// --- the playground

// Grass over the lower part (the sky shows through above) and the fruit tree's trunk.
void playground(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const double horizon = H * 0.5;
    // The direction given to halfPlane points away from the side that is kept: up here to keep the
    // ground, down in treeCrown to keep the leaves above its cut.
    p.fill(halfPlane({0, horizon}, {0, -1}), Paint::vertical(horizon, hex("#9ccc65"), H, hex("#689f38")));
    // The two mounds reach 16 and 10 units above the horizon and break up its straight edge.
    p.ellipse({W * 0.2, horizon + 6}, W * 0.4, 22, hex("#aed581"));
    p.ellipse({W * 0.85, horizon + 8}, W * 0.35, 18, hex("#aed581"));
    Jitter j{11};
    for (int i = 0; i < 70; ++i) {
        // Each blade takes four numbers in turn: x, y, lean and height. Braced initialisers are
        // evaluated left to right, so the order is fixed; adding or moving a draw shifts all the
        // blades after it.
        const Vec b{j.next() * W, horizon + 20 + j.next() * (H - horizon - 20)};
        p.line(b, {b.x + (j.next() - 0.5) * 4, b.y - 5 - j.next() * 4}, 1.4, alpha(hex("#558b2f"), 0.6));
    }
    // The trunk rises from the grass into the crown.
    const double tx = W * 0.55;
    // The top of the trunk is fixed at y = 150 while its foot follows the horizon, so the outline
    // only runs downwards when H is above 260. The bark marks are fixed too, and the last one,
    // ending at 290, needs H above 512 to land on the trunk.
    p.poly({{tx - 10, 150},
            {tx + 10, 150},
            {tx + 14, horizon + 20},
            {tx + 26, horizon + 34},
            {tx - 26, horizon + 34},
            {tx - 14, horizon + 20}},
           Paint::horizontal(tx - 26, hex("#8d6e63"), tx + 26, hex("#5d4037")));
    for (double y : {200.0, 240.0, 280.0}) p.line({tx - 4, y}, {tx + 3, y + 10}, 1.5, hex("#4e342e"));
    // Painted after the trunk so that the translucent shadow also darkens its lowest few units and
    // seats it in the grass.
    p.ellipse({tx, horizon + 36}, 40, 6, alpha(hex("#33691e"), 0.35));
}

// A distant swing: an A-frame, its top bar, two ropes and a seat.
void swing(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Rgba wood = alpha(hex("#8d6e63"), 0.75), rope = alpha(hex("#6d4c41"), 0.7);
    p.line({W * 0.06, H * 0.12}, {W * 0.94, H * 0.12}, 7, wood);
    for (double x : {0.1, 0.9}) {
        p.line({W * x, H * 0.12}, {W * (x - 0.07), H * 0.98}, 6, wood);
        p.line({W * x, H * 0.12}, {W * (x + 0.07), H * 0.98}, 6, wood);
    }
    for (double x : {0.32, 0.44}) p.line({W * x, H * 0.14}, {W * x, H * 0.72}, 1.6, rope);
    // The seat spans 0.30 to 0.46 of the width, a little beyond the ropes at 0.32 and 0.44.
    p.box({W * 0.38, H * 0.73}, W * 0.08, 3, 1.5, alpha(hex("#ef5350"), 0.8));
}

// A slide: a ladder on the right up to a platform, the chute curving down to the left.
void slide(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const Rgba post = hex("#1e88e5");
    // Ladder.
    const double l0 = W * 0.78, l1 = W * 0.95;
    // The rungs come before the side posts, which then cover the rung ends.
    for (double y = H * 0.26; y < H * 0.97; y += 17) p.line({l0, y}, {l1, y}, 4, hex("#90caf9"));
    p.line({l0, H * 0.04}, {l0 - 4, H}, 6, post);
    p.line({l1, H * 0.04}, {l1 + 4, H}, 6, post);
    // Platform with a rail.
    p.box({W * 0.84, H * 0.2}, W * 0.13, 5, 2, hex("#fdd835"));
    p.line({l0, H * 0.05}, {l1, H * 0.05}, 4, post);
    // Posts under the chute.
    const Vec a{W * 0.74, H * 0.2}, b{W * 0.34, H * 0.95}, c{W * 0.02, H * 0.9};
    for (double t : {0.45, 0.95}) {
        // Taking the post tops from the chute's own curve keeps them under it if the control
        // points change. For t = 0.45 the post stands at about 0.40 W and starts at about 0.71 H.
        // The band painted next covers the tops.
        const Vec q = curve(a, b, c, t);
        p.line(q, {q.x, H - 2}, 5, post);
    }
    // The chute: a wide band, its lit surface and its side rail.
    const int n = 40;
    for (int i = 0; i < n; ++i) {
        // Neighbouring pieces share an end point and have round ends, so the bend shows no gaps.
        // The cast to double matters: integer division would give 0 for each i below n.
        const Vec q0 = curve(a, b, c, double(i) / n), q1 = curve(a, b, c, double(i + 1) / n);
        p.line(q0, q1, 18, hex("#e53935"));
    }
    // The highlights need their own pass. Inside the first loop, the next piece of the 18 wide
    // band would paint over the end of the highlight just drawn.
    for (int i = 0; i < n; ++i) {
        const Vec q0 = curve(a, b, c, double(i) / n), q1 = curve(a, b, c, double(i + 1) / n);
        p.line({q0.x, q0.y - 4}, {q1.x, q1.y - 4}, 7, hex("#ef9a9a"));
        p.line({q0.x, q0.y - 10}, {q1.x, q1.y - 10}, 3, hex("#c62828"));
    }
}

// --- the fruit tree

void treeCrown(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    // Boughs showing between the leaves.
    p.line({W * 0.585, H}, {W * 0.585, H * 0.55}, 18, hex("#6d4c41"));
    p.line({W * 0.585, H * 0.7}, {W * 0.3, H * 0.45}, 7, hex("#6d4c41"));
    p.line({W * 0.585, H * 0.65}, {W * 0.78, H * 0.42}, 6, hex("#6d4c41"));
    // Each row is centre x, centre y and radius. The radius is a fraction of the width in both
    // directions, so clumps stay circular on a canvas that is not square. The outline, the
    // highlights and the leaf marks all read this table.
    const double clumps[][3] = {{0.5, 0.3, 0.3},    {0.25, 0.42, 0.24}, {0.75, 0.42, 0.24}, {0.32, 0.22, 0.2},
                                {0.68, 0.22, 0.2},  {0.2, 0.64, 0.2},   {0.8, 0.64, 0.2},   {0.42, 0.66, 0.2},
                                {0.62, 0.66, 0.19}, {0.5, 0.48, 0.28}};
    // A small ellipse near the middle gives unite a first shape to add the clumps to.
    Shape crown = tools::ellipse({W * 0.5, H * 0.45}, W * 0.1, H * 0.1);
    for (const auto& k : clumps)
        crown = unite(crown, tools::ellipse({W * k[0], H * k[1]}, W * k[2], W * k[2]));
    // The crown stops above the bough's foot.
    const Shape clipped = intersect(crown, halfPlane({0, H * 0.84}, {0, 1}));
    p.fill(clipped, Paint::vertical(0, hex("#66bb6a"), H, hex("#2e7d32")));
    // Repaints the foot of the bough 21 wide, over the earlier 18, so that it stands in front of
    // the crown's cut edge.
    p.line({W * 0.585, H * 0.84}, {W * 0.585, H}, 21, hex("#6d4c41"));
    for (const auto& k : clumps)
        p.ellipse({W * (k[0] - k[2] * 0.25), H * k[1] - W * k[2] * 0.35}, W * k[2] * 0.45, W * k[2] * 0.28,
                  alpha(hex("#a5d6a7"), 0.35));
    Jitter j{5};
    for (int i = 0; i < 30; ++i) {
        const Vec q{W * (0.12 + 0.76 * j.next()), H * (0.1 + 0.68 * j.next())};
        // The margin of 4 is more than the mark's larger radius of 3, so an accepted mark lies
        // wholly inside a clump. Rejected points still use up two random numbers and are not
        // replaced, so 30 is an upper limit.
        const bool deepInCrown = std::any_of(std::begin(clumps), std::end(clumps), [&](const auto& k) {
            return std::hypot(q.x - W * k[0], q.y - H * k[1]) < W * k[2] - 4;
        });
        if (deepInCrown) p.ellipse(q, 3, 2, alpha(hex("#1b5e20"), 0.35));
    }
}

// A bough reaching left from the trunk, thinner at its tip, with a few leaves.
void branch(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.poly({{W, H * 0.3}, {W, H * 0.8}, {W * 0.03, H * 0.62}, {W * 0.03, H * 0.48}},
           Paint::vertical(0, hex("#a1887f"), H, hex("#5d4037")));
    // Rounds off the thin end: the bough is 0.14 H high there, from 0.48 to 0.62, which matches a
    // radius of 0.07 H around 0.55.
    p.ellipse({W * 0.03, H * 0.55}, 3, H * 0.07, hex("#8d6e63"));
    p.line({W * 0.6, H * 0.5}, {W * 0.7, H * 0.12}, 3, hex("#6d4c41"));
    for (double x : {0.15, 0.68, 0.85}) p.ellipse({W * x, H * 0.2}, 8, 4, hex("#66bb6a"));
}

// A birdhouse on a post: `part=back` the dark inside, the front with its round door cut out.
void birdhouse(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // Both parts use this door position and radius, so they line up only when painted at the same
    // size. A part other than "back", or none, gives the front.
    const Vec door{W * 0.5, H * 0.58};
    const double r = W * 0.22;
    if (e.option("part") == "back") {
        p.box({W / 2, H * 0.6}, W * 0.4, H * 0.26, 2, hex("#4e342e"));
        // Two units wider than the opening in the front, so no gap shows around the door's edge.
        p.ellipse(door, r + 2, r + 2, hex("#3e2723"));
        return;
    }
    p.box({W / 2, H * 0.93}, W * 0.07, H * 0.07, 1, hex("#6d4c41"));
    // The door is cut out of the shape rather than painted dark, which leaves the canvas untouched
    // there and lets whatever lies behind the front show through.
    Shape walls = subtract(roundedBox({W / 2, H * 0.6}, W * 0.4, H * 0.27, 2), tools::ellipse(door, r, r));
    p.fill(walls, Paint::horizontal(0, hex("#ffcc80"), W, hex("#f4a460")));
    // The board lines have to be cut by the door as well, or they would run across the opening.
    for (double y : {0.45, 0.75})
        p.fill(subtract(roundedBox({W / 2, H * y}, W * 0.4, 0.6, 0), tools::ellipse(door, r, r)),
               alpha(hex("#a1887f"), 0.6));
    p.ring(door, r, r, 2, hex("#8d6e63"));
    p.line({door.x - 8, H * 0.8}, {door.x + 8, H * 0.8}, 3, hex("#6d4c41"));
    p.poly({{W * 0.5, H * 0.04}, {W * 0.99, H * 0.36}, {W * 0.01, H * 0.36}}, hex("#e53935"));
    p.poly({{W * 0.5, H * 0.1}, {W * 0.85, H * 0.33}, {W * 0.15, H * 0.33}}, hex("#ef5350"));
}

// A woven basket: `part=back` its far wall and dark inside, the front its near wall and rim.
void basket(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const Rgba wicker = hex("#c8a165"), dark = hex("#8d6e47");
    if (e.option("part") == "back") {
        p.ellipse({W / 2, H * 0.3}, W * 0.46, H * 0.16, dark);
        p.ellipse({W / 2, H * 0.32}, W * 0.42, H * 0.12, hex("#5d4037"));
        return;
    }
    const std::vector<Vec> wall{
        {W * 0.04, H * 0.32}, {W * 0.96, H * 0.32}, {W * 0.84, H * 0.98}, {W * 0.16, H * 0.98}};
    p.poly(wall, Paint::vertical(0, wicker, H, dark));
    Shape inside = polygon(wall);
    // The strands are longer than the wall and are trimmed by intersecting them with its outline,
    // so they follow the slanted sides without working out their lengths.
    for (double y = H * 0.42; y < H * 0.95; y += 8)
        p.fill(intersect(inside, roundedBox({W / 2, y}, W, 1.0, 0)), alpha(dark, 0.7));
    for (double x = W * 0.12; x < W * 0.9; x += 10)
        p.fill(intersect(inside, roundedBox({x, H / 2}, 0.8, H, 0)), alpha(hex("#6d4c41"), 0.4));
    // The rim goes on last, from 0.27 to 0.39 of the height, to hide the wall's top edge at 0.32.
    // It also sticks out 0.01 W on each side.
    p.box({W / 2, H * 0.33}, W * 0.47, H * 0.06, 3, hex("#d7b483"), dark);
}

// An apple with a stem, a leaf and a shine.
void apple(Pen& p, Vec c, double r, Rgba colour) {
    // Stem and leaf are drawn before the fruit, which covers the stem's lower end. The stem is
    // never thinner than 1 unit, a limit that takes effect when r is below about 7.
    p.line({c.x, c.y - r * 0.6}, {c.x + r * 0.15, c.y - r * 1.05}, std::max(1.0, r * 0.14), hex("#6d4c41"));
    p.ellipse({c.x + r * 0.4, c.y - r * 0.95}, r * 0.3, r * 0.15, hex("#43a047"));
    // Two overlapping ovals make the dip at the top: the outline is about 0.63 r above the centre
    // in the middle and 0.8 r at the shoulders. Joining them first lets one gradient run across
    // the whole fruit.
    p.fill(unite(tools::ellipse({c.x - r * 0.4, c.y}, r * 0.65, r * 0.8),
                 tools::ellipse({c.x + r * 0.4, c.y}, r * 0.65, r * 0.8)),
           Paint::vertical(c.y - r, shade(colour, 1.1), c.y + r, shade(colour, 0.7)));
    p.ellipse({c.x - r * 0.45, c.y - r * 0.3}, r * 0.18, r * 0.28, alpha(hex("#ffffff"), 0.6));
}

void appleArt(Pen& p, const AssetEntry& e) {
    // The centre sits below the middle to leave room for the stem. On a 100 x 100 canvas r is 42,
    // and the drawing runs from about y = 9 to y = 90.
    apple(p, {p.w() / 2, p.h() * 0.56}, std::min(p.w(), p.h()) * 0.42, colourOr(e, 0, "#e53935"));
}

// The basket's tag: a white disc with a small apple of the basket's colour.
void appleBadge(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    p.ellipse({W / 2, H / 2}, W * 0.48, H * 0.48, hex("#ffffff"));
    apple(p, {W / 2, H * 0.56}, std::min(W, H) * 0.3, colourOr(e, 0, "#e53935"));
}

// --- the flower pots

// A long wooden trough full of earth.
void flowerTrough(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.ellipse({W / 2, H * 0.14}, W * 0.49, H * 0.12, hex("#6d4c41"), hex("#4e342e"));
    // The front board starts at the middle of the earth's ellipse and hides its lower half; the
    // rim painted last covers that join.
    p.poly({{0, H * 0.14}, {W, H * 0.14}, {W * 0.96, H}, {W * 0.04, H}},
           Paint::vertical(0, hex("#a1887f"), H, hex("#6d4c41")));
    for (double y : {0.45, 0.75})
        p.line({W * 0.02, H * y}, {W * 0.98, H * y}, 1.5, alpha(hex("#4e342e"), 0.6));
    p.box({W / 2, H * 0.17}, W * 0.5, H * 0.05, 2, hex("#bcaaa4"));
}

void potHole(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    p.ellipse({W / 2, H / 2}, W * 0.48, H * 0.45, hex("#5d4037"));
    // The darker ellipse is set low, leaving twice as much of the lighter one visible above it as
    // below, which makes the hole look deep.
    p.ellipse({W / 2, H * 0.55}, W * 0.36, H * 0.3, hex("#3e2723"));
}

// The leaf points right at 0 degrees and turns about its base. The flower uses -30 for up and to
// the right, and 210 for up and to the left.
void leaf(Pen& p, Vec base, double length, double deg, Rgba colour) {
    const std::vector<Vec> shape{base,
                                 {base.x + length * 0.5, base.y - length * 0.22},
                                 {base.x + length, base.y},
                                 {base.x + length * 0.5, base.y + length * 0.18}};
    p.poly(turned(shape, base, deg), colour);
}

// The flower's phase (1 a sprout, 2 a bud, 3 in bloom) growing from the bottom middle.
void flower(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    // The fraction is cut off, so 2.9 counts as 2, and a missing phase is 1. Values other than 1
    // and 2, including 0, fall through to the full bloom.
    const int phase = static_cast<int>(e.number("phase", 1));
    const Rgba colour = colourOr(e, 0, "#e53935"), green = hex("#43a047");
    const double top = phase == 1 ? H * 0.7 : phase == 2 ? H * 0.36 : H * 0.3;
    const Vec base{W / 2, H - 2};
    p.line(base, {W / 2, top}, phase == 1 ? 3 : 3.5, green);
    const double leafY = phase == 1 ? top + 4 : H * 0.7;
    const double size = phase == 1 ? W * 0.22 : W * 0.3;
    leaf(p, {W / 2, leafY}, size, -30, hex("#66bb6a"));
    leaf(p, {W / 2, leafY + 3}, size, 210, hex("#66bb6a"));
    if (phase == 1) return;
    const Vec head{W / 2, top};
    if (phase == 2) {
        p.ellipse({head.x, head.y - 7}, W * 0.11, 11, colour, shade(colour, 0.8));
        // The sign of side mirrors one sepal to give the pair that clasps the bud.
        for (double side : {-1.0, 1.0})
            p.poly({{head.x, head.y + 3}, {head.x + side * 8, head.y - 4}, {head.x + side * 2, head.y - 9}},
                   green);
        return;
    }
    for (int i = 0; i < 6; ++i) {
        const double a = 2 * kPi * i / 6;
        // Petal centres lie 11 from the head and 11 from each other, so petals of radius 9 overlap
        // into a closed ring. Their inner edges come within 2 of the centre and are covered by the
        // disc of radius 7 drawn afterwards.
        p.ellipse({head.x + 11 * std::cos(a), head.y + 11 * std::sin(a)}, 9, 9, colour, shade(colour, 0.85));
    }
    p.ellipse(head, 7, 7, hex("#ffeb3b"), hex("#fbc02d"));
}

// A paper bag of seeds with a folded top and the flower printed on it.
void seedBag(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const Rgba colour = colourOr(e, 0, "#e53935");
    p.poly({{W * 0.12, H * 0.12}, {W * 0.88, H * 0.12}, {W * 0.94, H * 0.97}, {W * 0.06, H * 0.97}},
           Paint::vertical(0, hex("#fff59d"), H, hex("#fbc02d")));
    p.box({W / 2, H * 0.13}, W * 0.4, H * 0.08, 1.5, hex("#f9a825"));
    for (double x = W * 0.18; x < W * 0.85; x += 7)
        p.line({x, H * 0.06}, {x + 3, H * 0.06}, 1.2, hex("#fff59d"));
    const Vec head{W / 2, H * 0.52};
    p.line({head.x, head.y}, {head.x, H * 0.86}, 2.5, hex("#43a047"));
    for (int i = 0; i < 5; ++i) {
        // Subtracting a quarter turn puts the first petal straight up, since y grows downwards.
        const double a = 2 * kPi * i / 5 - kPi / 2;
        p.ellipse({head.x + 8 * std::cos(a), head.y + 8 * std::sin(a)}, 6.5, 6.5, colour);
    }
    p.ellipse(head, 4.5, 4.5, hex("#ffeb3b"));
}

void seeds(Pen& p, const AssetEntry&) {
    const double W = p.w(), H = p.h();
    const double at[][2] = {{0.22, 0.55}, {0.5, 0.4}, {0.78, 0.6}};
    // Centres 0.28 W apart and seeds 0.26 W wide leave a narrow gap between neighbours.
    for (const auto& s : at)
        p.ellipse({W * s[0], H * s[1]}, W * 0.13, H * 0.3, hex("#8d6e63"), hex("#4e342e"));
}

// A watering can with its spout up to the left and its handle over the top.
void wateringCan(Pen& p, const AssetEntry& e) {
    const double W = p.w(), H = p.h();
    const Rgba c = colourOr(e, 0, "#26a69a");
    // The handle is a full ring; the body painted later hides its lower part and also the inner
    // end of the spout.
    p.ring({W * 0.62, H * 0.34}, W * 0.22, H * 0.26, 4, shade(c, 0.8));
    p.poly({{W * 0.42, H * 0.62}, {W * 0.08, H * 0.2}, {W * 0.14, H * 0.15}, {W * 0.46, H * 0.5}},
           shade(c, 0.9));
    p.box({W * 0.08, H * 0.17}, 5, 8, 2, shade(c, 0.7));
    p.box({W * 0.62, H * 0.64}, W * 0.25, H * 0.32, 8, shade(c, 1.15), shade(c, 0.8));
    p.box({W * 0.62, H * 0.36}, W * 0.26, 3, 1.5, shade(c, 0.7));
    p.ellipse({W * 0.52, H * 0.58}, W * 0.05, H * 0.15, alpha(hex("#ffffff"), 0.35));
}

// Three frames of falling drops, 53 x 128 each, 2 from the edges and 4 apart.
void waterSheet(Pen& p, const AssetEntry&) {
    for (int f = 0; f < 3; ++f) {
        const double x0 = 2 + 57.0 * f;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 6; ++row) {
                // Odd rows move 4 to the right so that the drops do not stand in straight columns.
                // Centres run from 8 to 48 within the frame, which keeps drops of radius 2 inside
                // its 53 width.
                const double x = x0 + 8 + col * 12 + (row % 2) * 4;
                // Each frame lowers the drops by 7, and three frames make up the 21 between rows,
                // so the loop reads as steady falling: the first drop is at y = 10, 17 and 24, and
                // the one below it starts at 31. The remainder by 124 brings drops that pass the
                // bottom back in at the top.
                const double y = 2 + std::fmod(8 + row * 21 + f * 7 + col * 5, 124);
                p.ellipse({x, y}, 2, 4.5, alpha(hex("#64b5f6"), 0.8));
            }
    }
}

}  // namespace

// The map is built on the first call and lives until the program ends, so the returned reference
// stays valid. C++ makes that first construction happen once even when several threads call
// together. A new painter can be found by name only after it is added here, and names must be
// unique because a repeated key in the list is ignored.
const std::map<std::string, art::Painter>& outsidePainters() {
    static const std::map<std::string, art::Painter> byName{
        {"bird_sheet", birdSheet},
        {"bird_silhouette", birdSilhouette},
        {"playground", playground},
        {"swing", swing},
        {"slide", slide},
        {"tree_crown", treeCrown},
        {"branch", branch},
        {"birdhouse", birdhouse},
        {"basket", basket},
        {"apple", appleArt},
        {"apple_badge", appleBadge},
        {"flower_trough", flowerTrough},
        {"pot_hole", potHole},
        {"flower", flower},
        {"seed_bag", seedBag},
        {"seeds", seeds},
        {"watering_can", wateringCan},
        {"water_sheet", waterSheet},
    };
    return byName;
}

}  // namespace wendlow::tools
