/*
 * Draws simulated ads over the game and takes the input meant for them. The plugin host is asked
 * afresh on every call which banners are visible and which full-screen ad is shown, so the overlay
 * itself holds only the renderer, the font and the rendered labels. Layout is worked out in
 * content units and turned into pixels just before drawing, while touches are compared in content
 * units. While a full-screen ad is up, it swallows touches and keys, and it goes away through its
 * close box, the back key or a time limit.
 */
#include "desktop/sim_ads_overlay.h"

#include <SDL_ttf.h>

#include "engine/plugins/sim_ad_plugin.h"

namespace desktop {

namespace {

// In content units, not pixels; toPixels scales them.
constexpr double kBannerWidth = 320, kBannerHeight = 50;

SDL_Color colourOf(engine::AdKind kind) {
    switch (kind) {
        case engine::AdKind::RewardedVideo:
            return {74, 20, 140, 255};
        case engine::AdKind::SkippableVideo:
            return {13, 71, 161, 255};
        default:
            return {38, 50, 56, 255};
    }
}

}  // namespace

SimAdsOverlay::SimAdsOverlay(SDL_Renderer* renderer, const std::filesystem::path& fontFile)
    : renderer_(renderer) {
    // Another user of SDL_ttf may have started it already. If the font does not open, font_ stays
    // null and label() draws nothing, while the boxes still appear.
    if (!TTF_WasInit()) TTF_Init();
    font_ = TTF_OpenFont(fontFile.string().c_str(), 22);
}

// Must run while the renderer still exists, because destroying an SDL renderer frees its textures
// too.
SimAdsOverlay::~SimAdsOverlay() {
    for (auto& [text, texture] : labels_) SDL_DestroyTexture(texture);
    if (font_) TTF_CloseFont(font_);
}

// The position goes through the screen's origin and scale, the size through the scale alone: at 2
// pixels per unit a 320 x 50 banner becomes 640 x 100.
SDL_FRect SimAdsOverlay::toPixels(const engine::ScreenMetrics& screen, double x, double y, double w,
                                  double h) {
    const double s = screen.pixelsPerUnit();
    return {static_cast<float>(screen.toPixelX(x)), static_cast<float>(screen.toPixelY(y)),
            static_cast<float>(w * s), static_cast<float>(h * s)};
}

// The result is in content units, 8 in from the top right corner of the whole visible area,
// letterbox room included. Both draw() and takeTouch() use it, so the box seen is the box that
// reacts.
SDL_FRect SimAdsOverlay::closeBox(const engine::ScreenMetrics& screen) {
    const double right = screen.actualOriginX() + screen.actualContentWidth();
    const double top = screen.actualOriginY();
    return {static_cast<float>(right - kCloseSize - 8), static_cast<float>(top + 8),
            static_cast<float>(kCloseSize), static_cast<float>(kCloseSize)};
}

void SimAdsOverlay::fill(const SDL_FRect& pixels, SDL_Color colour) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colour.r, colour.g, colour.b, colour.a);
    SDL_RenderFillRectF(renderer_, &pixels);
}

// The colour is part of the key because it is baked into the texture. Each new text adds a texture
// kept until destruction, so texts should come from a small fixed set. A failed rendering is not
// stored and is tried again at the next draw.
void SimAdsOverlay::label(const std::string& text, float centreX, float centreY, SDL_Color colour) {
    if (!font_ || text.empty()) return;
    const std::string key =
        text + "#" + std::to_string(colour.r) + std::to_string(colour.g) + std::to_string(colour.b);
    auto it = labels_.find(key);
    if (it == labels_.end()) {
        SDL_Surface* surface = TTF_RenderUTF8_Blended(font_, text.c_str(), colour);
        if (!surface) return;
        SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer_, surface);
        SDL_FreeSurface(surface);
        if (!texture) return;
        it = labels_.emplace(key, texture).first;
    }
    int w = 0, h = 0;
    SDL_QueryTexture(it->second, nullptr, nullptr, &w, &h);
    // Centred on the given point: a 100 x 20 label at (320, 50) starts at (270, 40).
    const SDL_FRect box{centreX - static_cast<float>(w) / 2, centreY - static_cast<float>(h) / 2,
                        static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(renderer_, it->second, nullptr, &box);
}

