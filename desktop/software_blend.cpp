#include "desktop/software_blend.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <initializer_list>
#include <tuple>
#include <vector>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define WENDLOW_AVX2_GATHER 1
#endif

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

// Where an image's red and blue lie in its pixels.
template <bool Abgr>
constexpr int kRed = Abgr ? 0 : 16;
template <bool Abgr>
constexpr int kBlue = Abgr ? 16 : 0;

inline uint32_t swapRedBlue(uint32_t p) {
    return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

// Source over: the modulated colour weighted by the modulated alpha, the target by what the alpha leaves.
template <bool Abgr>
[[gnu::always_inline]] inline void normalPixels(const uint32_t* __restrict src, uint32_t* __restrict dst,
                                                int n, Modulation m) {
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t a = div255((p >> 24) * ma), keep = 255 - a;
        const uint32_t r =
            div255(div255(channelOf(p, kRed<Abgr>) * mr) * a) + div255(channelOf(q, 16) * keep);
        const uint32_t g = div255(div255(channelOf(p, 8) * mg) * a) + div255(channelOf(q, 8) * keep);
        const uint32_t b =
            div255(div255(channelOf(p, kBlue<Abgr>) * mb) * a) + div255(channelOf(q, 0) * keep);
        const uint32_t alpha = a + div255((q >> 24) * keep);
        dst[i] = (alpha << 24) | (r << 16) | (g << 8) | b;
    }
}

// Source over without modulation, as SDL blits pixel alpha between surfaces of the same channel order:
// each channel weighted over 256, a transparent pixel left out and an opaque one copied.
template <bool Abgr>
[[gnu::always_inline]] inline void plainPixels(const uint32_t* __restrict src, uint32_t* __restrict dst,
                                               int n, Modulation) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = Abgr ? swapRedBlue(src[i]) : src[i], q = dst[i];
        const uint32_t a = p >> 24, keep = 255 - a;
        auto mix = [&](int shift) {
            return ((channelOf(p, shift) * a) >> 8) + ((channelOf(q, shift) * keep) >> 8);
        };
        const uint32_t alpha = ((a * 255) >> 8) + (((q >> 24) * keep) >> 8);
        const uint32_t mixed = (alpha << 24) | (mix(16) << 16) | (mix(8) << 8) | mix(0);
        dst[i] = a == 0 ? q : a == 255 ? p : mixed;
    }
}

// An image without alpha over the target: its colour, made opaque.
WENDLOW_BLEND_LOOP void opaqueRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                  Modulation) {
    for (int i = 0; i < n; ++i) dst[i] = src[i] | 0xff000000u;
}

// The same between surfaces of other channel orders: the target moved toward the source by alpha over 256.
template <bool Abgr>
[[gnu::always_inline]] inline void plainReorderedPixels(const uint32_t* __restrict src,
                                                        uint32_t* __restrict dst, int n, Modulation) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = Abgr ? swapRedBlue(src[i]) : src[i], q = dst[i];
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
template <bool Abgr>
[[gnu::always_inline]] inline void addPixels(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                             Modulation m) {
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t a = div255((p >> 24) * ma);
        const uint32_t r =
            std::min(255u, div255(div255(channelOf(p, kRed<Abgr>) * mr) * a) + channelOf(q, 16));
        const uint32_t g = std::min(255u, div255(div255(channelOf(p, 8) * mg) * a) + channelOf(q, 8));
        const uint32_t b =
            std::min(255u, div255(div255(channelOf(p, kBlue<Abgr>) * mb) * a) + channelOf(q, 0));
        dst[i] = (q & 0xff000000u) | (r << 16) | (g << 8) | b;
    }
}

// The target times the modulated colour where the source covers it, the target itself where it does not;
// the target's alpha stays.
template <bool Abgr>
[[gnu::always_inline]] inline void multiplyPixels(const uint32_t* __restrict src, uint32_t* __restrict dst,
                                                  int n, Modulation m) {
    const uint32_t mr = m.r, mg = m.g, mb = m.b, ma = m.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], q = dst[i];
        const uint32_t keep = 255 - div255((p >> 24) * ma);
        auto mul = [&](int from, int to, uint32_t mod) {
            const uint32_t d = channelOf(q, to);
            return std::min(255u, (div255(channelOf(p, from) * mod) * d + d * keep) / 255);
        };
        dst[i] = (q & 0xff000000u) | (mul(kRed<Abgr>, 16, mr) << 16) | (mul(8, 8, mg) << 8) |
                 mul(kBlue<Abgr>, 0, mb);
    }
}

// Each loop built for both channel orders of an image, the order put right as each pixel is read. A row's
// last pixels short of a whole vector go through the vector too: short rows (small or turned copies) would
// otherwise spend most of their time in the one-pixel-at-a-time tail. A row of a vector or more blends its
// last vector's worth from a copy of the target taken first, and stores it over the end after the rest:
// each pixel's blend depends on its own two pixels alone, so the pixels both cover come out the same.
constexpr int kLanes = 8;

