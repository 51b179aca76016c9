#pragma once
// Image copies blended by our own loops into the ARGB8888 surface of the headless software renderer.
//
// SDL's software renderer turns an upright textured quad into a rectangle copy and, when the copy is not
// scaled, blits it one pixel at a time with its colour and alpha modulation. The loops here give the same
// result (the same integer arithmetic per mode) in a form the compiler vectorises. What they do not cover
// (scaled, rotated or mirrored copies, other blend modes) stays with SDL.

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

// ARGB8888 pixels, rows `pitch` pixels apart.
struct ArgbView {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
};

// How SDL blends an image's pixel alpha over the target when nothing modulates it: the rule of its
// blitter for the format the texture holds the image in (ARGB8888 has one of its own).
enum class PlainBlendRule { SameOrder, OtherOrder };
// nullopt for a texture format whose rules we do not follow (SDL keeps such copies): we follow those of
// the two 32-bit formats with alpha that images load as.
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

// Blends `copy.source` of `image` onto `target` at `copy.position`, cut to `clip` (target pixels).
void blendCopy(const ArgbView& image, const UprightCopy& copy, SoftwareBlend mode, PlainBlendRule rule,
               const ArgbView& target, const SDL_Rect& clip);

}  // namespace desktop
