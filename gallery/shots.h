#pragma once
// Small copies of what an offscreen canvas shows, kept in memory or written as PNG files.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>

namespace gallery {

struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// The surface scaled (smoothly) to `width` pixels wide, its proportions kept; null when SDL fails.
Picture scaledCopy(SDL_Surface* source, int width);
// False with SDL's error when the file cannot be written.
bool savePicture(const Picture& picture, const std::filesystem::path& file, std::string* why);

}  // namespace gallery