template <typename Pixels>
[[gnu::always_inline]] inline void blendRow(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                            Modulation m, Pixels pixels) {
    const int whole = n - n % kLanes;
    if (whole == n) return pixels(src, dst, whole, m);
    uint32_t s[kLanes], d[kLanes];
    if (whole > 0) {
        const int last = n - kLanes;
        for (int i = 0; i < kLanes; ++i) s[i] = src[last + i], d[i] = dst[last + i];
        pixels(s, d, kLanes, m);
        pixels(src, dst, whole, m);
        for (int i = 0; i < kLanes; ++i) dst[last + i] = d[i];
        return;
    }
    std::fill(s, s + kLanes, 0u), std::fill(d, d + kLanes, 0u);
    const int rest = n - whole;
    for (int i = 0; i < rest; ++i) s[i] = src[whole + i], d[i] = dst[whole + i];
    pixels(s, d, kLanes, m);
    for (int i = 0; i < rest; ++i) dst[whole + i] = d[i];
}

#define WENDLOW_ROW_LOOPS(name)                                                                            \
    WENDLOW_BLEND_LOOP void name##Row(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,     \
                                      Modulation m) {                                                      \
        blendRow(src, dst, n, m, name##Pixels<false>);                                                     \
    }                                                                                                      \
    WENDLOW_BLEND_LOOP void name##RowAbgr(const uint32_t* __restrict src, uint32_t* __restrict dst, int n, \
                                          Modulation m) {                                                  \
        blendRow(src, dst, n, m, name##Pixels<true>);                                                      \
    }
WENDLOW_ROW_LOOPS(normal)
WENDLOW_ROW_LOOPS(plain)
WENDLOW_ROW_LOOPS(plainReordered)
WENDLOW_ROW_LOOPS(add)
WENDLOW_ROW_LOOPS(multiply)
#undef WENDLOW_ROW_LOOPS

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

namespace {

bool oneColour(const SDL_Vertex (&v)[4]) {
    const SDL_Color c = v[0].color;
    for (const SDL_Vertex& corner : v)
        if (corner.color.r != c.r || corner.color.g != c.g || corner.color.b != c.b || corner.color.a != c.a)
            return false;
    return true;
}

}  // namespace

std::optional<RectCopy> rectCopyOf(const SDL_Vertex (&v)[4], int textureWidth, int textureHeight) {
    if (!oneColour(v)) return std::nullopt;
    const SDL_Color c = v[0].color;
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
    return RectCopy{
        source,
        SDL_Rect{static_cast<int>(tl.x), static_cast<int>(tl.y), static_cast<int>(w), static_cast<int>(h)},
        Modulation{c.r, c.g, c.b, c.a}};
}

std::optional<UprightCopy> uprightCopyOf(const SDL_Vertex (&v)[4], int textureWidth, int textureHeight) {
    std::optional<RectCopy> copy = rectCopyOf(v, textureWidth, textureHeight);
    if (!copy || copy->scaled()) return std::nullopt;
    return UprightCopy{copy->source, SDL_Point{copy->target.x, copy->target.y}, copy->modulation};
}

bool stretchable(const RectCopy& copy) {
    constexpr int kMost = 0xffff;
    return copy.target.w > 0 && copy.target.h > 0 && copy.source.w <= kMost && copy.source.h <= kMost &&
           copy.target.w <= kMost && copy.target.h <= kMost;
}

bool stretchedWhole(const RectCopy& copy, const SDL_Rect& clip, int targetWidth, int targetHeight) {
    const SDL_Rect& t = copy.target;
    const bool insideTarget = t.x >= 0 && t.y >= 0 && t.x + t.w <= targetWidth && t.y + t.h <= targetHeight;
    const bool insideClip =
        t.x >= clip.x && t.y >= clip.y && t.x + t.w <= clip.x + clip.w && t.y + t.h <= clip.y + clip.h;
    return !insideTarget || insideClip;
}

namespace {

// SDL's stretch in 16.16 fixed point along one axis: where the first target pixel samples, the step per
// pixel, and how many pixels at each end sample the edge of the source alone.
struct StretchAxis {
    int64_t start = 0;
    int step = 0;
    int leftPad = 0, rightPad = 0;
};

constexpr int kWeightBits = 7, kWeightOne = 1 << kWeightBits;

StretchAxis stretchAxis(int sourceCount, int targetCount) {
    StretchAxis a;
    a.step =
        static_cast<int>((static_cast<uint32_t>(sourceCount) << 16) / static_cast<uint32_t>(targetCount));
    // The first pixel's centre, rounded as SDL rounds it, back to the pixel origin.
    a.start = ((static_cast<int64_t>(a.step) * 0x8000 + 0x8000) >> 16) - 0x8000;
    int64_t sum = a.start;
    for (int i = 0; i < targetCount; ++i, sum += a.step) {
        if (sum < 0)
            ++a.leftPad;
        else if (static_cast<int>(static_cast<uint32_t>(sum) >> 16) > sourceCount - 2)
            ++a.rightPad;
    }
    return a;
}

inline int indexOf(int64_t fixed) {
    return static_cast<int>(static_cast<uint32_t>(fixed) >> 16);
}

inline uint32_t weightOf(int64_t fixed) {
    return static_cast<uint32_t>(fixed >> (16 - kWeightBits)) & (kWeightOne - 1);
}

}  // namespace

// Each channel of two pixels weighted by `w0` and `w1` (of kWeightOne each), kept unshifted: four 16-bit
// lanes of a 64-bit word.
inline uint64_t spread(uint32_t p) {
    uint64_t v = p;
    v = (v | (v << 16)) & 0x0000ffff0000ffffull;
    return (v | (v << 8)) & 0x00ff00ff00ff00ffull;
}

void stretchBilinear(const ArgbView& image, const SDL_Rect& source, int width, int height, uint32_t* out) {
    const StretchAxis ax = stretchAxis(source.w, width), ay = stretchAxis(source.h, height);
    const uint32_t* origin = image.pixels + static_cast<ptrdiff_t>(source.y) * image.pitch + source.x;
    // Per target column: the two source columns (kept inside the source where their weight is nought) and
    // the right one's weight.
    struct Column {
        int left, right;
        uint32_t weight;
    };
    std::vector<Column> columns(static_cast<size_t>(width));
    int64_t fx = ax.start;
    for (int x = 0; x < width; ++x, fx += ax.step) {
        int left;
        uint32_t weight;
        if (x < ax.leftPad)
            left = 0, weight = 0;
        else if (x > width - 1 - ax.rightPad)
            left = source.w - 2, weight = kWeightOne;
        else
            left = indexOf(fx), weight = weightOf(fx);
        columns[static_cast<size_t>(x)] = {std::clamp(left, 0, source.w - 1),
                                           std::clamp(left + 1, 0, source.w - 1), weight};
    }
    const bool swap = image.order == ChannelOrder::Abgr;
    int64_t fy = ay.start;
    for (int y = 0; y < height; ++y, fy += ay.step) {
        const bool padded = y < ay.leftPad || y > height - 1 - ay.rightPad;
        const int top = padded ? (y < ay.leftPad ? 0 : source.h - 1) : indexOf(fy);
        const uint64_t below = padded ? 0 : weightOf(fy), above = kWeightOne - below;
        const uint32_t* row0 = origin + static_cast<ptrdiff_t>(top) * image.pitch;
        const uint32_t* row1 = padded ? row0 : row0 + image.pitch;
        uint32_t* line = out + static_cast<ptrdiff_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const Column& c = columns[static_cast<size_t>(x)];
            // Down first, each channel to 15 bits in its lane; then across, each lane widened to 32 bits.
            const uint64_t l = spread(row0[c.left]) * above + spread(row1[c.left]) * below;
            const uint64_t r = spread(row0[c.right]) * above + spread(row1[c.right]) * below;
            const uint32_t wr = c.weight, wl = kWeightOne - wr;
            uint32_t pixel = 0;
            for (int lane = 0; lane < 4; ++lane) {
                const uint32_t a = static_cast<uint32_t>(l >> (16 * lane)) & 0xffffu;
                const uint32_t b = static_cast<uint32_t>(r >> (16 * lane)) & 0xffffu;
                pixel |= ((a * wl + b * wr) >> (2 * kWeightBits)) << (8 * lane);
            }
            line[x] = swap ? swapRedBlue(pixel) : pixel;
        }
    }
}

