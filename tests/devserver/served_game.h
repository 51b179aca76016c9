#pragma once
// The game as the program runs it headless, against the services stand-in: the front end's session on an
// offscreen target (its renderer, its touch and key routing, the simulated ads' overlay, the native
// dialogs), every service of the maker aimed at a stand-in of this process serving the repository's
// samples, and a game driver whose frame is the session's frame. After each frame the stand-in's answers
// are waited for, so a run on the virtual clock plays the same way every time.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include "desktop/game_session.h"
#include "desktop/offscreen.h"
#include "desktop/screen_shape.h"
#include "devserver/standin_server.h"
#include "driver/game_driver.h"
#include "engine/device/device_profile.h"
#include "engine/net/http.h"
#include "tests/support/temp_dir.h"

namespace wendlow::testing {

struct ServedGameOptions {
    std::string profile = "android-device";
    std::string target = "play";
    bool debug = false;
    std::filesystem::path samples = WENDLOW_STANDIN_SAMPLES;
    // The drawing target; smaller than the profile's own, as each frame is drawn in software.
    desktop::PixelSize size{180, 320};
    size_t imageBudgetBytes = desktop::kImageBudgetBytes;
};

class ServedGame {
  public:
    explicit ServedGame(ServedGameOptions options = {})
        : standin_({options.samples, WENDLOW_RESOURCE_DIR}),
          profile_(profileNamed(options.profile)),
          canvas_(options.size.width, options.size.height) {
        if (!standin_.start()) throw std::runtime_error(standin_.error());
        for (const char* sub : {"Caches", "tmp"}) std::filesystem::create_directories(dir_.path() / sub);
        desktop::SessionSetup setup;
        setup.options.headless = true;
        setup.options.profile = options.profile;
        setup.options.target = options.target;
        setup.options.debug = options.debug;
        setup.options.services = desktop::ServicesAddress{"http://", standin_.host()};
        setup.profile = profile_;
        setup.resources = WENDLOW_RESOURCE_DIR;
        setup.documents = dir_.path();
        setup.target = canvas_.renderer();
        setup.rendering = {canvas_.surface(), false, options.imageBudgetBytes};
        setup.out = &out;
        session_ = std::make_unique<desktop::GameSession>(setup);
        rt().log().setSink(nullptr);
        rt().log().startCapture();
        driver_ = std::make_unique<GameDriver>(session_->app(), [this] { frame(); });
    }
    ~ServedGame() {
        driver_.reset();
        session_.reset();  // before the stand-in, which its requests may still reach
    }

    engine::Runtime& rt() { return session_->runtime(); }
    App& app() { return session_->app(); }
    GameDriver& driver() { return *driver_; }
    desktop::GameSession& session() { return *session_; }
    desktop::OffscreenCanvas& canvas() { return canvas_; }
    const standin::StandinServer& standin() const { return standin_; }
    standin::StandinServer& standin() { return standin_; }

    // One frame of the program, drawn, then the stand-in's answers to what it asked.
    void frame() {
        session_->frame(false);
        rt().http().pumpFor(40);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Frames until `ms` of virtual time have passed.
    void runFor(double ms) {
        const double until = rt().nowMs() + ms;
        while (rt().nowMs() < until) frame();
    }

    // Input as the front end routes it: a touch at content coordinates, a key by its engine name.
    void touch(engine::TouchPhase phase, double x, double y, int id = 1) {
        desktop::FrontendAction a;
        a.type = desktop::FrontendAction::Type::Touch;
        a.phase = phase;
        a.x = x, a.y = y;
        a.id = id;
        session_->route(a);
    }
    void tap(double x, double y) {
        touch(engine::TouchPhase::Began, x, y);
        frame();
        touch(engine::TouchPhase::Ended, x, y);
        frame();
    }
    // As the keyboard sends it, through the window's key translation.
    void key(std::string_view name, std::string_view phase) {
        SDL_Event e{};
        e.type = phase == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.sym = name == "back"                                         ? SDLK_ESCAPE
                           : name.size() == 1 && name[0] >= 'a' && name[0] <= 'z' ? SDLK_a + (name[0] - 'a')
                                                                                  : SDLK_UNKNOWN;
        session_->handle(e);
    }
    void pressKey(std::string_view name) {
        key(name, "down");
        frame();
        key(name, "up");
        frame();
    }

    std::ostringstream out;  // the session's report lines

  private:
    static engine::DeviceProfile profileNamed(std::string_view name) {
        auto found = engine::findDeviceProfile(name);
        if (!found) throw std::invalid_argument("no device profile " + std::string(name));
        return *found;
    }

    standin::StandinServer standin_;
    TempDir dir_;
    engine::DeviceProfile profile_;
    desktop::OffscreenCanvas canvas_;
    std::unique_ptr<desktop::GameSession> session_;
    std::unique_ptr<GameDriver> driver_;
};

}  // namespace wendlow::testing
