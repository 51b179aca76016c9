/*
 * Loads image files on first use and keeps them as textures, luminance masks and stretched pixel
 * copies, all counted against one byte budget. Each lookup stamps its entry with the current frame
 * number, and `endFrame` frees the entries drawn longest ago until the total fits, then starts the
 * next frame. Entries used in the frame that is ending are kept even over budget, so a returned
 * pointer stays good until that call. Stretches are keyed by the address of their image and must
 * go before it does. Sources that fail to load are remembered and not tried again.
 */
#include "desktop/texture_cache.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <climits>
#include <cstring>

#include "desktop/software_blend.h"
#include "engine/files/image_header.h"

namespace desktop {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path resourceDir, engine::Log& log,
                           bool readablePixels, size_t budgetBytes)
    : renderer_(renderer),
      resourceDir_(std::move(resourceDir)),
      log_(log),
      readablePixels_(readablePixels),
      budgetBytes_(budgetBytes) {}

namespace {

// Counts 4 bytes a pixel whatever the texture's format, plus a fixed share per texture: 100 x 50
// gives 20000 + `kTextureRecordBytes`. Both sides are widened before multiplying so a large image
// does not overflow int. The result depends only on the size, so an entry gives back exactly what
// it added.
size_t bytesOf(const ImageTexture& image) {
    size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    return pixels * 4 + kTextureRecordBytes;
}

size_t bytesOf(const MaskImage& mask) {
    return mask.luminance.size();
}

size_t bytesOf(const StretchedImage& s) {
    return s.pixels.size() * sizeof(uint32_t);
}

void release(ImageTexture& image) {
    SDL_DestroyTexture(image.texture);
}

// The held entry of `entries` drawn longest ago before `frame`, or end().
template <class Map>
typename Map::iterator leastRecentBefore(Map& entries, long long frame,
                                         long long (*drawn)(const typename Map::mapped_type&)) {
    // A linear scan over the whole map, run again for each eviction. Entries stamped with `frame`
    // itself never qualify, and on a tie the first one met stays chosen.
    auto oldest = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (drawn(it->second) < frame &&
            (oldest == entries.end() || drawn(it->second) < drawn(oldest->second)))
            oldest = it;
    return oldest;
}

// A streaming texture of the surface's format holding its pixels, as SDL would make a static one of it;
// nullptr if SDL cannot make one.
SDL_Texture* readableTexture(SDL_Renderer* renderer, SDL_Surface* surface) {
    SDL_Texture* texture = SDL_CreateTexture(renderer, surface->format->format, SDL_TEXTUREACCESS_STREAMING,
                                             surface->w, surface->h);
    void* pixels = nullptr;
    int pitch = 0;
    // On failure the caller gets nullptr and no texture is left behind; `image` then falls back to
    // a static texture.
    if (!texture || SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_LockSurface(surface);
    // Holds for 32-bit formats only, so the caller checks `channelOrderOf` first. The rows are
    // copied one by one because the surface and the locked texture may pad them differently.
    const size_t rowBytes = static_cast<size_t>(surface->w) * 4;
    for (int y = 0; y < surface->h; ++y)
        std::memcpy(
            static_cast<unsigned char*>(pixels) + static_cast<ptrdiff_t>(y) * pitch,
            static_cast<const unsigned char*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch,
            rowBytes);
    SDL_UnlockSurface(surface);
    SDL_UnlockTexture(texture);
    // What SDL gives a texture made of a surface with alpha.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return texture;
}

}  // namespace

// Holds the texture locked for the object's lifetime. If the image is not readable or the lock
// fails, the members keep their defaults and the destructor unlocks nothing.
ImagePixels::ImagePixels(const ImageTexture& image) {
    if (!image.readable) return;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(image.texture, nullptr, &pixels, &pitch) != 0) return;
    texture_ = image.texture;
    pixels_ = static_cast<uint32_t*>(pixels);
    // SDL gives the pitch in bytes, while `ArgbView` counts in pixels: 1024 becomes 256.
    pitch_ = pitch / 4;
}

ImagePixels::~ImagePixels() {
    if (texture_) SDL_UnlockTexture(texture_);
}

// Only images own SDL objects; masks and stretches free themselves. This has to run while the
// renderer still exists, since destroying a renderer destroys its textures too.
TextureCache::~TextureCache() {
    for (auto& [source, image] : images_) release(image);
}

