#pragma once
// The particle service: named particle types, named emitters (display objects, see emitter.h), attaching
// a type to an emitter with a rate, a duration and a delay, start / single burst / stop, per-emitter death
// listeners, per-particle touch handlers, and clean-up by owner scope.
//
// What the settings mean (all times in ms, angles in degrees, distances in content units):
// - Directions: 0 points up, positive turns clockwise (like an object's rotation). An emitter's rotation is
//   its direction; a type that does not use the emitter's rotation aims up and lays its shape out unturned.
//   directionVariation is the whole spread, centred on the direction (360: every way; the sign is ignored).
// - Speeds are units per second along the direction; a negative speed moves against it. speedChange is
//   the part of the start speed gained over the particle's life (-1: slows to a stop as it dies).
// - weight pulls the particle down: it gains weight units per second of downward speed every ms
//   (negative weights rise).
// - Variations (alpha, scale, speed, rotation) add a random amount between 0 and the variation.
// - alpha: fadeInSpeed is the alpha gained per second up to 1; with a fade-out set, from fadeOutDelayMs on
//   the fade-in stops and fadeOutSpeed is added per second (negative fades). A particle faded out to 0 dies.
// - scale: scaleInSpeed is gained per second up to maxScale (when set); with a scale-out set, from
//   scaleOutDelayMs on the growth stops and scaleOutSpeed is added per second (down to 0).
// - rotation: startRotation plus variation, then rotationChange degrees per second. faceEmitter turns a
//   particle at birth to its direction of travel; autoOrient keeps turning it to its motion every frame.
// - Emission shapes around the emitter's place: 0 the point itself, 1 a horizontal line reaching radius
//   to each side, 2 a circle of that radius (on its outline), 3 a disc of that radius (anywhere inside).
//   Shapes turn with the emitter (when the type uses its rotation) and scale with it.
// - randomMotion: mode 1 turns the motion by up to randomMotionAmount degrees either way every interval;
//   mode 2 sets a sideways drift of a random value within +-randomMotionAmount units per second every
//   interval (a sway); 0 is none.
// - killOutsideScreen: a particle dies once it is wholly outside the visible screen area.
// - A particle dies when its life ends, when it fades out, or outside the screen (when asked); the death
//   listener hears of each. Cleared particles are not reported.
// - An emitter's scale scales what it emits at birth (size, speed, shape); "drawn itself" shows a small
//   marker at its place; a looping emitter emits at its rates until stopped, a non-looping one for its
//   attachments' delay plus duration after each start. A single burst emits at once, for each attached
//   type, one second's worth at its rate (at least one particle), and leaves the running state alone.
// - A custom emission shape of an emitter is a list of (distance, angle) pairs: spots around its place,
//   angles as on screen geometry (0 east, clockwise). Each particle starts at one spot (a random one, or
//   each in turn), then the type's own shape applies around it. The spots may turn and scale with the
//   emitter.
//
// Per-particle touch: every emitter carries one touch listener of this service. While it holds particles
// of a type with onTouch, the emitter is hit over the box around those particles (so its parent's content
// box counts them), and the listener offers the touch to the topmost such particle under the finger;
// otherwise the touch passes on.
//
// Lifetimes: emitters and types belong to an owner scope; closing the scope removes its emitters (from
// display, with their particles; their listeners never run again) and its types. An emitter made under an
// existing name replaces the old one (removed from display, its particles cleared); so does a type (particles
// alive keep the settings they were born with). An emitter whose display object is removed stops, loses its
// particles and leaves the registry at the next update. Listeners and handlers run through the guard, after
// the particle arrays have been updated; they may remove, clear, start or re-create any emitter.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace engine {

class Display;
class Guard;
class Random;
class TouchSystem;
class ParticleEmitter;
struct Particle;

// A live particle of an emitter, safe to keep: get() is null once it has died or been cleared.
class ParticleRef {
  public:
    ParticleRef() = default;
    Particle* get() const;
    explicit operator bool() const { return get() != nullptr; }
    std::shared_ptr<ParticleEmitter> emitter() const { return emitter_.lock(); }

  private:
    friend class Particles;
    ParticleRef(std::weak_ptr<ParticleEmitter> emitter, uint64_t serial)
        : emitter_(std::move(emitter)), serial_(serial) {}
    std::weak_ptr<ParticleEmitter> emitter_;
    uint64_t serial_ = 0;
};

struct ParticleTouchEvent {
    const TouchEvent& touch;
    ParticleRef particle;  // move or hide it through get()
};
// Returns true when the touch is handled.
using ParticleTouchHandler = std::function<bool(ParticleTouchEvent&)>;

struct ParticleDeath {
    double x = 0, y = 0;  // in the emitter's placement space
    double scale = 1;
};
using ParticleDeathListener = std::function<void(const ParticleDeath&)>;

enum EmissionShapeCode : int { kShapePoint = 0, kShapeLine = 1, kShapeCircle = 2, kShapeDisc = 3 };

