#include "desktop/session.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/startup.h"
#include "desktop/autoplay.h"
#include "desktop/input.h"
#include "desktop/offscreen.h"
#include "desktop/paths.h"
#include "desktop/renderer.h"
#include "desktop/screenshots.h"
#include "desktop/sim_ads_overlay.h"
#include "engine/runtime.h"

namespace desktop {

namespace {

constexpr int kWindowWidth = 640, kWindowHeight = 960;  // twice the content area

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    ~SdlWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// Opens the portrait window, shrunk to fit a smaller screen. Empty (with a message) when it cannot.
std::unique_ptr<SdlWindow> openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << "wendlow: no display (" << SDL_GetError() << "), running headless\n";
        return nullptr;
    }
    int w = kWindowWidth, h = kWindowHeight;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.h < h + 40) {
        h = (usable.h - 40) / 3 * 3;
        w = h * 2 / 3;
    }
    auto win = std::make_unique<SdlWindow>();
    win->window = SDL_CreateWindow("Wendlow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (win->window) {
        win->renderer = SDL_CreateRenderer(
            win->window, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        if (!win->renderer) win->renderer = SDL_CreateRenderer(win->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!win->window || !win->renderer) {
        std::cerr << "wendlow: cannot open a window (" << SDL_GetError() << "), running headless\n";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_SetWindowMinimumSize(win->window, 160, 240);
    return win;
}

bool makeFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir)) {
        std::cerr << "wendlow: cannot make the folder " << dir.string() << (ec ? ": " + ec.message() : "")
                  << "\n";
        return false;
    }
    return true;
}

}  // namespace