// Banners come first, so a full-screen ad covers them.
void SimAdsOverlay::draw(const engine::PluginHost& ads, const engine::ScreenMetrics& screen) {
    const double left = screen.actualOriginX(), top = screen.actualOriginY();
    const double width = screen.actualContentWidth(), height = screen.actualContentHeight();
    for (const engine::SimAdPlugin* sim : ads.simulatedAds()) {
        const engine::BannerState& banner = sim->banner();
        if (!banner.visible) continue;
        const double x = screen.contentWidth() / 2 - kBannerWidth / 2;
        // Any alignment but "bottom" puts the banner at the top. With the visible area starting at
        // 0 and 480 high, the bottom one starts at 430.
        const double y = banner.yAlign == "bottom" ? top + height - kBannerHeight : top;
        const SDL_FRect strip = toPixels(screen, x, y, kBannerWidth, kBannerHeight);
        fill(strip, {236, 239, 241, 255});
        label(sim->network().provider + " banner", strip.x + strip.w / 2, strip.y + strip.h / 2,
              {55, 71, 79, 255});
    }

    const engine::SimAdPlugin* shown = ads.shownAd();
    if (!shown) return;
    const engine::ShownAd& ad = *shown->shownAd();
    const SDL_FRect whole = toPixels(screen, left, top, width, height);
    fill(whole, colourOf(ad.kind));
    label(shown->network().provider + " " + engine::adKindName(ad.kind), whole.x + whole.w / 2,
          whole.y + whole.h / 2 - 20, {255, 255, 255, 255});
    label("simulated ad", whole.x + whole.w / 2, whole.y + whole.h / 2 + 20, {176, 190, 197, 255});

    const SDL_FRect box = closeBox(screen);
    const SDL_FRect control = toPixels(screen, box.x, box.y, box.w, box.h);
    fill(control, {255, 255, 255, 230});
    SDL_SetRenderDrawColor(renderer_, 38, 50, 56, 255);
    const float inset = control.w * 0.28f;
    // d takes -1.5, -0.5, 0.5 and 1.5, so each stroke of the cross is four lines side by side. In
    // a box 100 pixels wide the strokes run from 28 to 72, before that shift.
    for (float d = -1.5f; d <= 1.5f; d += 1.0f) {
        SDL_RenderDrawLineF(renderer_, control.x + inset + d, control.y + inset,
                            control.x + control.w - inset + d, control.y + control.h - inset);
        SDL_RenderDrawLineF(renderer_, control.x + control.w - inset + d, control.y + inset,
                            control.x + inset + d, control.y + control.h - inset);
    }
}

// True means the touch is used up, which holds for every phase and place while an ad is shown.
// Only the end of a touch counts for closing, box edges included, wherever the touch began.
bool SimAdsOverlay::takeTouch(const engine::PluginHost& ads, const engine::ScreenMetrics& screen,
                              engine::TouchPhase phase, double x, double y) {
    engine::SimAdPlugin* shown = ads.shownAd();
    if (!shown) return false;
    const SDL_FRect box = closeBox(screen);
    const bool onClose = x >= box.x && x <= box.x + box.w && y >= box.y && y <= box.y + box.h;
    if (phase == engine::TouchPhase::Ended && onClose) shown->close();
    return true;
}

// Every key is used up while an ad is shown, but only pressing "back" closes it, and only where
// the device has that key.
bool SimAdsOverlay::takeKey(const engine::PluginHost& ads, std::string_view name, std::string_view phase,
                            bool hasBackKey) {
    engine::SimAdPlugin* shown = ads.shownAd();
    if (!shown) return false;
    if (hasBackKey && name == "back" && phase == "down") shown->close();
    return true;
}

// nowMs must come from the same clock as sinceMs. An ad shown at 1000 with a limit of 5000 closes
// at the first call with nowMs of 6000 or more.
void SimAdsOverlay::closeAfter(const engine::PluginHost& ads, double nowMs, double afterMs) {
    engine::SimAdPlugin* shown = ads.shownAd();
    if (shown && nowMs - shown->shownAd()->sinceMs >= afterMs) shown->close();
}

}  // namespace desktop