std::optional<ChannelOrder> channelOrderOf(Uint32 format) {
    switch (format) {
        case SDL_PIXELFORMAT_ARGB8888:
            return ChannelOrder::Argb;
        case SDL_PIXELFORMAT_ABGR8888:
            return ChannelOrder::Abgr;
        case SDL_PIXELFORMAT_RGB888:
            return ChannelOrder::Xrgb;
        default:
            return std::nullopt;
    }
}

std::optional<PlainBlendRule> plainBlendRuleFor(Uint32 textureFormat) {
    switch (textureFormat) {
        case SDL_PIXELFORMAT_ARGB8888:
            return PlainBlendRule::SameOrder;
        case SDL_PIXELFORMAT_ABGR8888:
            return PlainBlendRule::OtherOrder;
        case SDL_PIXELFORMAT_RGB888:
            return PlainBlendRule::Opaque;
        default:
            return std::nullopt;
    }
}

bool ownBlendCovers(ChannelOrder order, SoftwareBlend mode, const Modulation& m, bool unscaled) {
    if (order != ChannelOrder::Xrgb) return true;
    return unscaled && mode == SoftwareBlend::Normal && (m.r & m.g & m.b & m.a) == 255;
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
    const bool abgr = image.order == ChannelOrder::Abgr;
    auto row = mode == SoftwareBlend::Add          ? (abgr ? addRowAbgr : addRow)
               : mode == SoftwareBlend::Multiply   ? (abgr ? multiplyRowAbgr : multiplyRow)
               : modulated                         ? (abgr ? normalRowAbgr : normalRow)
               : rule == PlainBlendRule::Opaque    ? opaqueRow
               : rule == PlainBlendRule::SameOrder ? (abgr ? plainRowAbgr : plainRow)
                                                   : (abgr ? plainReorderedRowAbgr : plainReorderedRow);
    for (int y = y0; y < y1; ++y, src += image.pitch, dst += target.pitch) row(src, dst, n, m);
}

