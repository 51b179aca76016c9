/*
 * Resolves an easing name to a plain function pointer. The lookup splits the name into a form
 * prefix and a curve name, then indexes a table built at compile time, so it allocates nothing and
 * keeps no state. Every pointer handed out is wrapped in a clamp, so the raw curves only see
 * progress strictly between 0 and 1 and need not be exact at the ends.
 */
#include "engine/time/easing.h"

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace engine {

namespace {

constexpr double kPi = std::numbers::pi;

// The raw curves on 0..1; the end points are forced by normalised() below.
double linear(double t) {
    return t;
}

template <int N>
double inPow(double t) {
    double r = 1;
    for (int i = 0; i < N; ++i) r *= t;
    return r;
}
template <int N>
double outPow(double t) {
    return 1 - inPow<N>(1 - t);
}

double inSine(double t) {
    return 1 - std::cos(t * kPi / 2);
}
double outSine(double t) {
    return std::sin(t * kPi / 2);
}

// The raw value at 0 is 2^-10, about 0.001, so this curve relies on the forced end point to start
// at exactly 0.
double inExpo(double t) {
    return std::pow(2.0, 10 * (t - 1));
}
double outExpo(double t) {
    return 1 - std::pow(2.0, -10 * t);
}

double inCirc(double t) {
    return 1 - std::sqrt(1 - t * t);
}
double outCirc(double t) {
    return std::sqrt(1 - (t - 1) * (t - 1));
}

constexpr double kBack = 1.70158;
// Negative while t is below kBack / (kBack + 1), about 0.63: at 0.5 it gives about -0.088. Callers
// must accept results outside 0..1.
double inBack(double t) {
    return t * t * ((kBack + 1) * t - kBack);
}
double outBack(double t) {
    double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
// inOutBack uses a wider overshoot on each half, as the classic curves do.
double inOutBack(double t) {
    constexpr double s = kBack * 1.525;
    double u = 2 * t;
    if (u < 1) return 0.5 * (u * u * ((s + 1) * u - s));
    // Shifts the second half to -1..0; both halves give 0.5 at the seam.
    u -= 2;
    return 0.5 * (u * u * ((s + 1) * u + s) + 2);
}

// Elastic with amplitude 1 and period 0.3 (0.45 for inOut).
double inElastic(double t) {
    // The quarter-period shift puts the sine at -1 when u is 0, so the negated product ends at 1.
    constexpr double p = 0.3, s = p / 4;
    double u = t - 1;
    return -(std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p));
}
double outElastic(double t) {
    constexpr double p = 0.3, s = p / 4;
    return std::pow(2.0, -10 * t) * std::sin((t - s) * 2 * kPi / p) + 1;
}
double inOutElastic(double t) {
    constexpr double p = 0.3 * 1.5, s = p / 4;
    double u = 2 * t - 1;
    if (u < 0) return -0.5 * (std::pow(2.0, 10 * u) * std::sin((u - s) * 2 * kPi / p));
    return std::pow(2.0, -10 * u) * std::sin((u - s) * 2 * kPi / p) * 0.5 + 1;
}

// Four parabolas that each reach 1 at their boundaries, since k equals 2.75 squared. Subtracting
// the arc's centre puts its low point there: t = 0.5 becomes about -0.045 and gives 0.765625.
double outBounce(double t) {
    constexpr double k = 7.5625;
    if (t < 1 / 2.75) return k * t * t;
    if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return k * t * t + 0.984375;
}
double inBounce(double t) {
    return 1 - outBounce(1 - t);
}

template <double (*F)(double)>
double normalised(double t) {
    if (!(t > 0)) return 0;  // NaN too
    if (t >= 1) return 1;
    return F(t);
}

// The in-out and out-in forms joined from a curve's normalised halves, so they meet exactly at 0.5.
template <double (*In)(double), double (*Out)(double)>
double inOut(double t) {
    // For Quad, 0.25 gives 0.5 squared / 2 = 0.125, and 0.75 gives 0.5 + 0.75 / 2 = 0.875.
    return t < 0.5 ? normalised<In>(2 * t) / 2 : 0.5 + normalised<Out>(2 * t - 1) / 2;
}
template <double (*In)(double), double (*Out)(double)>
double outIn(double t) {
    return t < 0.5 ? normalised<Out>(2 * t) / 2 : 0.5 + normalised<In>(2 * t - 1) / 2;
}

// The four forms of a curve, in the order of kForms.
template <double (*In)(double), double (*Out)(double), double (*InOut)(double) = inOut<In, Out>>
constexpr std::array<EasingFunction, 4> forms() {
    return {normalised<In>, normalised<Out>, normalised<InOut>, normalised<outIn<In, Out>>};
}

// "inOut" and "outIn" come before "in" and "out", whose prefixes they share.
constexpr std::array<std::pair<std::string_view, size_t>, 4> kForms{
    {{"inOut", 2}, {"outIn", 3}, {"in", 0}, {"out", 1}}};

struct Family {
    std::string_view name;
    std::array<EasingFunction, 4> forms;
};

constexpr std::array kFamilies{
    Family{"Quad", forms<inPow<2>, outPow<2>>()},
    Family{"Cubic", forms<inPow<3>, outPow<3>>()},
    Family{"Quart", forms<inPow<4>, outPow<4>>()},
    Family{"Quint", forms<inPow<5>, outPow<5>>()},
    Family{"Sine", forms<inSine, outSine>()},
    Family{"Expo", forms<inExpo, outExpo>()},
    Family{"Circ", forms<inCirc, outCirc>()},
    Family{"Back", forms<inBack, outBack, inOutBack>()},
    Family{"Elastic", forms<inElastic, outElastic, inOutElastic>()},
    Family{"Bounce", forms<inBounce, outBounce>()},
};

// Case-sensitive; null when nothing matches. "inOutQuad" matches "inOut", leaves "Quad" and takes
// form 2. A prefix whose rest names no family falls through to the next prefix.
EasingFunction find(std::string_view name) {
    if (name == "linear") return normalised<linear>;
    for (const auto& [prefix, form] : kForms) {
        if (!name.starts_with(prefix)) continue;
        std::string_view rest = name.substr(prefix.size());
        for (const Family& f : kFamilies)
            if (f.name == rest) return f.forms[form];
    }
    return nullptr;
}

}  // namespace

// Never null, so the result can be called unchecked; isKnownEasing tells a real "linear" from the
// fallback.
EasingFunction easingByName(std::string_view name) {
    EasingFunction f = find(name);
    return f ? f : normalised<linear>;
}

bool isKnownEasing(std::string_view name) {
    return find(name) != nullptr;
}

}  // namespace engine
