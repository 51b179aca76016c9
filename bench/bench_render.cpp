// Sprite draw: N images of 16 x 16 pixels (8 x 8 units at 2 pixels per unit) on a 640 x 960 pixel target,
// each with its own tint, moved by its own velocity every frame and bouncing at the edges; the frame time
// includes the moves and the drawing with the headless software renderer (the offscreen surface the
// headless runs and screenshots use). 600 measured frames. Its floor: the same tinted pixels blended by a
// plain loop into a surface of the same size and format.
// Particle storm drawn: workload 4's update and drawing. Its floor: as many unscaled sprites of the
// particles' size drawn by the same renderer (the ratio: the storm's median over theirs).

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/frame_stats.h"
#include "bench/particle_storm.h"
#include "desktop/offscreen.h"
#include "desktop/renderer.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/particles/emitter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPixelWidth = 640, kPixelHeight = 960;
constexpr int kSpritePixels = 16;

// A white square with a 1-pixel grey border, and its "-hd" twin drawn at 2 pixels per unit; a small round
// sprite for the particles.
uint32_t spritePixel(int x, int y, int size) {
    bool border = x == 0 || y == 0 || x == size - 1 || y == size - 1;
    return border ? 0xff808080u : 0xffffffffu;  // ARGB
}

fs::path makeImages() {
    fs::path dir = fs::temp_directory_path() / "wendlow_bench_render";
    fs::create_directories(dir);
    for (int size : {kSpritePixels / 2, kSpritePixels}) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                *reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4) =
                    spritePixel(x, y, size);
        IMG_SavePNG(s, (dir / (size == kSpritePixels ? "square-hd.png" : "square.png")).string().c_str());
        SDL_FreeSurface(s);
    }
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

struct Mover {
    double vx, vy;  // content units per frame
};

// Moves by the velocity, bouncing at the content edges; p is a plain double or an object's placement field.
template <typename Position>
void move(Position& p, double& v, double limit) {
    p += v;
    if (p < 0 || p > limit) {
        v = -v;
        p = std::clamp(static_cast<double>(p), 0.0, limit);
    }
}

// The floor: each sprite's 16 x 16 pixels, tinted and blended source-over by a plain loop into an ARGB
// surface of the target's size. The row loop is written for the compiler to vectorise (no branches, no
// aliasing, channels as separate lanes) and built for AVX2 too where the processor has it, as the engine's
// own blend is, so the floor is the best plain loop rather than a slow one.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define BENCH_VECTOR_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define BENCH_VECTOR_LOOP
#endif

// x / 255 rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

