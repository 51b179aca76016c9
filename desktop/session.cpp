/*
 * Takes one launch from its options to an exit code. The device profile fixes the pixel size; a
 * window of that shape is tried, and when headless is asked for or no window opens, an offscreen
 * canvas takes its place. Whichever exists supplies the renderer the game session draws through.
 * One step function handles input, a frame, screenshots and presenting, and both ways of running
 * share it: a plain loop that goes on while it returns true, or the autoplay driver, which is
 * unwound by an exception once it returns false.
 */
#include "desktop/session.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "desktop/autoplay.h"
#include "desktop/game_session.h"
#include "desktop/offscreen.h"
#include "desktop/paths.h"
#include "desktop/screen_shape.h"
#include "desktop/screenshots.h"
#include "driver/game_driver.h"
#include "engine/core/log.h"
#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"

namespace desktop {

namespace {

struct SdlWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    // The renderer goes first because it draws into the window; either may be null when opening
    // failed halfway.
    ~SdlWindow() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
    }
};

// Opens the window in the profile's shape, shrunk to fit a smaller screen. Empty (with a message) when it
// cannot.
std::unique_ptr<SdlWindow> openWindow(PixelSize size) {
    // Failing here is not fatal: the null return makes runSession carry on with the offscreen
    // canvas.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::cerr << "wendlow: no display (" << SDL_GetError() << "), running headless\n";
        return nullptr;
    }
    SDL_Rect usable;
    // 40 pixels of the usable height are kept back. With 1366 x 768 usable, the default 640 x 960
    // does not fit 1366 x 728 and shrinks to about 485 x 728, keeping its shape. When the bounds
    // cannot be read, the size stays as asked.
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 40 &&
        (size.width > usable.w || size.height > usable.h - 40))
        size = scaledToFit(size, {usable.w, usable.h - 40});
    auto win = std::make_unique<SdlWindow>();
    win->window = SDL_CreateWindow("Wendlow", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.width,
                                   size.height, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (win->window) {
        win->renderer = SDL_CreateRenderer(
            win->window, -1,
            SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC | SDL_RENDERER_TARGETTEXTURE);
        // The fallback asks for no vsync, so the frame rate then rests on the delay in
        // runSession's step.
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

}  // namespace

// A non-empty SDL_VIDEODRIVER decides alone, even when DISPLAY is set as well; unset or empty, it
// leaves the choice to the two display variables.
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

// Exit codes: 2 for an unknown profile, 1 for a screenshot folder or file that cannot be written,
// a failed play-through or a dialog left unanswered, otherwise 0.
int runSession(const LaunchOptions& options, const std::atomic<bool>& stopRequested) {
    auto profile = engine::findDeviceProfile(options.profile);
    if (!profile) {
        std::cerr << "wendlow: unknown device profile '" << options.profile << "'; the profiles are:";
        for (const auto& name : engine::deviceProfileNames()) std::cerr << " " << name;
        std::cerr << "\n";
        return 2;
    }
    const PixelSize size = targetSizeFor(*profile);

    std::unique_ptr<SdlWindow> window;
    // A stop that came in before this point opens no window; the run then goes headless and its
    // first step is its last.
    if (!options.headless && displayAvailable() && !stopRequested.load()) window = openWindow(size);
    const bool headless = !window;

    SessionSetup setup;
    setup.options = options;
    setup.profile = *profile;
    setup.resources = resourceDirBesideExecutable();
    if (!std::filesystem::is_directory(setup.resources))
        std::cerr << "wendlow: no resource folder at " << setup.resources.string()
                  << " (build the project to generate it); images will show as placeholders\n";
    setup.documents = options.dataDir ? *options.dataDir
                                      : defaultDataDir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (const std::string unkept = makeDataFolders(setup.documents); !unkept.empty())
        std::cerr << "wendlow: " << unkept << "\n";

    std::optional<Screenshots> shots;
    if (options.screenshotDir) {
        shots.emplace(*options.screenshotDir, options.screenshotEvery);
        if (!shots->prepare()) {
            std::cerr << "wendlow: " << shots->why() << "\n";
            return 1;
        }
    }

    // The headless target has the window's size, so a screenshot shows what the window would.
    std::unique_ptr<OffscreenCanvas> canvas;
    // The canvas and the window are declared before the session, so they are destroyed after it
    // and the renderer outlives whatever the session does with it.
    if (headless) canvas = std::make_unique<OffscreenCanvas>(size.width, size.height);
    setup.target = headless ? canvas->renderer() : window->renderer;
    if (headless) setup.rendering.softwareTarget = canvas->surface();
    setup.window = headless ? nullptr : window->window;

    GameSession session(setup);
    engine::Runtime& rt = session.runtime();

    int status = 0;
    bool autoplayShot = false;
    auto started = std::chrono::steady_clock::now();
    Uint64 frameTicks = SDL_GetPerformanceFrequency() / 60;
    Uint64 nextFrame = SDL_GetPerformanceCounter();
    // One step of the loop: input, the frame and its drawing, screenshots, presenting. False once it was
    // the last.
    auto step = [&](bool finishing) {
        if (window) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) session.handle(e);
        }
        // Decided before the frame runs, because the session is told whether it is the last. With
        // a limit of 3 and a frame count of 2, the coming frame is the last one.
        bool lastFrame = finishing || session.quitRequested() || stopRequested.load() ||
                         (options.frames && rt.frameCount() + 1 >= *options.frames);
        session.frame(lastFrame);
        // Taken before presenting, since SDL does not promise the back buffer's contents
        // afterwards. The exchange clears the autoplay request, so one request gives one picture;
        // with an interval of 100, frames 100, 200 and so on are due.
        if (shots && (lastFrame || std::exchange(autoplayShot, false) || shots->dueAfter(rt.frameCount())) &&
            !shots->take(setup.target, rt.frameCount())) {
            std::cerr << "wendlow: " << shots->why() << "\n";
            status = 1;
            lastFrame = true;
        }
        if (window) {
            SDL_RenderPresent(setup.target);
            // Holds 60 fps when vsync is off or faster than 60 Hz.
            nextFrame += frameTicks;
            Uint64 now = SDL_GetPerformanceCounter();
            // The comparison comes first because the ticks are unsigned and a negative difference
            // would wrap. At 1,000,000,000 ticks a second, being 10,000,000 early waits 10 ms.
            // Lateness of up to four frames is made up by shorter waits.
            if (now < nextFrame)
                SDL_Delay(static_cast<Uint32>((nextFrame - now) * 1000 / SDL_GetPerformanceFrequency()));
            else if (now - nextFrame > frameTicks * 4)
                nextFrame = now;  // fell behind (a dragged window): do not race to catch up
        }
        return !lastFrame;
    };

    if (options.autoplay) {
        // The play-through runs the loop's steps itself; a last step (a closed window, a signal, the frame
        // count) ends it early.
        struct Stopped {};
        // The driver calls this from inside autoplay.run(), so throwing is the way out of a
        // half-done play-through. The step that returned false has already drawn its last frame
        // and taken its screenshot, so the catch has nothing left to do.
        wendlow::GameDriver driver(session.app(), [&] {
            if (!step(false)) throw Stopped{};
        });
        Autoplay autoplay(
            driver, std::cout, [&] { autoplayShot = true; }, options.autoplayOnly);
        try {
            // A play-through that reached its end, passed or failed, still gets one finishing
            // step, which tells the session it is the last and takes the exit screenshot.
            if (!autoplay.run()) status = 1;
            step(true);
        } catch (const Stopped&) {
        }
        // Checked after both endings, so a play-through cut short can fail on this too.
        if (session.dialogUnanswered()) status = 1;
    } else {
        while (step(false)) {
        }
    }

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