SDL_Rect filledRectOf(const SDL_FRect& r) {
    return SDL_Rect{static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
                    std::max(static_cast<int>(r.h), 1)};
}

namespace {

WENDLOW_BLEND_LOOP void fillRow(uint32_t* __restrict dst, int n, Modulation c) {
    const uint32_t keep = 255u - c.a, r = div255(uint32_t{c.r} * c.a), g = div255(uint32_t{c.g} * c.a),
                   b = div255(uint32_t{c.b} * c.a), a = c.a;
    for (int i = 0; i < n; ++i) {
        const uint32_t q = dst[i];
        dst[i] = ((div255((q >> 24) * keep) + a) << 24) | ((div255(channelOf(q, 16) * keep) + r) << 16) |
                 ((div255(channelOf(q, 8) * keep) + g) << 8) | (div255(channelOf(q, 0) * keep) + b);
    }
}

}  // namespace

void blendFill(const ArgbView& target, const SDL_Rect& rect, const SDL_Rect& clip, Modulation colour) {
    const int x0 = std::max({rect.x, clip.x, 0}), y0 = std::max({rect.y, clip.y, 0});
    const int x1 = std::min({rect.x + rect.w, clip.x + clip.w, target.width});
    const int y1 = std::min({rect.y + rect.h, clip.y + clip.h, target.height});
    if (x1 <= x0 || y1 <= y0) return;
    uint32_t* line = target.pixels + static_cast<ptrdiff_t>(y0) * target.pitch + x0;
    for (int y = y0; y < y1; ++y, line += target.pitch) fillRow(line, x1 - x0, colour);
}

}  // namespace desktop

namespace desktop {

namespace {

// SDL keeps triangle corners in half pixels; corners this near the target keep its int products exact.
constexpr float kNearTarget = 8000;
constexpr int kFixedBits = 1;

struct Fixed {
    int x, y;
};

int cross(Fixed a, Fixed b, int cx, int cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

// The top-left rule: pixels on an edge belong to the triangle only on its top or left edges.
bool topLeft(Fixed a, Fixed b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

// The exponent of a normal positive double (its log2 rounded down), without a call into the maths library.
int exponentOf(double x) {
    return static_cast<int>((std::bit_cast<uint64_t>(x) >> 52) & 0x7ff) - 1023;
}

// 2^k as a double, for k in 0..62.
double powerOfTwo(int k) {
    return static_cast<double>(uint64_t{1} << k);
}

int64_t floorDiv(int64_t n, int64_t d) {
    int64_t q = n / d;
    return q * d > n ? q - 1 : q;
}

// Walks a texture coordinate (n / area rounded down) along a row one pixel at a time without dividing.
struct Stepper {
    int64_t q = 0, r = 0, dq = 0, dr = 0, area = 1;
    Stepper(int64_t start, int64_t step, int64_t a) : area(a) {
        q = floorDiv(start, a), r = start - q * a;
        dq = floorDiv(step, a), dr = step - dq * a;
    }
    void next() {
        q += dq, r += dr;
        const int64_t carry = r >= area;  // without a branch: it goes either way at random
        r -= area & -carry, q += carry;
    }
};

// Where along each row one edge's weight with its bias, c + x * stepX, stays at least nought, walked down
// the rows (c grows by stepY a row) without dividing: from a first x on when stepX > 0, up to an end when
// stepX < 0, everywhere or nowhere when it is nought.
struct EdgeWalk {
    int64_t c = 0, stepY = 0, stepX = 0;
    Stepper bound{0, 0, 1};  // floor(c / |stepX|)
    EdgeWalk() = default;
    EdgeWalk(int64_t c0, int64_t dy, int64_t dx)
        : c(c0), stepY(dy), stepX(dx), bound(c0, dy, dx == 0 ? 1 : (dx > 0 ? dx : -dx)) {}
    void clip(int& first, int& end) const {
        if (stepX == 0) {
            if (c < 0) end = 0;
        } else if (stepX > 0) {
            first = static_cast<int>(std::max<int64_t>(first, -bound.q));
        } else {
            end = static_cast<int>(std::min<int64_t>(end, bound.q + 1));
        }
    }
    void next() { c += stepY, bound.next(); }
};

using RowBlend = void (*)(const uint32_t*, uint32_t*, int, Modulation);

// One textured triangle as SDL's software renderer rasterises it: pixel centres tested against the edges
// in half pixels, the texel nearest below the interpolated texture coordinate. Walked a row at a time, top
// down, so that the two triangles of a quad, which share no pixel, blend each row's pixels in one run.
// A row's texels: kept from call to call, as long as the longest row yet.
std::vector<uint32_t>& scratch() {
    thread_local std::vector<uint32_t> texels;
    return texels;
}

#ifdef WENDLOW_AVX2_GATHER
// The texels at fixed-point coordinates u + i * du, v + i * dv (`shift` fraction bits) for i below n, where
// every coordinate on the way fits 32 bits: eight at a time, the last few under a mask so that nothing past
// the run is read or written.
__attribute__((target("avx2"))) void gatherFixed32Avx2(const uint32_t* __restrict pixels, int pitch,
                                                       int32_t u, int32_t v, int32_t du, int32_t dv,
                                                       int shift, int n, uint32_t* __restrict out) {
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i us = _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
    __m256i vs = _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv)));
    // Wrapping past 32 bits is harmless here: it happens only in lanes beyond the run, which are never read.
    const __m256i stepU = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(du) * 8u));
    const __m256i stepV = _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(dv) * 8u));
    const __m256i rowPitch = _mm256_set1_epi32(pitch);
    const __m128i bits = _mm_cvtsi32_si128(shift);
    const int* base = reinterpret_cast<const int*>(pixels);
