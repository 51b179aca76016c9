#pragma once
// Rendered lines of text as white textures (tinted when drawn), keyed by font file, pixel size and text.
// Lines not drawn for a while are freed, so changing counters do not pile up textures.

#include <SDL.h>

#include <string>
#include <unordered_map>

struct _TTF_Font;

namespace desktop {

struct TextTexture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    long long lastUsed = 0;
};

class TextCache {
  public:
    explicit TextCache(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // nullptr for empty text or when SDL_ttf fails.
    const TextTexture* line(_TTF_Font* font, const std::string& fontKey, int pixelSize,
                            const std::string& text);
    // Called once per drawn frame; frees lines unused for kKeepFrames frames.
    void endFrame();
    size_t size() const { return lines_.size(); }

    static constexpr long long kKeepFrames = 120;

  private:
    SDL_Renderer* renderer_;
    std::unordered_map<std::string, TextTexture> lines_;
    long long frame_ = 0;
};

}  // namespace desktop
