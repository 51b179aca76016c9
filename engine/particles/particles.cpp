/*
 * Runs named particle emitters: a registry maps names to emitter entries and type settings, and a
 * per-frame step ages, moves and removes particles and then gives birth to new ones. Particles
 * live in two parallel arrays inside the emitter, and each refers by index to a table of type and
 * image slots there, so array and table changes have to stay in step. The frame order is simulate,
 * emit, then deliverDeaths: deaths are only recorded while the registry is being walked, and game
 * listeners run once the walk is over. Touches arrive separately through a listener that each new
 * emitter gets, and are matched against the same arrays.
 */
#include "engine/particles/particles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/guard.h"
#include "engine/core/random.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/display/touch_event.h"
#include "engine/input/touch.h"
#include "engine/particles/emitter.h"

namespace engine {

namespace {

constexpr double kDegrees = 180.0 / std::numbers::pi;
constexpr double kRadians = std::numbers::pi / 180.0;

// The unit vector of a direction: 0 up, clockwise on screen (y down).
Point heading(double degrees) {
    // For example, 90 degrees gives (1, 0), to the right, and 180 gives (0, 1), down.
    double r = degrees * kRadians;
    return {std::sin(r), -std::cos(r)};
}

// Inverse of heading() for a vector of any length: (1, 0) gives 90. Results lie between -180 and
// 180.
double headingOf(double vx, double vy) {
    return std::atan2(vx, -vy) * kDegrees;
}

// Frame steps add up with rounding: a life of 500 ms ends on the 30th frame, not the 31st.
constexpr double kAgeSlackMs = 1e-6;
constexpr double kSecondsPerMs = 0.001;
// Alpha at or below this counts as faded out, so a rounding residue just above 0 does not keep an
// invisible particle alive.
constexpr double kGone = 1e-9;

// How much of the frame that ended at ageMs came after delayMs.
double msPast(double ageMs, double dtMs, double delayMs) {
    // With a delay of 500 and a frame of 16 ms, an age of 510 gives 10, an age of 600 gives the
    // full 16 and an age of 400 gives 0.
    return std::clamp(ageMs - delayMs, 0.0, dtMs);
}

}  // namespace

// --- ParticleRef

Particle* ParticleRef::get() const {
    // The particle is looked up by serial on each call because its array index changes when the
    // arrays are compacted. The pointer is for immediate use; keep the ParticleRef instead.
    auto em = emitter_.lock();
    if (!em || em->isRemoved()) return nullptr;
    Particle* p = em->find(serial_);
    if (p) em->boundsChanged();  // the caller may move or hide it
    return p;
}

// --- Particles

Particles::Particles(Display& display, TouchSystem& touch, Guard& guard, Random& random, Scopes& scopes)
    : display_(display), touch_(touch), guard_(guard), random_(random), scopes_(scopes) {
    scopes_.attach(*this);
}

Particles::~Particles() {
    scopes_.detach(*this);
    // Emitters may outlive the service in the display tree; they must not call back into it.
    for (auto& [name, e] : emitters_) {
        // The listener captures a raw pointer to this service, so it has to go before the service
        // does.
        touch_.removeListener(e.touchListener);
        e.emitter->clearParticles();
    }
}

// An emitter taken off the display counts as absent at once, although its entry stays in the map
// until the next update, a clean-up or a replacement under the same name.
Particles::EmitterEntry* Particles::entry(const std::string& name) {
    auto it = emitters_.find(name);
    if (it == emitters_.end() || it->second.emitter->isRemoved()) return nullptr;
    return &it->second;
}

const Particles::EmitterEntry* Particles::entry(const std::string& name) const {
    return const_cast<Particles*>(this)->entry(name);
}

// Leaves the map entry itself to the caller, which erases it or has already moved it out. It is
// also used for emitters that are already off the display.
void Particles::retire(EmitterEntry& e) {
    touch_.removeListener(e.touchListener);
    e.emitter->clearParticles();
    e.emitter->removeSelf();
}

// The cache holds answers for one HD setting only and is emptied when that setting flips. The
// returned reference points into the cache, so copy it before a later call can clear it.
const std::string& Particles::resolveImage(const std::string& file) {
    bool hd = display_.useHdImages();
    if (hd != resolvedForHd_) {
        resolvedImages_.clear();
        resolvedForHd_ = hd;
    }
    auto it = resolvedImages_.find(file);
    if (it == resolvedImages_.end()) it = resolvedImages_.emplace(file, display_.resolveImage(file)).first;
    return it->second;
}

// --- types

ParticleTypeSettings& Particles::newType(const std::string& name, ParticleTypeSettings settings,
                                         ScopeHandle scope) {
    // The rejected settings are parked in refused_, so the caller still gets a valid reference;
    // the next refusal overwrites them.
    if (!scopes_.isOpen(scope)) return refused_ = std::move(settings);
    TypeEntry& t = types_[name];
    // A fresh object is made even when the name exists. Emitter slots that share the old object
    // keep it for their living particles, while attachments look the type up by name and so use
    // the new one from their next birth on.
    t.settings = std::make_shared<ParticleTypeSettings>(std::move(settings));
    t.scope = scope;
    return *t.settings;
}

ParticleTypeSettings* Particles::type(const std::string& name) {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.settings.get();
}

// --- emitters

std::shared_ptr<ParticleEmitter> Particles::newEmitter(const std::string& name, double x, double y,
                                                       double rotation, bool drawsItself, bool looping,
                                                       ScopeHandle scope, Group* parent) {
    if (!scopes_.isOpen(scope)) return nullptr;
    // Searches the map directly instead of through entry(), so a leftover entry whose emitter is
    // already off the display is cleared away too. The old attachments, shape and death listener
    // go with it.
    if (auto it = emitters_.find(name); it != emitters_.end()) {
        retire(it->second);
        emitters_.erase(it);
    }
    auto emitter = std::make_shared<ParticleEmitter>(name, drawsItself, looping);
    emitter->x = x;
    emitter->y = y;
    emitter->rotation = rotation;
    emitter->name = name;
    display_.place(emitter, parent);

    EmitterEntry e;
    e.emitter = emitter;
    e.scope = scope;
    // The listener holds the emitter weakly so that it does not keep it alive; the lock inside
    // gives handleTouch a strong reference for the length of the call.
    std::weak_ptr<ParticleEmitter> weak = emitter;
    // The service's own listener, removed with the emitter's entry.
    e.touchListener = touch_.addListener(
        emitter,
        [this, weak](TouchEvent& event) {
            auto em = weak.lock();
            return em ? handleTouch(em, event) : false;
        },
        kNoOwner);
    // emplace does not overwrite an existing key, so this relies on the erase above.
    emitters_.emplace(name, std::move(e));
    return emitter;
}

std::shared_ptr<ParticleEmitter> Particles::emitter(const std::string& name) const {
    const EmitterEntry* e = entry(name);
    return e ? e->emitter : nullptr;
}

// Attaching does not start anything. The time window is measured from the emitter's last start,
// not from this call: on a running, non-looping emitter 300 ms in, an attachment with no delay and
// a duration of 500 emits for the remaining 200 ms. Negative numbers are raised to 0, and
// attaching a type twice gives two independent streams.
bool Particles::attach(const std::string& typeName, const std::string& emitterName, double perSecond,
                       double durationMs, double delayMs) {
    EmitterEntry* e = entry(emitterName);
    if (!e || !types_.contains(typeName)) return false;
    e->attachments.push_back(
        {typeName, std::max(0.0, perSecond), std::max(0.0, durationMs), std::max(0.0, delayMs), 0});
    return true;
}

bool Particles::setCustomShape(const std::string& emitterName, const std::vector<double>& distanceAnglePairs,
                               bool randomSpot, bool turnWithEmitter, bool scaleWithEmitter) {
    EmitterEntry* e = entry(emitterName);
    if (!e) return false;
    CustomShape shape;
    shape.randomSpot = randomSpot;
    shape.turnWithEmitter = turnWithEmitter;
    shape.scaleWithEmitter = scaleWithEmitter;
    // Angles as on screen geometry: 0 east, clockwise.
    for (size_t i = 0; i + 1 < distanceAnglePairs.size(); i += 2) {
        // The pair (10, 90) becomes (0, 10), straight below the emitter. A last value without a
        // partner is ignored.
        double d = distanceAnglePairs[i], a = distanceAnglePairs[i + 1] * kRadians;
        shape.spots.push_back({d * std::cos(a), d * std::sin(a)});
    }
    // An empty list removes the shape. A shape without spots must not be stored, because spawn()
    // takes an index modulo the number of spots.
    if (shape.spots.empty())
        e->shape.reset();
    else
        e->shape = std::move(shape);
    return true;
}

bool Particles::setDeathListener(const std::string& emitterName, ParticleDeathListener listener) {
    EmitterEntry* e = entry(emitterName);
    if (!e) return false;
    // An empty listener turns reporting off: simulate() then records no deaths.
    e->onDeath = std::move(listener);
    return true;
}

bool Particles::start(const std::string& emitterName, bool singleBurst) {
    EmitterEntry* e = entry(emitterName);
    if (!e) return false;
    // A burst ignores delay, duration and the looping flag, and touches neither active nor runMs.
    if (singleBurst) {
        // One second's worth at once.
        for (size_t i = 0; i < e->attachments.size(); ++i) {
            const Attachment& a = e->attachments[i];
            auto it = types_.find(a.typeName);
            if (it == types_.end() || a.perSecond <= 0) continue;
            uint32_t slot = slotFor(*e->emitter, it->second.settings);
            // A rate of 2.5 gives 3 particles; a rate of 0.4 rounds to 0 and is raised to 1.
            long count = std::max(1L, std::lround(a.perSecond));
            for (long n = 0; n < count; ++n) spawn(*e, slot);
        }
        return true;
    }
    // Restarting sets the clock and the carried fractions back to zero, but particles already out
    // live on.
    e->active = true;
    e->runMs = 0;
    double end = 0;
    for (auto& a : e->attachments) {
        a.owed = 0;
        end = std::max(end, a.delayMs + a.durationMs);
    }
    // Without looping and without any window ahead, for instance with no attachments, the emitter
    // never becomes active.
    if (!e->emitter->looping() && end <= 0) e->active = false;
    return true;
}

bool Particles::stop(const std::string& emitterName) {
    EmitterEntry* e = entry(emitterName);
    if (!e) return false;
    // Only births stop; living particles run out their lives.
    e->active = false;
    return true;
}

bool Particles::isActive(const std::string& emitterName) const {
    const EmitterEntry* e = entry(emitterName);
    return e && e->active;
}

bool Particles::clearParticles(const std::string& emitterName) {
    EmitterEntry* e = entry(emitterName);
    if (!e) return false;
    e->emitter->clearParticles();
    // Deaths recorded but not yet handed out are dropped too, as when another emitter's death
    // listener clears this one.
    e->dying.clear();
    return true;
}

void Particles::closeScope(ScopeHandle scope) {
    // Entries leave the registry first; their listeners die after the walk (their destructors are game
    // code and may use this service).
    std::vector<EmitterEntry> closed;
    for (auto it = emitters_.begin(); it != emitters_.end();) {
        if (it->second.scope == scope) {
            closed.push_back(std::move(it->second));
            it = emitters_.erase(it);
        } else {
            ++it;
        }
    }
    // This drops the registry's share of the settings. Emitters of other scopes that still hold
    // particles of such a type keep the object through their slots.
    std::erase_if(types_, [&](const auto& kv) { return kv.second.scope == scope; });
    for (EmitterEntry& e : closed) retire(e);
}

void Particles::cleanUpAll() {
    for (auto& [name, e] : emitters_) retire(e);
    emitters_.clear();
    types_.clear();
}

size_t Particles::liveParticles() const {
    size_t n = 0;
    for (const auto& [name, e] : emitters_) n += e.emitter->liveParticles();
    return n;
}

// --- frame

void Particles::update(double dtMs) {
    // The negated comparison also turns away NaN. updating_ stays set while deaths are delivered,
    // so a listener that calls update() does not start a nested frame.
    if (!autoUpdate_ || !(dtMs > 0) || updating_) return;
    updating_ = true;
    // Nothing below calls out to the game, so the registry stays as it is until the deaths are reported.
    for (auto it = emitters_.begin(); it != emitters_.end();) {
        EmitterEntry& e = it->second;
        if (e.emitter->isRemoved()) {
            retire(e);
            it = emitters_.erase(it);
            continue;
        }
        // Simulating before emitting means a new particle is first shown at its birth place and
        // begins to age in the next frame.
        simulate(it->first, e, dtMs);
        emit(e, dtMs);
        e.emitter->boundsChanged();  // touchable particles moved, were born or died
        ++it;
    }
    deliverDeaths();
    updating_ = false;
}

void Particles::simulate(const std::string& name, EmitterEntry& e, double dtMs) {
    ParticleEmitter& em = *e.emitter;
    // Recomputed each frame because settings are live: a handler may be added to or taken from a
    // type already in use.
    em.touchable_ = std::any_of(em.types_.begin(), em.types_.end(),
                                [](const auto& slot) { return bool(slot.settings->onTouch); });
    const size_t n = em.particles_.size();
    if (em.liveParticles() == 0) return;
    for (auto& slot : em.types_) {
        const ParticleTypeSettings& t = *slot.settings;
        // With speedChange -1, a life of 1000 ms and a 20 ms frame, the step is -0.02 of the start
        // speed, so 50 frames bring the particle to rest.
        slot.speedStep = t.lifeMs > 0 ? t.speedChange * dtMs / t.lifeMs : 0;
    }

    const double dt = dtMs * kSecondsPerMs;
    const bool report = bool(e.onDeath);
    // The visible screen in the particles' space is found through content space.
    const ScreenMetrics& screen = display_.screen();
    const double left = screen.actualOriginX(), top = screen.actualOriginY();
    const double right = left + screen.actualContentWidth(), bottom = top + screen.actualContentHeight();
    const Affine toContent = em.placementToContent();
    // Square root of the area factor, an average length scale: a transform that doubles both axes
    // has determinant 4 and gives 2.
    const double unit = std::sqrt(std::fabs(toContent.determinant()));

    // Survivors move down over the dead, except that a dead run at the front only moves first_.
    size_t first = em.first_, kept = em.first_;
    for (size_t i = em.first_; i < n; ++i) {
        Particle& p = em.particles_[i];
        ParticleEmitter::Motion& m = em.motion_[i];
        const ParticleTypeSettings& t = *em.types_[m.type].settings;

        m.ageMs += dtMs;
        // A life of 0 or less ends here on the first simulated frame. A particle ending this way
        // skips the movement below, so its death is reported at its last position.
        bool dead = m.ageMs >= t.lifeMs - kAgeSlackMs;
        if (!dead) {
            if (t.speedChange != 0)
                m.speed = std::max(0.0, m.speed + em.types_[m.type].speedStep * m.startSpeed);
            // A weight of 0.5 over a 20 ms frame adds 10 units per second of downward speed.
            m.driftY += t.weight * dtMs;
            if (t.randomMotionMode != 0 && t.randomMotionIntervalMs > 0 && m.ageMs >= m.nextWanderMs) {
                // Counted from the age reached, not from the time due, so there is at most one
                // change per frame even when the interval is shorter than a frame.
                m.nextWanderMs = m.ageMs + t.randomMotionIntervalMs;
                double amount = (random_.fraction() * 2 - 1) * t.randomMotionAmount;
                if (t.randomMotionMode == 1) {
                    double r = amount * kRadians, cs = std::cos(r), sn = std::sin(r);
                    // Held in a local because the next line still needs the old m.ux. Only the
                    // heading turns; speed and drift stay as they are.
                    double ux = cs * m.ux - sn * m.uy;
                    m.uy = sn * m.ux + cs * m.uy;
                    m.ux = ux;
                } else if (t.randomMotionMode == 2) {
                    // Replaces the drift rather than adding to it, so repeated sways cannot build
                    // up speed.
                    m.driftX = amount;
                }
            }
            const double vx = m.ux * m.speed + m.driftX, vy = m.uy * m.speed + m.driftY;
            p.x += vx * dt;
            p.y += vy * dt;

            // The frame is split at each delay, so a change starts exactly when its delay ends.
            const double fadeOutMs = t.fadeOutSpeed != 0 ? msPast(m.ageMs, dtMs, t.fadeOutDelayMs) : 0;
            // Fade-in gets the part of the frame before the fade-out delay: if a 20 ms frame ends
            // at age 510 with a delay of 500, 10 ms fade in and 10 ms fade out.
            if (t.fadeInSpeed > 0 && p.alpha < 1)
                p.alpha = std::min(1.0, p.alpha + t.fadeInSpeed * (dtMs - fadeOutMs) * kSecondsPerMs);
            if (fadeOutMs > 0) {
                p.alpha = std::clamp(p.alpha + t.fadeOutSpeed * fadeOutMs * kSecondsPerMs, 0.0, 1.0);
                // Only a falling fade-out kills. A particle born at alpha 0 survives to fade in,
                // and a positive fadeOutSpeed just climbs to 1.
                if (t.fadeOutSpeed < 0 && p.alpha <= kGone) dead = true;
            }

            const double scaleOutMs = t.scaleOutSpeed != 0 ? msPast(m.ageMs, dtMs, t.scaleOutDelayMs) : 0;
            const double growMs = dtMs - scaleOutMs;
            if (t.scaleInSpeed > 0 && growMs > 0) {
                // The limit stops growth but does not shrink: a particle born at scale 2 with
                // maxScale 1.5 stays at 2.
                if (!t.maxScale || m.ownScale < *t.maxScale) {
                    m.ownScale += t.scaleInSpeed * growMs * kSecondsPerMs;
                    if (t.maxScale) m.ownScale = std::min(m.ownScale, *t.maxScale);
                }
            } else if (t.scaleInSpeed < 0 && growMs > 0) {
                m.ownScale = std::max(0.0, m.ownScale + t.scaleInSpeed * growMs * kSecondsPerMs);
            }
            if (scaleOutMs > 0)
                m.ownScale = std::max(0.0, m.ownScale + t.scaleOutSpeed * scaleOutMs * kSecondsPerMs);
            // Growth works on ownScale, so maxScale limits the type's own scale: with maxScale 2
            // and a birth factor of 3, the drawn scale reaches 6.
            p.scale = m.ownScale * m.sizeFactor;

            // A particle at rest has no direction to face, so rotationChange applies to it even
            // with autoOrient.
            if (t.autoOrient && (vx != 0 || vy != 0))
                p.rotation = headingOf(vx, vy);
            else
                p.rotation += t.rotationChange * dt;

            if (!dead && t.killOutsideScreen) {
                Point c = toContent.apply({p.x, p.y});
                // The full diagonal covers any rotation and any anchorY from 0 to 1: a 30 x 40
                // image reaches at most 50 units from its anchor at scale 1.
                double reach = std::sqrt(p.width * p.width + p.height * p.height) * std::fabs(p.scale) * unit;
                dead = c.x + reach < left || c.x - reach > right || c.y + reach < top || c.y - reach > bottom;
            }
        }
        if (dead) {
            if (report) e.dying.push_back({p.x, p.y, p.scale});
            if (kept == i) first = kept = i + 1;
            continue;
        }
        if (kept != i) {
            em.particles_[kept] = p;
            em.motion_[kept] = m;
        }
        ++kept;
    }
    em.particles_.resize(kept);
    em.motion_.resize(kept);
    em.first_ = first;
    // Give back the dead front once it outweighs the living: each particle is moved about once in its life.
    if (first > 0 && first * 2 >= kept) {
        // With first at 60 and kept at 100, 40 particles follow a dead front of 60, so it is cut.
        // Both arrays lose the same range, which keeps their indexes parallel.
        auto cut = static_cast<std::ptrdiff_t>(first);
        em.particles_.erase(em.particles_.begin(), em.particles_.begin() + cut);
        em.motion_.erase(em.motion_.begin(), em.motion_.begin() + cut);
        em.first_ = 0;
    }
    if (!e.dying.empty()) dyingEmitters_.emplace_back(name, e.emitter);
}

void Particles::emit(EmitterEntry& e, double dtMs) {
    ParticleEmitter& em = *e.emitter;
    // Runs for inactive emitters too, and before slotFor() hands out indexes for this frame. While
    // particles live, the tables must not be rebuilt, since Motion::type and Particle::image index
    // into them.
    if (em.liveParticles() == 0) {
        // Nothing refers to the old slots any more: start the tables afresh so they never pile up.
        em.particles_.clear();
        em.motion_.clear();
        em.first_ = 0;
        em.types_.clear();
        em.imageSources_.clear();
    }
    if (!e.active) return;
    const double from = e.runMs, to = from + dtMs;
    e.runMs = to;
    const bool looping = em.looping();
    bool goesOn = looping;
    for (auto& a : e.attachments) {
        double windowEnd = a.delayMs + a.durationMs;
        // Clips the frame to the attachment's window, so a window that opens or closes mid-frame
        // counts only for its share. Looping emitters keep the delay but have no end.
        double lo = std::max(from, a.delayMs), hi = looping ? to : std::min(to, windowEnd);
        // An attachment still waiting out its delay also keeps the emitter active.
        if (!looping && to < windowEnd) goesOn = true;
        if (hi <= lo) continue;
        // At 10 per second, a 16 ms frame owes 0.16 of a particle; the seventh frame reaches 1.12,
        // one is born and 0.12 is carried on.
        a.owed += a.perSecond * (hi - lo) * kSecondsPerMs;
        // The slack makes up for rounding: ten additions of 0.1 give slightly less than 1 but
        // still count as one. The next line keeps the remainder from going below 0.
        double whole = std::floor(a.owed + 1e-9);
        a.owed = std::max(0.0, a.owed - whole);
        auto it = types_.find(a.typeName);
        // The whole part has already been taken off, so a type registered again later does not
        // release a backlog.
        if (it == types_.end() || whole < 1) continue;
        uint32_t slot = slotFor(em, it->second.settings);
        for (long n = 0; n < static_cast<long>(whole); ++n) spawn(e, slot);
    }
    if (!goesOn) e.active = false;
}

// Slots are matched by settings object, not by name, so a replaced type gets its own slot beside
// the old one. An index is returned because types_ may reallocate as it grows.
uint32_t Particles::slotFor(ParticleEmitter& em, const std::shared_ptr<ParticleTypeSettings>& type) {
    uint32_t index = 0;
    while (index < em.types_.size() && em.types_[index].settings != type) ++index;
    if (index == em.types_.size()) em.types_.push_back({type, {}, {}});
    auto& slot = em.types_[index];
    // The type's images may have been changed since: map them again.
    if (slot.imageSlots.empty() || slot.imageNames != type->images) {
        // imageSources_ is only appended to here, so the image indexes of living particles stay
        // valid after the type's list changes.
        slot.imageNames = type->images;
        slot.imageSlots.clear();
        std::vector<std::string> sources;
        for (const auto& file : type->images) sources.push_back(resolveImage(file));
        if (sources.empty()) sources.emplace_back();  // a type without images draws nothing
        for (const auto& source : sources) {
            auto found = std::find(em.imageSources_.begin(), em.imageSources_.end(), source);
            if (found == em.imageSources_.end())
                found = em.imageSources_.insert(em.imageSources_.end(), source);
            slot.imageSlots.push_back(static_cast<uint32_t>(found - em.imageSources_.begin()));
        }
    }
    // Set at once because a burst may come between updates, and simulate() refreshes the flag only
    // in the next frame.
    if (type->onTouch) em.touchable_ = true;
    em.boundsChanged();
    return index;
}

Point Particles::shapeOffset(const ParticleTypeSettings& t) {
    double r = t.emissionRadius;
    switch (t.emissionShape) {
        case kShapeLine:
            return {(random_.fraction() * 2 - 1) * r, 0};
        case kShapeCircle: {
            double a = random_.fraction() * 2 * std::numbers::pi;
            return {r * std::cos(a), r * std::sin(a)};
        }
        case kShapeDisc: {
            // sqrt keeps the spread even over the area.
            double a = random_.fraction() * 2 * std::numbers::pi, d = r * std::sqrt(random_.fraction());
            // With radius 100, a fraction of 0.25 gives distance 50: a quarter of the particles
            // fall in the inner half-radius disc, which has a quarter of the area.
            return {d * std::cos(a), d * std::sin(a)};
        }
        // Unknown shape codes behave like a point.
        default:
            return {0, 0};
    }
}

void Particles::spawn(EmitterEntry& e, uint32_t slotIndex) {
    ParticleEmitter& em = *e.emitter;
    const auto& slot = em.types_[slotIndex];
    const ParticleTypeSettings& t = *slot.settings;

    const double sx = em.xScale, sy = em.yScale;
    // One factor for both axes: scales 4 and 1 give 2, and a mirrored emitter still gives a
    // positive size.
    const double size = std::sqrt(std::fabs(sx * sy));
    const double aim = t.useEmitterRotation ? double(em.rotation) : 0.0;

    Point at{em.x, em.y};
    if (e.shape) {
        CustomShape& shape = *e.shape;
        // Both ends of the random range are meant to be valid indexes, hence the minus 1. In turn
        // mode the first particle takes spot 0 and the count wraps round.
        size_t k = shape.randomSpot
                       ? static_cast<size_t>(random_.range(0, static_cast<int>(shape.spots.size()) - 1))
                       : shape.next++ % shape.spots.size();
        Point spot = shape.spots[k];
        // Scaled before being turned, so the stretch follows the emitter's own axes.
        if (shape.scaleWithEmitter) spot = {spot.x * sx, spot.y * sy};
        if (shape.turnWithEmitter) spot = Affine::rotateDegrees(em.rotation).apply(spot);
        at = {at.x + spot.x, at.y + spot.y};
    }
    // Uses aim, not em.rotation: the type's own shape stays unturned when the type ignores the
    // rotation, even if the custom spots turn.
    Point off = (Affine::rotateDegrees(aim) * Affine::scale(sx, sy)).apply(shapeOffset(t));
    at = {at.x + off.x, at.y + off.y};

    // A variation of 90 spreads the direction from 45 degrees left to 45 degrees right of the aim.
    double direction = aim + (random_.fraction() - 0.5) * std::fabs(t.directionVariation);
    // The variation can change the sign: a start of -10 with a variation of 30 gives 5 at fraction
    // 0.5.
    double speed = (t.startSpeed + random_.fraction() * t.speedVariation) * size;
    Point h = heading(direction);
    double travel = speed < 0 ? direction + 180 : direction;

    Particle p;
    p.x = at.x;
    p.y = at.y;
    double ownScale = t.startScale + random_.fraction() * t.scaleVariation;
    p.scale = ownScale * size;
    p.alpha = std::clamp(t.startAlpha + random_.fraction() * t.alphaVariation, 0.0, 1.0);
    p.rotation = t.startRotation + random_.fraction() * t.rotationVariation;
    // Added to the start rotation. With autoOrient that start rotation lasts only until the first
    // frame with motion, when simulate() overwrites the angle.
    if (t.faceEmitter || t.autoOrient) p.rotation += travel;
    p.width = t.imageWidth;
    p.height = t.imageHeight;
    p.anchorY = t.anchorY;
    size_t images = slot.imageSlots.size();
    p.image =
        slot.imageSlots[images > 1 ? static_cast<size_t>(random_.range(0, static_cast<int>(images) - 1)) : 0];
    p.color = t.startColor;
    p.blendMode = t.blendMode;

    ParticleEmitter::Motion m;
    // A negative speed runs against the direction.
    m.ux = speed < 0 ? -h.x : h.x;
    m.uy = speed < 0 ? -h.y : h.y;
    // The sign went into the heading, so the speed is never negative here. A speedChange of -1
    // therefore slows backward motion to a stop as well.
    m.speed = std::fabs(speed);
    m.startSpeed = m.speed;
    m.ownScale = ownScale;
    m.sizeFactor = size;
    // The first random change comes one full interval after birth.
    m.nextWanderMs = t.randomMotionIntervalMs;
    m.type = slotIndex;
    // The counter is shared by the emitters and particles are appended, so serials rise along each
    // array.
    m.serial = nextSerial_++;

    em.particles_.push_back(p);
    em.motion_.push_back(m);
    em.boundsChanged();
}

void Particles::deliverDeaths() {
    if (dyingEmitters_.empty()) return;
    // Moved to a local first, so the walk does not depend on a member while game code runs.
    auto pending = std::move(dyingEmitters_);
    dyingEmitters_.clear();
    for (const auto& [name, weak] : pending) {
        auto em = weak.lock();
        EmitterEntry* e = entry(name);
        // The name may by now belong to a new emitter, which must not receive the old one's
        // deaths.
        if (!em || !e || e->emitter != em) continue;
        deathBatch_.clear();
        // The swap detaches the batch from the entry, so a listener that clears the emitter does
        // not change the list being walked, and the entry gets the emptied buffer for reuse.
        std::swap(deathBatch_, e->dying);
        // Copied because the listener may replace itself or remove the emitter, which would
        // destroy the stored function while it runs.
        auto listener = e->onDeath;
        for (const ParticleDeath& death : deathBatch_) {
            // A listener may remove or replace its own emitter: the rest of the batch then goes unreported.
            e = entry(name);
            if (!e || e->emitter != em || !listener) break;
            guard_.call("particle death", [&] { listener(death); });
        }
    }
}

bool Particles::handleTouch(const std::shared_ptr<ParticleEmitter>& emitter, TouchEvent& event) {
    ParticleEmitter& em = *emitter;
    if (!em.touchable_ || em.isRemoved()) return false;
    Affine toContent = em.placementToContent();
    // An emitter whose parents flatten it to nothing has no inverse transform and cannot be hit.
    if (!toContent.invertible()) return false;
    Point q = toContent.inverse().apply({event.x, event.y});
    // Newest first, the reverse of the drawing order, so the topmost particle is tested first.
    for (size_t i = em.particles_.size(); i-- > em.first_;) {
        const Particle& p = em.particles_[i];
        const auto& settings = em.types_[em.motion_[i].type].settings;
        // The scale is a divisor below, and the negated test also rejects NaN.
        if (!p.isVisible || !settings->onTouch || !(std::fabs(p.scale) > 1e-12)) continue;
        double dx = q.x - p.x, dy = q.y - p.y;
        double r = p.rotation * kRadians, cs = std::cos(r), sn = std::sin(r);
        // Turns the offset back into the image's own axes: at a rotation of 90, a touch 10 units
        // below the anchor gives lx 10 and ly 0.
        double lx = (cs * dx + sn * dy) / p.scale, ly = (-sn * dx + cs * dy) / p.scale;
        // With anchorY 1 and height 40, ly may run from -40 to 0.
        if (std::fabs(lx) > p.width / 2 || ly < -p.anchorY * p.height || ly > (1 - p.anchorY) * p.height)
            continue;
        // Copied so that a handler which changes the type's onTouch does not destroy the function
        // being run. The first particle hit decides the result; those beneath it are not asked,
        // even if it returns false.
        ParticleTouchHandler handler = settings->onTouch;
        ParticleTouchEvent particleEvent{event, ParticleRef(emitter, em.motion_[i].serial)};
        return guard_.call(
            "particle touch", [&] { return handler(particleEvent); }, false);
    }
    return false;
}

}  // namespace engine
