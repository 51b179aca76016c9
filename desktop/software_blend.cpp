#include "desktop/software_blend.h"

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

constexpr int kPrefetchedRows = 64;

// The loops also come built for AVX2 (eight pixels a step, whole 32-bit multiplies), picked at load time
// where the processor has it.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define WENDLOW_BLEND_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define WENDLOW_BLEND_LOOP
#endif

// x / 255 rounded down, as SDL's blitter divides, for x up to 65534 (every product of two channels).
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

inline uint32_t channelOf(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xffu;
}

// Source over: the modulated colour weighted by the modulated alpha, the target by what the alpha leaves.
WENDLOW_BLEND_LOOP void normalRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                  Modulation m) {
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t a = div255((p >> 24) * ma), keep = 255 - a;
        const uint32_t r = div255(div255(channelOf(p, 16) * mr) * a) + div255(channelOf(q, 16) * keep);
        const uint32_t g = div255(div255(channelOf(p, 8) * mg) * a) + div255(channelOf(q, 8) * keep);
        const uint32_t b = div255(div255(channelOf(p, 0) * mb) * a) + div255(channelOf(q, 0) * keep);
        const uint32_t alpha = a + div255((q >> 24) * keep);
        dst[i] = (alpha << 24) | (r << 16) | (g << 8) | b;
    }
}

// Source over without modulation, as SDL blits pixel alpha between surfaces of the same channel order:
// each channel weighted over 256, a transparent pixel left out and an opaque one copied.
WENDLOW_BLEND_LOOP void plainRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                 Modulation) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t a = p >> 24, keep = 255 - a;
        auto mix = [&](int shift) {
            return ((channelOf(p, shift) * a) >> 8) + ((channelOf(q, shift) * keep) >> 8);
        };
        const uint32_t alpha = ((a * 255) >> 8) + (((q >> 24) * keep) >> 8);
        const uint32_t mixed = (alpha << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        dst[i] = a == 0 ? q : a == 255 ? p : mixed;
    }
}

// The same between surfaces of other channel orders: the target moved toward the source by alpha over 256.
WENDLOW_BLEND_LOOP void plainReorderedRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                          Modulation) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const int32_t a = static_cast<int32_t>(p >> 24);
        auto mix = [&](int shift) {
            const int32_t d = static_cast<int32_t>(channelOf(q, shift));
            return static_cast<uint32_t>(d + (((static_cast<int32_t>(channelOf(p, shift)) - d) * a) >> 8));
        };
        const uint32_t alpha =
            static_cast<uint32_t>(a) + (((q >> 24) * (255 - static_cast<uint32_t>(a))) >> 8);
        const uint32_t mixed = (alpha << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        dst[i] = a == 0 ? q : a == 255 ? p : mixed;
    }
}

// The weighted colour added to the target, each channel saturating; the target's alpha stays.
WENDLOW_BLEND_LOOP void addRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                               Modulation m) {
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t a = div255((p >> 24) * ma);
        const uint32_t r = std::min(255u, div255(div255(channelOf(p, 16) * mr) * a) + channelOf(q, 16));
        const uint32_t g = std::min(255u, div255(div255(channelOf(p, 8) * mg) * a) + channelOf(q, 8));
        const uint32_t b = std::min(255u, div255(div255(channelOf(p, 0) * mb) * a) + channelOf(q, 0));
        dst[i] = (q & 0xff000000u) | (r << 16) | (g << 8) | b;
    }
}

// The target times the modulated colour where the source covers it, the target itself where it does not;
// the target's alpha stays.
WENDLOW_BLEND_LOOP void multiplyRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                    Modulation m) {
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t keep = 255 - div255((p >> 24) * ma);
        auto mul = [&](int shift, uint32_t mod) {
            const uint32_t d = channelOf(q, shift);
            return std::min(255u, (div255(channelOf(p, shift) * mod) * d + d * keep) / 255);
        };
        dst[i] = (q & 0xff000000u) | (mul(16, mr) << 16) | (mul(8, mg) << 8) | mul(0, mb);
    }
}

}  // namespace

std::optional<SoftwareBlend> softwareBlendFor(SDL_BlendMode mode) {
    switch (mode) {
        case SDL_BLENDMODE_BLEND:
            return SoftwareBlend::Normal;
        case SDL_BLENDMODE_ADD:
            return SoftwareBlend::Add;
        case SDL_BLENDMODE_MUL:
            return SoftwareBlend::Multiply;
        default:
            return std::nullopt;
    }
}

