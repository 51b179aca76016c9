#include "engine/particles/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scope.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"

namespace engine {
namespace {

struct ParticlesFixture : ::testing::Test {
    Log log;
    Guard guard{log};
    Random random{7};
    VirtualClock clock;
    Display display{"."};
    Scopes scopes;
    TouchSystem touch{display.stage(), guard, clock, scopes};
    Particles particles{display, touch, guard, random, scopes};

    void SetUp() override {
        log.setSink(nullptr);
        log.startCapture();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            clock.beginFrame();
            particles.update(kFrameMs);
            display.endFrame();
        }
    }
    // Still particles that live long: counts and places depend only on what a test changes.
    static ParticleTypeSettings still() {
        ParticleTypeSettings t;
        t.images = {"dot.png"};
        t.imageWidth = t.imageHeight = 10;
        t.lifeMs = 100000;
        return t;
    }
    std::shared_ptr<ParticleEmitter> emitterWith(const ParticleTypeSettings& type, double perSecond,
                                                 double durationMs, bool looping = false,
                                                 double delayMs = 0) {
        particles.newType("T", type, kNoOwner);
        auto em = particles.newEmitter("E", 160, 240, 0, false, looping, kNoOwner);
        particles.attach("T", "E", perSecond, durationMs, delayMs);
        return em;
    }
    const Particle& only(const ParticleEmitter& em) {
        EXPECT_EQ(em.liveParticles(), 1u);
        return em.particles()[0];
    }
};

// An emitter that does not loop stops at its duration however long the run is: 18 per second for
// 1000 ms is still 18 after 1500 ms. A looping one goes by the length of the run instead: 0.25 per
// second over 8100 ms is 2.025, so 2 particles.
TEST_F(ParticlesFixture, RateAccumulatesFractions) {
    struct Case {
        double perSecond, durationMs;
        bool looping;
        int runMs;
        size_t expected;
        bool activeAfter;
    } cases[] = {
        {18, 1000, false, 1500, 18, false},  // the finish sparkle
        {30, 250, false, 1000, 7, false},    // 7.5 particles: the half is carried, never rounded up
        {35, 1500, false, 2000, 52, false},  // 52.5
        {0.25, 4000, true, 8100, 2, true},   // a slow drip keeps going past its duration
        {5, 1000, true, 3000, 15, true},
    };
    for (const auto& c : cases) {
        auto em = emitterWith(still(), c.perSecond, c.durationMs, c.looping);
        particles.start("E");
        // Rounding up keeps the run from ending short of runMs; 1500 ms takes 90 frames.
        frames(static_cast<int>(std::ceil(c.runMs / kFrameMs)));
        EXPECT_EQ(em->liveParticles(), c.expected) << c.perSecond << "/s for " << c.durationMs;
        EXPECT_EQ(particles.isActive("E"), c.activeAfter) << c.perSecond;
    }
}

// The emission window opens 300 ms after the start and closes at 800 ms, so 10 per second gives 5
// particles. The emitter counts as active while the delay is still running, before it has emitted
// anything.
TEST_F(ParticlesFixture, DelayAndDurationBoundTheEmission) {
    auto em = emitterWith(still(), 10, 500, false, 300);
    particles.start("E");
    frames(17);  // 283 ms
    EXPECT_EQ(em->liveParticles(), 0u);
    EXPECT_TRUE(particles.isActive("E"));
    frames(31);  // 800 ms
    EXPECT_EQ(em->liveParticles(), 5u);
    // The window closes right at 800 ms, so activity is checked one frame later, when the summed
    // frame times are clearly past the end.
    frames(1);
    EXPECT_FALSE(particles.isActive("E"));
    frames(60);
    EXPECT_EQ(em->liveParticles(), 5u);

    // A new start runs the whole window again; stop ends it early and keeps what was emitted.
    particles.start("E");
    // The delay applies to the second start too: 600 ms less 300 ms leaves 300 ms of emission. The
    // first 5 particles are still alive, since starting again does not clear them, which makes 8
    // in all.
    frames(36);  // 600 ms: 3 more
    particles.stop("E");
    frames(60);
    EXPECT_EQ(em->liveParticles(), 8u);
    EXPECT_FALSE(particles.isActive("E"));
}

// A burst takes the rate as a count and ignores the duration, even one of 0. It emits at least one
// particle, so 0.25 per second gives 1 and not 0. The emitter is already inactive when start
// returns.
TEST_F(ParticlesFixture, SingleBurstEmitsOneSecondsWorthAtOnce) {
    struct Case {
        double perSecond, durationMs;
        size_t expected;
    } cases[] = {{10, 0, 10}, {1, 1000, 1}, {0.25, 4000, 1}};
    for (const auto& c : cases) {
        auto em = emitterWith(still(), c.perSecond, c.durationMs);
        particles.start("E", true);
        EXPECT_EQ(em->liveParticles(), c.expected) << c.perSecond;
        EXPECT_FALSE(particles.isActive("E"));
        frames(30);
        EXPECT_EQ(em->liveParticles(), c.expected) << "a burst emits nothing later";
    }
}

TEST_F(ParticlesFixture, EmitterRecreatedUnderItsNameReplacesTheOld) {
    auto old = emitterWith(still(), 10, 1000);
    particles.start("E", true);
    ASSERT_EQ(old->liveParticles(), 10u);
    ParticleTypeSettings bubble = still();
    bubble.onTouch = [](ParticleTouchEvent&) { return true; };
    particles.newType("T", bubble, kNoOwner);
    particles.start("E", true);

    auto fresh = particles.newEmitter("E", 10, 10, 0, false, false, kNoOwner);
    EXPECT_TRUE(old->isRemoved());
    EXPECT_FALSE(old->isOnDisplay());
    EXPECT_EQ(old->liveParticles(), 0u);
    EXPECT_FALSE(old->hasTouchListeners());
    EXPECT_EQ(particles.emitter("E"), fresh);
    EXPECT_EQ(particles.emitterCount(), 1u);
    EXPECT_TRUE(fresh->isOnDisplay());

    // The new emitter has no attachments of the old one.
    particles.start("E", true);
    EXPECT_EQ(fresh->liveParticles(), 0u);
    frames(2);
    EXPECT_EQ(particles.liveParticles(), 0u);
}

TEST_F(ParticlesFixture, DeathListenerGetsPositionAndScale) {
    ParticleTypeSettings t = still();
    t.lifeMs = 500;
    t.startScale = 0.5;
    auto em = emitterWith(t, 1, 1000);
    em->x = 40;
    em->y = 60;
    em->xScale = em->yScale = 2;  // the emitter's scale sizes what it emits
    std::vector<ParticleDeath> deaths;
    particles.setDeathListener("E", [&](const ParticleDeath& d) { deaths.push_back(d); });
    particles.start("E", true);
    em->x = 300;  // moving the emitter later leaves its particles where they are

    // After 29 frames a particle is 483 ms old, still inside its 500 ms life. The 30th frame
    // completes that life and reports the death.
    frames(29);
    EXPECT_TRUE(deaths.empty());
    frames(1);  // 500 ms
    ASSERT_EQ(deaths.size(), 1u);
    EXPECT_DOUBLE_EQ(deaths[0].x, 40);
    EXPECT_DOUBLE_EQ(deaths[0].y, 60);
    // The type's start scale of 0.5 times the emitter's scale of 2 gives 1.
    EXPECT_DOUBLE_EQ(deaths[0].scale, 1);
    EXPECT_EQ(em->liveParticles(), 0u);
}

TEST_F(ParticlesFixture, FadeAndLifeTime) {
    struct Sample {
        int frame;
        double alpha;  // negative: dead by then
    };
    struct Case {
        const char* name;
        double startAlpha, fadeIn, fadeOut, fadeOutDelayMs, lifeMs;
        std::vector<Sample> samples;
    } cases[] = {
        {"fades out after its delay and dies faded",
         1,
         0,
         -2,
         500,
         3000,
         {{24, 1}, {45, 0.5}, {59, 1.0 / 30}, {60, -1}}},
        {"a rising fade-out lives its whole life",
         0.5,
         0,
         0.01,
         500,
         3000,
         {{30, 0.5}, {179, 0.5 + 0.01 * 149 / 60}, {180, -1}}},
        {"fade-in stops at the fade-out delay", 0, 2, -1, 250, 3000, {{15, 0.5}, {30, 0.25}, {45, -1}}},
    };
    for (const auto& c : cases) {
        ParticleTypeSettings t = still();
        t.startAlpha = c.startAlpha;
        t.fadeInSpeed = c.fadeIn;
        t.fadeOutSpeed = c.fadeOut;
        t.fadeOutDelayMs = c.fadeOutDelayMs;
        t.lifeMs = c.lifeMs;
        auto em = emitterWith(t, 1, 1000);
        particles.start("E", true);
        int at = 0;
        for (const auto& s : c.samples) {
            // Sample frames count from the start of the case, so only the difference from the last
            // sample is run. Samples must therefore be listed in rising order.
            frames(s.frame - at);
            at = s.frame;
            if (s.alpha < 0) {
                EXPECT_EQ(em->liveParticles(), 0u) << c.name << " at frame " << s.frame;
            } else {
                ASSERT_EQ(em->liveParticles(), 1u) << c.name << " at frame " << s.frame;
                EXPECT_NEAR(em->particles()[0].alpha, s.alpha, 1e-9) << c.name << " at frame " << s.frame;
            }
        }
    }
}

// The scale reaches 0.1 + 0.6 * 0.5 = 0.4 at frame 30, just at the limit. Without the limit it
// would go on to 0.7 by the time the scale-out begins at 1000 ms.
TEST_F(ParticlesFixture, ScaleInStopsAtTheLargestScaleThenScalesOut) {
    ParticleTypeSettings t = still();
    t.startScale = 0.1;
    t.scaleInSpeed = 0.6;
    t.maxScale = 0.4;
    t.scaleOutSpeed = -1;
    t.scaleOutDelayMs = 1000;
    auto em = emitterWith(t, 1, 1000);
    particles.start("E", true);
    frames(30);
    EXPECT_NEAR(only(*em).scale, 0.4, 1e-9);
    frames(45);  // 250 ms into the scale-out
    EXPECT_NEAR(only(*em).scale, 0.4 - 0.25, 1e-9);
    frames(60);
    // Another second at -1 would take the scale from 0.15 to -0.85, but it stops at 0. The
    // particle stays alive at that size, unlike one whose alpha has faded to 0.
    EXPECT_EQ(only(*em).scale, 0);
}

// Directions: 0 up, clockwise; a type that ignores the emitter's rotation aims up; negative speeds go back.
TEST_F(ParticlesFixture, DirectionFollowsTheEmittersRotation) {
    // With y growing downwards, a rotation r moves a particle by speed * (sin r, -cos r): -155
    // degrees at 100 gives (-42.26, 90.63). The row with 45 ignores the rotation, so its -30 turns
    // the upward aim into 30 down.
    struct Case {
        double rotation;
        bool useRotation;
        double speed;
        double dx, dy;  // displacement after one second
    } cases[] = {
        {0, true, 60, 0, -60},   {90, true, 60, 60, 0},   {180, true, 60, 0, 60},
        {-90, true, 60, -60, 0}, {45, false, -30, 0, 30}, {-155, true, 100, -42.26, 90.63},
    };
    for (const auto& c : cases) {
        ParticleTypeSettings t = still();
        t.startSpeed = c.speed;
        t.useEmitterRotation = c.useRotation;
        auto em = emitterWith(t, 1, 1000);
        em->rotation = c.rotation;
        particles.start("E", true);
        frames(60);
        EXPECT_NEAR(only(*em).x - 160, c.dx, 0.01) << c.rotation;
        EXPECT_NEAR(only(*em).y - 240, c.dy, 0.01) << c.rotation;
    }
}

TEST_F(ParticlesFixture, WeightSpeedChangeAndOrientation) {
    ParticleTypeSettings t = still();
    t.weight = 0.3;
    auto em = emitterWith(t, 1, 1000);
    particles.start("E", true);
    frames(30);  // v grows 300 units/s each second
    // The fall is half the acceleration times the time squared: 0.5 * 300 * 0.25 = 37.5 units. The
    // tolerance comes to 5 units, which leaves room for moving in frame steps instead of along a
    // smooth curve.
    EXPECT_NEAR(only(*em).y - 240, 0.5 * 300 * 0.25, 300 * kFrameMs / 1000);

    ParticleTypeSettings spark = still();
    spark.startSpeed = 50;
    spark.speedChange = -1;
    spark.lifeMs = 1000;
    spark.autoOrient = true;
    em = emitterWith(spark, 1, 1000);
    em->rotation = 90;
    particles.start("E", true);
    frames(30);  // half its life: half its speed lost
    // Half a second at 50 units per second would cover 25 units. The steady loss of speed takes
    // 6.25 off that, leaving 18.75.
    EXPECT_NEAR(only(*em).x - 160, 50 * 0.5 - 0.5 * 50 * 0.25, 0.5);
    // With autoOrient the particle's own rotation equals its direction of travel, here 90 for a
    // flight to the right.
    EXPECT_NEAR(only(*em).rotation, 90, 1e-9);
}

// Shape 0 keeps particles on the emitter's point, 1 spreads them along a horizontal line, 2 puts
// them on the rim of the circle and 3 spreads them within it.
TEST_F(ParticlesFixture, EmissionShapes) {
    struct Case {
        int shape;
        double minDistance, maxDistance;
        bool flat;
    } cases[] = {{0, 0, 0, true}, {1, 0, 20, true}, {2, 20, 20, false}, {3, 0, 20, false}};
    for (const auto& c : cases) {
        ParticleTypeSettings t = still();
        t.emissionShape = c.shape;
        t.emissionRadius = 20;
        auto em = emitterWith(t, 200, 1000);
        particles.start("E", true);
        bool leftOff = false;
        for (const auto& p : em->particles()) {
            double d = std::hypot(p.x - 160, p.y - 240);
            EXPECT_GE(d, c.minDistance - 1e-9) << c.shape;
            EXPECT_LE(d, c.maxDistance + 1e-9) << c.shape;
            if (c.flat) {
                EXPECT_DOUBLE_EQ(p.y, 240) << c.shape;
            }
            // The distance limits alone would also pass for shape 3 if its particles all lay on
            // the line. This asks that at least one of the 200 is more than 1 unit above or below
            // it.
            leftOff |= std::fabs(p.y - 240) > 1;
        }
        EXPECT_EQ(leftOff, !c.flat) << c.shape;
    }
}

// Four particles share two spots, so the list is gone through twice: particles 0 and 2 land at
// (240, 240), 1 and 3 at (160, 290). These angles start at east, while an emitter's rotation
// starts at up.
TEST_F(ParticlesFixture, CustomShapeSpotsInTurn) {
    auto em = emitterWith(still(), 4, 1000);
    // (distance, angle) pairs, 0 east: 80 to the right, 50 below.
    particles.setCustomShape("E", {80, 0, 50, 90}, false, false, false);
    em->rotation = 90;  // not followed by these spots
    particles.start("E", true);
    ASSERT_EQ(em->liveParticles(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        const Particle& p = em->particles()[i];
        EXPECT_NEAR(p.x, i % 2 == 0 ? 240 : 160, 1e-9) << i;
        EXPECT_NEAR(p.y, i % 2 == 0 ? 240 : 290, 1e-9) << i;
    }
}

TEST_F(ParticlesFixture, KillOutsideTheScreen) {
    struct Case {
        bool kill;
        double groupX;  // the emitter's layer, moved
        size_t aliveAfter;
    } cases[] = {{true, 0, 0}, {false, 0, 1}, {true, -1000, 0}};
    for (const auto& c : cases) {
        ParticleTypeSettings t = still();
        t.killOutsideScreen = c.kill;
        t.startSpeed = 1000;
        auto layer = display.newGroup();
        layer->x = c.groupX;
        particles.newType("T", t, kNoOwner);
        auto em = particles.newEmitter("E", 200, 240, 90, false, false, kNoOwner, layer.get());
        particles.attach("T", "E", 1, 1000, 0);
        particles.start("E", true);
        frames(c.groupX == 0 ? 30 : 1);
        EXPECT_EQ(em->liveParticles(), c.aliveAfter) << c.kill << " " << c.groupX;
        layer->removeSelf();
    }
}

// Live particles follow the type's current settings. They are 1000 ms old when the delay is cut to
// 1000 ms, so the fade begins at once: 29 frames later alpha is 1 - 2 * 29 / 60 = 1/30, and the
// next frame ends them. Under the old delay nothing would fade before 7000 ms.
TEST_F(ParticlesFixture, TypeChangesActOnLiveParticles) {
    ParticleTypeSettings wet = still();
    wet.fadeOutSpeed = -2;
    wet.fadeOutDelayMs = 7000;
    auto em = emitterWith(wet, 2, 800, true);
    // A burst from a looping emitter does not start its loop: the count is still 2 after 89
    // frames.
    particles.start("E", true);
    frames(60);
    particles.type("T")->fadeOutDelayMs = 1000;
    frames(29);
    ASSERT_EQ(em->liveParticles(), 2u);
    EXPECT_NEAR(em->particles()[0].alpha, 1.0 / 30, 1e-9);
    frames(1);
    EXPECT_EQ(em->liveParticles(), 0u);
}

TEST_F(ParticlesFixture, ClosingAScopeRemovesItsEmittersAndTypesOnly) {
    OwnerScope bathRoom(scopes), playroom(scopes);
    particles.newType("BathType", still(), bathRoom);
    particles.newType("HubType", still(), playroom);
    auto bath = particles.newEmitter("Bath", 0, 0, 0, false, true, bathRoom);
    auto hub = particles.newEmitter("Hub", 0, 0, 0, false, true, playroom);
    particles.attach("BathType", "Bath", 10, 1000, 0);
    particles.attach("HubType", "Hub", 10, 1000, 0);
    particles.start("Bath");
    particles.start("Hub");
    frames(30);

    bathRoom.close();
    EXPECT_TRUE(bath->isRemoved());
    EXPECT_EQ(bath->parent(), nullptr);
    EXPECT_EQ(bath->liveParticles(), 0u);
    EXPECT_EQ(particles.emitter("Bath"), nullptr);
    EXPECT_EQ(particles.type("BathType"), nullptr);
    EXPECT_FALSE(particles.start("Bath"));

    size_t before = hub->liveParticles();
    frames(30);
    EXPECT_GT(hub->liveParticles(), before);
    EXPECT_TRUE(particles.isActive("Hub"));
    ASSERT_NE(particles.type("HubType"), nullptr);

    particles.cleanUpAll();
    EXPECT_TRUE(hub->isRemoved());
    EXPECT_EQ(particles.emitterCount(), 0u);
    EXPECT_EQ(particles.typeCount(), 0u);
}

// Listeners run after the arrays are updated and may remove emitters, their own included (ASan checks).
TEST_F(ParticlesFixture, RemovingEmittersFromInsideCallbacksIsSafe) {
    ParticleTypeSettings t = still();
    t.lifeMs = 100;
    particles.newType("T", t, kNoOwner);
    auto first = particles.newEmitter("First", 0, 0, 0, false, false, kNoOwner);
    auto second = particles.newEmitter("Second", 0, 0, 0, false, false, kNoOwner);
    particles.attach("T", "First", 5, 1000, 0);
    particles.attach("T", "Second", 5, 1000, 0);
    int calls = 0;
    particles.setDeathListener("First", [&](const ParticleDeath&) {
        ++calls;
        first->removeSelf();
        second->removeSelf();
    });
    particles.setDeathListener("Second", [&](const ParticleDeath&) { ++calls; });
    particles.start("First", true);
    particles.start("Second", true);
    frames(6);
    EXPECT_EQ(calls, 1) << "the rest of the batch and the removed emitter go unreported";
    first.reset();
    second.reset();
    frames(2);
    EXPECT_EQ(particles.emitterCount(), 0u);

    // A listener that re-creates its emitter and bursts it.
    auto again = particles.newEmitter("Again", 0, 0, 0, false, false, kNoOwner);
    particles.attach("T", "Again", 3, 1000, 0);
    particles.setDeathListener("Again", [&](const ParticleDeath&) {
        particles.newEmitter("Again", 0, 0, 0, false, false, kNoOwner);
        particles.cleanUpAll();
    });
    particles.start("Again", true);
    frames(7);
    EXPECT_EQ(particles.emitterCount(), 0u);
}

struct TouchFixture : ParticlesFixture {
    std::shared_ptr<ParticleEmitter> bubbles;
    std::vector<ParticleRef> touched;
    bool underneathTouched = false;

    void SetUp() override {
        ParticlesFixture::SetUp();
        auto underneath = display.newRect(0, 0, 320, 480);
        underneath->anchorX = underneath->anchorY = 0;
        touch.addListener(
            underneath, [this](TouchEvent&) { return underneathTouched = true; }, kNoOwner);
        ParticleTypeSettings t = still();
        t.imageWidth = t.imageHeight = 15;
        t.onTouch = [this](ParticleTouchEvent& e) {
            if (e.touch.phase != TouchPhase::Began) return true;
            touched.push_back(e.particle);
            Particle* p = e.particle.get();
            p->isVisible = false;
            p->y = -100;
            return true;
        };
        particles.newType("Bubbles", t, kNoOwner);
        bubbles = particles.newEmitter("BubbleEmitter", 100, 300, 0, false, true, kNoOwner);
        particles.attach("Bubbles", "BubbleEmitter", 1, 1840, 0);
    }
};

// The 15-unit image is centred on (100, 300) and reaches 7.5 units each way, so a touch at (105,
// 305) hits it. The particle's handle stays valid while the particle is hidden and goes stale only
// when it is cleared.
TEST_F(TouchFixture, ATouchOnAParticleGoesToItsHandler) {
    EXPECT_TRUE(bubbles->localBounds().empty()) << "no particles: never hit";
    particles.start("BubbleEmitter", true);
    bubbles->x = 200;  // the emitter's own place does not matter to the touch

    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 105, 305));
    ASSERT_EQ(touched.size(), 1u);
    ASSERT_TRUE(touched[0]);
    EXPECT_FALSE(touched[0].get()->isVisible);
    EXPECT_EQ(touched[0].get()->y, -100);
    EXPECT_FALSE(underneathTouched);

