#include "desktop/texture_cache.h"

#include <SDL_image.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/files/image_header.h"

namespace desktop {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path resourceDir, engine::Log& log,
                           bool keepPixels, size_t budgetBytes)
    : renderer_(renderer),
      resourceDir_(std::move(resourceDir)),
      log_(log),
      keepPixels_(keepPixels),
      budgetBytes_(budgetBytes) {}

namespace {

size_t bytesOf(const ImageTexture& image) {
    size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
    return pixels * 4 * (image.pixels ? 2 : 1);  // the texture, and the kept copy
}

size_t bytesOf(const MaskImage& mask) {
    return mask.luminance.size();
}

void release(ImageTexture& image) {
    SDL_DestroyTexture(image.texture);
    SDL_FreeSurface(image.pixels);
}

// The held entry of `entries` drawn longest ago before `frame`, or end().
template <class Map>
typename Map::iterator leastRecentBefore(Map& entries, long long frame,
                                         long long (*drawn)(const typename Map::mapped_type&)) {
    auto oldest = entries.end();
    for (auto it = entries.begin(); it != entries.end(); ++it)
        if (drawn(it->second) < frame &&
            (oldest == entries.end() || drawn(it->second) < drawn(oldest->second)))
            oldest = it;
    return oldest;
}

}  // namespace

TextureCache::~TextureCache() {
    for (auto& [source, image] : images_) release(image);
}

void TextureCache::endFrame() {
    const size_t before = heldBytes_;
    while (heldBytes_ > budgetBytes_) {
        auto image = leastRecentBefore(images_, frame_, [](const ImageTexture& i) { return i.lastDrawn; });
        auto mask = leastRecentBefore(masks_, frame_,
                                      [](const std::unique_ptr<MaskImage>& m) { return m->lastDrawn; });
        bool imageFirst = image != images_.end() &&
                          (mask == masks_.end() || image->second.lastDrawn <= mask->second->lastDrawn);
        if (imageFirst) {
            heldBytes_ -= bytesOf(image->second);
            release(image->second);
            images_.erase(image);
        } else if (mask != masks_.end()) {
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
    ++frame_;
}

std::filesystem::path TextureCache::pathOf(const std::string& source) const {
    std::filesystem::path p(source);
    return p.is_absolute() ? p : resourceDir_ / p;
}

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
    SDL_Surface* kept = nullptr;
    if (keepPixels_) {
        kept = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (kept && SDL_MUSTLOCK(kept)) SDL_SetSurfaceRLE(kept, 0);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    ImageTexture entry{texture, surface->w, surface->h, kept, SDL_PIXELFORMAT_UNKNOWN, frame_};
    if (texture) SDL_QueryTexture(texture, &entry.format, nullptr, nullptr, nullptr);
    SDL_FreeSurface(surface);
    if (!texture) {
        SDL_FreeSurface(kept);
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
            double grey = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            m->luminance[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] =
                static_cast<unsigned char>(grey * p[3] / 255.0 + 0.5);
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    m->lastDrawn = frame_;
    heldBytes_ += bytesOf(*m);
    return masks_.emplace(source, std::move(m)).first->second.get();
}

}  // namespace desktop
