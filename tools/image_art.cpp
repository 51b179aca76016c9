/*
 * Paints one manifest image onto a canvas. The entry's shape name picks a branch that fills the
 * canvas through Shape and Paint, and an optional text label goes on top at the end. Sizes come
 * from the canvas, which is already multiplied by scale, while lengths given in content units,
 * such as a ring's thickness, are multiplied by scale here. Entries of shape "art" are handed on
 * to paintObjectArt. Images may be painted on several threads at once, each with its own canvas,
 * so label drawing goes through one lock; SDL_ttf has to be initialised before the first label.
 */
#include "tools/image_art.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

#include "tools/object_art.h"

namespace wendlow::tools {

namespace {

// Falls back where the manifest lists fewer colours, so callers can ask for any index without
// checking the list's length.
Rgba colourAt(const AssetEntry& e, size_t i, Rgba fallback) {
    return i < e.colours.size() ? e.colours[i] : fallback;
}

// Weighted by how bright each channel looks: pure green gives 0.587, pure blue 0.114, white 1.
// Alpha plays no part.
double luminance(Rgba c) {
    return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b;
}

// Walks 2 * points corners, alternating the outer and inner radius. The first is straight up,
// because y grows downwards and the angle starts at -90 degrees. With 5 points the corners are 36
// degrees apart: a tip at -90, a notch at -54, the next tip at -18.
Shape starShape(Vec c, double outer, double inner, int points) {
    std::vector<Vec> pts;
    for (int i = 0; i < points * 2; ++i) {
        double r = i % 2 == 0 ? outer : inner;
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / points;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    // The corners are already in order round the centre, so the polygon's edges do not cross.
    return polygon(std::move(pts));
}

// A symbol centred on c, s being half the room it may take.
bool symbolShape(const std::string& name, Vec c, double s, Shape& out) {
    // Used as a capsule radius, so a full stroke is 0.28 s wide. All the symbols are laid out in
    // multiples of s and grow with the button.
    double t = s * 0.14;  // stroke half-width
    if (name == "play") {
        out = polygon(
            {{c.x - 0.32 * s, c.y - 0.45 * s}, {c.x + 0.48 * s, c.y}, {c.x - 0.32 * s, c.y + 0.45 * s}});
    } else if (name == "pause") {
        out = unite(capsule({c.x - 0.25 * s, c.y - 0.4 * s}, {c.x - 0.25 * s, c.y + 0.4 * s}, t),
                    capsule({c.x + 0.25 * s, c.y - 0.4 * s}, {c.x + 0.25 * s, c.y + 0.4 * s}, t));
    } else if (name == "close") {
        out = unite(capsule({c.x - 0.4 * s, c.y - 0.4 * s}, {c.x + 0.4 * s, c.y + 0.4 * s}, t),
                    capsule({c.x + 0.4 * s, c.y - 0.4 * s}, {c.x - 0.4 * s, c.y + 0.4 * s}, t));
    } else if (name == "back") {
        out = unite(
            polygon(
                {{c.x - 0.5 * s, c.y}, {c.x - 0.05 * s, c.y - 0.42 * s}, {c.x - 0.05 * s, c.y + 0.42 * s}}),
            capsule({c.x - 0.1 * s, c.y}, {c.x + 0.45 * s, c.y}, t));
    } else if (name == "next") {
        out = unite(
            polygon(
                {{c.x + 0.5 * s, c.y}, {c.x + 0.05 * s, c.y - 0.42 * s}, {c.x + 0.05 * s, c.y + 0.42 * s}}),
            capsule({c.x + 0.1 * s, c.y}, {c.x - 0.45 * s, c.y}, t));
    } else if (name == "home") {
        out = unite(
            polygon(
                {{c.x - 0.55 * s, c.y - 0.02 * s}, {c.x, c.y - 0.5 * s}, {c.x + 0.55 * s, c.y - 0.02 * s}}),
            roundedBox({c.x, c.y + 0.22 * s}, 0.36 * s, 0.26 * s, 0.05 * s));
    } else if (name == "plus") {
        out = unite(capsule({c.x - 0.42 * s, c.y}, {c.x + 0.42 * s, c.y}, t),
                    capsule({c.x, c.y - 0.42 * s}, {c.x, c.y + 0.42 * s}, t));
    } else if (name == "check") {
        out = unite(capsule({c.x - 0.42 * s, c.y}, {c.x - 0.1 * s, c.y + 0.32 * s}, t),
                    capsule({c.x - 0.1 * s, c.y + 0.32 * s}, {c.x + 0.45 * s, c.y - 0.35 * s}, t));
    } else if (name == "star") {
        out = starShape(c, 0.55 * s, 0.24 * s, 5);
    } else if (name == "music") {
        out =
            unite(unite(ellipse({c.x - 0.22 * s, c.y + 0.32 * s}, 0.2 * s, 0.15 * s),
                        capsule({c.x - 0.05 * s, c.y + 0.3 * s}, {c.x - 0.05 * s, c.y - 0.45 * s}, t * 0.6)),
                  capsule({c.x - 0.05 * s, c.y - 0.45 * s}, {c.x + 0.32 * s, c.y - 0.25 * s}, t * 0.6));
    } else if (name == "sound") {
        // A speaker outline joined to one sound wave. The wave is a full ring round the speaker's
        // front edge with everything left of c.x + 0.2 s cut away, which leaves the right-hand
        // arc.
        out = unite(polygon({{c.x - 0.45 * s, c.y - 0.18 * s},
                             {c.x - 0.2 * s, c.y - 0.18 * s},
                             {c.x + 0.1 * s, c.y - 0.45 * s},
                             {c.x + 0.1 * s, c.y + 0.45 * s},
                             {c.x - 0.2 * s, c.y + 0.18 * s},
                             {c.x - 0.45 * s, c.y + 0.18 * s}}),
                    subtract(ringOf(ellipse({c.x + 0.1 * s, c.y}, 0.35 * s, 0.35 * s), t * 0.8),
                             polygon({{c.x - 0.5 * s, c.y - s},
                                      {c.x + 0.2 * s, c.y - s},
                                      {c.x + 0.2 * s, c.y + s},
                                      {c.x - 0.5 * s, c.y + s}})));
    } else {
        // out keeps its old value for an unknown name; the caller builds the error text.
        return false;
    }
    return true;
}

// Renders text with SDL_ttf and composites it centred on (cx, cy), shrinking it to fit maxWidth.
void drawLabel(Canvas& canvas, const std::filesystem::path& fontFile, const std::string& text, double cx,
               double cy, double size, double maxWidth, Rgba colour) {
    if (text.empty()) return;
    // SDL_ttf shares one FreeType library between its fonts, which is not safe to use from two threads.
    static std::mutex ttf;
    // Held until the label is on the canvas, so labels from different threads are rendered one
    // after another.
    std::lock_guard<std::mutex> lock(ttf);
    // Starts at the wanted size and drops by a tenth, rounded down, until the text fits: 20, 18,
    // 16, 14, 12, 10, 9 and so on to 4. Integer division makes each step smaller by at least 1, so
    // the loop ends. At 4 the text is drawn even if it is still too wide.
    for (int px = std::max(4, static_cast<int>(size)); px >= 4; px = px * 9 / 10) {
        TTF_Font* font = TTF_OpenFont(fontFile.string().c_str(), px);
        if (!font) return;
        int w = 0, h = 0;
        TTF_SizeUTF8(font, text.c_str(), &w, &h);
        if (w <= maxWidth || px <= 4) {
            // Rendered in white because blit takes the alpha alone and paints its own tint through
            // it.
            SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
            if (rendered) {
                // RGBA32 means the bytes lie in the order R, G, B, A on little- and big-endian
                // machines alike, which is the layout blit reads.
                SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
                if (rgba) {
                    SDL_LockSurface(rgba);
                    // Halved as a double and then rounded: a label 35 wide centred on 100 starts
                    // at 82.5, which becomes 83.
                    canvas.blit(static_cast<const unsigned char*>(rgba->pixels), rgba->w, rgba->h,
                                rgba->pitch, static_cast<int>(std::lround(cx - rgba->w / 2.0)),
                                static_cast<int>(std::lround(cy - rgba->h / 2.0)), colour);
                    SDL_UnlockSurface(rgba);
                    SDL_FreeSurface(rgba);
                }
                SDL_FreeSurface(rendered);
            }
            TTF_CloseFont(font);
            return;
        }
        TTF_CloseFont(font);
    }
}

void paintGradient(const AssetEntry& e, Canvas& c) {
    Rgba top = colourAt(e, 0, Rgba{0.8, 0.9, 1, 1});
    // With a single colour in the manifest the lower end is a lighter version of the upper one.
    Rgba bottom = colourAt(e, 1, shade(top, 1.35));
    double h = c.height(), w = c.width();
    c.all(Paint::vertical(0, top, h, bottom));
    // A few soft shapes so a background reads as a room or a sky rather than a flat card.
    Rgba soft{1, 1, 1, 0.14};
    // Each row holds centre x, centre y and radius. The centre is a fraction of width and height,
    // the radius a fraction of the shorter side, so the spots stay round on a wide canvas.
    const double spots[][3] = {{0.2, 0.18, 0.16}, {0.78, 0.3, 0.22}, {0.35, 0.7, 0.2}, {0.85, 0.82, 0.12}};
    for (const auto& s : spots) {
        double r = s[2] * std::min(w, h);
        c.fill(ellipse({s[0] * w, s[1] * h}, r, r), soft);
    }
    // Wider than the canvas and reaching from 0.84 h to 1.02 h, so its sides and bottom edge fall
    // outside and it reads as a band of ground.
    c.fill(roundedBox({w / 2, h * 0.93}, w * 0.6, h * 0.09, h * 0.05),
           Rgba{shade(bottom, 0.9).r, shade(bottom, 0.9).g, shade(bottom, 0.9).b, 0.6});
}

// Draws a darker box and a smaller one over it; what shows between them is the border. The outer
// box is inset by 0.5 so its smoothed edge stays inside the canvas.
void paintRounded(Rgba base, Canvas& c, double radiusFraction, double scale) {
    double w = c.width(), h = c.height();
    double border = std::max(1.0, 1.5 * scale);
    Shape box = roundedBox({w / 2, h / 2}, w / 2 - 0.5, h / 2 - 0.5, std::min(w, h) * radiusFraction);
    c.fill(box, shade(base, 0.75));
    // The inner radius shrinks by the border so both corners share a centre: on a 100 by 40 canvas
    // at scale 1 a fraction of 0.2 gives 8 outside and 6.5 inside. The clamp stops a small radius
    // from going negative.
    Shape inner = roundedBox({w / 2, h / 2}, w / 2 - 0.5 - border, h / 2 - 0.5 - border,
                             std::max(0.0, std::min(w, h) * radiusFraction - border));
    c.fill(inner, Paint::vertical(0, shade(base, 1.2), h, base));
}

}  // namespace

// A failing branch returns before the label step, with why set. The canvas may already hold part
// of the picture by then: an unknown symbol is found after the button's box is painted.
bool paintImage(const AssetEntry& e, int scale, const std::filesystem::path& fontFile, Canvas& c,
                std::string& why) {
    double w = c.width(), h = c.height();
    Vec centre{w / 2, h / 2};
    Rgba first = colourAt(e, 0, Rgba{0.6, 0.6, 0.6, 1});
    // Dark text on a bright first colour, white on the rest: pure red has a luminance of 0.299 and
    // gets white.
    Rgba labelColour = luminance(first) > 0.6 ? Rgba{0.2, 0.2, 0.25, 1} : Rgba{1, 1, 1, 1};
    bool labelCentred = true;

    if (e.shape == "fill") {
        c.all(first);
    } else if (e.shape == "gradient") {
        paintGradient(e, c);
    } else if (e.shape == "rounded") {
        paintRounded(first, c, e.number("radius", 0.2), scale);
    } else if (e.shape == "ellipse") {
        c.fill(ellipse(centre, w / 2 - 0.5, h / 2 - 0.5), first);
        // The optional second colour draws an inner line, from 0.5 to 2.5 content units inside the
        // edge.
        if (e.colours.size() > 1)
            c.fill(ringOf(ellipse(centre, w / 2 - 1.5 * scale, h / 2 - 1.5 * scale), 2.0 * scale),
                   e.colours[1]);
    } else if (e.shape == "ring") {
        // The default is taken from the entry's own size, not the canvas's, so that scale is
        // applied once: an 80 by 80 entry at scale 2 gets 8 * 2 = 16 pixels.
        double t = e.number("thickness", 0.1 * std::min(e.width, e.height)) * scale;
        // ringOf centres the band on the edge, so the ellipse is pulled in by half the thickness
        // to keep the band on the canvas.
        c.fill(ringOf(ellipse(centre, w / 2 - t / 2 - 0.5, h / 2 - t / 2 - 0.5), t), first);
    } else if (e.shape == "star") {
        c.fill(starShape(centre, std::min(w, h) / 2 - 0.5, std::min(w, h) * 0.22, 5), first);
    } else if (e.shape == "button") {
        paintRounded(first, c, e.number("radius", 0.3), scale);
        std::string symbol = e.option("symbol", "none");
        if (symbol != "none") {
            Shape shape;
            if (!symbolShape(symbol, centre, std::min(w, h) * 0.36, shape)) {
                why = "unknown symbol '" + symbol + "'";
                return false;
            }
            c.fill(shape, colourAt(e, 1, Rgba{1, 1, 1, 1}));
            // Moves the label below the symbol and makes it smaller, through the defaults further
            // down.
            labelCentred = false;
        }
    } else if (e.shape == "mask") {
        // White shows, black hides; a soft edge keeps masked shapes smooth.
        c.all(Rgba{0, 0, 0, 1});
        // Five ellipses, the largest and faintest first, shrink by a quarter of soft each while
        // their alpha rises from 0.2 to 1. The outermost ends one pixel inside the canvas, and the
        // innermost is solid white.
        double soft = e.number("soft", 2) * scale;
        double rx = w / 2 - soft - 1, ry = h / 2 - soft - 1;
        for (int i = 0; i <= 4; ++i)
            c.fill(ellipse(centre, rx + soft * (1 - i / 4.0), ry + soft * (1 - i / 4.0)),
                   Rgba{1, 1, 1, 0.2 + 0.2 * i});
    } else if (e.shape == "sheet") {
        // A grid of frames, left to right then top to bottom, each a star in the next colour and growing.
        int cols = 1, rows = 1;
        std::string grid = e.option("frames", "1x1");
        // Reads columns first: "4x2" is four columns and two rows. Zero or negative counts are
        // refused, since the cell size is a division by them.
        if (std::sscanf(grid.c_str(), "%dx%d", &cols, &rows) != 2 || cols <= 0 || rows <= 0) {
            why = "bad frames '" + grid + "'";
            return false;
        }
        double fw = w / cols, fh = h / rows;
        for (int r = 0; r < rows; ++r) {
            for (int k = 0; k < cols; ++k) {
                int index = r * cols + k;
                Rgba col =
                    e.colours.empty() ? first : e.colours[static_cast<size_t>(index) % e.colours.size()];
                Vec fc{(k + 0.5) * fw, (r + 0.5) * fh};
                double s = std::min(fw, fh) / 2 - 1;
                // Grows over four frames, 0.6, 0.73, 0.87 and 1, then starts again at the fifth.
                double grow = 0.6 + 0.4 * (index % 4) / 3.0;
                c.fill(starShape(fc, s * grow, s * grow * 0.45, 5), col);
            }
        }
    } else if (e.shape == "art") {
        if (!paintObjectArt(e, scale, c, why)) return false;
    } else {
        why = "unknown shape '" + e.shape + "'";
        return false;
    }

    std::string label = e.option("label");
    if (!label.empty()) {
        // label_y and label_size place a label by fractions of the image's height.
        double cy = h * e.number("label_y", labelCentred ? 0.5 : 0.82);
        // Without label_size a centred label takes the smaller of 0.4 of the height and 0.3 of the
        // width, 40 on a 200 by 100 canvas. One below a symbol takes 0.16 of the height.
        double size = e.options.count("label_size") ? h * e.number("label_size", 0.2)
                      : labelCentred                ? std::min(h * 0.4, w * 0.3)
                                                    : h * 0.16;
        // A label_colour that parses wins; otherwise the colour chosen from the brightness stays.
        if (auto colour = parseColour(e.option("label_colour"))) labelColour = *colour;
        drawLabel(c, fontFile, label, w / 2, cy, size, w * 0.9, labelColour);
    }
    return true;
}

}  // namespace wendlow::tools
