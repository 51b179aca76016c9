#pragma once
// Workload 4's emitter: one emitter kept at N live particles whose speed, fade and scale change every
// frame. Births balance deaths (rate x life = N), and the constructor warms it up past one whole life.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "engine/particles/particles.h"

namespace bench {

inline constexpr double kLifeMs = 2000;

struct ParticleStorm {
    engine::Log log;
    engine::Guard guard{log};
    engine::Random random{20260101};
    engine::Display display;
    engine::Scopes scopes;
    engine::VirtualClock clock;
    engine::TouchSystem touch{display.stage(), guard, clock, scopes};
    engine::Particles particles{display, touch, guard, random, scopes};
    std::shared_ptr<engine::ParticleEmitter> emitter;

    ParticleStorm(long n, const std::filesystem::path& resources, const std::string& image)
        : display(resources) {
        engine::ParticleTypeSettings t;
        t.images = {image};
        t.imageWidth = t.imageHeight = 8;
        t.lifeMs = kLifeMs;
        t.startSpeed = 50;
        t.speedVariation = 50;
        t.speedChange = -0.5;  // slows every frame
        t.directionVariation = 360;
        t.weight = 0.05;
        t.startAlpha = 1;
        t.fadeOutSpeed = -0.4;  // fades every frame, never to 0 within its life
        t.startScale = 0.5;
        t.scaleVariation = 0.5;
        t.scaleInSpeed = 0.5;  // grows every frame, below its largest scale
        t.maxScale = 3;
        t.rotationChange = 90;
        t.emissionShape = engine::kShapeDisc;
        t.emissionRadius = 20;
        particles.newType("Storm", t, engine::kNoOwner);
        emitter = particles.newEmitter("StormEmitter", 160, 240, 0, false, true, engine::kNoOwner);
        // Births balance deaths: rate x life = n.
        particles.attach("Storm", "StormEmitter", static_cast<double>(n) * 1000 / kLifeMs, 1000, 0);
        particles.start("StormEmitter");
        // Warm up past one whole life, then 60 frames more.
        int warm = static_cast<int>(kLifeMs / engine::kFrameMs) + 60;
        for (int i = 0; i < warm; ++i) particles.update(engine::kFrameMs);
    }
};

}  // namespace bench