struct ParticleTypeSettings {
    std::vector<std::string> images;  // one is picked at random per particle
    double imageWidth = 0, imageHeight = 0;
    double startAlpha = 1, alphaVariation = 0;
    double fadeInSpeed = 0;
    double fadeOutSpeed = 0, fadeOutDelayMs = 0;
    double startScale = 1, scaleVariation = 0;
    double scaleInSpeed = 0;
    std::optional<double> maxScale;
    double scaleOutSpeed = 0, scaleOutDelayMs = 0;
    double startRotation = 0, rotationVariation = 0, rotationChange = 0;
    double startSpeed = 0, speedVariation = 0, speedChange = 0;
    double directionVariation = 0;
    double weight = 0;
    int emissionShape = kShapePoint;
    double emissionRadius = 0;
    bool killOutsideScreen = false;
    double lifeMs = 1000;
    bool faceEmitter = false;
    bool useEmitterRotation = true;
    bool autoOrient = false;
    int randomMotionMode = 0;
    double randomMotionIntervalMs = 0, randomMotionAmount = 0;
    Color startColor{1, 1, 1, 1};
    BlendMode blendMode = BlendMode::Normal;
    double anchorY = 0.5;  // the vertical reference point of the image
    ParticleTouchHandler onTouch;
};

class Particles final : public Scopes::Client {
  public:
    Particles(Display& display, TouchSystem& touch, Guard& guard, Random& random, Scopes& scopes);
    ~Particles();
    Particles(const Particles&) = delete;
    Particles& operator=(const Particles&) = delete;

    // --- frame
    void setAutoUpdate(bool on) { autoUpdate_ = on; }
    bool autoUpdate() const { return autoUpdate_; }
    // The runtime's frame step; does nothing while automatic updating is off.
    void update(double dtMs);

    // --- types. The returned settings are live: a change acts at once, also on particles alive. For a
    // closed scope nothing is registered (the settings returned are a scratch copy).
    ParticleTypeSettings& newType(const std::string& name, ParticleTypeSettings settings, ScopeHandle scope);
    ParticleTypeSettings* type(const std::string& name);

    // --- emitters: placed into parent, or onto the stage. Null for a closed scope.
    std::shared_ptr<ParticleEmitter> newEmitter(const std::string& name, double x, double y, double rotation,
                                                bool drawsItself, bool looping, ScopeHandle scope,
                                                Group* parent = nullptr);
    // The emitter of that name, or null.
    std::shared_ptr<ParticleEmitter> emitter(const std::string& name) const;

    // Operations on an emitter by name; each does nothing (false) when there is no such emitter or type.
    bool attach(const std::string& typeName, const std::string& emitterName, double perSecond,
                double durationMs, double delayMs);
    bool setCustomShape(const std::string& emitterName, const std::vector<double>& distanceAnglePairs,
                        bool randomSpot, bool turnWithEmitter, bool scaleWithEmitter);
    bool setDeathListener(const std::string& emitterName, ParticleDeathListener listener);
    bool start(const std::string& emitterName, bool singleBurst = false);
    bool stop(const std::string& emitterName);
    bool isActive(const std::string& emitterName) const;
    bool clearParticles(const std::string& emitterName);

    // --- clean-up: removes every emitter (from display, with its particles) and type
    void cleanUpAll();
    // Removes the emitters and types of a scope.
    void closeScope(ScopeHandle scope) override;

    size_t emitterCount() const { return emitters_.size(); }
    size_t typeCount() const { return types_.size(); }
    size_t liveParticles() const;

  private:
    struct Attachment {
        std::string typeName;
        double perSecond = 0, durationMs = 0, delayMs = 0;
        double owed = 0;  // fraction of a particle carried to the next frame
    };
    struct CustomShape {
        std::vector<Point> spots;  // offsets at the emitter's unturned, unscaled place
        bool randomSpot = true, turnWithEmitter = false, scaleWithEmitter = false;
        size_t next = 0;
    };
    struct EmitterEntry {
        std::shared_ptr<ParticleEmitter> emitter;
        ScopeHandle scope = kNoOwner;
        std::vector<Attachment> attachments;
        std::optional<CustomShape> shape;
        ParticleDeathListener onDeath;
        bool active = false;
        double runMs = 0;  // since the last start
        TouchListenerHandle touchListener;
        std::vector<ParticleDeath> dying;  // reported after the update
    };
    struct TypeEntry {
        std::shared_ptr<ParticleTypeSettings> settings;
        ScopeHandle scope = kNoOwner;
    };

    EmitterEntry* entry(const std::string& name);
    const EmitterEntry* entry(const std::string& name) const;
    void retire(EmitterEntry& e);
    void simulate(const std::string& name, EmitterEntry& e, double dtMs);
    void emit(EmitterEntry& e, double dtMs);
    uint32_t slotFor(ParticleEmitter& em, const std::shared_ptr<ParticleTypeSettings>& type);
    void spawn(EmitterEntry& e, uint32_t slot);
    Point shapeOffset(const ParticleTypeSettings& t);
    void deliverDeaths();
    bool handleTouch(const std::shared_ptr<ParticleEmitter>& emitter, TouchEvent& event);
    const std::string& resolveImage(const std::string& file);

    Display& display_;
    TouchSystem& touch_;
    Guard& guard_;
    Random& random_;
    Scopes& scopes_;
    bool autoUpdate_ = true;
    std::map<std::string, EmitterEntry> emitters_;
    std::map<std::string, TypeEntry> types_;
    ParticleTypeSettings refused_;                       // what newType hands back for a closed scope
    std::map<std::string, std::string> resolvedImages_;  // image name -> file drawn
    bool resolvedForHd_ = false;
    std::vector<std::pair<std::string, std::weak_ptr<ParticleEmitter>>> dyingEmitters_;
    std::vector<ParticleDeath> deathBatch_;
    bool updating_ = false;
    uint64_t nextSerial_ = 1;
};

}  // namespace engine
