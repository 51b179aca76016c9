/*
 * Scales an SDL surface to a small copy in the source's pixel format and saves such copies as PNG
 * files, signalling failure by a null picture or false.
 */
#include "gallery/shots.h"

#include <SDL_image.h>

#include <algorithm>

namespace gallery {

Picture scaledCopy(SDL_Surface* source, int width) {
    if (!source || source->w <= 0) return nullptr;
    // A 1000 by 500 source at width 240 gives height 120; a very flat one still gets one row.
    const int height = std::max(1, source->h * width / source->w);
    Picture out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source->format->format));
    if (!out) return nullptr;
    if (SDL_SoftStretchLinear(source, nullptr, out.get(), nullptr) != 0) return nullptr;
    return out;
}

bool savePicture(const Picture& picture, const std::filesystem::path& file, std::string* why) {
    if (picture && IMG_SavePNG(picture.get(), file.string().c_str()) == 0) return true;
    if (why) *why = "cannot write " + file.string() + ": " + SDL_GetError();
    return false;
}

}  // namespace gallery
