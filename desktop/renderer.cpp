/*
 * Draws a tree of display objects through SDL by walking it recursively, carrying the parent's
 * transform and alpha down to each object. Every shape becomes corners in pixels, which are either
 * queued in a shared batch or, on an ARGB8888 software target, blended straight into its pixels;
 * earlier batched drawing has to be finished before such a blend so that the order of layers
 * holds. A masked object is first drawn alone, on a canvas or target texture, weighed by its mask
 * and then laid over the scene. Clip, output area and mask depth are shared state that nested
 * drawing changes and puts back.
 */
#include "desktop/renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

#include "desktop/draw_batch.h"
#include "desktop/software_blend.h"
#include "desktop/text_cache.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/particles/emitter.h"

namespace desktop {

using engine::Affine;
using engine::Bounds;
using engine::DisplayObject;
using engine::Point;
using Kind = engine::DisplayObject::Kind;

namespace {

// Masks nest at depths 0 to 3; an object whose mask would lie deeper is drawn without it, which
// bounds the recursion and the textures held per depth.
constexpr int kMaxMaskDepth = 4;
// Limit on the estimated tile count of one image fill, so that tiny tiles on a large rectangle
// cannot stall a frame.
constexpr int kMaxTiles = 20000;

// Pixel arithmetic from doubles that may be huge or NaN (extreme scales, far-away objects).
int toInt(double v) {
    // NaN has to be caught first, because std::clamp hands it through. The limit of 1e9 fits an
    // int, and so does the difference of two such values (2e9), which pixelRect relies on for
    // widths.
    return std::isnan(v) ? 0 : static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

// Maps 0..1 to 0..255 by rounding, with values outside cut to the ends: 0.5 gives 127.5 and so
// 128, and 1.7 gives 255.
Uint8 channel(double v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

// Pixels per local unit of a transform (its mean scale).
double pixelScale(const Affine& m) {
    // The root of the area factor: a scale of 2 by 8 gives 4, and a mirrored transform counts as
    // positive. A flattened transform gives 0, so callers that divide by the result have to test
    // it first.
    return std::sqrt(std::fabs(m.determinant()));
}

// A pixel position as a float on a grid of 1/1024 pixel. Floats hold such positions exactly across the
// whole target, so two corners a whole number of pixels apart stay exactly that far apart; rounded to
// float one by one, a 16-pixel copy could come out 15.999998 wide and be cut to 15 pixels.
float gridPosition(double pixels) {
    // 8192 * 1024 is 2^23 steps, which a float's 24-bit significand holds exactly.
    constexpr double kGrid = 1024, kExactBelow = 8192;  // 13 + 10 bits fit a float's 24
    // Written as a negated comparison so that NaN, for which every comparison is false, also takes
    // the plain conversion.
    if (!(std::fabs(pixels) < kExactBelow)) return static_cast<float>(pixels);
    return static_cast<float>(std::round(pixels * kGrid) / kGrid);
}

// Takes a local point to its grid-snapped pixel position; u and v are fractions of the texture,
// not texture pixels.
SDL_Vertex vertex(const Affine& m, double x, double y, SDL_Color c, double u = 0, double v = 0) {
    Point p = m.apply({x, y});
    return SDL_Vertex{SDL_FPoint{gridPosition(p.x), gridPosition(p.y)}, c,
                      SDL_FPoint{static_cast<float>(u), static_cast<float>(v)}};
}

// An empty overlap comes back as nullopt, so callers can tell "nothing visible" from a real
// rectangle.
std::optional<SDL_Rect> intersect(const SDL_Rect& a, const SDL_Rect& b) {
    SDL_Rect out;
    if (!SDL_IntersectRect(&a, &b, &out)) return std::nullopt;
    return out;
}

// Rounds the edges rather than position and size, so boxes that share an edge still share it in
// pixels: 0.4..10.6 becomes x 0 and width 11, and a neighbour starting at 10.6 starts at 11. The
// size is never negative.
SDL_Rect pixelRect(const Bounds& b) {
    int x0 = toInt(b.xMin), y0 = toInt(b.yMin);
    int x1 = toInt(b.xMax), y1 = toInt(b.yMax);
    return SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A box's corners through a transform: top-left, top-right, bottom-right, bottom-left in texture order.
struct QuadCorners {
    SDL_Vertex v[4];
};

// All four corners get the same colour, which lets fillOwn and blendOwn read it from corner 0
// alone.
QuadCorners cornersOf(const Affine& m, const Bounds& b, SDL_Color c, double u0, double v0, double u1,
                      double v1) {
    return QuadCorners{{vertex(m, b.xMin, b.yMin, c, u0, v0), vertex(m, b.xMax, b.yMin, c, u1, v0),
                        vertex(m, b.xMax, b.yMax, c, u1, v1), vertex(m, b.xMin, b.yMax, c, u0, v1)}};
}

// A texture with its allocated size, which can be larger than the area in use; texture coordinates
// have to be worked out from this size.
struct SizedTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
};

}  // namespace

// Members are initialised in the order they are declared, not the order of the constructor's list:
// ownBlend has to stay declared ahead of software and textures, which are built from it.
struct Renderer::Impl {
    Impl(SDL_Renderer* r, std::filesystem::path resourceDir, engine::Log& l, const RendererOptions& options)
        : sdl(r),
          log(l),
          ownBlend(options.softwareTarget && !options.sdlBlendOnly &&
                   options.softwareTarget->format->format == SDL_PIXELFORMAT_ARGB8888),
          software(ownBlend ? options.softwareTarget : nullptr),
          textures(r, resourceDir, l, ownBlend, options.imageBudgetBytes),
          texts(r),
          batch(r) {
        // The result is src * (1 - dst) + dst for colour, with the target's alpha left as it was.
        // Half grey over half grey gives 0.5 * 0.5 + 0.5 = 0.75.
        screenMode = SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR, SDL_BLENDFACTOR_ONE,
                                                SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ZERO,
                                                SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
        SDL_BlendMode old;
        SDL_GetRenderDrawBlendMode(sdl, &old);
        // Setting the mode is the test for it: SDL refuses a custom mode the renderer's backend
        // cannot do. The old mode is put back afterwards, so the probe leaves no trace.
        screenExact = SDL_SetRenderDrawBlendMode(sdl, screenMode) == 0;
        SDL_SetRenderDrawBlendMode(sdl, old);
        // Kept along with the budget because the mask canvas, which loads images of its own, is
        // made later and on demand.
        resources = resourceDir;
        imageBudget = options.imageBudgetBytes;
        // If SDL_ttf cannot start or the font does not open, labelFont stays null and the renderer
        // is still built. The size 20 is the same one drawPlaceholder counts with.
        if (TTF_WasInit() > 0 || TTF_Init() == 0)
            labelFont = TTF_OpenFont((resourceDir / engine::kSystemFontFile).string().c_str(), 20);
    }

    // The pooled textures belong to the SDL renderer, so an Impl has to be destroyed while that
    // renderer still exists; ~MaskCanvas keeps to this order for its painter.
    ~Impl() {
        for (auto* list : {&targets, &uploads})
            for (auto& t : *list) SDL_DestroyTexture(t.texture);
        if (labelFont) TTF_CloseFont(labelFont);
    }

    SDL_Renderer* sdl;
    engine::Log& log;
    bool ownBlend;          // image copies onto the software target blended by our own loops
    SDL_Surface* software;  // that target
    // Counts fills and image quads done by our loops. Laying a masked composite over the target is
    // not counted, nor is anything the mask canvas's painter draws.
    long long ownBlends = 0;
    TextureCache textures;
    TextCache texts;
    DrawBatch batch;
    SDL_BlendMode screenMode;
    // When false, Screen falls back to Add in blendFor, and colour() leaves the source unweighted
    // to match.
    bool screenExact = false;
    TTF_Font* labelFont = nullptr;
    // The drawable area of the current target. It stands in for the clip when the batch has none,
    // and is swapped for the mask's area while a masked object is drawn alone.
    SDL_Rect output{0, 0, 0, 0};
    std::vector<SizedTexture> targets, uploads;  // per mask depth
    // How many masks enclose the current drawing. Above 0 the pixels go to a texture or canvas
    // instead of the software target, so our own loops must stay out; it also picks the pooled
    // textures.
    int maskDepth = 0;

    SDL_BlendMode blendFor(engine::BlendMode mode) const {
        switch (mode) {
            case engine::BlendMode::Add:
                return SDL_BLENDMODE_ADD;
            case engine::BlendMode::Multiply:
                return SDL_BLENDMODE_MUL;
            case engine::BlendMode::Screen:
                return screenExact ? screenMode : SDL_BLENDMODE_ADD;
            case engine::BlendMode::Normal:
                break;
        }
        return SDL_BLENDMODE_BLEND;
    }

    // The custom "screen" factor does not weigh the source by its alpha, so the colour carries it.
    SDL_Color colour(const engine::Color& c, double alpha, engine::BlendMode mode) const {
        // White at alpha 0.5 becomes (128, 128, 128, 128) for an exact Screen, but (255, 255, 255,
        // 128) for the other modes, where blending applies the alpha itself.
        double a = c.a * alpha;
        double k = (mode == engine::BlendMode::Screen && screenExact) ? a : 1.0;
        return SDL_Color{channel(c.r * k), channel(c.g * k), channel(c.b * k), channel(a)};
    }

    // Untextured quads are offered to fillOwn first; whatever it declines goes to the batch, so a
    // quad is drawn exactly once either way.
    void quad(SDL_Texture* texture, SDL_BlendMode blend, const Affine& m, const Bounds& b, SDL_Color c,
              double u0 = 0, double v0 = 0, double u1 = 1, double v1 = 1) {
        const QuadCorners q = cornersOf(m, b, c, u0, v0, u1, v1);
        if (!(texture == nullptr && fillOwn(blend, q.v))) batch.addQuad(texture, blend, q.v);
    }

    // An upright rectangle of one colour filled on the software target by our loop, where it gives SDL's
    // pixels (blended normally).
    bool fillOwn(SDL_BlendMode blend, const SDL_Vertex (&corners)[4]) {
        // At a mask depth above 0 the current target is a texture, so writing to the software
        // surface would put the fill in the wrong picture.
        if (!ownBlend || maskDepth != 0 || blend != SDL_BLENDMODE_BLEND) return false;
        std::optional<SDL_FRect> rect = DrawBatch::uprightFill(corners);
        if (!rect) return false;
        batch.finishSdlDrawing();  // what came before lies under the fill
        const SDL_Color c = corners[0].color;
        blendFill(view(software), filledRectOf(*rect), targetClip(), Modulation{c.r, c.g, c.b, c.a});
        // Reached only once the fill is done; the earlier returns give false with nothing drawn,
        // which tells quad() to batch it.
        ++ownBlends;
        return true;
    }

    // The clip of the software target in its pixels.
    SDL_Rect targetClip() const {
        // A clip wholly outside the surface gives an empty rectangle, not the whole surface, so
        // nothing is written in that case.
        const SDL_Rect whole{0, 0, software->w, software->h};
        return batch.clip() ? intersect(*batch.clip(), whole).value_or(SDL_Rect{}) : whole;
    }

    // An image's quad onto the software target: blended here wherever our loops give SDL's pixels.
    void imageQuad(const ImageTexture& image, SDL_BlendMode blend, const Affine& m, const Bounds& b,
                   SDL_Color c, double u0 = 0, double v0 = 0, double u1 = 1, double v1 = 1) {
        // The test runs from cheap to costly: the target, the image and the depth are checked
        // before blendOwn looks at formats and pixels.
        const QuadCorners q = cornersOf(m, b, c, u0, v0, u1, v1);
        if (!(ownBlend && image.readable && maskDepth == 0 && blendOwn(image, blend, q.v)))
            batch.addQuad(image.texture, blend, q.v);
    }

    // Returns false only before any pixel is written and before the batch is touched, so imageQuad
    // can still queue the same quad. A new case has to keep this, or an image would be blended
    // twice.
    bool blendOwn(const ImageTexture& image, SDL_BlendMode blend, const SDL_Vertex (&corners)[4]) {
        std::optional<SoftwareBlend> mode = softwareBlendFor(blend);
        std::optional<PlainBlendRule> rule = plainBlendRuleFor(image.format);
        std::optional<ChannelOrder> order = channelOrderOf(image.format);
        if (!mode || !rule || !order) return false;
        // source below points into what this object gives access to, so it has to live until the
        // blend is over; hence a local for the whole method.
        ImagePixels pixels(image);
        if (!pixels) return false;
        const ArgbView source{pixels.pixels(), image.width, image.height, pixels.pitch(), *order};
        const ArgbView target = view(software);
        const SDL_Rect clip = targetClip();
        // Empty when the corners do not amount to copying one rectangle onto another; those quads
        // are left to the triangle branch.
        std::optional<RectCopy> copy = rectCopyOf(corners, image.width, image.height);
        const SDL_Color tint = corners[0].color;
        // The last general check: channel order, blend mode, tint and whether the copy is unscaled
        // together decide if our loops may be used.
        if (!ownBlendCovers(*order, *mode, Modulation{tint.r, tint.g, tint.b, tint.a},
                            copy && !copy->scaled()))
            return false;
        // One image pixel per target pixel: the source rectangle goes straight to its target
        // corner, with no intermediate image.
        if (copy && !copy->scaled()) {
            batch.finishSdlDrawing();  // what came before lies under this copy
            blendCopy(source,
                      UprightCopy{copy->source, SDL_Point{copy->target.x, copy->target.y}, copy->modulation},
                      *mode, *rule, target, clip);
        } else if (copy) {
            // Both tests come before the stretched image is asked for, so no stretching work is
            // spent on a quad that SDL will draw anyway.
            if (!stretchable(*copy) || !stretchedWhole(*copy, clip, software->w, software->h)) return false;
            // The cache supplies the source already at target size, so what follows is an unscaled
            // copy that starts at (0, 0) of the stretched pixels.
            const StretchedImage* s = textures.stretched(image, copy->source, copy->target.w, copy->target.h);
            if (!s) return false;
            batch.finishSdlDrawing();
            // ArgbView has a mutable pointer because it also describes targets, hence the
            // const_cast on pixels passed here as the source. Its last number counts pixels per
            // row, which equals the width as the rows are packed.
            blendCopy(ArgbView{const_cast<uint32_t*>(s->pixels.data()), s->width, s->height, s->width},
                      UprightCopy{SDL_Rect{0, 0, s->width, s->height},
                                  SDL_Point{copy->target.x, copy->target.y}, copy->modulation},
                      *mode, *rule, target, clip);
        } else if (drawnAsTriangles(corners)) {
            // As in the other branches, earlier batched drawing has to reach the surface first, or
            // it would later cover this image.
            batch.finishSdlDrawing();
            blendTriangles(source, corners, *mode, target, clip);
        } else {
            return false;
        }
        ++ownBlends;
        return true;
    }

    // SDL gives the pitch in bytes while ArgbView counts 32-bit pixels, hence the division by 4.
    // It suits only surfaces with four bytes a pixel, such as the ARGB8888 one that ownBlend
    // demands.
    static ArgbView view(SDL_Surface* s) {
        return ArgbView{static_cast<uint32_t*>(s->pixels), s->w, s->h, s->pitch / 4};
    }

    // A frame of width w centred on the edges of box b.
    void strokeBox(const Affine& m, const Bounds& b, double w, SDL_Color c, SDL_BlendMode blend) {
        // The four bands meet without overlapping, so a translucent frame is no denser at its
        // corners. For a box 0..10 and w = 2, the top and bottom bands run from -1 to 11 across,
        // and the side bands only from 1 to 9 down.
        double h = w / 2;
        Bounds outer = Bounds::box(b.xMin - h, b.yMin - h, b.xMax + h, b.yMax + h);
        Bounds inner = Bounds::box(b.xMin + h, b.yMin + h, b.xMax - h, b.yMax - h);
        quad(nullptr, blend, m, Bounds::box(outer.xMin, outer.yMin, outer.xMax, inner.yMin), c);
        quad(nullptr, blend, m, Bounds::box(outer.xMin, inner.yMax, outer.xMax, outer.yMax), c);
        quad(nullptr, blend, m, Bounds::box(outer.xMin, inner.yMin, inner.xMin, inner.yMax), c);
        quad(nullptr, blend, m, Bounds::box(inner.xMax, inner.yMin, outer.xMax, inner.yMax), c);
    }

    // Takes the parent's transform and alpha, not the object's own, and applies the object's here.
    // skipMask is for the second pass over a masked object and is not handed to its children, so
    // their masks still work.
    void draw(const DisplayObject& o, const Affine& parent, double parentAlpha, bool skipMask = false) {
        if (!o.isVisible) return;
        // Opacity multiplies down the tree: a child at 0.5 in a group at 0.5 is drawn at 0.25, and
        // a group at 0 hides all it holds.
        double alpha = parentAlpha * o.alpha;
        if (alpha <= 0) return;
        if (o.mask && !skipMask && maskDepth < kMaxMaskDepth) {
            // parent and parentAlpha are passed untouched, because drawMasked comes back to
            // draw(), which applies the object's transform and alpha; passing m and alpha would
            // apply them twice.
            drawMasked(o, parent, parentAlpha);
            return;
        }
        Affine m = parent * o.localTransform();
        switch (o.kind()) {
            case Kind::Group:
            case Kind::Stage:
                drawChildren(static_cast<const engine::Group&>(o), m, alpha);
                break;
            case Kind::Container:
                drawContainer(static_cast<const engine::Container&>(o), m, alpha);
                break;
            case Kind::Image:
                drawImage(static_cast<const engine::ImageRect&>(o), m, alpha);
                break;
            case Kind::Rect:
                drawRect(static_cast<const engine::Rect&>(o), m, alpha);
                break;
            case Kind::Circle:
                drawCircle(static_cast<const engine::Circle&>(o), m, alpha);
                break;
            case Kind::Line:
                drawLine(static_cast<const engine::Line&>(o), m, alpha);
                break;
            case Kind::Text:
                drawText(static_cast<const engine::Text&>(o), m, alpha);
                break;
            case Kind::Sprite:
                drawSprite(static_cast<const engine::Sprite&>(o), m, alpha);
                break;
            case Kind::Emitter:
                // The emitter needs both transforms: parent for its particles and m for its own
                // marker.
                drawEmitter(static_cast<const engine::ParticleEmitter&>(o), parent, m, alpha);
                break;
        }
    }

    // Children are drawn in list order, so later ones lie on top. The group's offset is applied
    // inside its own transform and is therefore scaled and rotated with it.
    void drawChildren(const engine::Group& g, const Affine& m, double alpha) {
        Point off = g.childOffset();
        Affine cm = m * Affine::translate(off.x, off.y);
        for (const auto& child : g.children()) draw(*child, cm, alpha);
    }

    void drawContainer(const engine::Container& c, const Affine& m, double alpha) {
        // The clip is an upright pixel box around the transformed clip box, so a rotated container
        // clips to its surrounding rectangle, not to its slanted edges.
        SDL_Rect box = pixelRect(m.applyToBox(c.clipBox()));
        std::optional<SDL_Rect> saved = batch.clip();
        // Nested containers can only narrow the clip. If nothing is left, the children are skipped
        // altogether and the batch's clip has not been changed yet.
        auto clip = intersect(box, saved.value_or(output));
        if (!clip) return;
        batch.setClip(clip);
        drawChildren(c, m, alpha);
        // Siblings drawn after this container depend on getting the earlier clip back, including
        // the case of no clip at all.
        batch.setClip(saved);
    }

    void drawImage(const engine::ImageRect& img, const Affine& m, double alpha) {
        Bounds b = img.localBounds();
        // A null texture is shown as a labelled box instead of being skipped, so a missing image
        // stays visible in its place.
        const ImageTexture* t = textures.image(img.source);
        if (!t) {
            drawPlaceholder(m, b, alpha, img.file.empty() ? img.source : img.file);
            return;
        }
        imageQuad(*t, blendFor(img.blendMode), m, b,
                  colour(img.fill.value_or(engine::Color{}), alpha, img.blendMode));
    }

    void drawPlaceholder(const Affine& m, const Bounds& b, double alpha, const std::string& name) {
        quad(nullptr, SDL_BLENDMODE_BLEND, m, b, SDL_Color{235, 80, 200, channel(0.75 * alpha)});
        double s = pixelScale(m);
        // The line below and the label divide by s, so a box flattened to nothing stops here.
        if (s <= 0) return;
        // 1 / s local units is one pixel, so the frame stays thin whatever the scale.
        strokeBox(m, b, 1.0 / s, SDL_Color{90, 20, 80, channel(alpha)}, SDL_BLENDMODE_BLEND);
        const TextTexture* label = texts.line(labelFont, "placeholder", 20, name);
        if (!label) return;
        // The name at a readable size, shrunk to fit the box.
        double fit = std::min(
            {12.0 / 20.0, b.width() * s * 0.95 / label->width, b.height() * s * 0.9 / label->height});
        // fit is reckoned in pixels and divided by s to get back to local units. With s = 1, a
        // label 100 x 24 in a box 60 x 60 has the limits 0.6, 0.57 and 2.25; 0.57 wins and the
        // name is 57 wide, centred in the box.
        double w = label->width * fit / s, h = label->height * fit / s;
        double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
        quad(label->texture, SDL_BLENDMODE_BLEND, m,
             Bounds::box(cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2),
             SDL_Color{40, 0, 40, channel(alpha)});
    }

    void drawRect(const engine::Rect& r, const Affine& m, double alpha) {
        Bounds b = r.localBounds();
        SDL_BlendMode blend = blendFor(r.blendMode);
        // An image fill takes the place of the plain fill, whose colour then tints the tiles. The
        // stroke comes last in either case and covers the inner half-width along the edge.
        if (r.imageFill) {
            drawTiles(r, *r.imageFill, m, b, alpha);
        } else if (r.fill && r.fill->a > 0) {
            quad(nullptr, blend, m, b, colour(*r.fill, alpha, r.blendMode));
        }
        if (r.strokeWidth > 0)
            strokeBox(m, b, r.strokeWidth, colour(r.strokeColor, alpha, r.blendMode), blend);
    }

    // A repeating image: tiles of the fill's size, their pattern centred on the rectangle and shifted by
    // the fill's offset (a fraction of a tile), cut at the rectangle's edges.
    void drawTiles(const engine::Rect& r, const engine::ImageFill& fill, const Affine& m, const Bounds& b,
                   double alpha) {
        const ImageTexture* t = textures.image(fill.source);
        if (!t) {
            drawPlaceholder(m, b, alpha, fill.source);
            return;
        }
        // A tile size of zero or less means the image's own size, so the divisions below have a
        // positive divisor.
        double tw = fill.tileWidth > 0 ? fill.tileWidth : t->width;
        double th = fill.tileHeight > 0 ? fill.tileHeight : t->height;
        double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
        double ox = cx - tw / 2 + fill.x * tw, oy = cy - th / 2 + fill.y * th;
        // Moves from the centred tile by whole tiles to the last tile start at or before the left
        // edge. For b = 0..100, tw = 40 and no offset, ox is 30, one step back gives x0 = -10, and
        // tiles start at -10, 30 and 70.
        double x0 = ox - std::ceil((ox - b.xMin) / tw) * tw;
        double y0 = oy - std::ceil((oy - b.yMin) / th) * th;
        // Checked before the loops start. Above the limit the whole fill is left out, while
        // drawRect still draws the stroke: 1000 x 1000 in tiles of 5 would be 201 * 201 = 40401.
        if ((b.width() / tw + 1) * (b.height() / th + 1) > kMaxTiles) return;
        SDL_Color c = colour(r.fill.value_or(engine::Color{}), alpha, r.blendMode);
        SDL_BlendMode blend = blendFor(r.blendMode);
        // The small margin keeps a rounding error from starting one more tile exactly on the far
        // edge.
        for (double ty = y0; ty < b.yMax - 1e-9; ty += th) {
            double qy0 = std::max(ty, b.yMin), qy1 = std::min(ty + th, b.yMax);
            if (qy1 <= qy0) continue;
            for (double tx = x0; tx < b.xMax - 1e-9; tx += tw) {
                double qx0 = std::max(tx, b.xMin), qx1 = std::min(tx + tw, b.xMax);
                if (qx1 <= qx0) continue;
                // A cut tile shows the matching part of the image: the one starting at -10 with
                // width 40 is drawn over 0..30 with u from 0.25 to 1, and the one at 70 over
                // 70..100 with u from 0 to 0.75.
                imageQuad(*t, blend, m, Bounds::box(qx0, qy0, qx1, qy1), c, (qx0 - tx) / tw, (qy0 - ty) / th,
                          (qx1 - tx) / tw, (qy1 - ty) / th);
            }
        }
    }

    void drawCircle(const engine::Circle& c, const Affine& m, double alpha) {
        Bounds b = c.localBounds();
        Point centre{(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
        double s = pixelScale(m);
        // Half of the stroke lies outside the radius, so smoothness is judged by the outermost
        // edge.
        double outer = c.radius() + (c.strokeWidth > 0 ? c.strokeWidth / 2 : 0);
        // Aims at rim pieces of about 3 pixels: an outer radius of 30 pixels has a rim of 188.5
        // and gets 63 segments. At least 16 keep small circles round, and at most 256 bound the
        // vertices of huge ones.
        int segments = toInt(std::clamp(std::ceil(2 * std::numbers::pi * outer * s / 3), 16.0, 256.0));
        SDL_BlendMode blend = blendFor(c.blendMode);
        auto at = [&](double r, int i) {
            double a = 2 * std::numbers::pi * i / segments;
            return Point{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
        };
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        // A fan: vertex 0 is the centre and the rim follows from 1. The modulo closes it, so with
        // 16 segments the last triangle is 0, 16, 1.
        if (c.fill && c.fill->a > 0 && c.radius() > 0) {
            SDL_Color col = colour(*c.fill, alpha, c.blendMode);
            v.push_back(vertex(m, centre.x, centre.y, col));
            for (int i = 0; i < segments; ++i) {
                Point p = at(c.radius(), i);
                v.push_back(vertex(m, p.x, p.y, col));
                idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % segments});
            }
            batch.addTriangles(nullptr, blend, v, idx);
        }
        if (c.strokeWidth > 0) {
            v.clear();
            idx.clear();
            SDL_Color col = colour(c.strokeColor, alpha, c.blendMode);
            // A stroke wider than the circle itself would give a negative inner radius; held at 0,
            // the ring becomes a full disc.
            double rIn = std::max(0.0, c.radius() - c.strokeWidth / 2), rOut = c.radius() + c.strokeWidth / 2;
            for (int i = 0; i < segments; ++i) {
                Point pi = at(rIn, i), po = at(rOut, i);
                v.push_back(vertex(m, pi.x, pi.y, col));
                v.push_back(vertex(m, po.x, po.y, col));
                // Inner points sit at even indices and outer ones at odd; a is this step's pair
                // and n the next one, wrapping to 0 at the end. Each step adds two triangles
                // between the pairs.
                int a = 2 * i, n = 2 * ((i + 1) % segments);
                idx.insert(idx.end(), {a, a + 1, n + 1, a, n + 1, n});
            }
            batch.addTriangles(nullptr, blend, v, idx);
        }
    }

    // Each segment a band of the stroke's width (at least one pixel), built in pixel space.
    void drawLine(const engine::Line& line, const Affine& m, double alpha) {
        // Also keeps i + 1 in range below, as fewer than two points make no segment.
        if (line.points().size() < 2) return;
        SDL_Color col = colour(line.fill.value_or(engine::Color{}), alpha, line.blendMode);
        // The scale is applied to the width here because the points are already in pixels; a
        // stroke thinner than one pixel is widened to one so that it does not vanish.
        double half = std::max(1.0, line.strokeWidth * pixelScale(m)) / 2;
        std::vector<SDL_Vertex> v;
        std::vector<int> idx;
        for (size_t i = 0; i + 1 < line.points().size(); ++i) {
            Point a = m.apply(line.points()[i]), b = m.apply(line.points()[i + 1]);
            double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
            // Two equal points in a row have no direction, and the divisions by len below would
            // give NaN.
            if (len <= 0) continue;
            // (nx, ny) is the segment's normal at half the width. From (0, 0) to (10, 0) with half
            // = 2, the extended band has the corners (-2, 2), (12, 2), (12, -2) and (-2, -2).
            double nx = -dy / len * half, ny = dx / len * half;
            // Extending each band by half the width closes the joints between segments.
            double ex = dx / len * half, ey = dy / len * half;
            // All bands share one vertex list, so each band's indices start at the count reached
            // so far; skipped segments leave no gap.
            int base = static_cast<int>(v.size());
            for (auto [px, py] :
                 {std::pair{a.x - ex + nx, a.y - ey + ny}, std::pair{b.x + ex + nx, b.y + ey + ny},
                  std::pair{b.x + ex - nx, b.y + ey - ny}, std::pair{a.x - ex - nx, a.y - ey - ny}})
                v.push_back(SDL_Vertex{SDL_FPoint{static_cast<float>(px), static_cast<float>(py)}, col,
                                       SDL_FPoint{0, 0}});
            idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        batch.addTriangles(nullptr, blendFor(line.blendMode), v, idx);
    }

    // Lines are rendered at the pixel size they are shown at, so text stays sharp under scaling.
    void drawText(const engine::Text& t, const Affine& m, double alpha) {
        engine::FontLibrary* fonts = t.fonts();
        double s = pixelScale(m);
        // Without a font library there is nothing to render with, and a scale of 0 would be
        // divided by below.
        if (!fonts || s <= 0) return;
        const engine::TextLayout& layout = t.layout();
        Bounds b = t.localBounds();
        // Size 18 at a scale of 2.5 opens the font at 45 pixels. The clamp keeps extreme scales
        // from asking for a size of 0 or an enormous glyph image.
        int px = toInt(std::clamp(t.size() * s, 1.0, 512.0));
        TTF_Font* font = fonts->open(t.font(), px);
        // Path and pixel size go into the lookup with the text itself, so the same words in
        // another font or size are told apart.
        std::string key = fonts->pathFor(t.font());
        SDL_Color col = colour(t.fill.value_or(engine::Color{}), alpha, t.blendMode);
        SDL_BlendMode blend = blendFor(t.blendMode);
        for (size_t i = 0; i < layout.lines.size(); ++i) {
            const TextTexture* line = texts.line(font, key, px, layout.lines[i]);
            if (!line) continue;
            // Dividing by s undoes the scale that m applies again, so under an even scale one
            // texture pixel covers one screen pixel.
            double w = line->width / s, h = line->height / s;
            double x0 = b.xMin;
            if (t.align == engine::TextAlign::Center) x0 = b.xMin + (b.width() - w) / 2;
            if (t.align == engine::TextAlign::Right) x0 = b.xMax - w;
            // Placed by line number and the layout's line height, not by texture height, so a line
            // that gave no texture still keeps its row.
            double y0 = b.yMin + static_cast<double>(i) * layout.lineHeight;
            quad(line->texture, blend, m, Bounds::box(x0, y0, x0 + w, y0 + h), col);
        }
    }

    void drawSprite(const engine::Sprite& sp, const Affine& m, double alpha) {
        const engine::ImageSheet& sheet = sp.sheet();
        Bounds b = sp.localBounds();
        // The frame lookup below needs at least one frame to index.
        if (sheet.frames.empty()) return;
        const ImageTexture* t = textures.image(sheet.source);
        if (!t) {
            drawPlaceholder(m, b, alpha, sheet.file);
            return;
        }
        // Frames are given in pixels of the plain sheet; its "-hd" twin has twice as many.
        double k = sheet.source != sheet.file ? 2.0 : 1.0;
        // sheetFrameIndex() counts from 1 while the vector counts from 0.
        const engine::SheetFrame& f = sheet.frames[static_cast<size_t>(sp.sheetFrameIndex() - 1)];
        // Texture size and frame pixels double together, so both sheets show the same part: x = 64
        // and width 32 on a sheet 128 wide give u from 0.5 to 0.75, and on the 256-wide twin 128 /
        // 256 to 192 / 256.
        imageQuad(*t, blendFor(sp.blendMode), m, b,
                  colour(sp.fill.value_or(engine::Color{}), alpha, sp.blendMode), f.x * k / t->width,
                  f.y * k / t->height, (f.x + f.width) * k / t->width, (f.y + f.height) * k / t->height);
    }

    // Particles live in the emitter's placement space, which is its parent's child space: `parent`.
    void drawEmitter(const engine::ParticleEmitter& e, const Affine& parent, const Affine& m, double alpha) {
        for (const engine::Particle& p : e.particles()) {
            if (!p.isVisible || p.alpha <= 0) continue;
            // Applied from right to left: the particle is scaled and turned about its own anchor
            // point and only then moved to its place.
            Affine pm = parent * Affine::translate(p.x, p.y) * Affine::rotateDegrees(p.rotation) *
                        Affine::scale(p.scale, p.scale);
            // The box is centred across, while anchorY sets how much of the height lies before the
            // origin: a height of 20 with anchorY 0.5 spans -10..10, and with 0 it spans 0..20.
            Bounds b =
                Bounds::box(-p.width / 2, -p.anchorY * p.height, p.width / 2, (1 - p.anchorY) * p.height);
            const std::string& source = e.imageSource(p);
            const ImageTexture* t = textures.image(source);
            if (!t) {
                drawPlaceholder(pm, b, alpha * p.alpha, source);
                continue;
            }
            // Alpha is fixed at 1 here because the particle's opacity comes in through the alpha
            // argument of colour(); taking it from both would apply it twice.
            engine::Color tint{p.color.r, p.color.g, p.color.b, 1};
            imageQuad(*t, blendFor(p.blendMode), pm, b, colour(tint, alpha * p.alpha, p.blendMode));
        }
        if (e.drawsItself()) {
            // A small cross at the emitter's place.
            double s = pixelScale(m);
            if (s <= 0) return;
            // In pixels at any scale: arms reach 5 each way and are 2 thick, since w is used on
            // both sides of the axis.
            double arm = 5 / s, w = 1 / s;
            SDL_Color c{255, 0, 255, channel(alpha)};
            quad(nullptr, SDL_BLENDMODE_BLEND, m, Bounds::box(-arm, -w, arm, w), c);
            quad(nullptr, SDL_BLENDMODE_BLEND, m, Bounds::box(-w, -arm, w, arm), c);
        }
    }

    // Brightness of the mask at a point of its pixel grid, 0 to 1, blended from the four nearest
    // pixels. Everything outside the image counts as black, so the mask's border fades out over
    // one pixel.
    static double sample(const MaskImage& img, double u, double v) {
        // The clamp keeps the conversion to int in range and does not change the result, because
        // two pixels outside the image all four neighbours are 0 already.
        u = std::clamp(u, -2.0, img.width + 2.0);
        v = std::clamp(v, -2.0, img.height + 2.0);
        // floor, for values of -2 and up
        const int x0 = static_cast<int>(u + 3) - 3, y0 = static_cast<int>(v + 3) - 3;
        // The position between the neighbours: u = -0.5 gives x0 = -1 and fx = 0.5, halfway
        // between the black outside and the first column.
        const double fx = u - x0, fy = v - y0;
        const auto w = static_cast<size_t>(img.width);
        double a, b, c, d;  // top left, top right, bottom left, bottom right
        // With all four neighbours inside, they are read directly without bounds checks; this is
        // the common case in a loop run for each pixel.
        if (x0 >= 0 && y0 >= 0 && x0 + 1 < img.width && y0 + 1 < img.height) {
            const unsigned char* p =
                img.luminance.data() + static_cast<size_t>(y0) * w + static_cast<size_t>(x0);
            a = p[0], b = p[1], c = p[w], d = p[w + 1];
        } else {
            // Along the border each neighbour is checked on its own, since some may lie inside the
            // image and others outside.
            auto at = [&](int x, int y) -> double {
                if (x < 0 || y < 0 || x >= img.width || y >= img.height) return 0;
                return img.luminance[static_cast<size_t>(y) * w + static_cast<size_t>(x)];
            };
            a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
        }
        const double top = a * (1 - fx) + b * fx;
        const double bottom = c * (1 - fx) + d * fx;
        return (top * (1 - fy) + bottom * fy) / 255.0;
    }

    // Where a masked object is drawn and how its mask lies over it, in target pixels.
    struct MaskedArea {
        SDL_Rect r;  // the pixels drawn: the object's box and the mask's, cut to the clip
        const MaskImage* img;
        Affine toMask;  // a target pixel position to the mask image's pixel grid
    };

    // n * 255 / a for n <= 255 and a in 1..255 as (n * 255 * kInverse[a]) >> 32, exactly.
    static constexpr std::array<uint64_t, 256> kInverse = [] {
        std::array<uint64_t, 256> out{};
        // The reciprocal is rounded up so that the shift cannot fall one short: for n = a = 3, a
        // rounded-down value would give 254 instead of 255. Entry 0 stays 0 and is not used, as
        // applyMask skips alpha 0.
        for (uint64_t a = 1; a < 256; ++a) out[a] = ((uint64_t{1} << 32) + a - 1) / a;
        return out;
    }();

    // The composite holds colour already weighted by alpha (it was drawn over nothing); undo that and
    // weigh alpha by the mask. RGBA bytes, rows `pitch` bytes apart.
    static void applyMask(unsigned char* rgba, int pitch, const MaskedArea& area) {
        const Affine& m = area.toMask;
        for (int y = 0; y < area.r.h; ++y) {
            unsigned char* row = rgba + static_cast<ptrdiff_t>(y) * pitch;
            // Half a pixel is added to sample at the pixel's centre, which matches the half pixel
            // taken off when toMask is built.
            const double py = area.r.y + y + 0.5;
            for (int x = 0; x < area.r.w; ++x) {
                unsigned char* p = row + static_cast<ptrdiff_t>(x) * 4;
                // A transparent pixel has no colour to restore; skipping it also spares the mask
                // lookup for the empty surroundings of an object.
                if (p[3] == 0) continue;
                const double px = area.r.x + x + 0.5;
                const double lum = sample(*area.img, m.a * px + m.c * py + m.tx, m.b * px + m.d * py + m.ty);
                // Taken while p[3] is still the drawn alpha; the mask overwrites it further down.
                const uint64_t inverse = kInverse[p[3]];
                for (int k = 0; k < 3; ++k)
                    p[k] = static_cast<unsigned char>(std::min<uint64_t>(255, (p[k] * 255u * inverse) >> 32));
                // Only alpha takes the mask, since blending will multiply the colour by it. A red
                // of 64 at alpha 128 is first restored to 127, and a mask value of 0.5 then turns
                // alpha into 64.
                p[3] = static_cast<unsigned char>(std::lround(p[3] * lum));
            }
        }
    }

    // Works out which pixels the object and its mask share and how those pixels map onto the mask
    // image, then hands over to one of two ways of compositing. With ownBlend the canvas is used,
    // otherwise a target texture.
    void drawMasked(const DisplayObject& o, const Affine& parent, double parentAlpha) {
        const engine::Mask& mask = *o.mask;
        const MaskImage* img = textures.mask(mask.file);
        if (!img) {
            draw(o, parent, parentAlpha, true);  // logged once by the cache; better seen unmasked than lost
            return;
        }
        Affine m = parent * o.localTransform();
        // A mask without a size of its own takes the image's size in pixels, so mw and mh can be
        // divided by below.
        double mw = mask.width > 0 ? mask.width : img->width,
               mh = mask.height > 0 ? mask.height : img->height;
        // The mask is placed in the object's own space, centred on (x, y), so it moves, turns and
        // scales with the object.
        Affine mm = m * Affine::translate(mask.x, mask.y) * Affine::scale(mask.xScale, mask.yScale);
        // A mask scaled to nothing covers nothing, so the object disappears; the inverse needed
        // below would not exist either.
        if (!mm.invertible()) return;
        Bounds objectBox = m.applyToBox(o.localBounds());
        Bounds maskBox = mm.applyToBox(Bounds::box(-mw / 2, -mh / 2, mw / 2, mh / 2));
        // Only the overlap of both boxes can show anything. The extra pixel on each side keeps the
        // soft edges produced by the mask's interpolation.
        SDL_Rect area = pixelRect(Bounds::box(std::floor(std::max(objectBox.xMin, maskBox.xMin)) - 1,
                                              std::floor(std::max(objectBox.yMin, maskBox.yMin)) - 1,
                                              std::ceil(std::min(objectBox.xMax, maskBox.xMax)) + 1,
                                              std::ceil(std::min(objectBox.yMax, maskBox.yMax)) + 1));
        // Cut to the clip, so a large object mostly off the screen costs only its visible pixels.
        auto visible = intersect(area, batch.clip().value_or(output));
        if (!visible) return;
        // Mask space to the image's pixel grid, pixel centres on whole numbers.
        const Affine toGrid = Affine::translate(-0.5, -0.5) *
                              Affine::scale(img->width / mw, img->height / mh) *
                              Affine::translate(mw / 2, mh / 2);
        // Reads from right to left: target pixel to mask space, then to the image grid. With a
        // mask 100 wide and an image of 200 pixels, the mask's centre 0 becomes (0 + 50) * 2 - 0.5
        // = 99.5, the middle of the pixels 0 to 199.
        const MaskedArea masked{*visible, img, toGrid * mm.inverse()};
        if (ownBlend)
            drawMaskedOnCanvas(o, parent, parentAlpha, masked);
        else
            drawMaskedThroughTarget(o, parent, parentAlpha, masked);
    }

    // --- masks on the headless target: the object is drawn alone on a canvas of its own (SDL's software
    // renderer over a surface we hold, so its pixels are read where they lie), masked there, and blended
    // onto the target by our own loops as SDL would blend it.
    struct MaskCanvas {
        SDL_Surface* surface = nullptr;  // RGBA32, the format of the target textures this stands in for
        SDL_Renderer* renderer = nullptr;
        // Built without a software target, so its ownBlend is false and masks nested inside this
        // object go through drawMaskedThroughTarget.
        std::unique_ptr<Impl> painter;  // with its own textures: only what masked objects show
        MaskCanvas() = default;
        MaskCanvas(const MaskCanvas&) = delete;
        MaskCanvas& operator=(const MaskCanvas&) = delete;
        // The order matters: the painter's textures belong to the renderer, and the renderer draws
        // into the surface, so each goes before what it depends on.
        ~MaskCanvas() {
            painter.reset();
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
        }
    };
    // Made with the first masked object and kept across frames, so its images need not be loaded
    // again each time.
    std::unique_ptr<MaskCanvas> maskCanvas;
    std::vector<uint32_t> composite;  // the masked object in ARGB8888, for blendCopy
    std::filesystem::path resources;  // for the canvas's textures
    size_t imageBudget = kImageBudgetBytes;

    // A canvas of at least w x h pixels; a larger one (and its textures) replaces a smaller one.
    MaskCanvas* canvasFor(int w, int h) {
        // A bigger canvas than asked for is fine, since callers use only its top-left w x h
        // pixels.
        if (maskCanvas && maskCanvas->surface->w >= w && maskCanvas->surface->h >= h) return maskCanvas.get();
        auto roundUp = [](int v) { return (v + 127) / 128 * 128; };
        // Each side keeps the larger of the old and the new need, so a wide object alternating
        // with a tall one does not rebuild the canvas every time. A canvas of 256 x 128 asked for
        // 100 x 300 becomes 256 x 384.
        const int cw = roundUp(std::max(w, maskCanvas ? maskCanvas->surface->w : 0));
        const int ch = roundUp(std::max(h, maskCanvas ? maskCanvas->surface->h : 0));
        // Releases the old canvas before the new one is allocated, so both are not held at once.
        // If the new one fails, the pointer stays null and the next call tries again.
        maskCanvas.reset();
        auto canvas = std::make_unique<MaskCanvas>();
        canvas->surface = SDL_CreateRGBSurfaceWithFormat(0, cw, ch, 32, SDL_PIXELFORMAT_RGBA32);
        if (canvas->surface) canvas->renderer = SDL_CreateSoftwareRenderer(canvas->surface);
        // Catches a failed surface too, because the renderer is then left null.
        if (!canvas->renderer) return nullptr;
        // The null target keeps the painter from blending by hand, and its images get the smaller
        // of the two budgets, on top of what the main cache holds.
        canvas->painter = std::make_unique<Impl>(
            canvas->renderer, resources, log,
            RendererOptions{nullptr, false, std::min(imageBudget, kMaskedImageBudgetBytes)});
        maskCanvas = std::move(canvas);
        return maskCanvas.get();
    }

    void drawMaskedOnCanvas(const DisplayObject& o, const Affine& parent, double parentAlpha,
                            const MaskedArea& area) {
        const SDL_Rect& r = area.r;
        MaskCanvas* canvas = canvasFor(r.w, r.h);
        // Without a canvas the object still appears, by way of a target texture on the main
        // renderer.
        if (!canvas) return drawMaskedThroughTarget(o, parent, parentAlpha, area);
        Impl& painter = *canvas->painter;
        // Cleared by hand: SDL_FillRect would keep to the clip the renderer left on the surface.
        auto* pixels = static_cast<unsigned char*>(canvas->surface->pixels);
        const int pitch = canvas->surface->pitch;
        // Clears just the part in use. The step between rows is the surface's pitch, as the canvas
        // may be wider than r.
        for (int y = 0; y < r.h; ++y)
            std::memset(pixels + static_cast<ptrdiff_t>(y) * pitch, 0, static_cast<size_t>(r.w) * 4);
        SDL_Rect whole{0, 0, r.w, r.h};
        painter.output = whole;
        painter.batch.invalidateClip();
        painter.batch.setClip(whole);
        // Carries the count on from this painter, so kMaxMaskDepth holds across both.
        painter.maskDepth = maskDepth + 1;
        // Shifted so that the area's top-left pixel lands on the canvas's (0, 0); the final true
        // stops this object's mask from being applied again without end.
        painter.draw(o, Affine::translate(-r.x, -r.y) * parent, parentAlpha, true);
        // Two queues have to be emptied, the batch's and then SDL's own, before applyMask reads
        // the surface's memory directly.
        painter.batch.flush();
        SDL_RenderFlush(canvas->renderer);
        applyMask(pixels, pitch, area);

        // SDL would copy the composite as an upright unscaled RGBA32 texture: the own blend does the same.
        const SDL_Color white{255, 255, 255, 255};
        const QuadCorners q =
            cornersOf(Affine{}, Bounds::box(r.x, r.y, r.x + r.w, r.y + r.h), white, 0, 0, 1, 1);
        std::optional<SoftwareBlend> mode = softwareBlendFor(blendFor(o.blendMode));
        std::optional<PlainBlendRule> rule = plainBlendRuleFor(SDL_PIXELFORMAT_RGBA32);
        std::optional<UprightCopy> copy = mode && rule ? uprightCopyOf(q.v, r.w, r.h) : std::nullopt;
        // A blend mode our loops do not cover, or a placement that is no plain copy, is drawn
        // through a texture with the same masked pixels.
        if (!copy) return uploadMasked(pixels, pitch, o.blendMode, r);
        composite.resize(static_cast<size_t>(r.w) * static_cast<size_t>(r.h));
        for (int y = 0; y < r.h; ++y) {
            const unsigned char* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
            uint32_t* out = composite.data() + static_cast<ptrdiff_t>(y) * r.w;
            for (int x = 0; x < r.w; ++x) {
                const unsigned char* p = row + static_cast<ptrdiff_t>(x) * 4;
                // Reorders the bytes R, G, B, A into one ARGB word: 11 22 33 80 becomes
                // 0x80112233.
                out[x] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
            }
        }
        batch.finishSdlDrawing();  // what came before lies under the masked object
        blendCopy(ArgbView{composite.data(), r.w, r.h, r.w}, *copy, *mode, *rule, view(software),
                  targetClip());
    }

    // --- masks elsewhere (a window): the object is rendered into a target texture and read back.
    SDL_Texture* sized(std::vector<SizedTexture>& pool, size_t depth, int w, int h, SDL_TextureAccess access,
                       int& texW, int& texH) {
        // One texture for each depth, because an outer mask's texture is still being drawn into
        // while an inner one needs its own.
        if (pool.size() <= depth) pool.resize(depth + 1);
        SizedTexture& st = pool[depth];
        // Grows but does not shrink, taking the larger of old and new on each side. The old
        // texture is destroyed here, so no queued quad may still refer to it; the flushes in the
        // callers see to that.
        if (!st.texture || st.width < w || st.height < h) {
            if (st.texture) SDL_DestroyTexture(st.texture);
            st.width = std::max(w, st.width);
            st.height = std::max(h, st.height);
            st.texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, access, st.width, st.height);
            // Zeroed sizes keep the entry consistent after a failure, and the null texture makes
            // the next call try again.
            if (!st.texture) st.width = st.height = 0;
        }
        texW = st.width;
        texH = st.height;
        return st.texture;
    }

    void drawMaskedThroughTarget(const DisplayObject& o, const Affine& parent, double parentAlpha,
                                 const MaskedArea& area) {
        const SDL_Rect& r = area.r;
        // What is queued belongs to the current target and has to be drawn before the target is
        // switched.
        batch.flush();
        size_t depth = static_cast<size_t>(maskDepth);
        int tw = 0, th = 0;
        SDL_Texture* target = sized(targets, depth, r.w, r.h, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (!target) return;

        // Render the object alone into the target, shifted so the area's corner is the target's origin.
        SDL_Texture* previous = SDL_GetRenderTarget(sdl);
        std::optional<SDL_Rect> savedClip = batch.clip();
        // The enclosing target may itself be a mask's, so output, clip and render target are all
        // saved and later restored.
        SDL_Rect savedOutput = output;
        SDL_SetRenderTarget(sdl, target);
        // Fully transparent, so that after drawing the alpha shows just what the object covered.
        SDL_SetRenderDrawColor(sdl, 0, 0, 0, 0);
        SDL_RenderClear(sdl);
        output = SDL_Rect{0, 0, r.w, r.h};
        batch.invalidateClip();
        batch.setClip(output);
        ++maskDepth;
        draw(o, Affine::translate(-r.x, -r.y) * parent, parentAlpha, true);
        --maskDepth;
        // Has to come before the pixels are read and while this target is still bound, or the
        // object would be missing from them.
        batch.flush();
        std::vector<unsigned char> pixels(static_cast<size_t>(r.w) * static_cast<size_t>(r.h) * 4);
        SDL_Rect read{0, 0, r.w, r.h};
        // SDL reads from the bound target, so the call comes before the old one is set again.
        int ok = SDL_RenderReadPixels(sdl, &read, SDL_PIXELFORMAT_RGBA32, pixels.data(), r.w * 4);
        SDL_SetRenderTarget(sdl, previous);
        output = savedOutput;
        batch.invalidateClip();
        batch.setClip(savedClip);
        // Tested only after the state is restored: a failed read loses this object, but what
        // follows is drawn in the right place.
        if (ok != 0) return;
        applyMask(pixels.data(), r.w * 4, area);
        uploadMasked(pixels.data(), r.w * 4, o.blendMode, r);
    }

    // Draws masked RGBA pixels over the scene at r through a texture.
    void uploadMasked(const unsigned char* rgba, int pitch, engine::BlendMode mode, const SDL_Rect& r) {
        int uw = 0, uh = 0;
        // Uses the same depth as the target texture but a separate pool, since the two need
        // different access modes.
        SDL_Texture* upload =
            sized(uploads, static_cast<size_t>(maskDepth), r.w, r.h, SDL_TEXTUREACCESS_STREAMING, uw, uh);
        if (!upload) return;
        SDL_Rect dst{0, 0, r.w, r.h};
        SDL_UpdateTexture(upload, &dst, rgba, pitch);
        // The texture may be larger than r, so the coordinates end where the data ends: 100 pixels
        // in a 256-wide texture stop at u = 0.390625.
        quad(upload, blendFor(mode), Affine{}, Bounds::box(r.x, r.y, r.x + r.w, r.y + r.h),
             SDL_Color{255, 255, 255, 255}, 0, 0, static_cast<double>(r.w) / uw,
             static_cast<double>(r.h) / uh);
        batch.flush();  // the upload texture is reused by the next masked object
    }
};

Renderer::Renderer(SDL_Renderer* renderer, std::filesystem::path resourceDir, engine::Log& log,
                   RendererOptions options)
    : impl_(std::make_unique<Impl>(renderer, std::move(resourceDir), log, options)) {}

// Defined here because destroying the unique_ptr needs the full definition of Impl.
Renderer::~Renderer() = default;

TextureCache& Renderer::textures() {
    return impl_->textures;
}
// Includes the mask canvas's own images once such a canvas exists, as they take memory besides the
// main cache.
size_t Renderer::heldImageBytes() const {
    const auto& canvas = impl_->maskCanvas;
    return impl_->textures.heldBytes() +
           (canvas && canvas->painter ? canvas->painter->textures.heldBytes() : 0);
}
// Covers this renderer's batch alone; calls made by the mask canvas's painter are left out.
long long Renderer::drawCalls() const {
    return impl_->batch.drawCalls();
}
long long Renderer::ownBlends() const {
    return impl_->ownBlends;
}

// Draws one complete frame from black and then closes it for the caches. drawOver on its own does
// neither, so it can add to a picture that is already there.
void Renderer::draw(const engine::Stage& stage, const engine::ScreenMetrics& screen) {
    SDL_RenderSetClipRect(impl_->sdl, nullptr);
    SDL_SetRenderDrawColor(impl_->sdl, 0, 0, 0, 255);
    SDL_RenderClear(impl_->sdl);
    drawOver(stage, screen);
    impl_->texts.endFrame();
    impl_->textures.endFrame();
    // The canvas's painter has caches of its own, which have to see the end of the frame too, even
    // when no masked object was drawn in it.
    if (impl_->maskCanvas) {
        impl_->maskCanvas->painter->texts.endFrame();
        impl_->maskCanvas->painter->textures.endFrame();
    }
}

void Renderer::drawOver(const engine::DisplayObject& root, const engine::ScreenMetrics& screen) {
    Impl& d = *impl_;
    d.output = SDL_Rect{0, 0, static_cast<int>(std::lround(screen.pixelWidth())),
                        static_cast<int>(std::lround(screen.pixelHeight()))};
    // Starts without a clip, whatever the last call left, so the root may draw over the whole
    // output.
    d.batch.setClip(std::nullopt);
    d.batch.invalidateClip();
    d.batch.noteSdlDrawing();  // a clear, or whatever else drew since
    SDL_RenderSetClipRect(d.sdl, nullptr);
    double s = screen.pixelsPerUnit();
    // Maps units to pixels with the screen's actual origin at pixel 0: with s = 2 and an origin of
    // -20, x = -20 lands on pixel 0 and x = 0 on pixel 40.
    Affine placement{s, 0, 0, s, -screen.actualOriginX() * s, -screen.actualOriginY() * s};
    d.draw(root, placement, 1.0);
    // Hands over whatever is still queued, so the picture is not left waiting in the batch when
    // the call returns.
    d.batch.flush();
}

}  // namespace desktop
