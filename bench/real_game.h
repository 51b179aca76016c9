#pragma once
// The real game for the game's own benchmarks: headless on the virtual clock, its resources the generated
// ones, its documents in a scratch folder that goes with it; and the front end's drawing of its stage
// into an offscreen canvas.

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "driver/game_driver.h"
#include "engine/display/display.h"
#include "engine/runtime.h"
#include "startup/startup.h"

namespace bench {

inline constexpr int kPixelWidth = 640, kPixelHeight = 960;

struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "wendlow-bench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) dir = made;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
};

// Started on its title scene with seed 7; the members go in reverse order, the scratch folder last.
struct RealGame {
    Scratch scratch;
    std::unique_ptr<engine::Runtime> rt;
    std::unique_ptr<wendlow::App> app;
    std::unique_ptr<wendlow::GameDriver> driver;

    RealGame() {
        namespace fs = std::filesystem;
        engine::RuntimeConfig config;
        const fs::path docs = scratch.dir / "documents";
        config.roots = {docs, WENDLOW_RESOURCE_DIR, docs / "Caches", docs / "tmp"};
        for (const auto& p : {config.roots.documents, config.roots.caches, config.roots.temporary})
            fs::create_directories(p);
        rt = std::make_unique<engine::Runtime>(config);
        rt->log().setSink(nullptr);
        rt->display().screen().setPixelSize(kPixelWidth, kPixelHeight);
        auto services =
            wendlow::ServiceConfig::fromFile(fs::path(WENDLOW_RESOURCE_DIR) / "config" / "services.json");
        app = std::make_unique<wendlow::App>(*rt, services.value_or(wendlow::ServiceConfig{}));
        driver = std::make_unique<wendlow::GameDriver>(*app);
        wendlow::StartOptions options;
        options.seed = 7;
        wendlow::startApp(*app, options);
    }
};

struct Drawing {
    desktop::OffscreenCanvas canvas{kPixelWidth, kPixelHeight};
    desktop::Renderer renderer;
    explicit Drawing(engine::Runtime& rt)
        : renderer(canvas.renderer(), WENDLOW_RESOURCE_DIR, rt.log(), {canvas.surface()}) {}
    void draw(engine::Runtime& rt) {
        renderer.draw(rt.display().stage(), rt.display().screen());
        SDL_RenderFlush(canvas.renderer());
    }
};

}  // namespace bench
