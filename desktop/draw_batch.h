#pragma once
// Collects textured or coloured triangles and hands them to SDL_RenderGeometry in as few calls as
// possible: a batch is flushed when the texture, the blend mode or the clip rectangle changes.
// Upright rectangles of one colour go to SDL_RenderFillRectF instead: SDL 2.26's software renderer turns
// such geometry into rectangles itself and then loses the blend mode ("add" and "multiply" drew as normal).

#include <SDL.h>

#include <optional>
#include <vector>

namespace desktop {

class DrawBatch {
  public:
    explicit DrawBatch(SDL_Renderer* renderer) : renderer_(renderer) {}

    // A quad given corner by corner (top-left, top-right, bottom-right, bottom-left in texture order).
    void addQuad(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex (&corners)[4]);
    void addTriangles(SDL_Texture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& vertices,
                      const std::vector<int>& indices);

    // The rectangle handed to SDL_RenderFillRectF for an untextured quad that is an upright rectangle of
    // one colour; nullopt for any other.
    static std::optional<SDL_FRect> uprightFill(const SDL_Vertex (&corners)[4]);

    // Clip in output pixels; nullopt draws everywhere.
    void setClip(const std::optional<SDL_Rect>& clip);
    const std::optional<SDL_Rect>& clip() const { return clip_; }
    // The renderer's clip was reset behind our back (a render-target switch): apply it again.
    void invalidateClip() { clipApplied_ = false; }

    void flush();
    // Flushes and has SDL carry out everything it was given, so that pixels written into its target
    // directly land after them.
    void finishSdlDrawing();
    // Something else drew with the renderer (a clear, another drawer): finishSdlDrawing must wait for it.
    void noteSdlDrawing() { sdlPending_ = true; }
    long long drawCalls() const { return drawCalls_; }

  private:
    void begin(SDL_Texture* texture, SDL_BlendMode blend);
    void applyClip();
    void fillRect(SDL_BlendMode blend, const SDL_FRect& rect, SDL_Color colour);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
    std::optional<SDL_Rect> clip_;
    bool clipApplied_ = false;
    bool sdlPending_ = false;
    long long drawCalls_ = 0;
};

}  // namespace desktop
