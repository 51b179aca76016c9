#pragma once
// An offscreen surface with SDL's software renderer on it: headless runs, screenshots and tests draw here
// without any video driver.

#include <SDL.h>

#include <cstdint>
#include <filesystem>

namespace desktop {

struct Rgba8 {
    uint8_t r = 0, g = 0, b = 0, a = 0;
};

class OffscreenCanvas {
  public:
    // Throws std::runtime_error when SDL cannot make the surface or the renderer.
    OffscreenCanvas(int width, int height);
    ~OffscreenCanvas();
    OffscreenCanvas(const OffscreenCanvas&) = delete;
    OffscreenCanvas& operator=(const OffscreenCanvas&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // The ARGB8888 pixels the renderer draws into.
    SDL_Surface* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Runs the queued drawing and reads one pixel (black outside the surface).
    Rgba8 pixel(int x, int y);

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_, height_;
};

// Writes what the renderer has drawn (its whole output) as a PNG file. False with the reason in SDL_GetError.
bool saveRendererPng(SDL_Renderer* renderer, const std::filesystem::path& file);

}  // namespace desktop
