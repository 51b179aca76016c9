#pragma once
// Draws the engine's display tree with an SDL_Renderer: the window's, or a software renderer on an
// offscreen surface for headless runs and screenshots (the same code either way).
//
// Everything is drawn as triangles (SDL_RenderGeometry) through the full affine transform of each object,
// so rotation, scale, mirroring (negative scales) and skew from nested groups need no special cases.
// Approximations, by design:
//   - masks: the masked object is rendered alone (on the headless target onto a canvas of our own, read
//     in place; elsewhere into a target texture, read back), its alpha multiplied by the mask image's
//     luminance (grey level times alpha, bilinear; outside the mask image nothing shows), and the result
//     drawn over the scene;
//   - containers clip to the axis-aligned pixel box of their (possibly rotated) clip box;
//   - "screen" is exact where the renderer takes a custom blend mode (1 - dst) * src + dst; the software
//     renderer has none, and there it is drawn as "add";
//   - fill effects (blur and the like) are drawn as the plain fill;
//   - a missing image is drawn as a pink box of its drawn size with its file name;
//   - particle emitters draw their live particles as images (and a small cross when "drawn itself").
// Nothing is drawn outside the tree: the target is cleared black, so what the content does not cover
// (the letterbox room beyond the content area) stays black.
//
// On the headless target (SDL's software renderer on a surface we hold) the upright unscaled image copies,
// by far the most of a frame, are blended into the surface by our own loops (desktop/software_blend.h) with
// SDL's result; everything else, and everything inside a masked object, is drawn by SDL, in the same order.
// A masked object is drawn apart on a canvas of its own, masked there and blended on by our loops too.

#include <SDL.h>

#include <filesystem>
#include <memory>

#include "desktop/texture_cache.h"
#include "engine/core/log.h"
#include "engine/display/display_fwd.h"
#include "engine/display/screen.h"

namespace desktop {

struct RendererOptions {
    // The surface `renderer` draws into when it is SDL's software renderer (an offscreen canvas); nullptr
    // for a window.
    SDL_Surface* softwareTarget = nullptr;
    // Leaves every image copy to SDL even on a software target (the reference our own blend is held to).
    bool sdlBlendOnly = false;
    // Bytes of decoded images kept while no shown object uses them.
    size_t imageBudgetBytes = kImageBudgetBytes;
};

class Renderer {
  public:
    // The placeholder labels use the system font of the resource folder.
    Renderer(SDL_Renderer* renderer, std::filesystem::path resourceDir, engine::Log& log,
             RendererOptions options = {});
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Clears the current target black and draws the stage as the screen metrics place the content area in
    // it (the target is screen.pixelWidth() x screen.pixelHeight()).
    void draw(const engine::Stage& stage, const engine::ScreenMetrics& screen);

    // Draws another tree over what draw() left, placed the same way (the front end's modal dialogs).
    void drawOver(const engine::DisplayObject& root, const engine::ScreenMetrics& screen);

    TextureCache& textures();
    // What the image caches hold: the target's and the masked objects' canvas's.
    size_t heldImageBytes() const;
    // Batches handed to SDL, and image copies blended by our own loops.
    long long drawCalls() const;
    long long ownBlends() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace desktop
