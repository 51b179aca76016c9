// The bath at its busiest for the physics: every toy slot floating in the tub and the soap bubbles rising.
// Three figures, each over 600 frames after 120 warm-up frames, mean, median and the busiest frame in
// microseconds:
//   - bath_update: one whole frame of the real game headless on the virtual clock (60 Hz);
//   - bare_box2d_step: one 60 Hz step of a Box2D world with the same bodies, shapes and motion (the tub's
//     static walls and the toys' circles, taken from the bath at the start of the measure);
//   - bath_render: the headless drawing of that moment at 640 x 960.
// The bath's goal: its update costs at most 1.5 times the bare step plus 100 microseconds; the line
// "bath goal" after the table says whether the medians meet it.

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "activities/bath/bath_scene.h"
#include "bench/real_game.h"
#include "engine/particles/particles.h"
#include "engine/physics/physics.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"

namespace {

constexpr int kWarmUpFrames = 120;
constexpr int kMeasuredFrames = 600;

// The bath with its tub full, in the real game.
class FullTub {
  public:
    FullTub() {
        game_.driver->settle();
        game_.app->hub.selected_baby_id = 2;
        game_.rt->scenes().gotoScene("bath");
        game_.driver->settle();
        // Five toys into three slots: the last two take the oldest slots, so every slot holds a toy.
        if (auto room = this->room())
            for (int kind = 1; kind <= wendlow::bath::kToyKinds; ++kind) {
                const engine::Point spot = room->toys().calculate_toy_position();
                room->toys().add_new_toy(kind, spot.x, spot.y);
            }
        for (int i = 0; i < kWarmUpFrames; ++i) game_.rt->frame();
    }

    engine::Runtime& rt() { return *game_.rt; }
    std::shared_ptr<wendlow::BathRoom> room() const {
        auto* scene = dynamic_cast<wendlow::BathScene*>(game_.rt->scenes().getScene("bath"));
        return scene ? scene->room() : nullptr;
    }
    engine::Point toyPlace(int slot) const {
        auto r = room();
        const auto& image = r ? r->toys().toy(slot).image : nullptr;
        return image ? image->parent()->localToContent({image->x, image->y}) : engine::Point{};
    }
    // Whether the moment measured is the one meant: three toys afloat and bubbles on the way up.
    bool busy() const {
        auto r = room();
        engine::Physics& physics = game_.rt->physics();
        if (!r || !physics.isRunning()) return false;
        for (int slot = 1; slot <= wendlow::bath::kToySlots; ++slot)
            if (!physics.hasBody(r->toys().toy(slot).body)) return false;
        return game_.rt->particles().isActive("BubbleEmitter");
    }

  private:
    bench::RealGame game_;
};

// A Box2D world built from the bath's own tub as it is now: the walls' boxes and the toys' circles, with
// the bath's densities, friction, bounce and flags, and each toy's velocity.
class BareWorld {
  public:
    explicit BareWorld(FullTub& tub) : world_(b2Vec2(0, 0)) {
        constexpr double kUnits = engine::Physics::kUnitsPerMetre;
        auto room = tub.room();
        if (!room) return;
        for (int n = 1; n <= 10; ++n) {
            auto wall = room->item("bath_wall_" + std::to_string(n));
            if (!wall) continue;
            const engine::Point at = wall->parent()->localToContent({wall->x, wall->y});
            b2BodyDef def;
            def.type = b2_staticBody;
            def.position.Set(static_cast<float>(at.x / kUnits), static_cast<float>(at.y / kUnits));
            def.angle = static_cast<float>(wall->rotation * std::numbers::pi / 180);
            b2PolygonShape box;
            const engine::Bounds b = wall->localBounds();
            box.SetAsBox(static_cast<float>(b.width() / 2 / kUnits),
                         static_cast<float>(b.height() / 2 / kUnits));
            addFixture(world_.CreateBody(&def), box, 10);
        }
        for (int slot = 1; slot <= wendlow::bath::kToySlots; ++slot) {
            const auto& toy = room->toys().toy(slot);
            if (!toy.image) continue;
            const engine::Point at = toy.image->parent()->localToContent({toy.image->x, toy.image->y});
            const engine::Point v = tub.rt().physics().linearVelocity(toy.body);
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(static_cast<float>(at.x / kUnits), static_cast<float>(at.y / kUnits));
            def.linearVelocity.Set(static_cast<float>(v.x / kUnits), static_cast<float>(v.y / kUnits));
            def.fixedRotation = true;
            def.bullet = true;
            b2CircleShape circle;
            circle.m_radius = static_cast<float>(25 / kUnits);
            addFixture(world_.CreateBody(&def), circle, 1);
            ++toys_;
        }
    }
    int toys() const { return toys_; }
    void step() { world_.Step(static_cast<float>(engine::Physics::kStepMs / 1000), 8, 3); }

