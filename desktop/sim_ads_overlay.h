#pragma once
// Draws what the simulated ad networks show, over the game's frame: a full-screen ad across the whole
// window with its close control, and each network's banner strip at the top or bottom of the visible
// area. While a full-screen ad is up it takes every touch and every key, as a real ad covers the game; a
// touch that ends on the close control closes it, and so does the back key where the device has one, as
// it does a real ad's screen.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "engine/display/screen.h"
#include "engine/display/touch_event.h"
#include "engine/plugins/plugin_host.h"

struct _TTF_Font;

namespace desktop {

class SimAdsOverlay {
  public:
    static constexpr double kCloseSize = 30;  // content units

    SimAdsOverlay(SDL_Renderer* renderer, const std::filesystem::path& fontFile);
    ~SimAdsOverlay();
    SimAdsOverlay(const SimAdsOverlay&) = delete;
    SimAdsOverlay& operator=(const SimAdsOverlay&) = delete;

    void draw(const engine::PluginHost& ads, const engine::ScreenMetrics& screen);
    // A touch at content coordinates; true when a full-screen ad took it.
    bool takeTouch(const engine::PluginHost& ads, const engine::ScreenMetrics& screen,
                   engine::TouchPhase phase, double x, double y);
    // A key by its engine name and phase; true when a full-screen ad took it. hasBackKey: the device has a
    // back key, which closes the ad.
    bool takeKey(const engine::PluginHost& ads, std::string_view name, std::string_view phase,
                 bool hasBackKey);
    // What a player does: closes a full-screen ad once it has been up for afterMs.
    void closeAfter(const engine::PluginHost& ads, double nowMs, double afterMs);

    // The close control's box in content units: left, top, size.
    static SDL_FRect closeBox(const engine::ScreenMetrics& screen);

  private:
    void fill(const SDL_FRect& pixels, SDL_Color colour);
    void label(const std::string& text, float centreX, float centreY, SDL_Color colour);
    static SDL_FRect toPixels(const engine::ScreenMetrics& screen, double x, double y, double w, double h);

    SDL_Renderer* renderer_;
    _TTF_Font* font_ = nullptr;
    std::map<std::string, SDL_Texture*> labels_;
};

}  // namespace desktop