#define WENDLOW_OFFSETS() \
    _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sra_epi32(vs, bits), rowPitch), _mm256_sra_epi32(us, bits))
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                            _mm256_i32gather_epi32(base, WENDLOW_OFFSETS(), 4));
        us = _mm256_add_epi32(us, stepU), vs = _mm256_add_epi32(vs, stepV);
    }
    if (i == n) return;
    const __m256i inside = _mm256_cmpgt_epi32(_mm256_set1_epi32(n - i), lane);
    const __m256i texels =
        _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), base, WENDLOW_OFFSETS(), inside, 4);
    _mm256_maskstore_epi32(reinterpret_cast<int*>(out + i), inside, texels);
#undef WENDLOW_OFFSETS
}
#endif

using GatherFixed32 = void (*)(const uint32_t*, int, int32_t, int32_t, int32_t, int32_t, int, int, uint32_t*);

// Without AVX2 the texels are read one by one in 64 bits: a 32-bit loop gains nothing there.
GatherFixed32 pickGatherFixed32() {
#ifdef WENDLOW_AVX2_GATHER
    __builtin_cpu_init();  // this may run before the library's own start-up code
    if (__builtin_cpu_supports("avx2")) return gatherFixed32Avx2;
#endif
    return nullptr;
}

const GatherFixed32 gatherFixed32 = pickGatherFixed32();

