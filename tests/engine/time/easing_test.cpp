/*
 * Checks easing curves that are looked up by name and called with a progress value. One test
 * compares sample points with exact results, one walks through the names built from a form and a
 * family, and one samples whole curves to see which leave the range 0 to 1.
 */
#include "engine/time/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {
namespace {

// The combined forms are two half-size curves in a row: inOutQuad at 0.25 is half of inQuad at
// 0.5, so 0.125, and outInQuad at 0.75 is 0.5 plus half of 0.25, so 0.625. An unknown name gives
// the linear curve instead of failing.
TEST(Easing, KnownValues) {
    struct Case {
        const char* name;
        double t, expected;
    };
    const Case cases[] = {
        {"linear", 0.3, 0.3},
        {"inQuad", 0.5, 0.25},
        {"outQuad", 0.5, 0.75},
        {"inOutQuad", 0.25, 0.125},
        {"inOutQuad", 0.75, 0.875},
        {"outInQuad", 0.25, 0.375},
        {"outInQuad", 0.75, 0.625},
        {"inCubic", 0.5, 0.125},
        {"outCubic", 0.5, 0.875},
        {"inOutCubic", 0.25, 0.0625},
        {"inQuart", 0.5, 0.0625},
        {"outQuart", 0.5, 0.9375},
        {"inQuint", 0.5, 1.0 / 32},
        {"outQuint", 0.5, 31.0 / 32},
        {"inSine", 0.5, 1 - std::sqrt(0.5)},
        {"outSine", 0.5, std::sqrt(0.5)},
        {"inExpo", 0.5, 1.0 / 32},
        {"outExpo", 0.5, 31.0 / 32},
        {"inCirc", 0.5, 1 - std::sqrt(0.75)},
        {"outCirc", 0.5, std::sqrt(0.75)},
        {"inBack", 0.5, 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"outElastic", 0.5, 1.015625},
        {"outBounce", 0.5, 0.765625},
        {"inBounce", 0.5, 0.234375},
        {"outBounce", 1, 1},
        {"noSuchEasing", 0.3, 0.3},
        {"", 0.7, 0.7},
        {"InQuad", 0.5, 0.5},  // names are case-sensitive
    };
    for (const Case& c : cases)
        EXPECT_NEAR(easingByName(c.name)(c.t), c.expected, 1e-12) << c.name << " at " << c.t;
}

TEST(Easing, EveryNameIsKnownAndPinnedAtBothEnds) {
    const char* families[] = {"Quad", "Cubic", "Quart", "Quint",   "Sine",
                              "Expo", "Circ",  "Back",  "Elastic", "Bounce"};
    for (const char* family : families) {
        for (const char* form : {"in", "out", "inOut", "outIn"}) {
            std::string name = std::string(form) + family;
            ASSERT_TRUE(isKnownEasing(name)) << name;
            EasingFunction f = easingByName(name);
            // The ends are compared exactly, and progress outside 0 to 1 is held at the nearer
            // end. This applies to Back and Elastic too, though they overshoot in between.
            EXPECT_EQ(f(0), 0) << name;
            EXPECT_EQ(f(1), 1) << name;
            EXPECT_EQ(f(-0.5), 0) << name;
            EXPECT_EQ(f(1.5), 1) << name;
            // Longer than three letters means inOut or outIn, the forms made of two halves.
            if (std::string(form).size() > 3) {
                // The two halves meet at the middle (Expo and Elastic keep the classic curves' step of
                // 2^-10 at their ends, halved here).
                EXPECT_NEAR(f(0.5), 0.5, 1e-12) << name;
                // Just left of the middle, the step halves to 2^-11, about 0.000488, which the
                // tolerance of 0.0005 barely admits.
                EXPECT_NEAR(f(0.5 - 1e-9), 0.5, 5e-4) << name;
            }
        }
    }
    EXPECT_TRUE(isKnownEasing("linear"));
    EXPECT_FALSE(isKnownEasing(""));
    EXPECT_FALSE(isKnownEasing("Quad"));
    // Begins with a known name, so a lookup by prefix would wrongly accept it.
    EXPECT_FALSE(isKnownEasing("inOutQuadratic"));
}

TEST(Easing, OvershootsWhereTheCurveSaysSo) {
    auto range = [](const char* name) {
        EasingFunction f = easingByName(name);
        // Starting from the end values 0 and 1 means lo drops below 0, or hi rises above 1, just
        // when a sample really overshoots.
        double lo = 0, hi = 1;
        for (int i = 1; i < 1000; ++i) {
            double v = f(i / 1000.0);
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        return std::pair{lo, hi};
    };
    EXPECT_LT(range("inBack").first, -0.05);
    EXPECT_GT(range("outBack").second, 1.05);
    EXPECT_GT(range("outElastic").second, 1.1);
    EXPECT_LT(range("inElastic").first, -0.1);
    for (const char* bounded : {"outBounce", "inOutSine", "inQuad", "outExpo", "inOutCirc", "linear"}) {
        auto [lo, hi] = range(bounded);
        EXPECT_GE(lo, 0) << bounded;
        EXPECT_LE(hi, 1) << bounded;
    }
}

}  // namespace
}  // namespace engine