bool displayAvailable() {
    if (const char* driver = std::getenv("SDL_VIDEODRIVER"); driver && *driver) {
        std::string d = driver;
        return d != "dummy" && d != "offscreen";
    }
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

int runSession(const LaunchOptions& options, const std::atomic<bool>& stopRequested) {
    auto profile = engine::findDeviceProfile(options.profile);
    if (!profile) {
        std::cerr << "wendlow: unknown device profile '" << options.profile << "'; the profiles are:";
        for (const auto& name : engine::deviceProfileNames()) std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }

    std::unique_ptr<SdlWindow> window;
    if (!options.headless && displayAvailable()) window = openWindow();
    const bool headless = !window;

    std::filesystem::path resources = resourceDirBesideExecutable();
    if (!std::filesystem::is_directory(resources))
        std::cerr << "wendlow: no resource folder at " << resources.string()
                  << " (build the project to generate it); images will show as placeholders\n";
    std::filesystem::path documents = options.dataDir
                                          ? *options.dataDir
                                          : defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));

    engine::RuntimeConfig config;
    config.realClock = !headless;
    config.realAudio = !headless;
    config.profile = *profile;
    config.seed = options.seed ? *options.seed : headless ? 1 : static_cast<uint64_t>(std::time(nullptr));
    config.roots = {documents, resources, documents / "Caches", documents / "tmp"};
    for (const auto& dir : {config.roots.documents, config.roots.caches, config.roots.temporary})
        if (!makeFolder(dir)) return 1;

    std::optional<Screenshots> shots;
    if (options.screenshotDir) {
        shots.emplace(*options.screenshotDir, options.screenshotEvery);
        if (!shots->prepare()) {
            std::cerr << "wendlow: " << shots->why() << "\n";
            return 1;
        }
    }

    // The headless target has the default window's size, so a screenshot shows what the window would.
    std::unique_ptr<OffscreenCanvas> canvas;
    if (headless) canvas = std::make_unique<OffscreenCanvas>(kWindowWidth, kWindowHeight);
    SDL_Renderer* sdl = headless ? canvas->renderer() : window->renderer;

    engine::Runtime rt(config);
    engine::ScreenMetrics& screen = rt.display().screen();
    InputTranslator input(screen);
    auto fitToOutput = [&] {
        int pw = kWindowWidth, ph = kWindowHeight;
        if (!headless) {
            SDL_GetRendererOutputSize(sdl, &pw, &ph);
            int ww = 1, wh = 1;
            SDL_GetWindowSize(window->window, &ww, &wh);
            input.setPixelsPerWindowUnit(static_cast<double>(pw) / std::max(1, ww),
                                         static_cast<double>(ph) / std::max(1, wh));
        }
        screen.setPixelSize(pw, ph);
    };
    fitToOutput();
    Renderer renderer(sdl, resources, rt.log());
    SimAdsOverlay adsOverlay(sdl, resources / "OpenSans-Bold.ttf");

    if (options.debug) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(sdl, &info);
        rt.log().print("wendlow: " + std::string(headless ? "headless" : "window") + " (" +
                       (info.name ? info.name : "?") + " renderer), target " + options.target + ", profile " +
                       options.profile + ", resources " + resources.string() + ", documents " +
                       documents.string());
    }

    // The game: its services file from the resource folder, then its start-up.
    wendlow::ServiceConfig services = wendlow::ServiceConfig::fromFile(resources / "config" / "services.json")
                                          .value_or(wendlow::ServiceConfig{});
    wendlow::App app(rt, services);
    rt.urls().setOpener([](const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; });
    std::optional<Autoplay> autoplay;
    if (options.autoplay) autoplay.emplace(app, std::cout);
    rt.queueSystemEvent("applicationStart");
    wendlow::StartOptions start;
    start.targetPlatform = options.target;
    start.debug = options.debug;
    start.seed = options.seed;
    wendlow::startApp(app, start);
    // In the window a simulated ad stays up until the player closes it; headless runs keep the plugins'
    // own closing, and --autoplay closes it as a player would.
    if (window && !autoplay) rt.plugins().setShowScript({std::nullopt, true});

    int status = 0;
    bool quitting = false;
    auto started = std::chrono::steady_clock::now();
    Uint64 frameTicks = SDL_GetPerformanceFrequency() / 60;
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    while (true) {
        bool lastFrame = quitting || stopRequested.load() ||
                         (options.frames && rt.frameCount() + 1 >= *options.frames) ||
                         (autoplay && autoplay->finished());
        if (window) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
                for (const FrontendAction& a : input.translate(e)) {
                    switch (a.type) {
                        case FrontendAction::Type::Touch:
                            if (adsOverlay.takeTouch(rt.plugins(), screen, a.phase, a.x, a.y)) break;
                            rt.touch().queue(a.phase, a.x, a.y, a.id);
                            break;
                        case FrontendAction::Type::Key:
                            rt.queueKey(a.name, a.keyPhase);
                            break;
                        case FrontendAction::Type::System:
                            rt.queueSystemEvent(a.name);
                            break;
                        case FrontendAction::Type::Resize:
                            fitToOutput();
                            break;
                        case FrontendAction::Type::Quit:
                            quitting = lastFrame = true;
                            break;
                    }
                }
            }
        }
        // The app hears that it ends in the last frame it runs.
        if (lastFrame && !quitting) rt.queueSystemEvent("applicationExit");
        if (autoplay) autoplay->beforeFrame();
        rt.frame();
        if (autoplay) autoplay->afterFrame();
        if (autoplay) adsOverlay.closeAfter(rt.plugins(), rt.nowMs(), 1500);
        renderer.draw(rt.display().stage(), screen);
        adsOverlay.draw(rt.plugins(), screen);
        const bool autoplayShot = autoplay && autoplay->screenshotDue();
        if (shots && (lastFrame || autoplayShot || shots->dueAfter(rt.frameCount())) &&
            !shots->take(sdl, rt.frameCount())) {
            std::cerr << "wendlow: " << shots->why() << "\n";
            status = 1;
            break;
        }
        if (window) {
            SDL_RenderPresent(sdl);
            // Holds 60 fps when vsync is off or faster than 60 Hz.
            nextFrame += frameTicks;
            Uint64 now = SDL_GetPerformanceCounter();
            if (now < nextFrame)
                SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
            else if (now - nextFrame > frameTicks * 4)
                nextFrame = now;  // fell behind (a dragged window): do not race to catch up
        }
        if (lastFrame) break;
    }
    if (autoplay && autoplay->failed()) status = 1;

    if (options.debug) {
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        char line[160];
        std::snprintf(line, sizeof line, "wendlow: %lld frames in %.2f s (%.1f frames per second)",
                      rt.frameCount(), seconds, seconds > 0 ? rt.frameCount() / seconds : 0.0);
        rt.log().print(line);
    }
    return status;
}

}  // namespace desktop
