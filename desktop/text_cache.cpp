/*
 * Renders each distinct line of text once and hands out its texture until a periodic sweep finds
 * it unused; line stamps entries with the frame count that endFrame advances.
 */
#include "desktop/text_cache.h"

#include <SDL_ttf.h>

namespace desktop {

TextCache::~TextCache() {
    for (auto& [key, line] : lines_) SDL_DestroyTexture(line.texture);
}

const TextTexture* TextCache::line(TTF_Font* font, const std::string& fontKey, int pixelSize,
                                   const std::string& text) {
    if (!font || text.empty()) return nullptr;
    std::string key = fontKey + '\n' + std::to_string(pixelSize) + '\n' + text;
    if (auto it = lines_.find(key); it != lines_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
    TextTexture entry{texture, surface->w, surface->h, frame_};
    SDL_FreeSurface(surface);
    if (!texture) return nullptr;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    // Map nodes do not move on a rehash, so the pointer holds until endFrame erases the entry.
    return &lines_.emplace(std::move(key), entry).first->second;
}

void TextCache::endFrame() {
    ++frame_;
    // Sweeping only every 60th frame lets lines outlive kKeepFrames a little: one last used at
    // frame 10 survives frame 120 (age 110) and goes at 180.
    if (frame_ % 60 != 0) return;
    for (auto it = lines_.begin(); it != lines_.end();) {
        if (frame_ - it->second.lastUsed > kKeepFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = lines_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace desktop
