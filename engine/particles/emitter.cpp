/*
 * Places, bounds and looks up an emitter's particles, which sit from first_ on in arrays that
 * Particles fills.
 */
#include "engine/particles/emitter.h"

#include <algorithm>
#include <cmath>

#include "engine/particles/particles.h"

namespace engine {

Affine ParticleEmitter::placementToContent() const {
    Affine m;
    for (const Group* p = parent(); p; p = p->parent()) {
        Point off = p->childOffset();
        // The innermost parent ends up rightmost and so acts first, its child offset before its
        // own transform.
        m = p->localTransform() * Affine::translate(off.x, off.y) * m;
    }
    return m;
}

Bounds ParticleEmitter::localBounds() const {
    Bounds out;
    if (!touchable_) return out;
    Affine local = localTransform();
    if (!local.invertible()) return out;
    Bounds placed;
    for (size_t i = first_; i < particles_.size(); ++i) {
        const Particle& p = particles_[i];
        if (!p.isVisible || !types_[motion_[i].type].settings->onTouch) continue;
        // A circle around the particle holds its box at any rotation.
        double reach = std::hypot(p.width, p.height) * std::fabs(p.scale);
        placed.add(Bounds::box(p.x - reach, p.y - reach, p.x + reach, p.y + reach));
    }
    if (placed.empty()) return out;
    // The box was gathered in placement space; the inverse of the emitter's own transform brings
    // it to local space, hence the invertible() test above.
    return local.inverse().applyToBox(placed);
}

Particle* ParticleEmitter::find(uint64_t serial) {
    // Serials rise with the index, which the binary search needs; starting at first_ leaves out
    // the dead front.
    auto it = std::lower_bound(motion_.begin() + static_cast<std::ptrdiff_t>(first_), motion_.end(), serial,
                               [](const Motion& m, uint64_t s) { return m.serial < s; });
    if (it == motion_.end() || it->serial != serial) return nullptr;
    return &particles_[static_cast<size_t>(it - motion_.begin())];
}

void ParticleEmitter::clearParticles() {
    particles_.clear();
    motion_.clear();
    first_ = 0;
    imageSources_.clear();
    types_.clear();
    touchable_ = false;
    boundsChanged();
}

}  // namespace engine
