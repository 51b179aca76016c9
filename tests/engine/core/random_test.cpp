/*
 * Covers the seeded random generator and the slot pool behind handles. The Random tests rely on
 * fixed seeds, so equal seeds must give equal sequences and each run sees the same draws.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/handle.h"

namespace engine {
namespace {

TEST(Random, InclusiveRangesAndSeeding) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = r.range(1, 4);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 4);
        seen.insert(v);
    }
    // With 2000 draws, a missing value would mean that an end of the range is left out.
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(r.range(5, 5), 5);
    // A reversed range yields its first argument.
    EXPECT_EQ(r.range(5, 2), 5);

    Random a(99), b(99);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
}

TEST(Random, ShuffleIsAPermutationAndReproducible) {
    Random a(3), b(3);
    std::vector<int> x{1, 2, 3, 4, 5, 6, 7}, y = x;
    a.shuffle(x);
    b.shuffle(y);
    EXPECT_EQ(x, y);
    std::vector<int> sorted = x;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    std::vector<int> one{9}, none;
    a.shuffle(one);
    // Lists of one and zero elements are the edge cases where there is nothing to swap.
    a.shuffle(none);
    EXPECT_EQ(one, std::vector<int>{9});
}

TEST(SlotPool, StaleHandlesNameNothing) {
    SlotPool<int, TimerTag> pool;
    auto a = pool.insert(1);
    ASSERT_TRUE(pool.erase(a));
    auto b = pool.insert(2);  // reuses the slot
    // Both handles share an index, so the pool must tell them apart by something else in the
    // handle.
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(pool.get(a), nullptr);
    EXPECT_EQ(*pool.get(b), 2);
    EXPECT_FALSE(pool.erase(a));
    EXPECT_EQ(pool.get(TimerHandle{}), nullptr);
}

}  // namespace
}  // namespace engine
