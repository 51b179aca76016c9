#pragma once
// The game run headless through the front end's session, drawing into an offscreen target, with input
// given as the SDL events a window would send (window units are target pixels here).

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "desktop/game_session.h"
#include "desktop/offscreen.h"
#include "desktop/screen_shape.h"
#include "engine/device/device_profile.h"
#include "engine/display/display.h"
#include "tests/support/temp_dir.h"

namespace desktop::testing {

struct HeadlessGameOptions {
    std::string profile = std::string(engine::kDefaultDeviceProfile);
    std::optional<PixelSize> size;  // default: the profile's target size
    bool autoplay = false;
    bool sdlBlendOnly = false;       // every image copy drawn by SDL (the reference of our own blend)
    bool relativeDocuments = false;  // the documents folder named relative to the working directory
};

class HeadlessGame {
  public:
    explicit HeadlessGame(HeadlessGameOptions options = {})
        : profile_(*engine::findDeviceProfile(options.profile)),
          canvas_(options.size.value_or(targetSizeFor(profile_)).width,
                  options.size.value_or(targetSizeFor(profile_)).height) {
        for (const char* sub : {"Caches", "tmp"}) std::filesystem::create_directories(dir_.path() / sub);
        SessionSetup setup;
        setup.options.headless = true;
        setup.options.profile = options.profile;
        setup.options.autoplay = options.autoplay;
        setup.profile = profile_;
        setup.resources = WENDLOW_RESOURCE_DIR;
        setup.documents = options.relativeDocuments ? std::filesystem::relative(dir_.path()) : dir_.path();
        setup.target = canvas_.renderer();
        setup.rendering = {canvas_.surface(), options.sdlBlendOnly};
        setup.out = &out;
        session = std::make_unique<GameSession>(setup);
        session->runtime().log().setSink(nullptr);
    }
    ~HeadlessGame() { session.reset(); }

    engine::Runtime& rt() { return session->runtime(); }
    ModalDialogs& dialogs() { return session->dialogs(); }
    OffscreenCanvas& canvas() { return canvas_; }
    const std::filesystem::path& dir() const { return dir_.path(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) session->frame(false);
    }

    // Target pixels of a content point.
    int pixelX(double contentX) { return static_cast<int>(rt().display().screen().toPixelX(contentX)); }
    int pixelY(double contentY) { return static_cast<int>(rt().display().screen().toPixelY(contentY)); }
    Rgba8 pixelAtContent(double x, double y) { return canvas_.pixel(pixelX(x), pixelY(y)); }

    // A left click at a content point: button down and up in one frame.
    void click(double x, double y) {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.which = 0;
            e.button.x = pixelX(x);
            e.button.y = pixelY(y);
            session->handle(e);
        }
    }

    void pressKey(SDL_Keycode key) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event e{};
            e.type = type;
            e.key.keysym.sym = key;
            session->handle(e);
        }
    }

    std::ostringstream out;  // the play-through's lines
    std::unique_ptr<GameSession> session;

  private:
    wendlow::testing::TempDir dir_;
    engine::DeviceProfile profile_;
    OffscreenCanvas canvas_;
};

inline bool isBlack(Rgba8 c) {
    return c.r < 8 && c.g < 8 && c.b < 8;
}

}  // namespace desktop::testing
