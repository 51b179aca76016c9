#pragma once
// Image copies blended by our own loops into the ARGB8888 surface of the headless software renderer.
//
// SDL's software renderer turns an upright textured quad into a rectangle copy: unscaled, it blits it one
// pixel at a time with its colour and alpha modulation; scaled, it first stretches the source bilinearly to
// the copy's size and blits that. Any other quad it draws as two textured triangles, sampled nearest, each
// pixel blended as its slow blitter does. The loops here give the same results (the same integer
// arithmetic) in a form the compiler vectorises. What they do not cover (mirrored upright copies, copies
// cut by a clip inside the target while scaled, other blend modes) stays with SDL.

#include <SDL.h>

#include <cstdint>
#include <optional>

namespace desktop {

enum class SoftwareBlend { Normal, Add, Multiply };

// The blend of ours that stands in for an SDL blend mode; nullopt where SDL keeps the copy.
std::optional<SoftwareBlend> softwareBlendFor(SDL_BlendMode mode);

// Colour and alpha modulation of a copy (the vertex colour of its quad).
struct Modulation {
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

// The orders of 32-bit pixels that images load as: two with alpha, and one without (every pixel opaque,
// its top byte unused).
enum class ChannelOrder { Argb, Abgr, Xrgb };
// nullopt for any other format.
std::optional<ChannelOrder> channelOrderOf(Uint32 format);

// 32-bit pixels, rows `pitch` pixels apart: ARGB8888 for a target; an image's may come as ABGR8888.
struct ArgbView {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    ChannelOrder order = ChannelOrder::Argb;
};

// How SDL blends an image's pixel alpha over the target when nothing modulates it: the rule of its
// blitter for the format the texture holds the image in (ARGB8888 has one of its own). An image without
// alpha is copied, the target made opaque.
enum class PlainBlendRule { SameOrder, OtherOrder, Opaque };
// nullopt for a texture format whose rules we do not follow (SDL keeps such copies): we follow those of
// the 32-bit formats that images load as.
std::optional<PlainBlendRule> plainBlendRuleFor(Uint32 textureFormat);

// The rectangle copy SDL's software renderer makes of a textured quad with these corners (top-left,
// top-right, bottom-right, bottom-left in texture order) of a texture of that size, when it is upright,
// not mirrored, of one colour and not scaled; nullopt otherwise.
struct UprightCopy {
    SDL_Rect source;     // in texture pixels
    SDL_Point position;  // of the source's top-left corner in the target
    Modulation modulation;
};
std::optional<UprightCopy> uprightCopyOf(const SDL_Vertex (&corners)[4], int textureWidth, int textureHeight);

// The same for an upright copy of any size: SDL's source rectangle and the target rectangle it fills.
struct RectCopy {
    SDL_Rect source;  // in texture pixels
    SDL_Rect target;  // in target pixels
    Modulation modulation;
    bool scaled() const { return source.w != target.w || source.h != target.h; }
};
std::optional<RectCopy> rectCopyOf(const SDL_Vertex (&corners)[4], int textureWidth, int textureHeight);

// Whether SDL stretches a scaled copy itself at all (it refuses sizes past 16 bits and draws nothing).
bool stretchable(const RectCopy& copy);

// Whether SDL stretches the whole source and blits the result cut to the clip, as blendCopy does: when the
// copy lies inside the clip or crosses an edge of the target. A copy cut only by a clip inside the target
// has its source rectangle cut in proportion first, which we leave to SDL.
bool stretchedWhole(const RectCopy& copy, const SDL_Rect& clip, int targetWidth, int targetHeight);

// SDL's bilinear stretch (its SSE2 arithmetic: weights of 7 bits, both passes kept at 14 bits before the
// one shift) of `source` of `image` to width x height pixels, rows `width` apart, in ARGB order (each channel
// stretched alone, so the order is free).
void stretchBilinear(const ArgbView& image, const SDL_Rect& source, int width, int height, uint32_t* out);

// Whether our loops give SDL's pixels for a copy of an image of that order: an image without alpha only
// when it is copied upright, unscaled, unmodulated and blended normally (SDL blends it otherwise by rules
// of its own).
bool ownBlendCovers(ChannelOrder order, SoftwareBlend mode, const Modulation& modulation, bool unscaled);

// Blends `copy.source` of `image` onto `target` at `copy.position`, cut to `clip` (target pixels).
void blendCopy(const ArgbView& image, const UprightCopy& copy, SoftwareBlend mode, PlainBlendRule rule,
               const ArgbView& target, const SDL_Rect& clip);

// The pixels SDL's software renderer fills for a rectangle given in float pixels: the corner and the
// size cut toward zero, the size at least a pixel.
SDL_Rect filledRectOf(const SDL_FRect& rect);

// Fills `rect` of `target`, cut to `clip`, with `colour` blended normally, as SDL blends a filled
// rectangle: the colour weighted by its alpha, added to the target weighted by what the alpha leaves.
void blendFill(const ArgbView& target, const SDL_Rect& rect, const SDL_Rect& clip, Modulation colour);

// A quad SDL draws as two textured triangles (0-1-2, then 0-2-3): one colour, and no two corners on one
// row or column, so it is no rectangle; with corners near enough the target for SDL's integer arithmetic.
bool drawnAsTriangles(const SDL_Vertex (&corners)[4]);

// Blends the two triangles of such a quad of `image` (a texture of its size) onto `target`, cut to `clip`.
void blendTriangles(const ArgbView& image, const SDL_Vertex (&corners)[4], SoftwareBlend mode,
                    const ArgbView& target, const SDL_Rect& clip);

}  // namespace desktop