std::optional<UprightCopy> uprightCopyOf(const SDL_Vertex (&v)[4], int textureWidth, int textureHeight) {
    const SDL_Color c = v[0].color;
    for (const SDL_Vertex& corner : v)
        if (corner.color.r != c.r || corner.color.g != c.g || corner.color.b != c.b || corner.color.a != c.a)
            return std::nullopt;
    // Exactly upright, with the first corner the top-left one (not mirrored), as SDL tells a rectangle.
    const SDL_FPoint tl = v[0].position, br = v[2].position;
    if (v[1].position.y != tl.y || v[1].position.x != br.x || v[3].position.x != tl.x ||
        v[3].position.y != br.y || !(tl.x < br.x) || !(tl.y < br.y))
        return std::nullopt;
    // SDL's rectangles: the source from the texture coordinates, the target from the corners, each cut
    // to whole pixels toward zero.
    const float tw = static_cast<float>(textureWidth), th = static_cast<float>(textureHeight);
    SDL_Rect source;
    source.x = static_cast<int>(v[0].tex_coord.x * tw);
    source.y = static_cast<int>(v[0].tex_coord.y * th);
    source.w = static_cast<int>(v[2].tex_coord.x * tw - static_cast<float>(source.x));
    source.h = static_cast<int>(v[2].tex_coord.y * th - static_cast<float>(source.y));
    if (source.x < 0 || source.y < 0 || source.w <= 0 || source.h <= 0 ||
        source.x + source.w > textureWidth || source.y + source.h > textureHeight)
        return std::nullopt;
    const float w = br.x - tl.x, h = br.y - tl.y;
    // Far outside the int range the cut is not defined; such copies show nothing anyway.
    if (!(std::fabs(tl.x) < 1e9f && std::fabs(tl.y) < 1e9f && w < 1e9f && h < 1e9f)) return std::nullopt;
    if (static_cast<int>(w) != source.w || static_cast<int>(h) != source.h) return std::nullopt;  // scaled
    return UprightCopy{source, SDL_Point{static_cast<int>(tl.x), static_cast<int>(tl.y)},
                       Modulation{c.r, c.g, c.b, c.a}};
}

std::optional<PlainBlendRule> plainBlendRuleFor(Uint32 textureFormat) {
    switch (textureFormat) {
        case SDL_PIXELFORMAT_ARGB8888:
            return PlainBlendRule::SameOrder;
        case SDL_PIXELFORMAT_ABGR8888:
            return PlainBlendRule::OtherOrder;
        default:
            return std::nullopt;
    }
}

void blendCopy(const ArgbView& image, const UprightCopy& copy, SoftwareBlend mode, PlainBlendRule rule,
               const ArgbView& target, const SDL_Rect& clip) {
    const int x0 = std::max({copy.position.x, clip.x, 0});
    const int y0 = std::max({copy.position.y, clip.y, 0});
    const int x1 = std::min({copy.position.x + copy.source.w, clip.x + clip.w, target.width});
    const int y1 = std::min({copy.position.y + copy.source.h, clip.y + clip.h, target.height});
    if (x1 <= x0 || y1 <= y0) return;
    const int n = x1 - x0;
    const uint32_t* src = image.pixels +
                          static_cast<ptrdiff_t>(copy.source.y + y0 - copy.position.y) * image.pitch +
                          (copy.source.x + x0 - copy.position.x);
    uint32_t* dst = target.pixels + static_cast<ptrdiff_t>(y0) * target.pitch + x0;
    // A small copy's rows lie far apart in the target: asking for all of them first overlaps their
    // fetches from memory, which otherwise each row waits for in turn.
    if (y1 - y0 <= kPrefetchedRows) {
        uint32_t* line = dst;
        for (int y = y0; y < y1; ++y, line += target.pitch) {
            __builtin_prefetch(line, 1);
            __builtin_prefetch(line + n - 1, 1);
        }
    }
    const Modulation m = copy.modulation;
    const bool modulated = (m.r & m.g & m.b & m.a) != 255;
    auto row = mode == SoftwareBlend::Add          ? addRow
               : mode == SoftwareBlend::Multiply   ? multiplyRow
               : modulated                         ? normalRow
               : rule == PlainBlendRule::SameOrder ? plainRow
                                                   : plainReorderedRow;
    for (int y = y0; y < y1; ++y, src += image.pitch, dst += target.pitch) row(src, dst, n, copy.modulation);
}

}  // namespace desktop