class TriangleWalk {
  public:
    TriangleWalk(const ArgbView& image, SDL_Point s0, SDL_Point s1, SDL_Point s2, Fixed d0, Fixed d1,
                 Fixed d2, const ArgbView& target, const SDL_Rect& clip)
        : image_(image) {
        int area = cross(d0, d1, d2.x, d2.y);
        if (area == 0) return;
        // The box of the corners, cut to the target and the clip.
        const int minX = std::min({d0.x, d1.x, d2.x}), maxX = std::max({d0.x, d1.x, d2.x});
        const int minY = std::min({d0.y, d1.y, d2.y}), maxY = std::max({d0.y, d1.y, d2.y});
        int x0 = minX >> kFixedBits, y0 = minY >> kFixedBits;
        int x1 = x0 + ((maxX - minX) >> kFixedBits), y1 = y0 + ((maxY - minY) >> kFixedBits);
        x0 = std::max({x0, 0, clip.x}), y0 = std::max({y0, 0, clip.y});
        x1 = std::min({x1, target.width, clip.x + clip.w}),
        y1 = std::min({y1, target.height, clip.y + clip.h});
        if (x1 <= x0 || y1 <= y0) return;
        // The texture coordinates run up to their largest value included, so that one comes in by a pixel.
        const int maxSx = std::max({s0.x, s1.x, s2.x}), maxSy = std::max({s0.y, s1.y, s2.y});
        const bool wide = maxSx > std::min({s0.x, s1.x, s2.x}), tall = maxSy > std::min({s0.y, s1.y, s2.y});
        for (SDL_Point* s : {&s0, &s1, &s2}) {
            if (wide && s->x == maxSx) --s->x;
            if (tall && s->y == maxSy) --s->y;
            // Inside the image: every pixel's coordinate lies between the corners' (SDL reads past the
            // edge where all three sit on it).
            s->x = std::clamp(s->x, 0, image.width - 1);
            s->y = std::clamp(s->y, 0, image.height - 1);
        }
        const bool clockwise = area > 0;
        const int sign = clockwise ? 1 : -1;
        area = std::abs(area);
        stepX0_ = sign * ((d1.y - d2.y) << kFixedBits), stepX1_ = sign * ((d2.y - d0.y) << kFixedBits);
        const int stepX2 = sign * ((d0.y - d1.y) << kFixedBits);
        stepY0_ = sign * ((d2.x - d1.x) << kFixedBits), stepY1_ = sign * ((d0.x - d2.x) << kFixedBits);
        const int stepY2 = sign * ((d1.x - d0.x) << kFixedBits);
        const int px = (x0 << kFixedBits) + 1, py = (y0 << kFixedBits) + 1;  // the first pixel's centre
        row0_ = sign * cross(d1, d2, px, py), row1_ = sign * cross(d2, d0, px, py);
        const int row2 = sign * cross(d0, d1, px, py);
        const int bias0 = topLeft(d1, d2, clockwise) ? 0 : -1, bias1 = topLeft(d2, d0, clockwise) ? 0 : -1,
                  bias2 = topLeft(d0, d1, clockwise) ? 0 : -1;
        edges_[0] = EdgeWalk(int64_t{row0_} + bias0, stepY0_, stepX0_);
        edges_[1] = EdgeWalk(int64_t{row1_} + bias1, stepY1_, stepX1_);
        edges_[2] = EdgeWalk(int64_t{row2} + bias2, stepY2, stepX2);
        a_ = area;
        su0_ = s0.x - s2.x, su1_ = s1.x - s2.x, sv0_ = s0.y - s2.y, sv1_ = s1.y - s2.y;
        u2_ = s2.x * a_, v2_ = s2.y * a_;
        x0_ = x0, y0_ = y0, y1_ = y1, width_ = x1 - x0;
        startFixedPoint(int64_t{row0_} * su0_ + int64_t{row1_} * su1_ + u2_,
                        int64_t{row0_} * sv0_ + int64_t{row1_} * sv1_ + v2_);
        if (fixed_) return;
        // The texture coordinates' steps along a row, the same for every row.
        const Stepper u(0, stepX0_ * su0_ + stepX1_ * su1_, a_), v(0, stepX0_ * sv0_ + stepX1_ * sv1_, a_);
        step_ = v.dq * image.pitch + u.dq, dru_ = u.dr, drv_ = v.dr;
    }

    // The box the triangle lies in, cut to the target and the clip: rows [top, bottom), columns
    // [left, right).
    bool empty() const { return y1_ <= y0_; }
    int top() const { return y0_; }
    int bottom() const { return y1_; }
    int left() const { return x0_; }
    int right() const { return x0_ + width_; }

    // The run of row y (each row from top() to bottom() in turn), in target x: [first, end).
    void nextRow(int& first, int& end) {
        first = 0, end = width_;
        for (EdgeWalk& e : edges_) e.clip(first, end), e.next();
        rowStart0_ = row0_, rowStart1_ = row1_;
        row0_ += stepY0_, row1_ += stepY1_;
        rowU_ = nextRowU_, rowV_ = nextRowV_;
        nextRowU_ += fixedUy_, nextRowV_ += fixedVy_;
        first += x0_, end += x0_;
    }

    // The texels of [first, end) of the row nextRow gave last, as the image holds them.
    void gather(int first, int end, uint32_t* out) const {
        if (fixed_) {
            const int64_t k = first - x0_, du = fixedUx_, dv = fixedVx_;
            int64_t u = rowU_ + k * du, v = rowV_ + k * dv;
            if (fits32_ && gatherFixed32) {
                gatherFixed32(image_.pixels, image_.pitch, static_cast<int32_t>(u), static_cast<int32_t>(v),
                              static_cast<int32_t>(du), static_cast<int32_t>(dv), shift_, end - first, out);
                return;
            }
            const int shift = shift_;
            const ptrdiff_t pitch = image_.pitch;
            const uint32_t* pixels = image_.pixels;
            for (int i = 0; i < end - first; ++i, u += du, v += dv)
                out[i] = pixels[(v >> shift) * pitch + (u >> shift)];
            return;
        }
        const int64_t w0 = rowStart0_ + int64_t{first - x0_} * stepX0_,
                      w1 = rowStart1_ + int64_t{first - x0_} * stepX1_;
        const int64_t u0 = w0 * su0_ + w1 * su1_ + u2_, v0 = w0 * sv0_ + w1 * sv1_ + v2_;
        // Texel offsets step along with the coordinates: the quotients' steps, then a carry of each.
        const int64_t a = a_, pitch = image_.pitch, qu = floorDiv(u0, a), qv = floorDiv(v0, a);
        int64_t offset = qv * pitch + qu, ru = u0 - qu * a, rv = v0 - qv * a;
        const int64_t step = step_, dru = dru_, drv = drv_;
        const uint32_t* pixels = image_.pixels;
        for (int i = 0; i < end - first; ++i) {
            out[i] = pixels[offset];
            ru += dru, rv += drv, offset += step;
            const int64_t cu = ru >= a, cv = rv >= a;
            ru -= a & -cu, rv -= a & -cv;
            offset += cu + (pitch & -cv);
        }
    }

