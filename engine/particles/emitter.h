#pragma once
// A particle emitter: a display object whose live particles are plain data in one dense array.
//
// Space of the particles: each particle's position is in the emitter's placement space, the space the
// emitter itself is placed in (its parent's child space; content space when the emitter has no parent).
// The emitter's own x, y, rotation and scale act only at birth: a particle is born at the emitter's place,
// sized by the emitter's scale and aimed by its rotation, and afterwards moving, turning or scaling the
// emitter leaves the particles already out where they are. The emitter's visibility and alpha, and
// everything its parents do, apply to the particles as they do to any child.
//
// Drawing: for each particle in particles() with isVisible, oldest first, draw imageSource(p) at
// width x height with its horizontal centre and its anchorY point at (x, y) in placementToContent(),
// rotated by rotation degrees and scaled by scale about that point, tinted by color, at alpha times the
// emitter's inherited alpha, with blendMode. An emitter made "drawn itself" also shows a
// small marker at its own place (a debugging aid).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

namespace engine {

struct Particle {
    double x = 0, y = 0;  // centre, in the emitter's placement space
    double scale = 1;
    double alpha = 1;
    double rotation = 0;           // degrees
    double width = 0, height = 0;  // drawn size at scale 1
    double anchorY = 0.5;          // the point of the image at (x, y): 0 top edge, 0.5 centre, 1 bottom
    uint32_t image = 0;            // index into the emitter's image sources
    Color color;                   // tint; alpha unused
    BlendMode blendMode = BlendMode::Normal;
    bool isVisible = true;
};

struct ParticleTypeSettings;
class Particles;

class ParticleEmitter : public DisplayObject {
  public:
    ParticleEmitter(std::string emitterName, bool drawsItself, bool looping)
        : DisplayObject(Kind::Emitter),
          emitterName_(std::move(emitterName)),
          drawsItself_(drawsItself),
          looping_(looping) {}

    const std::string& emitterName() const { return emitterName_; }
    bool drawsItself() const { return drawsItself_; }
    bool looping() const { return looping_; }

    // The live particles, oldest first. Valid until the next update of the particle service.
    std::span<const Particle> particles() const {
        return std::span<const Particle>(particles_).subspan(first_);
    }
    size_t liveParticles() const { return particles_.size() - first_; }
    // The file drawn for a particle (already resolved to its "-hd" variant where that applies).
    const std::string& imageSource(const Particle& p) const { return imageSources_.at(p.image); }
    // From the particles' space to content space.
    Affine placementToContent() const;

    // Touchable particles make the emitter hittable over the box around them (see Particles).
    Bounds localBounds() const override;

  private:
    friend class Particles;
    friend class ParticleRef;

    // Simulation state of one particle, parallel to particles_.
    struct Motion {
        // Velocity = heading * speed + drift, in units per second: the speed changes along the heading
        // while weight and sway act on the drift.
        double ux = 0, uy = -1;
        double speed = 0;
        double driftX = 0, driftY = 0;
        double ageMs = 0;
        double startSpeed = 0;
        double ownScale = 1;    // the type's scale; drawn scale = ownScale * sizeFactor
        double sizeFactor = 1;  // the emitter's scale at birth
        double nextWanderMs = 0;
        uint32_t type = 0;    // index into types_
        uint64_t serial = 0;  // rising in array order; names the particle to ParticleRef
    };
    struct TypeSlot {
        std::shared_ptr<const ParticleTypeSettings> settings;
        std::vector<std::string> imageNames;  // the type's images when the slots below were made
        std::vector<uint32_t> imageSlots;     // index into imageSources_ per image of the type
        double speedStep = 0;                 // the frame's speed change per unit of start speed
    };

    Particle* find(uint64_t serial);
    void clearParticles();

    std::string emitterName_;
    bool drawsItself_;
    bool looping_;
    // The live particles are [first_, size): the oldest die first, and dropping them moves nothing.
    std::vector<Particle> particles_;
    std::vector<Motion> motion_;
    size_t first_ = 0;
    std::vector<std::string> imageSources_;
    std::vector<TypeSlot> types_;
    bool touchable_ = false;  // some type in types_ has a touch handler
};

}  // namespace engine
