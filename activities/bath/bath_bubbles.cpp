/*
 * Sets up two linked particle streams: bubbles that rise from the lower part of the tub and sparks
 * that burst where a bubble ends. Touching a bubble and a bubble's death both lead to the same
 * spark emitter, which is moved, scaled and started on the spot. The callbacks hold only the app
 * and look the emitter up by name at each call, so they need neither the room nor this object.
 * Types and emitters are made first, then attached to each other, and the bubble emitter is
 * started last.
 */
#include "activities/bath/bath_bubbles.h"

#include "activities/bath/bath_room.h"
#include "app/app.h"
#include "app/sounds.h"
#include "engine/particles/emitter.h"
#include "engine/particles/particles.h"

namespace wendlow {

RisingBubbles::RisingBubbles(BathRoom& room) : room_(room) {}

void RisingBubbles::build() {
    engine::Particles& particles = room_.app().rt.particles();
    engine::ParticleTypeSettings bubbles;
    // The pictures are numbered from 1, so this gives bubble1.png to bubble4.png.
    for (int i = 1; i <= 4; ++i) bubbles.images.push_back(bath::image("bubble" + std::to_string(i) + ".png"));
    bubbles.imageWidth = bubbles.imageHeight = 15;
    bubbles.startSpeed = 0;
    bubbles.startScale = 0.1;
    bubbles.scaleVariation = 0.5;
    bubbles.scaleInSpeed = 0.3;
    bubbles.maxScale = 1.5;
    bubbles.startAlpha = 0;
    bubbles.fadeInSpeed = 2;
    bubbles.fadeOutSpeed = 0.01;
    bubbles.fadeOutDelayMs = 500;
    bubbles.weight = -0.025;
    bubbles.emissionShape = engine::kShapeCircle;
    bubbles.emissionRadius = 100;
    bubbles.lifeMs = 3850;
    bubbles.randomMotionMode = 2;
    bubbles.randomMotionIntervalMs = 1500;
    bubbles.randomMotionAmount = 35;
    App* a = &room_.app();
    bubbles.onTouch = [a](engine::ParticleTouchEvent& e) {
        // Only the start of a touch pops a bubble; later phases of the same touch are taken and
        // ignored.
        if (e.touch.phase != engine::TouchPhase::Began) return true;
        engine::Particle* p = e.particle.get();
        if (!p) return true;
        engine::Particles& ps = a->rt.particles();
        if (auto burst = ps.emitter("SparkEmitter")) {
            // One emitter serves every burst, so its place and scale must be set before each
            // start, or the sparks would fly where the last bubble ended. A bubble grown to scale
            // 1.2 gives a burst at scale 1.2.
            burst->x = e.touch.x;
            burst->y = e.touch.y;
            burst->xScale = burst->yScale = p->scale;
            ps.start("SparkEmitter", true);
        }
        // The popped particle is not removed here, only hidden and moved to y = -100, away from
        // the player's finger.
        p->isVisible = false;
        p->y = -100;
        if (a->sounds) a->sounds->play_sound("bubble_pop");
        return true;
    };

    engine::ParticleTypeSettings sparks;
    sparks.images = {"images/particles/spark.png"};
    sparks.imageWidth = 1;
    sparks.imageHeight = 6;
    sparks.startSpeed = 50;
    sparks.speedChange = -1;
    sparks.startAlpha = 0.75;
    sparks.fadeOutSpeed = -1;
    sparks.fadeOutDelayMs = 1;
    sparks.startScale = 0.5;
    sparks.scaleVariation = 0.5;
    sparks.scaleOutSpeed = -3;
    sparks.scaleOutDelayMs = 1;
    sparks.autoOrient = true;
    sparks.weight = 0.1;
    sparks.emissionShape = engine::kShapeDisc;
    sparks.emissionRadius = 5;
    sparks.killOutsideScreen = true;
    sparks.lifeMs = 1000;
    sparks.directionVariation = 360;
    sparks.startColor = {0.5882352941176471, 1, 1, 1};

    particles.newType("Bubbles", bubbles, room_.scope());
    particles.newType("Sparks", sparks, room_.scope());
    // The bubbles come from 150 units below the centre of the area. The spark emitter's place here
    // is only a start value, since each burst moves it.
    particles.newEmitter("BubbleEmitter", room_.area().cx, room_.area().cy + 150, 0, false, true,
                         room_.scope());
    particles.newEmitter("SparkEmitter", room_.area().cx, room_.area().cy, 0, false, false, room_.scope());
    // A bubble that dies unpopped gets the same burst as a popped one, but without the pop sound.
    particles.setDeathListener("BubbleEmitter", [a](const engine::ParticleDeath& death) {
        engine::Particles& ps = a->rt.particles();
        if (auto burst = ps.emitter("SparkEmitter")) {
            burst->x = death.x;
            burst->y = death.y;
            burst->xScale = burst->yScale = death.scale;
            ps.start("SparkEmitter", true);
        }
    });
    particles.attach("Bubbles", "BubbleEmitter", 1, 1840, 0);
    // The sparks are attached but not started here; their emitter runs only when a pop or a death
    // starts it.
    particles.attach("Sparks", "SparkEmitter", 10, 0, 0);
    particles.start("BubbleEmitter");
}

void RisingBubbles::stop() {
    room_.app().rt.particles().stop("BubbleEmitter");
}

}  // namespace wendlow
