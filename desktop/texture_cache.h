#pragma once
// Image textures by source path (relative to the resource folder, or absolute for files of the
// documents folder), loaded once with SDL2_image. A file that cannot be loaded is logged once and
// remembered as missing, so the renderer draws its placeholder without trying again every frame. Files
// from outside the resource folder are decoded only when their header shows a PNG or JPEG of at most a
// screen's worth of pixels. Images, their stretched copies and masks not drawn in the frame that just
// ended are released, least recently drawn first, while the cache holds more than its budget; a released
// image loads again when drawn. Each image's pixels are held once: in its texture.

#include <SDL.h>

#include <compare>
#include <cstdint>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"

namespace desktop {

struct ImageTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;                // pixels
    bool readable = false;                    // its pixels can be read (see ImagePixels)
    Uint32 format = SDL_PIXELFORMAT_UNKNOWN;  // the texture's own
    long long lastDrawn = 0;                  // frame number
};

// The pixels of a readable image while this lives. They are the texture's own, the one copy held: SDL's
// software renderer keeps a streaming texture in a surface and its lock hands that surface's pixels out.
class ImagePixels {
  public:
    explicit ImagePixels(const ImageTexture& image);
    ~ImagePixels();
    ImagePixels(const ImagePixels&) = delete;
    ImagePixels& operator=(const ImagePixels&) = delete;
    explicit operator bool() const { return pixels_ != nullptr; }
    uint32_t* pixels() const { return pixels_; }
    int pitch() const { return pitch_; }  // in pixels

  private:
    SDL_Texture* texture_ = nullptr;
    uint32_t* pixels_ = nullptr;
    int pitch_ = 0;
};

// An image's rectangle stretched to a drawn size as SDL stretches it, kept while it is drawn so that a
// scaled copy drawn frame after frame is stretched once.
struct StretchedImage {
    std::vector<uint32_t> pixels;  // width x height, ARGB
    int width = 0, height = 0;
    long long lastDrawn = 0;
};

// A mask image kept in memory as RGBA bytes, for the software mask composite.
struct MaskImage {
    int width = 0, height = 0;
    std::vector<unsigned char> luminance;  // 0..255 per pixel: grey level times alpha
    long long lastDrawn = 0;
};

// Enough for the pictures of the heaviest scene (the playroom) with some of the scene before it, so going
// back does not decode everything again, while a whole play-through stays under 80 MB resident, the most
// the phones this game is for leave an app before killing it.
inline constexpr size_t kImageBudgetBytes = 24u << 20;

// The headless renderer draws a masked object on a canvas of its own, whose renderer needs textures of its
// own: what masked objects show (a few small pictures) is kept within this much more.
inline constexpr size_t kMaskedImageBudgetBytes = 2u << 20;

// What an image costs besides its pixels, counted against the budget with them: SDL's texture record, the
// software renderer's surface and blit map, and the cache's entry (measured 660-840 bytes per image with
// SDL 2.26 on glibc). Without it a budget spent on small pictures holds several times its size.
inline constexpr size_t kTextureRecordBytes = 768;

class TextureCache {
  public:
    // readablePixels: images of 32-bit formats with alpha become streaming textures whose pixels can be
    // read (for blending without SDL, on the software renderer only).
    TextureCache(SDL_Renderer* renderer, std::filesystem::path resourceDir, engine::Log& log,
                 bool readablePixels = false, size_t budgetBytes = kImageBudgetBytes);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // nullptr when the file is missing or unreadable. Valid until the next endFrame.
    const ImageTexture* image(const std::string& source);
    const MaskImage* mask(const std::string& source);
    // `from` of `image` (held by this cache, readable) stretched to width x height; nullptr when the
    // stretch would take more than a quarter of the budget (SDL then stretches it at every draw).
    const StretchedImage* stretched(const ImageTexture& image, const SDL_Rect& from, int width, int height);

    std::filesystem::path pathOf(const std::string& source) const;
    size_t loadedCount() const { return images_.size(); }
    size_t missingCount() const { return missing_.size(); }
    bool holds(const std::string& source) const { return images_.count(source) || masks_.count(source); }
    size_t stretchedCount() const { return stretched_.size(); }
    // Bytes held for images (their pixels and records), their stretched copies and masks.
    size_t heldBytes() const { return heldBytes_; }
    size_t budgetBytes() const { return budgetBytes_; }

    // Called once per drawn frame, after drawing: releases what that frame did not draw while over budget.
    void endFrame();

  private:
    struct StretchKey {
        const ImageTexture* image;
        int x, y, w, h, width, height;
        auto operator<=>(const StretchKey&) const = default;
    };

    SDL_Surface* load(const std::string& source);
    void releaseStretchesOf(const ImageTexture& image);

    SDL_Renderer* renderer_;
    std::filesystem::path resourceDir_;
    engine::Log& log_;
    bool readablePixels_;
    size_t budgetBytes_;
    size_t heldBytes_ = 0;
    long long frame_ = 1;
    std::map<std::string, ImageTexture> images_;
    std::map<std::string, std::unique_ptr<MaskImage>> masks_;
    std::map<StretchKey, StretchedImage> stretched_;
    std::map<std::string, bool> missing_;
};

}  // namespace desktop
