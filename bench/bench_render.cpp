// Sprite draw: N images of 16 x 16 units at random places of a 640 x 960 pixel target, each moved
// slightly every frame; the frame time includes the moves and the drawing with the headless software
// renderer (the offscreen surface the headless runs and screenshots use). 600 measured frames.

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

#include "bench/frame_stats.h"
#include "bench/particle_storm.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "engine/core/log.h"
#include "engine/display/display.h"

namespace {

namespace fs = std::filesystem;

// A small round sprite and its "-hd" twin, which is drawn at 2 pixels per unit.
fs::path makeImages() {
    fs::path dir = fs::temp_directory_path() / "wendlow_bench_render";
    fs::create_directories(dir);
    for (int size : {16, 32}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_RGBA32);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0;
                bool in = dx * dx + dy * dy < size * size / 4.0;
                auto* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
                p[0] = 250, p[1] = static_cast<unsigned char>(120 + 4 * x), p[2] = 60, p[3] = in ? 255 : 0;
            }
        IMG_SavePNG(s, (dir / (size == 16 ? "sprite.png" : "sprite-hd.png")).string().c_str());
        SDL_FreeSurface(s);
    }
    return dir;
}

void BM_SpriteDraw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fs::path dir = makeImages();
    engine::Log log;
    engine::Display display(dir);
    display.screen().setPixelSize(640, 960);
    desktop::OffscreenCanvas canvas(640, 960);
    desktop::Renderer renderer(canvas.renderer(), dir, log);
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> px(0, 320), py(0, 480), step(-1, 1);
    std::vector<std::shared_ptr<engine::ImageRect>> sprites;
    for (int i = 0; i < n; ++i) {
        auto s = display.newImageRect("sprite.png", 16, 16);
        s->x = px(rng), s->y = py(rng);
        sprites.push_back(s);
    }
    auto frame = [&] {
        for (auto& s : sprites) {
            s->x = std::clamp(s->x + step(rng), 0.0, 320.0);
            s->y = std::clamp(s->y + step(rng), 0.0, 480.0);
        }
        renderer.draw(display.stage(), display.screen());
        SDL_RenderFlush(canvas.renderer());
    };
    for (int i = 0; i < 60; ++i) frame();  // warm-up: textures loaded, caches filled

    std::vector<double> ms;
    ms.reserve(600);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        state.SetIterationTime(took);
        ms.push_back(took * 1000);
    }
    std::sort(ms.begin(), ms.end());
    double mean = 0;
    for (double v : ms) mean += v;
    state.counters["mean_ms"] = ms.empty() ? 0 : mean / static_cast<double>(ms.size());
    state.counters["median_ms"] = ms.empty() ? 0 : ms[ms.size() / 2];
    state.counters["images"] = n;
}

BENCHMARK(BM_SpriteDraw)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(600)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Workload 4 with drawing: the particle storm's update and the headless software renderer's frame.
void BM_ParticleStormDrawn(benchmark::State& state) {
    const long n = state.range(0);
    fs::path dir = makeImages();
    bench::ParticleStorm storm(n, dir, "sprite.png");
    storm.display.screen().setPixelSize(640, 960);
    desktop::OffscreenCanvas canvas(640, 960);
    desktop::Renderer renderer(canvas.renderer(), dir, storm.log);
    bench::measureFrames(state, [&] {
        storm.particles.update(engine::kFrameMs);
        renderer.draw(storm.display.stage(), storm.display.screen());
        SDL_RenderFlush(canvas.renderer());
    });
    state.counters["particles"] = static_cast<double>(storm.emitter->liveParticles());
}

BENCHMARK(BM_ParticleStormDrawn)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
