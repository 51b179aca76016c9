#include "desktop/texture_cache.h"

#include <SDL_image.h>

#include "engine/files/image_header.h"

namespace desktop {

TextureCache::TextureCache(SDL_Renderer* renderer, std::filesystem::path resourceDir, engine::Log& log,
                           bool keepPixels)
    : renderer_(renderer), resourceDir_(std::move(resourceDir)), log_(log), keepPixels_(keepPixels) {}

TextureCache::~TextureCache() {
    for (auto& [source, image] : images_) {
        SDL_DestroyTexture(image.texture);
        SDL_FreeSurface(image.pixels);
    }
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
    if (auto it = images_.find(source); it != images_.end()) return &it->second;
    SDL_Surface* surface = load(source);
    if (!surface) return nullptr;
    SDL_Surface* kept = nullptr;
    if (keepPixels_) {
        kept = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        if (kept && SDL_MUSTLOCK(kept)) SDL_SetSurfaceRLE(kept, 0);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    ImageTexture entry{texture, surface->w, surface->h, kept};
    if (texture) SDL_QueryTexture(texture, &entry.format, nullptr, nullptr, nullptr);
    SDL_FreeSurface(surface);
    if (!texture) {
        SDL_FreeSurface(kept);
        missing_[source] = true;
        log_.print("desktop: cannot make a texture of \"" + source + "\": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return &images_.emplace(source, entry).first->second;
}

const MaskImage* TextureCache::mask(const std::string& source) {
    if (auto it = masks_.find(source); it != masks_.end()) return it->second.get();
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
    return masks_.emplace(source, std::move(m)).first->second.get();
}

}  // namespace desktop