  private:
    // The texture coordinates as fixed-point numbers walked by addition alone: each start and step rounded
    // up, so that they never fall below the exact n / area and stay less than 1 / area above it over all
    // the steps of the box, where the whole part is the exact floor. Left to the exact walk when the bits
    // do not suffice.
    void startFixedPoint(int64_t u0, int64_t v0) {
        const int64_t dux = stepX0_ * su0_ + stepX1_ * su1_, dvx = stepX0_ * sv0_ + stepX1_ * sv1_;
        const int64_t duy = int64_t{stepY0_} * su0_ + int64_t{stepY1_} * su1_,
                      dvy = int64_t{stepY0_} * sv0_ + int64_t{stepY1_} * sv1_;
        const double rows = y1_ - y0_, a = static_cast<double>(a_);
        auto reach = [&](int64_t start, int64_t dx, int64_t dy) {
            return (std::fabs(static_cast<double>(start)) + width_ * std::fabs(static_cast<double>(dx)) +
                    rows * std::fabs(static_cast<double>(dy))) /
                       a +
                   2;
        };
        const double most = std::max(reach(u0, dux, duy), reach(v0, dvx, dvy));
        // No more fraction bits than the steps need, so that the remainder's scaling mostly fits 64 bits.
        const double steps = 2.0 * width_ + rows + 3;
        shift_ = std::min(61 - exponentOf(most) - 1, exponentOf(steps * a) + 2);
        if (shift_ < 1 || !(steps * a < powerOfTwo(shift_))) return;
        const double scale = powerOfTwo(shift_);
        const bool narrow = a * scale < powerOfTwo(62);
        // Where n times the scale fits 63 bits with room for a, one division rounds it up.
        const double direct = powerOfTwo(62) / scale;
        auto up = [&](int64_t n) {
            if (narrow && std::fabs(static_cast<double>(n)) < direct)
                return floorDiv(n * (int64_t{1} << shift_) + a_ - 1, a_);
            if (narrow) {
                const int64_t q = floorDiv(n, a_), r = n - q * a_;
                return q * (int64_t{1} << shift_) + ((r << shift_) + a_ - 1) / a_;
            }
            const Wide scaled = static_cast<Wide>(n) * (static_cast<Wide>(1) << shift_);
            const Wide q = scaled / a_;
            return static_cast<int64_t>(q + (scaled - q * a_ > 0 ? 1 : 0));
        };
        nextRowU_ = up(u0), nextRowV_ = up(v0);
        fixedUx_ = up(dux), fixedVx_ = up(dvx), fixedUy_ = up(duy), fixedVy_ = up(dvy);
        fixed_ = true;
        // No coordinate met reaches `most` texels: most triangles walk them in 32 bits.
        fits32_ = most * scale < powerOfTwo(31);
    }

    __extension__ using Wide = __int128;

    ArgbView image_;
    bool fixed_ = false, fits32_ = false;
    int shift_ = 0;
    int64_t rowU_ = 0, rowV_ = 0, nextRowU_ = 0, nextRowV_ = 0;
    int64_t fixedUx_ = 0, fixedVx_ = 0, fixedUy_ = 0, fixedVy_ = 0;
    int x0_ = 0, y0_ = 0, y1_ = 0, width_ = 0;  // nothing to draw unless y0_ < y1_
    int stepX0_ = 0, stepX1_ = 0, stepY0_ = 0, stepY1_ = 0;
    int row0_ = 0, row1_ = 0, rowStart0_ = 0, rowStart1_ = 0;
    EdgeWalk edges_[3];
    int64_t a_ = 1, su0_ = 0, su1_ = 0, sv0_ = 0, sv1_ = 0, u2_ = 0, v2_ = 0;
    int64_t step_ = 0, dru_ = 0, drv_ = 0;
};

// SDL's own test of two triangles (0-1-2, then 0-2-3) for a rectangle: the top-left and bottom-right of the
// second by its comparisons, and each remaining corner of either triangle level with one and plumb with the
// other.
bool sdlSeesRectangle(const SDL_Vertex (&v)[4]) {
    auto x = [&](int i) { return v[i].position.x; };
    auto y = [&](int i) { return v[i].position.y; };
    const int k0 = 0, k1 = 2, k2 = 3;
    int a, b;
    if (x(k0) <= x(k1) && y(k0) <= y(k1))
        a = x(k0) <= x(k2) && y(k0) <= y(k2) ? k0 : k2;
    else
        a = x(k1) <= x(k2) && y(k1) <= y(k2) ? k1 : k2;
    if (x(k0) >= x(k1) && y(k0) >= y(k1))
        b = x(k0) >= x(k2) && y(k0) >= y(k2) ? k0 : k2;
    else
        b = x(k1) >= x(k2) && y(k1) >= y(k2) ? k1 : k2;
    auto other = [&](std::initializer_list<int> corners) {
        for (int k : corners)
            if (k != a && k != b) return k;
        return *(corners.end() - 1);
    };
    auto rectangular = [&](int c) {
        return (x(a) == x(c) && y(b) == y(c)) || (y(a) == y(c) && x(b) == x(c));
    };
    return rectangular(other({k0, k1, k2})) && rectangular(other({0, 1, 2}));
}

}  // namespace