    // A hidden particle takes no touches: it passes to what lies below.
    touch.dispatch(TouchPhase::Ended, 105, 305);
    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 105, 305));
    EXPECT_TRUE(underneathTouched);
    EXPECT_EQ(touched.size(), 1u);

    particles.clearParticles("BubbleEmitter");
    EXPECT_FALSE(touched[0]) << "a cleared particle's handle goes stale";
}

// The touch lands 15 units right of the bubble's centre, beyond its 7.5-unit half width.
TEST_F(TouchFixture, TouchMissingEveryParticlePassesOn) {
    particles.start("BubbleEmitter", true);
    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 115, 300));  // in the emitter's box, beside the bubble
    EXPECT_TRUE(touched.empty());
    EXPECT_TRUE(underneathTouched);
}

TEST_F(TouchFixture, HandlerMayRemoveItsEmitter) {
    // The handler is replaced on a type that is already attached. When it runs, cleanUpAll removes
    // the emitter, the touched particle and the type holding this handler. The event's handle must
    // turn false at once, and the handler's result still decides what dispatch returns.
    particles.type("Bubbles")->onTouch = [this](ParticleTouchEvent& e) {
        particles.cleanUpAll();
        EXPECT_FALSE(e.particle);
        return true;
    };
    particles.start("BubbleEmitter", true);
    EXPECT_TRUE(touch.dispatch(TouchPhase::Began, 100, 300));
    EXPECT_EQ(particles.emitterCount(), 0u);
    frames(1);
}

}  // namespace
}  // namespace engine