void TextureCache::releaseStretchesOf(const ImageTexture& image) {
    // INT_MIN in every other field sorts before any real rectangle, so the search lands on the
    // image's first stretch and the loop walks on to its last.
    auto it =
        stretched_.lower_bound(StretchKey{&image, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
    while (it != stretched_.end() && it->first.image == &image) {
        heldBytes_ -= bytesOf(it->second);
        it = stretched_.erase(it);
    }
}

void TextureCache::endFrame() {
    const size_t before = heldBytes_;
    // Each round finds the candidates afresh, because erasing may invalidate the iterators of the
    // round before.
    while (heldBytes_ > budgetBytes_) {
        auto image = leastRecentBefore(images_, frame_, [](const ImageTexture& i) { return i.lastDrawn; });
        auto mask = leastRecentBefore(masks_, frame_,
                                      [](const std::unique_ptr<MaskImage>& m) { return m->lastDrawn; });
        auto stretch =
            leastRecentBefore(stretched_, frame_, [](const StretchedImage& s) { return s.lastDrawn; });
        // Stands for "no candidate" and compares later than any real frame, so an empty kind loses
        // to the others.
        constexpr long long kNever = LLONG_MAX;
        const long long imageDrawn = image != images_.end() ? image->second.lastDrawn : kNever;
        const long long maskDrawn = mask != masks_.end() ? mask->second->lastDrawn : kNever;
        const long long stretchDrawn = stretch != stretched_.end() ? stretch->second.lastDrawn : kNever;
        // Ties go to the stretch, which can be rebuilt from its image without reading a file. With
        // a stretch and an image last drawn in frame 7 and a mask in frame 9, the stretch goes
        // first, then the image, then the mask.
        if (stretchDrawn != kNever && stretchDrawn <= imageDrawn && stretchDrawn <= maskDrawn) {
            heldBytes_ -= bytesOf(stretch->second);
            stretched_.erase(stretch);
        } else if (imageDrawn != kNever && imageDrawn <= maskDrawn) {
            // Must come before the erase: the stretches are found by this entry's address, and a
            // later image placed at the same address would otherwise match them.
            releaseStretchesOf(image->second);
            heldBytes_ -= bytesOf(image->second);
            release(image->second);
            images_.erase(image);
        } else if (maskDrawn != kNever) {
            heldBytes_ -= bytesOf(*mask->second);
            masks_.erase(mask);
        } else {
            break;  // everything held was drawn this frame
        }
    }
#if defined(__GLIBC__)
    // Freed pixels of a few megabytes stay in the heap otherwise, and the resident size never comes down.
    if (heldBytes_ < before) malloc_trim(0);
#endif
    // Advanced last, so the evictions above still compare with the frame just drawn.
    ++frame_;
}

const StretchedImage* TextureCache::stretched(const ImageTexture& image, const SDL_Rect& from, int width,
                                              int height) {
    const StretchKey key{&image, from.x, from.y, from.w, from.h, width, height};
    if (auto it = stretched_.find(key); it != stretched_.end()) {
        it->second.lastDrawn = frame_;
        return &it->second;
    }
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(uint32_t);
    // One stretch may take at most a quarter of the budget. With 64 MiB, 2048 x 2048 (16 MiB) is
    // still accepted and anything larger returns nullptr, as does an image whose pixels cannot be
    // locked.
    if (bytes > budgetBytes_ / 4) return nullptr;
    ImagePixels pixels(image);
    if (!pixels) return nullptr;
    // A copy whose size changes frame by frame (a squash, a blink) takes over the stretch of its rectangle
    // that this frame has not drawn, rather than piling up one stretch per size.
    StretchedImage s;
    for (auto it =
             stretched_.lower_bound(StretchKey{&image, from.x, from.y, from.w, from.h, INT_MIN, INT_MIN});
         it != stretched_.end() && it->first.image == &image && it->first.x == from.x &&
         it->first.y == from.y && it->first.w == from.w && it->first.h == from.h;
         ++it)
        if (it->second.lastDrawn < frame_) {
            // Subtracted before the move, which empties the vector and would make `bytesOf` return
            // 0.
            heldBytes_ -= bytesOf(it->second);
            s = std::move(it->second);
            stretched_.erase(it);
            break;
        }
    s.width = width;
    s.height = height;
    // A stretch taken over brings its vector along, so a size that fits its capacity needs no new
    // allocation.
    s.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    // Marks the size as in use: a second size of the same rectangle in this frame gets its own
    // entry instead of taking this one.
    s.lastDrawn = frame_;
    // The order can be dereferenced because `image` marks a texture readable only when
    // `channelOrderOf` knows its format, and `pixels` is set only for readable ones.
    stretchBilinear(
        ArgbView{pixels.pixels(), image.width, image.height, pixels.pitch(), *channelOrderOf(image.format)},
        from, width, height, s.pixels.data());
    heldBytes_ += bytes;
    return &stretched_.emplace(key, std::move(s)).first->second;
}

std::filesystem::path TextureCache::pathOf(const std::string& source) const {
    std::filesystem::path p(source);
    return p.is_absolute() ? p : resourceDir_ / p;
}

// The caller owns the returned surface and must free it. A failure is logged once, since later
// calls for the same source stop at the first line, whether they come for an image or a mask.
SDL_Surface* TextureCache::load(const std::string& source) {
    if (missing_.count(source)) return nullptr;
    // A file from outside the resource folder (a download) is decoded only when its header says it is an
    // image of at most a screen's worth: a small file can claim billions of pixels.
    if (!source.empty() && std::filesystem::path(source).is_absolute()) {
        if (auto refusal = engine::imageFileRefusal(source, engine::kMaxScreenPixels)) {
            missing_[source] = true;
            log_.print("desktop: image \"" + source + "\" refused: " + *refusal);
            return nullptr;
        }
    }
    // An empty source counts as missing without the decoder being called.
    SDL_Surface* surface = source.empty() ? nullptr : IMG_Load(pathOf(source).string().c_str());
    if (!surface) {
        missing_[source] = true;
        log_.print("desktop: missing image \"" + source + "\" (" + pathOf(source).string() + ")");
    }
    return surface;
}

const ImageTexture* TextureCache::image(const std::string& source) {
    if (auto it = images_.find(source); it != images_.end()) {
        it->second.lastDrawn = frame_;
        return &it->second;
    }
    SDL_Surface* surface = load(source);
    if (!surface) return nullptr;
    // An image without alpha SDL would keep as 32-bit RGB (converted as it converts it); that, or an image
    // already in a format SDL keeps as it is, becomes a readable texture of that format.
    if (readablePixels_ && !SDL_ISPIXELFORMAT_ALPHA(surface->format->format) &&
        surface->format->BytesPerPixel >= 3 && !SDL_HasColorKey(surface)) {
        // Palette and 16-bit images do not get here, nor do colour-keyed ones, whose transparency
        // this format could not hold. If the conversion fails, the original surface goes on
        // unchanged.
        if (SDL_Surface* opaque = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB888, 0)) {
            SDL_FreeSurface(surface);
            surface = opaque;
        }
    }
    const Uint32 format = surface->format->format;
    SDL_Texture* texture =
        readablePixels_ && channelOrderOf(format) ? readableTexture(renderer_, surface) : nullptr;
    const bool readable = texture != nullptr;
    // Also reached when a readable texture was wanted but could not be made; the image still
    // draws, but its pixels cannot be read back.
    if (!texture) texture = SDL_CreateTextureFromSurface(renderer_, surface);
    ImageTexture entry{texture, surface->w, surface->h, readable, SDL_PIXELFORMAT_UNKNOWN, frame_};
    if (texture) SDL_QueryTexture(texture, &entry.format, nullptr, nullptr, nullptr);
    // The entry has already copied the width and height, so the surface is no longer needed on
    // either path.
    SDL_FreeSurface(surface);
    if (!texture) {
        missing_[source] = true;
        log_.print("desktop: cannot make a texture of \"" + source + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    heldBytes_ += bytesOf(entry);
    return &images_.emplace(source, entry).first->second;
}

const MaskImage* TextureCache::mask(const std::string& source) {
    if (auto it = masks_.find(source); it != masks_.end()) {
        it->second->lastDrawn = frame_;
        return it->second.get();
    }
    SDL_Surface* surface = load(source);
    if (!surface) return nullptr;
    // RGBA32 puts the bytes in memory as R, G, B, A on any byte order, which the indexing below
    // relies on.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return nullptr;
    auto m = std::make_unique<MaskImage>();
    m->width = rgba->w;
    m->height = rgba->h;
    m->luminance.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row =
            static_cast<const unsigned char*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            const unsigned char* p = row + x * 4;
            // The weights add up to 1, so grey stays within 0 to 255. Alpha then scales it and 0.5
            // rounds it: pure red at alpha 128 gives 76.245 * 128 / 255 = 38.27, stored as 38, and
            // a fully transparent pixel gives 0.
            double grey = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            m->luminance[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] =
                static_cast<unsigned char>(grey * p[3] / 255.0 + 0.5);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    m->lastDrawn = frame_;
    // Counted before the move below, which leaves `m` null.
    heldBytes_ += bytesOf(*m);
    return masks_.emplace(source, std::move(m)).first->second.get();
}

}  // namespace desktop
