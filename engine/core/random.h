#pragma once
// The seedable random source of the runtime.

#include <cstdint>
#include <random>
#include <vector>

namespace engine {

class Random {
  public:
    explicit Random(uint64_t seed = 1) : engine_(seed) {}

    void seed(uint64_t s) { engine_.seed(s); }
    // A whole number in [lo, hi], both ends included; lo when hi < lo.
    int range(int lo, int hi);
    // A whole number in [1, n] (n >= 1).
    int upTo(int n) { return range(1, n); }
    // A fraction in [0, 1).
    double fraction();

    // Swaps each position from the last down to the second with a random position at or below it.
    template <typename T>
    void shuffle(std::vector<T>& items) {
        for (size_t i = items.size(); i >= 2; --i) {
            size_t j = static_cast<size_t>(range(1, static_cast<int>(i)));
            std::swap(items[i - 1], items[j - 1]);
        }
    }

  private:
    std::mt19937_64 engine_;
};

}  // namespace engine
