#pragma once
// Small images written for the drawing tests.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "desktop/offscreen.h"

namespace desktop::testing {

// Writes a w x h PNG whose pixel colour is paint(x, y).
template <typename Paint>
void writePng(const std::filesystem::path& file, int w, int h, Paint paint) {
    std::filesystem::create_directories(file.parent_path());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba8 c = paint(x, y);
            auto* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0);
    SDL_FreeSurface(s);
}

}  // namespace desktop::testing
