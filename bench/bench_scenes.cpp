// The game's own figures, on the real game with its generated images and sounds:
//   - per scene, the cost of one frame's update, and of the update with headless drawing at 640 x 960,
//     while the scene is played hard: something that takes touches is tapped or dragged every few
//     frames (a way out of the scene is undone outside the measure), 600 measured frames after 120
//     warm-up frames; mean, median and the busiest frame (max), in microseconds;
//   - start-up: a new runtime and game until the first drawn frame of the title scene "menu";
//   - the peak memory (resident set) of the program over a whole --autoplay play-through.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/real_game.h"
#include "engine/display/display.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "game/rotation.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;
using bench::Drawing;
using bench::Scratch;

// The real game, taken into a scene by its name.
struct Game : bench::RealGame {
    void enter(const std::string& scene) {
        driver->settle();
        if (rt->scenes().currentName() != scene) rt->scenes().gotoScene(scene);
        driver->settle();
    }
};

// Plays the scene hard: every few frames a tap or a short drag on something shown that takes touches.
class BusyPlayer {
  public:
    explicit BusyPlayer(engine::Runtime& rt) : rt_(rt), random_(11) {}

    // Input for the coming frame, queued as the front end queues it.
    void beforeFrame() {
        if (++frame_ % 4 != 0) return;
        if (dragging_) {
            at_ = {at_.x + step(), at_.y + step()};
            rt_.touch().queue(engine::TouchPhase::Moved, at_.x, at_.y);
            if (frame_ % 24 == 0) {
                rt_.touch().queue(engine::TouchPhase::Ended, at_.x, at_.y);
                dragging_ = false;
            }
            return;
        }
        at_ = target();
        rt_.touch().queue(engine::TouchPhase::Began, at_.x, at_.y);
        if (std::uniform_int_distribution<int>(0, 2)(random_) == 0)
            dragging_ = true;
        else
            rt_.touch().queue(engine::TouchPhase::Ended, at_.x, at_.y);
    }
    void reset() { dragging_ = false; }

  private:
    double step() { return std::uniform_real_distribution<double>(-25, 25)(random_); }
    engine::Point target() {
        std::vector<engine::Bounds> boxes;
        collect(rt_.display().stage(), boxes);
        if (boxes.empty()) return {160, 240};
        const engine::Bounds& b = boxes[std::uniform_int_distribution<size_t>(0, boxes.size() - 1)(random_)];
        return {std::uniform_real_distribution<double>(b.xMin, b.xMax)(random_),
                std::uniform_real_distribution<double>(b.yMin, b.yMax)(random_)};
    }
    // The Navigation's buttons lead away at once; they are left alone.
    static void collect(const engine::DisplayObject& o, std::vector<engine::Bounds>& out) {
        if (!o.isVisible || o.alpha <= 0 || o.isRemoved()) return;
        if (auto* b = dynamic_cast<const engine::Button*>(&o);
            b && b->id().find("_button") != std::string::npos)
            return;
        if (o.hasTouchListeners() && o.kind() != engine::DisplayObject::Kind::Stage) {
            engine::Bounds box = o.contentBounds();
            box = {std::max(box.xMin, 0.0), std::max(box.yMin, 0.0), std::min(box.xMax, 320.0),
                   std::min(box.yMax, 480.0)};
            if (!box.empty()) out.push_back(box);
        }
        if (o.isGroupKind())
            for (const auto& child : static_cast<const engine::Group&>(o).children()) collect(*child, out);
    }

    engine::Runtime& rt_;
    std::mt19937 random_;
    long long frame_ = 0;
    bool dragging_ = false;
    engine::Point at_{};
};

void report(benchmark::State& state, std::vector<double> frameUs) {
    if (frameUs.empty()) return;
    double sum = 0;
    for (double us : frameUs) sum += us;
    std::sort(frameUs.begin(), frameUs.end());
    const size_t n = frameUs.size();
    state.counters["mean_us"] = sum / static_cast<double>(n);
    state.counters["median_us"] = n % 2 ? frameUs[n / 2] : (frameUs[n / 2 - 1] + frameUs[n / 2]) / 2;
    state.counters["max_us"] = frameUs.back();
}

void sceneFrames(benchmark::State& state, const std::string& scene, bool drawn) {
    Game game;
    std::unique_ptr<Drawing> drawing = drawn ? std::make_unique<Drawing>(*game.rt) : nullptr;
    BusyPlayer player(*game.rt);
    game.enter(scene);
    auto frame = [&] {
        game.rt->frame();
        if (drawing) drawing->draw(*game.rt);
    };
    // Back into the scene after a tap that led out of it, outside the measure.
    auto stayIn = [&] {
        if (game.rt->scenes().currentName() == scene && !game.rt->scenes().isChanging()) return;
        for (int i = 0; i < 4; ++i) game.rt->touch().queue(engine::TouchPhase::Cancelled, 0, 0);
        player.reset();
        game.enter(scene);
    };
    for (int i = 0; i < kWarmUpFrames; ++i) {
        player.beforeFrame();
        frame();
        stayIn();
    }
    std::vector<double> frameUs;
    frameUs.reserve(kMeasuredFrames);
    for (auto _ : state) {
        player.beforeFrame();
        auto start = std::chrono::steady_clock::now();
        frame();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        frameUs.push_back(seconds * 1e6);
        stayIn();
    }
    report(state, std::move(frameUs));
}

std::vector<std::string> everyScene() {
    std::vector<std::string> scenes{"menu", "playroom", "scene_exit"};
    for (std::string_view name : wendlow::minigame_list) scenes.emplace_back(name);
    return scenes;
}

void startupToMenu(benchmark::State& state) {
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        Game game;
        Drawing drawing(*game.rt);
        while (game.rt->scenes().currentName() != "menu" && game.rt->frameCount() < 600) game.rt->frame();
        game.rt->frame();
        drawing.draw(*game.rt);
        // The game and its scratch folder go after the measure.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(startupToMenu)
    ->Name("startup_to_first_menu_frame")
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The program itself, headless, over the whole play-through: its peak resident set as the kernel counts it.
void autoplayPeakMemory(benchmark::State& state) {
    double peakMb = 0;
    for (auto _ : state) {
        Scratch scratch;
        auto start = std::chrono::steady_clock::now();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("SDL_VIDEODRIVER", "dummy", 1);
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            const std::string data = (scratch.dir / "data").string();
            ::execl(WENDLOW_EXECUTABLE, WENDLOW_EXECUTABLE, "--headless", "--autoplay", "--data-dir",
                    data.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        rusage usage{};
        ::wait4(pid, &status, 0, &usage);
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the play-through failed");
        peakMb = std::max(peakMb, static_cast<double>(usage.ru_maxrss) / 1024.0);
    }
    state.counters["peak_rss_mb"] = peakMb;
}
BENCHMARK(autoplayPeakMemory)
    ->Name("autoplay_peak_memory")
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    for (const std::string& scene : everyScene()) {
        benchmark::RegisterBenchmark(("scene_update/" + scene).c_str(),
                                     [scene](benchmark::State& s) { sceneFrames(s, scene, false); })
            ->Iterations(kMeasuredFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("scene_update_drawn/" + scene).c_str(),
                                     [scene](benchmark::State& s) { sceneFrames(s, scene, true); })
            ->Iterations(kMeasuredFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
