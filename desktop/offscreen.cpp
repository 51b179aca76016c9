/*
 * Pairs an ARGB8888 surface with a software renderer that draws into it, and reads drawn pixels
 * back one at a time or as a whole PNG file. The PNG function takes whichever SDL renderer it is
 * given, so it serves a window as well.
 */
#include "desktop/offscreen.h"

#include <SDL_image.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace desktop {

OffscreenCanvas::OffscreenCanvas(int width, int height) : width_(width), height_(height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) throw std::runtime_error(std::string("offscreen surface: ") + SDL_GetError());
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        SDL_FreeSurface(surface_);
        throw std::runtime_error(std::string("software renderer: ") + SDL_GetError());
    }
}

OffscreenCanvas::~OffscreenCanvas() {
    // The renderer goes first because it still draws into the surface.
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
}

Rgba8 OffscreenCanvas::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    uint8_t p[4] = {0, 0, 0, 0};
    SDL_Rect one{x, y, 1, 1};
    // The 4 is the row length in bytes for one RGBA pixel.
    if (SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, p, 4) != 0) return {};
    return {p[0], p[1], p[2], p[3]};
}

bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
    std::vector<unsigned char> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), w * 4) != 0)
        return false;
    // Screenshots are opaque: the window shows no alpha.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // This surface borrows the vector's memory without copying it, so the vector has to live until
    // the file is written.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    bool ok = IMG_SavePNG(s, file.string().c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

}  // namespace desktop