  private:
    static void addFixture(b2Body* body, const b2Shape& shape, float density) {
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.density = density;
        fixture.friction = 0;
        fixture.restitution = 1;
        body->CreateFixture(&fixture);
    }
    b2World world_;
    int toys_ = 0;
};

struct Figures {
    double mean = 0, median = 0, max = 0;
};
Figures bathUpdate, bareStep, bathRender;

// Times `work` once per iteration, after an untimed `prepare`, and reports mean, median and max in
// microseconds.
template <typename Prepare, typename Work>
Figures measure(benchmark::State& state, Prepare prepare, Work work) {
    std::vector<double> us;
    us.reserve(kMeasuredFrames);
    for (auto _ : state) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        us.push_back(seconds * 1e6);
    }
    Figures f;
    if (us.empty()) return f;
    for (double u : us) f.mean += u;
    f.mean /= static_cast<double>(us.size());
    std::sort(us.begin(), us.end());
    const size_t n = us.size();
    f.median = n % 2 ? us[n / 2] : (us[n / 2 - 1] + us[n / 2]) / 2;
    f.max = us.back();
    state.counters["mean_us"] = f.mean;
    state.counters["median_us"] = f.median;
    state.counters["max_us"] = f.max;
    return f;
}

void runBathUpdate(benchmark::State& state) {
    FullTub tub;
    if (!tub.busy()) return state.SkipWithError("the tub is not full");
    const engine::Point before = tub.toyPlace(1);
    bathUpdate = measure(
        state, [] {}, [&] { tub.rt().frame(); });
    if (!tub.busy()) state.SkipWithError("the tub emptied during the measure");
    const engine::Point after = tub.toyPlace(1);
    state.counters["toy1_moved"] = std::hypot(after.x - before.x, after.y - before.y);
    state.counters["particles"] = static_cast<double>(tub.rt().particles().liveParticles());
}

void runBareStep(benchmark::State& state) {
    FullTub tub;
    BareWorld world(tub);
    if (world.toys() != wendlow::bath::kToySlots) return state.SkipWithError("the tub is not full");
    bareStep = measure(
        state, [] {}, [&] { world.step(); });
}

void runBathRender(benchmark::State& state) {
    FullTub tub;
    if (!tub.busy()) return state.SkipWithError("the tub is not full");
    bench::Drawing drawing(tub.rt());
    drawing.draw(tub.rt());  // the textures load outside the measure
    bathRender = measure(
        state, [&] { tub.rt().frame(); }, [&] { drawing.draw(tub.rt()); });
}

}  // namespace

int main(int argc, char** argv) {
    for (auto [name, run] :
         {std::pair{"bath_update", &runBathUpdate}, std::pair{"bare_box2d_step", &runBareStep},
          std::pair{"bath_render_640x960", &runBathRender}})
        benchmark::RegisterBenchmark(name, run)
            ->Iterations(kMeasuredFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (bathUpdate.median > 0 && bareStep.median > 0) {
        const double goal = 1.5 * bareStep.median + 100;
        std::printf("bath goal: update median %.1f us against 1.5 x %.1f + 100 = %.1f us: %s\n",
                    bathUpdate.median, bareStep.median, goal, bathUpdate.median <= goal ? "met" : "missed");
    }
    return 0;
}
