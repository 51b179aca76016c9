/*
 * Draws whole numbers and fractions from one seeded engine, so call order decides the results.
 */
#include "engine/core/random.h"

namespace engine {

int Random::range(int lo, int hi) {
    if (hi <= lo) return lo;
    std::uniform_int_distribution<int> dist(lo, hi);
    return dist(engine_);
}

double Random::fraction() {
    std::uniform_real_distribution<double> dist(0.0, 1.0);
    return dist(engine_);
}

}  // namespace engine