bool drawnAsTriangles(const SDL_Vertex (&v)[4]) {
    if (!oneColour(v)) return false;
    for (const SDL_Vertex& corner : v) {
        if (!(std::fabs(corner.position.x) < kNearTarget && std::fabs(corner.position.y) < kNearTarget))
            return false;
        if (!(corner.tex_coord.x >= 0 && corner.tex_coord.x <= 1 && corner.tex_coord.y >= 0 &&
              corner.tex_coord.y <= 1))
            return false;
    }
    return !sdlSeesRectangle(v);
}

void blendTriangles(const ArgbView& image, const SDL_Vertex (&v)[4], SoftwareBlend mode,
                    const ArgbView& target, const SDL_Rect& clip) {
    const SDL_Color c = v[0].color;
    const Modulation m{c.r, c.g, c.b, c.a};
    // Each pixel blended as SDL's slow blitter does, modulated or not: the rule of the modulated loops.
    const bool abgr = image.order == ChannelOrder::Abgr;
    RowBlend row = mode == SoftwareBlend::Add        ? (abgr ? addRowAbgr : addRow)
                   : mode == SoftwareBlend::Multiply ? (abgr ? multiplyRowAbgr : multiplyRow)
                                                     : (abgr ? normalRowAbgr : normalRow);
    const float tw = static_cast<float>(image.width), th = static_cast<float>(image.height);
    SDL_Point s[4];
    Fixed d[4];
    for (int i = 0; i < 4; ++i) {
        s[i] = SDL_Point{static_cast<int>(v[i].tex_coord.x * tw), static_cast<int>(v[i].tex_coord.y * th)};
        d[i] = Fixed{static_cast<int>(v[i].position.x) << kFixedBits, static_cast<int>(v[i].position.y)
                                                                          << kFixedBits};
    }
    TriangleWalk first(image, s[0], s[1], s[2], d[0], d[1], d[2], target, clip);
    TriangleWalk second(image, s[0], s[2], s[3], d[0], d[2], d[3], target, clip);
    // The rows and columns either triangle covers.
    int top = target.height, bottom = 0, left = target.width, right = 0;
    for (const TriangleWalk* walk : {&first, &second}) {
        if (walk->empty()) continue;
        top = std::min(top, walk->top()), bottom = std::max(bottom, walk->bottom());
        left = std::min(left, walk->left()), right = std::max(right, walk->right());
    }
    if (top >= bottom) return;
    uint32_t* line = target.pixels + static_cast<ptrdiff_t>(top) * target.pitch;
    // As for a small upright copy: the rows' fetches from memory overlap when all are asked for first.
    if (bottom - top <= kPrefetchedRows)
        for (uint32_t* l = line; l < line + static_cast<ptrdiff_t>(bottom - top) * target.pitch;
             l += target.pitch) {
            __builtin_prefetch(l + left, 1);
            __builtin_prefetch(l + right - 1, 1);
        }
    std::vector<uint32_t>& texels = scratch();
    if (texels.size() < static_cast<size_t>(right - left)) texels.resize(static_cast<size_t>(right - left));
    // Row by row: each pixel lies in one triangle at most, so rows may interleave; a row's two runs, side
    // by side across the shared edge, blend as one.
    for (int y = top; y < bottom; ++y, line += target.pitch) {
        int f1 = 0, e1 = 0, f2 = 0, e2 = 0;
        if (y >= first.top() && y < first.bottom()) first.nextRow(f1, e1);
        if (y >= second.top() && y < second.bottom()) second.nextRow(f2, e2);
        const bool has1 = f1 < e1, has2 = f2 < e2;
        if (has1 && has2 && (e1 == f2 || e2 == f1)) {
            const int from = std::min(f1, f2), to = std::max(e1, e2);
            first.gather(f1, e1, texels.data() + (f1 - from));
            second.gather(f2, e2, texels.data() + (f2 - from));
            row(texels.data(), line + from, to - from, m);
            continue;
        }
        for (auto [walk, f, e] : {std::tuple{&first, f1, e1}, std::tuple{&second, f2, e2}}) {
            if (f >= e) continue;
            walk->gather(f, e, texels.data());
            row(texels.data(), line + f, e - f, m);
        }
    }
}

}  // namespace desktop
