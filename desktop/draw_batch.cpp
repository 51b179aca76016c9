/*
 * Vertices and indices pile up in two shared vectors, and begin() and setClip() submit them before
 * a state they depend on changes. addQuad splits off the quads that fillRect can draw, and
 * fillRect empties the queue first, so things are painted in the order they were added. The clip
 * reaches SDL late: setClip only records it, and applyClip hands it over just before a draw.
 * Whatever is still queued after the last add needs flush() or finishSdlDrawing() to be drawn.
 */
#include "desktop/draw_batch.h"

#include <cmath>

namespace desktop {

namespace {
// Two absent clips are equal, but an absent one never equals a present one, even one that covers
// the whole target.
bool sameRect(const std::optional<SDL_Rect>& a, const std::optional<SDL_Rect>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->x == b->x && a->y == b->y && a->w == b->w && a->h == b->h;
}

// The tolerance is absolute: 10 and 10.0004 count as aligned, 10 and 10.002 do not.
bool near(float a, float b) {
    return std::fabs(a - b) < 1e-3f;
}

bool sameColour(SDL_Color a, SDL_Color b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// An upright rectangle of one colour, corners in the order top-left, top-right, bottom-right, bottom-left.
bool uprightRect(const SDL_Vertex (&v)[4]) {
    // A quad turned by 90 degrees fails here, because its first edge runs vertically; it is then
    // drawn as geometry.
    bool edges = near(v[0].position.y, v[1].position.y) && near(v[1].position.x, v[2].position.x) &&
                 near(v[2].position.y, v[3].position.y) && near(v[3].position.x, v[0].position.x);
    bool flat = sameColour(v[0].color, v[1].color) && sameColour(v[0].color, v[2].color) &&
                sameColour(v[0].color, v[3].color);
    return edges && flat;
}
}  // namespace

void DrawBatch::begin(SDL_Texture* texture, SDL_BlendMode blend) {
    // Queued triangles belong to the old texture and blend mode, so they are drawn before the
    // fields change.
    if (!vertices_.empty() && (texture != texture_ || blend != blend_)) flush();
    texture_ = texture;
    blend_ = blend;
}

std::optional<SDL_FRect> DrawBatch::uprightFill(const SDL_Vertex (&v)[4]) {
    if (!uprightRect(v)) return std::nullopt;
    // A mirrored quad passes the edge test with corner 0 on the right or at the bottom. Corner x
    // values of 30 and 10 still give x0 = 10 and a width of 20.
    float x0 = std::fmin(v[0].position.x, v[2].position.x), x1 = std::fmax(v[0].position.x, v[2].position.x);
    float y0 = std::fmin(v[0].position.y, v[2].position.y), y1 = std::fmax(v[0].position.y, v[2].position.y);
    return SDL_FRect{x0, y0, x1 - x0, y1 - y0};
}

void DrawBatch::addQuad(SDL_Texture* texture, SDL_BlendMode blend, const SDL_Vertex (&corners)[4]) {
    if (!texture) {
        if (std::optional<SDL_FRect> rect = uprightFill(corners)) {
            // The first corner's colour stands for all four, since uprightFill accepts only equal
            // ones.
            fillRect(blend, *rect, corners[0].color);
            return;
        }
    }
    begin(texture, blend);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), corners, corners + 4);
    // base shifts the indices past what is queued: a second quad after one of four vertices gets
    // 4, 5, 6, 4, 6, 7.
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

void DrawBatch::fillRect(SDL_BlendMode blend, const SDL_FRect& r, SDL_Color c) {
    // Triangles queued earlier must land first, or they would cover this rectangle. An empty queue
    // makes flush() return before it sets the clip, hence the separate applyClip().
    flush();
    applyClip();
    SDL_SetRenderDrawBlendMode(renderer_, blend);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer_, &r);
    sdlPending_ = true;
    ++drawCalls_;
}

void DrawBatch::addTriangles(SDL_Texture* texture, SDL_BlendMode blend,
                             const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices) {
    begin(texture, blend);
    int base = static_cast<int>(vertices_.size());
    vertices_.insert(vertices_.end(), vertices.begin(), vertices.end());
    for (int i : indices) indices_.push_back(base + i);
}

void DrawBatch::setClip(const std::optional<SDL_Rect>& clip) {
    if (sameRect(clip, clip_) && clipApplied_) return;
    // The queued triangles were added under the old clip and must be drawn with it.
    flush();
    clip_ = clip;
    clipApplied_ = false;
}

void DrawBatch::applyClip() {
    if (clipApplied_) return;
    if (clip_)
        SDL_RenderSetClipRect(renderer_, &*clip_);
    else
        SDL_RenderSetClipRect(renderer_, nullptr);
    clipApplied_ = true;
}

void DrawBatch::flush() {
    if (vertices_.empty()) return;
    applyClip();
    // SDL_RenderGeometry takes the blend mode from the texture if there is one, otherwise from the
    // renderer's draw state.
    if (texture_)
        SDL_SetTextureBlendMode(texture_, blend_);
    else
        SDL_SetRenderDrawBlendMode(renderer_, blend_);
    SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
    sdlPending_ = true;
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

void DrawBatch::finishSdlDrawing() {
    flush();
    if (!sdlPending_) return;
    SDL_RenderFlush(renderer_);
    sdlPending_ = false;
}

}  // namespace desktop