BENCH_VECTOR_LOOP void tintedRowOver(const uint32_t* __restrict src, uint32_t* __restrict dst, int n,
                                     uint32_t tr, uint32_t tg, uint32_t tb) {
    for (int i = 0; i < n; ++i) {
        const uint32_t p = src[i], d = dst[i];
        const uint32_t a = p >> 24, ia = 255 - a;
        const uint32_t r = div255(div255(((p >> 16) & 0xff) * tr) * a + ((d >> 16) & 0xff) * ia);
        const uint32_t g = div255(div255(((p >> 8) & 0xff) * tg) * a + ((d >> 8) & 0xff) * ia);
        const uint32_t b = div255(div255((p & 0xff) * tb) * a + (d & 0xff) * ia);
        dst[i] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

struct BlitFloor {
    struct Sprite {
        int x, y;
        uint8_t r, g, b;
    };
    std::vector<uint32_t> target = std::vector<uint32_t>(size_t{kPixelWidth} * kPixelHeight);
    uint32_t image[kSpritePixels * kSpritePixels];
    std::vector<Sprite> sprites;

    BlitFloor() {
        for (int y = 0; y < kSpritePixels; ++y)
            for (int x = 0; x < kSpritePixels; ++x)
                image[y * kSpritePixels + x] = spritePixel(x, y, kSpritePixels);
    }

    void frame() {
        std::fill(target.begin(), target.end(), 0xff000000u);
        for (const Sprite& s : sprites) {
            const int x0 = std::max(s.x, 0), x1 = std::min(s.x + kSpritePixels, kPixelWidth);
            const int y0 = std::max(s.y, 0), y1 = std::min(s.y + kSpritePixels, kPixelHeight);
            if (x0 >= x1) continue;
            for (int y = y0; y < y1; ++y) {
                tintedRowOver(image + (y - s.y) * kSpritePixels + (x0 - s.x),
                              target.data() + size_t(y) * kPixelWidth + x0, x1 - x0, s.r, s.g, s.b);
            }
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
};

// N images of `file` drawn unscaled and upright, `units` content units wide at 2 pixels per unit, each with
// its own tint at its own place and velocity, bouncing at the content edges.
struct SpriteField {
    std::vector<std::shared_ptr<engine::ImageRect>> sprites;
    std::vector<Mover> movers;
    static constexpr double kWidth = kPixelWidth / 2.0, kHeight = kPixelHeight / 2.0;  // content units

    SpriteField(engine::Display& display, int n, const std::string& file, double units, double alpha) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<double> px(0, kWidth), py(0, kHeight), speed(-0.5, 0.5), tint(0, 1);
        for (int i = 0; i < n; ++i) {
            auto s = display.newImageRect(file, units, units);
            s->x = px(rng), s->y = py(rng);
            s->fill = engine::Color{tint(rng), tint(rng), tint(rng), 1};
            s->alpha = alpha;
            sprites.push_back(s);
            movers.push_back({speed(rng), speed(rng)});
        }
    }

    void move() {
        for (size_t i = 0; i < sprites.size(); ++i) {
            ::move(sprites[i]->x, movers[i].vx, kWidth);
            ::move(sprites[i]->y, movers[i].vy, kHeight);
        }
    }
};

void BM_SpriteDraw(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fs::path dir = makeImages();
    engine::Log log;
    engine::Display display(dir);
    display.screen().setPixelSize(kPixelWidth, kPixelHeight);
    desktop::OffscreenCanvas canvas(kPixelWidth, kPixelHeight);
    desktop::Renderer renderer(canvas.renderer(), dir, log, {canvas.surface()});
    SpriteField field(display, n, "square.png", kSpritePixels / 2.0, 1);
    BlitFloor floor;
    auto channel = [](double c) { return static_cast<uint8_t>(std::lround(c * 255)); };
    for (auto& s : field.sprites)
        floor.sprites.push_back({0, 0, channel(s->fill->r), channel(s->fill->g), channel(s->fill->b)});
    auto frame = [&] {
        field.move();
        renderer.draw(display.stage(), display.screen());
        SDL_RenderFlush(canvas.renderer());
    };
    std::vector<Mover> floorMovers = field.movers;
    std::vector<engine::Point> floorPlaces;
    for (auto& s : field.sprites) floorPlaces.push_back({s->x, s->y});
    auto floorFrame = [&] {
        for (size_t i = 0; i < floor.sprites.size(); ++i) {
            move(floorPlaces[i].x, floorMovers[i].vx, SpriteField::kWidth);
            move(floorPlaces[i].y, floorMovers[i].vy, SpriteField::kHeight);
            floor.sprites[i].x = static_cast<int>(std::lround(floorPlaces[i].x * 2)) - kSpritePixels / 2;
            floor.sprites[i].y = static_cast<int>(std::lround(floorPlaces[i].y * 2)) - kSpritePixels / 2;
        }
        floor.frame();
    };
    bench::measureFramesAgainstFloor(state, frame, floorFrame);
    state.counters["images"] = n;
    state.counters["own_blends"] =
        static_cast<double>(renderer.ownBlends()) / (bench::kWarmUpFrames + bench::kMeasuredFrames);
}

BENCHMARK(BM_SpriteDraw)
    ->Arg(0)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(bench::kMeasuredFrames)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A round sprite of `side` pixels in the particles' colours, in the channel order their PNG loads in.
fs::path makeRoundSprite(const fs::path& dir, int side) {
    const std::string name = "round-" + std::to_string(side) + ".png";
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, side, side, 32, SDL_PIXELFORMAT_RGBA32);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            double dx = x + 0.5 - side / 2.0, dy = y + 0.5 - side / 2.0;
            auto* p = static_cast<unsigned char*>(s->pixels) + y * s->pitch + x * 4;
            p[0] = 250, p[1] = static_cast<unsigned char>(120 + 4 * (x * 16 / side)), p[2] = 60;
            p[3] = dx * dx + dy * dy < side * side / 4.0 ? 255 : 0;
        }
    IMG_SavePNG(s, (dir / name).string().c_str());
    SDL_FreeSurface(s);
    return name;
}

// Workload 4 with drawing: the particle storm's update and the headless software renderer's frame. Measured
// against, in the same run, as many unscaled upright sprites of the particles' mean drawn size (their root
// mean square side) with the particles' mean alpha, moved and drawn by the same renderer: what turning and
// scaling every particle costs over plain copies.
void BM_ParticleStormDrawn(benchmark::State& state) {
    const long n = state.range(0);
    fs::path dir = makeImages();
    bench::ParticleStorm storm(n, dir, "sprite.png");
    storm.display.screen().setPixelSize(kPixelWidth, kPixelHeight);
    desktop::OffscreenCanvas canvas(kPixelWidth, kPixelHeight);
    desktop::Renderer renderer(canvas.renderer(), dir, storm.log, {canvas.surface()});
    const double pixelsPerUnit = storm.display.screen().pixelsPerUnit();
    auto frame = [&] {
        storm.particles.update(engine::kFrameMs);
        renderer.draw(storm.display.stage(), storm.display.screen());
        SDL_RenderFlush(canvas.renderer());
    };
    const bench::FrameFigures stormFigures = bench::measureFrames(state, frame);
    // The storm keeps its mix of ages, so one frame's particles stand for all.
    double area = 0, alpha = 0;
    long counted = 0;
    for (const engine::Particle& p : storm.emitter->particles()) {
        const double side = p.width * p.scale * pixelsPerUnit;
        area += side * side, alpha += p.alpha, ++counted;
    }
    state.counters["particles"] = static_cast<double>(storm.emitter->liveParticles());
    const int side = std::max(1, static_cast<int>(std::lround(std::sqrt(area / std::max(1L, counted)))));
    state.counters["mean_side_px"] = side;

    engine::Display display(dir);
    display.screen().setPixelSize(kPixelWidth, kPixelHeight);
    desktop::OffscreenCanvas spriteCanvas(kPixelWidth, kPixelHeight);
    engine::Log log;
    desktop::Renderer spriteRenderer(spriteCanvas.renderer(), dir, log, {spriteCanvas.surface()});
    SpriteField field(display, static_cast<int>(n), makeRoundSprite(dir, side).string(), side / pixelsPerUnit,
                      alpha / std::max(1L, counted));
    auto spriteFrame = [&] {
        field.move();
        spriteRenderer.draw(display.stage(), display.screen());
        SDL_RenderFlush(spriteCanvas.renderer());
    };
    for (int i = 0; i < bench::kWarmUpFrames; ++i) spriteFrame();
    std::vector<double> spriteUs;
    for (int i = 0; i < bench::kMeasuredFrames; ++i) spriteUs.push_back(bench::timeUs(spriteFrame));
    const bench::FrameFigures sprites = bench::figuresOf(std::move(spriteUs));
    state.counters["floor_us"] = sprites.medianUs;
    state.counters["ratio"] = sprites.medianUs > 0 ? stormFigures.medianUs / sprites.medianUs : 0;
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
