/*
 * Builds a named sound effect as a vector of float samples. makeEffect looks the name up in a
 * fixed table, lets the recipe add its pieces to a Track, then trims or loops the result and sets
 * its level. The recipes are small lambdas over shared helpers, which rest on the builders of
 * dsp.h. Randomness in a take comes from one Rng seeded by name and variant, so adding or removing
 * a draw shifts the random values after it. Amplitudes in a recipe matter only relative to each
 * other, because the finished sound is rescaled to a fixed peak.
 */
#include "tools/sound/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "tools/sound/dsp.h"

namespace wendlow::tools::sound {
namespace {

// A limit, not a target: makeEffect turns louder sounds down to it and leaves quieter ones alone.
// As an amplitude it is about 0.316.
constexpr double kLoudestRmsDb = -10;

// Baby vowels: formants sit higher than an adult's.
constexpr Vowel kA{1000, 1900, 3600}, kO{620, 1050, 3300}, kU{450, 1100, 3400}, kE{700, 2300, 3900},
    kI{450, 2900, 4100}, kM{300, 1300, 2700};

struct Point {
    // t counts seconds from the start of the contour and must not fall from one point to the next.
    // hz must be above zero, because the pitch is interpolated by ratio.
    double t, hz;
};

// A pitched tone following a pitch contour (log-interpolated points), with harmonics at the given weights.
void addContour(Track& tr, double start, const std::vector<Point>& pts, double amp,
                const std::vector<double>& harmonics, double attack, double release, double vibratoHz = 0,
                double vibratoDepth = 0) {
    // The last point sets the duration. At least two points are needed, since the loop reads
    // pts[seg + 1] from the first sample on.
    const double length = pts.back().t;
    const size_t first = Track::at(start), n = Track::at(length);
    double phase = 0;
    size_t seg = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / kRate;
        while (seg + 2 < pts.size() && s > pts[seg + 1].t) ++seg;
        // The loop above stops seg at the last point but one, so b always exists.
        const Point a = pts[seg], b = pts[seg + 1];
        // The 1e-9 keeps two points at the same time from dividing by zero, and the clamp holds
        // the pitch at the segment's ends. Between {0, 180} and {0.06, 520}, s = 0.03 gives x =
        // 0.5 and about 306 Hz.
        const double x = std::clamp((s - a.t) / std::max(1e-9, b.t - a.t), 0.0, 1.0);
        double hz = a.hz * std::pow(b.hz / a.hz, x);
        hz *= 1 + vibratoDepth * std::sin(2 * kPi * vibratoHz * s);
        // Vibrato is applied before the frequency is summed into phase, so the wave has no jumps
        // and the harmonics, being multiples of this phase, waver together with the fundamental.
        phase += hz / kRate;
        double v = 0;
        // The limit is tested for each sample, as the pitch moves: once hz passes about 4961, the
        // second harmonic drops out instead of folding back as a false tone.
        for (size_t k = 0; k < harmonics.size(); ++k)
            if (hz * static_cast<double>(k + 1) < kRate * 0.45)
                v += harmonics[k] * std::sin(2 * kPi * phase * static_cast<double>(k + 1));
        tr.add(first + i, amp * v * swell(s, length, attack, release));
    }
}

// ---- voices

void giggle(Track& t, Rng& rng, double start, int syllables, double pitch, double amp = 1) {
    double at = start;
    for (int k = 0; k < syllables; ++k) {
        const double len = rng.between(0.08, 0.12);
        // The pitch steps down from 1.15 to 0.9 of the base over the run: three syllables at 430
        // Hz aim for about 495, 441 and 387, before a random change of up to 3 percent. The max is
        // for a single syllable, where the divisor would be zero.
        const double p = pitch * (1.15 - 0.25 * k / std::max(1, syllables - 1)) * rng.between(0.97, 1.03);
        addNoise(t, rng, at, 0.03, {1800, 1800}, 1.0, amp * 0.12, 0.005, 0.02);  // the h
        addVoice(t, rng, {at + 0.02, len, {p * 1.06, p * 0.9}, kE, kA, 0.08, amp});
        // Each turn moves on by 0.12 to 0.18 s. The voice began 20 ms after at, so 20 to 40 ms of
        // silence remain before the next breath.
        at += len + rng.between(0.04, 0.06);
    }
}

// Two syllables heard as one: the second enters 30 ms before the first ends, at the same pitch
// (1.3 times the base) and the same vowel kO. Changing one side of that joint without the other
// would make it audible.
void coo(Track& t, Rng& rng, double start, double pitch, double amp = 1) {
    addVoice(t, rng, {start, 0.28, {pitch, pitch * 1.3}, kU, kO, 0.12, amp});
    addVoice(t, rng, {start + 0.25, 0.3, {pitch * 1.3, pitch * 1.05}, kO, kA, 0.12, amp * 0.9});
}

// The vowels go from kM to kA and back to kM, with the pitch and a 20 ms overlap joining the
// halves. The last noise comes 20 ms after the voice has ended, so it stands alone.
void nyam(Track& t, Rng& rng, double start, double pitch) {
    addVoice(t, rng, {start, 0.16, {pitch, pitch * 1.1}, kM, kA, 0.1, 0.9});
    addVoice(t, rng, {start + 0.14, 0.1, {pitch * 1.1, pitch}, kA, kM, 0.1, 0.7});
    addNoise(t, rng, start + 0.26, 0.02, {2500, 2500}, 1.2, 0.4, 0.002, 0.015);  // the lips part
}

// ---- objects

const std::vector<double> kWood{1, 2.57, 4.2}, kGlass{1, 2.32, 4.25, 6.63}, kMetal{1, 2.76, 5.4, 8.93},
    kPlastic{1, 2.3}, kBell{1, 2.0, 3.0, 4.2};

// A sine sliding down from 150 to 70 Hz carries the weight, and noise half as long gives the
// impact its surface. Both scale with amp, so a softer second hit keeps the same character.
void thud(Track& t, Rng& rng, double start, double amp) {
    addSine(t, start, 0.12, {150, 70}, amp, 0.003, 0.04);
    addNoise(t, rng, start, 0.06, {300, 200}, 0.8, amp * 0.8, 0.002, 0.04);
}

void bounceBall(Track& t, Rng& rng, double start) {
    double at = start, gap = 0.3, amp = 1;
    for (int k = 0; k < 4; ++k) {
        addSine(t, at, 0.1, {220, 110}, amp, 0.002, 0.035);
        addStrike(t, rng, at, 420, kPlastic, 0.015, amp * 0.3);
        // Gaps and loudness shrink by fixed factors, as each bounce loses energy: hits land at 0,
        // 0.3, 0.516 and about 0.67 s, with amplitudes 1, 0.7, 0.49 and 0.343.
        at += gap;
        gap *= 0.72;
        amp *= 0.7;
    }
}

void shakeBeads(Track& t, Rng& rng, double start, int shakes, double body) {
    for (int s = 0; s < shakes; ++s) {
        const double at = start + s * 0.16;
        // Sixteen tiny single-partial strikes scatter over the first 70 ms of each 160 ms shake,
        // which leaves a pause that makes the shakes countable. Their contact noise asks for twice
        // the strike's pitch; where that passes 9922.5 Hz, Biquad::tune holds it there.
        for (int g = 0; g < 16; ++g)
            addStrike(t, rng, at + rng.between(0, 0.07), rng.between(3000, 6000), {1}, 0.004,
                      rng.between(0.2, 0.45));
        addStrike(t, rng, at, body, kPlastic, 0.02, 0.5);
    }
}

// The pitch jumps to 1.35 times the base in the first third and sinks back to 1.1. With pitch 260
// and length 0.42 that is 351 Hz at 0.147 s and 286 Hz at the end. Peak time and release scale
// with length, so long and short squeaks keep one shape.
void squeak(Track& t, double start, double pitch, double length, double amp = 1) {
    addContour(t, start, {{0, pitch}, {length * 0.35, pitch * 1.35}, {length, pitch * 1.1}}, amp,
               {1, 0.45, 0.25, 0.12}, 0.02, length * 0.4, 18, 0.02);
}

void swish(Track& t, Rng& rng, double start, double length, Glide centre, double amp = 1) {
    addNoise(t, rng, start, length, centre, 0.9, amp, length * 0.4, length * 0.5);
}

// Single-sample pulses ring two narrow band-passes, the second at 2.1 times the resonance. The
// pulse rate gives the roughness and the filters give the pitch, so rate and resonance can be
// changed independently.
void creak(Track& t, Rng& rng, double start, double length, double rate, double resonance) {
    Biquad low(Biquad::Kind::Bandpass, resonance, 9), high(Biquad::Kind::Bandpass, resonance * 2.1, 9);
    const size_t first = Track::at(start), n = Track::at(length);
    double next = 0;
    for (size_t i = 0; i < n; ++i) {
        const double s = static_cast<double>(i) / kRate;
        double impulse = 0;
        if (s >= next) {  // stick, then slip: a pulse at a wandering rate
            impulse = 1;
            // The slow sine moves the rate between 0.4 and 1.2 times its nominal value, so the
            // divisor stays positive for a positive rate. At rate 80 it starts near 64 pulses a
            // second, climbs to 96 at about 0.17 s and drops to 32 near 0.52 s, before the random
            // jitter.
            next = s + 1 / (rate * (0.8 + 0.4 * std::sin(s * 9)) * rng.between(0.9, 1.1));
        }
        const double v = low.step(impulse) + 0.6 * high.step(impulse);
        t.add(first + i, v * 6 * swell(s, length, 0.05, 0.12));
    }
}

void clap(Track& t, Rng& rng, double start, double amp) {
    // Each clap starts its noise at a random centre and slides to 900 Hz, so no two hands sound
    // quite alike.
    addNoise(t, rng, start, 0.03, {rng.between(900, 2200), 900}, 1.3, amp, 0.001, 0.025);
}

void applause(Track& t, Rng& rng, double start, double length, int clappers) {
    for (int c = 0; c < clappers; ++c) {
        // Every clapper keeps a tempo and loudness of their own for the whole applause. That makes
        // a crowd of separate people; drawing both for each clap would blur them into plain noise.
        const double rate = rng.between(4, 6), amp = rng.between(0.5, 1);
        // The random start keeps the clappers from beginning in step, and the 0.05 s margin lets
        // the last 30 ms clap finish inside the length. The swell is read once at the start of
        // each clap, so the crowd gets quieter while the clapping rate stays the same.
        for (double at = start + rng.between(0, 0.15); at < start + length - 0.05;
             at += 1 / rate * rng.between(0.9, 1.1))
            clap(t, rng, at, amp * swell(at - start, length, 0.15, length * 0.5));
    }
}

// With a second harmonic of only 0.08 the tone is almost a pure whistle. The top of the contour
// lies at 40 percent of the length, and the release covers the last 40 percent.
void chirp(Track& t, double start, double from, double peak, double to, double length, double amp) {
    addContour(t, start, {{0, from}, {length * 0.4, peak}, {length, to}}, amp, {1, 0.08}, 0.004,
               length * 0.4);
}

void bird(Track& t, Rng& rng, int variant) {
    // Drawn before the switch, so each song shape can appear in a higher or lower voice. The
    // highest contour point, 1.6 times 3800, is 6080 Hz; the second harmonic is above the limit
    // there and addContour leaves it out.
    const double base = rng.between(2600, 3800);
    switch (variant % 5) {
        case 0:  // tweet tweet
            for (int k = 0; k < 2; ++k) chirp(t, k * 0.16, base, base * 1.4, base * 0.9, 0.09, 1);
            break;
        case 1:  // a falling trill
            // Eight chirps of 40 ms start 55 ms apart, which leaves short gaps between them. The
            // peak falls faster than the two ends, from 1.5 to 1.15 times the base, so the later
            // chirps are flatter as well as lower.
            for (int k = 0; k < 8; ++k)
                chirp(t, k * 0.055, base * (1.3 - 0.04 * k), base * (1.5 - 0.05 * k), base * (1.1 - 0.04 * k),
                      0.04, 0.8);
            break;
        case 2:  // a warble up and down
            addContour(t, 0,
                       {{0, base}, {0.1, base * 1.3}, {0.2, base * 0.95}, {0.3, base * 1.35}, {0.42, base}},
                       1, {1, 0.06}, 0.01, 0.06, 22, 0.04);
            break;
        case 3:  // chick-a-dee-dee
            chirp(t, 0, base * 1.5, base * 1.6, base * 1.2, 0.05, 0.9);
            chirp(t, 0.08, base * 1.2, base * 1.3, base, 0.04, 0.7);
            for (int k = 0; k < 3; ++k)
                chirp(t, 0.16 + k * 0.11, base * 0.8, base * 0.85, base * 0.78, 0.08, 0.8);
            break;
        default:  // a rising question
            chirp(t, 0, base * 0.8, base * 0.9, base * 0.85, 0.07, 0.8);
            chirp(t, 0.12, base * 0.9, base * 1.5, base * 1.6, 0.12, 1);
            break;
    }
}

void runningWater(Track& t, Rng& rng, double length, double brightness, double dropsPerSecond) {
    addNoise(t, rng, 0, length, {900 * brightness, 900 * brightness}, 0.6, 0.5, 0.01, 0.01);
    addNoise(t, rng, 0, length, {2600 * brightness, 2600 * brightness}, 0.8, 0.3, 0.01, 0.01);
    // The random factor averages 1, so dropsPerSecond is the mean rate: at 60 the gaps run from 5
    // to 28 ms. Stopping 0.04 s early leaves room for the longest drop.
    for (double at = 0; at < length - 0.04; at += rng.between(0.3, 1.7) / dropsPerSecond)
        addDrop(t, at, rng.between(600, 2200) * brightness, rng.between(0.05, 0.15),
                rng.between(0.015, 0.04));
}

// Only the starting times are spread over length, so a late drop can ring up to 50 ms past start +
// length.
void drops(Track& t, Rng& rng, double start, double length, int count, double lo, double hi, double amp) {
    for (int k = 0; k < count; ++k)
        addDrop(t, start + rng.between(0, length), rng.between(lo, hi), amp * rng.between(0.4, 1),
                rng.between(0.02, 0.05));
}

void pour(Track& t, Rng& rng, double length, double from, double to, double amp) {
    // A filling vessel: the air column shortens, so the ringing pitch climbs.
    addNoise(t, rng, 0, length, {from, to}, 5, amp, 0.05, 0.15);
    addNoise(t, rng, 0, length, {2500, 3000}, 0.8, amp * 0.25, 0.05, 0.15);
    // The count follows the duration, 23 drops for 0.95 s. They are spread over the whole pitch
    // range from the start rather than following the climb, and stay quiet beside the ringing
    // band.
    drops(t, rng, 0, length, static_cast<int>(length * 25), from, to * 1.5, amp * 0.12);
}

// The notes overlap: with a decay of 0.25 the lowest partial of each lasts 1.5 s, while the next
// note enters after one step. A run therefore builds up into a chord.
void sparkle(Track& t, Rng& rng, double start, const std::vector<double>& notes, double step, double amp) {
    for (size_t k = 0; k < notes.size(); ++k)
        addStrike(t, rng, start + step * static_cast<double>(k), notes[k], kBell, 0.25, amp);
}

// Equal temperament with key 69 at 440 Hz, twelve keys to the octave: 72 gives about 523 Hz and 84
// about 1047.
double midi(int key) {
    return 440 * std::pow(2.0, (key - 69) / 12.0);
}

using Make = std::function<void(Track&, Rng&, int variant, double seconds)>;

// One row of the effect table. The last argument of make is the length to fill, which matters to
// sustained recipes; the one-shots ignore it and place their pieces at fixed times.
struct Recipe {
    const char* name;
    double seconds;  // the length of a one-shot; 0 for a sustained sound (the request gives it)
    Make make;
};

// Built on the first call and kept from then on, so find can hand out pointers into it. The row
// order is the order of effectNames. A one-shot's pieces may run past its seconds value, because
// makeEffect adds a second of room and trims the silence.
const std::vector<Recipe>& recipes() {
    static const std::vector<Recipe> table = {
        // ---- interface
        {"click", 0.06, [](Track& t, Rng& r, int, double) { addStrike(t, r, 0, 1500, kWood, 0.01, 1); }},
        {"tap", 0.15, [](Track& t, Rng& r, int, double) {
             addSine(t, 0, 0.12, {500, 900}, 1, 0.003, 0.04);
             addStrike(t, r, 0, 1200, kPlastic, 0.01, 0.3);
         }},
        {"plop", 0.16, [](Track& t, Rng&, int, double) { addSine(t, 0, 0.14, {280, 700}, 1, 0.004, 0.05); }},
        {"whoosh", 0.45, [](Track& t, Rng& r, int, double) {
             // Two noise bands fall together, the lower one entering 50 ms later, so the sweep has
             // a body under its hiss.
             addNoise(t, r, 0, 0.42, {2200, 450}, 1.4, 1, 0.15, 0.22);
             addNoise(t, r, 0.05, 0.35, {900, 300}, 1.0, 0.5, 0.12, 0.2);
         }},
        {"swish", 0.35, [](Track& t, Rng& r, int, double) { swish(t, r, 0, 0.32, {700, 3000}); }},
        {"chime", 1.2, [](Track& t, Rng& r, int, double) {
             sparkle(t, r, 0, {midi(84), midi(88), midi(91), midi(96)}, 0.09, 0.7);
         }},
        {"sparkle", 1.1, [](Track& t, Rng& r, int, double) {
             sparkle(t, r, 0, {midi(79), midi(83), midi(86), midi(91), midi(95)}, 0.06, 0.6);
             addNoise(t, r, 0, 0.5, {6000, 8000}, 2, 0.15, 0.05, 0.3);
         }},
        // ---- babies
        {"giggle", 0.9, [](Track& t, Rng& r, int v, double) { giggle(t, r, 0, 3 + v % 3, 430 + 25 * (v % 4)); }},
        {"coo", 0.7, [](Track& t, Rng& r, int v, double) { coo(t, r, 0, 380 + 30 * (v % 4)); }},
        {"laugh", 1.4, [](Track& t, Rng& r, int v, double) {
             // Six syllables take 0.72 to 1.08 s, so the breath at 1.05 s comes at about the end
             // of the laughter.
             giggle(t, r, 0, 6 + v % 2, 470 + 20 * (v % 3));
             addNoise(t, r, 1.05, 0.2, {1500, 1200}, 1, 0.07, 0.05, 0.1);  // the breath in
         }},
        {"yay", 0.6, [](Track& t, Rng& r, int v, double) {
             addVoice(t, r, {0, 0.5, {400 + 20.0 * v, 620 + 20.0 * v}, kI, kA, 0.1, 1});
         }},
        {"mmm", 0.7, [](Track& t, Rng& r, int, double) {
             // Both syllables stay on kM, a closed mouth, and only the pitch moves: up to 460 Hz,
             // then down to 380. The 50 ms overlap hides the joint.
             addVoice(t, r, {0, 0.35, {360, 460}, kM, kM, 0.05, 1});
             addVoice(t, r, {0.3, 0.38, {460, 380}, kM, kM, 0.05, 0.9});
         }},
        {"nyam", 0.45, [](Track& t, Rng& r, int v, double) { nyam(t, r, 0.02, 400 + 30.0 * (v % 3)); }},
        {"uh_oh", 0.6, [](Track& t, Rng& r, int, double) {
             // The silence from 0.18 to 0.26 s is what separates the two syllables; the second is
             // lower and falls, where the first rises.
             addVoice(t, r, {0, 0.18, {470, 500}, kO, kA, 0.1, 1});
             addVoice(t, r, {0.26, 0.3, {390, 330}, kO, kU, 0.1, 0.9});
         }},
        {"whee", 1.0, [](Track& t, Rng& r, int, double) {
             // The air starts 50 ms before the voice and lasts 0.1 s beyond it.
             addNoise(t, r, 0, 0.95, {1800, 600}, 1.2, 0.2, 0.2, 0.4);  // the rush of air under the voice
             addVoice(t, r, {0.05, 0.8, {520, 760}, kI, kI, 0.1, 1});
         }},
        // ---- toys
        {"ball", 1.0, [](Track& t, Rng& r, int, double) { bounceBall(t, r, 0); }},
        {"train", 1.0, [](Track& t, Rng& r, int, double) {
             for (double at : {0.0, 0.45}) {
                 // Three tones sound together as one whistle, each sliding up from 3 percent flat
                 // in the first 50 ms. The weight 0.35 keeps their sum level with the noise layer
                 // below.
                 for (double hz : {700.0, 880.0, 1050.0})
                     addContour(t, at, {{0, hz * 0.97}, {0.05, hz}, {0.32, hz}}, 0.35, {1, 0.2}, 0.03, 0.1);
                 addNoise(t, r, at, 0.32, {1400, 1400}, 1.5, 0.2, 0.03, 0.1);
             }
         }},
        {"blocks", 0.55, [](Track& t, Rng& r, int, double) {
             for (double at : {0.0, 0.13, 0.22}) addStrike(t, r, at, r.between(650, 900), kWood, 0.035, 1);
         }},
        {"rings", 0.7, [](Track& t, Rng& r, int, double) {
             int k = 0;
             // Keys 72, 76 and 79 form a rising major chord, struck 0.14 s apart.
             for (int key : {72, 76, 79}) addStrike(t, r, 0.14 * k++, midi(key), {1, 3.9}, 0.09, 1);
         }},
        {"boing", 0.8, [](Track& t, Rng&, int, double) {
             for (double at : {0.0, 0.35})
                 addContour(t, at, {{0, 180}, {0.06, 520}, {0.3, 420}}, 1, {1, 0.2}, 0.005, 0.15, 24, 0.08);
         }},
        {"rattle", 0.6, [](Track& t, Rng& r, int v, double) { shakeBeads(t, r, 0, 2 + v % 2, 700 + 90.0 * v); }},
        {"squeak", 0.4, [](Track& t, Rng&, int v, double) { squeak(t, 0, 520 + 140.0 * (v % 4), 0.3); }},
        {"hippo", 0.5, [](Track& t, Rng&, int, double) { squeak(t, 0, 260, 0.42); }},
        {"penguin", 0.45, [](Track& t, Rng&, int, double) {
             squeak(t, 0, 640, 0.15);
             squeak(t, 0.2, 700, 0.2, 0.9);
         }},
        {"meow", 0.75, [](Track& t, Rng& r, int, double) {
             // Both voices begin together at 650 Hz on kI and then part: the long one sinks
             // towards kU, while the short one climbs to 900 Hz on kA and is gone after 0.3 s. The
             // opening of the sound comes from the second.
             addVoice(t, r, {0, 0.65, {650, 560}, kI, kU, 0.1, 1});
             addVoice(t, r, {0.0, 0.3, {650, 900}, kI, kA, 0.05, 0.6});
         }},
        {"woof", 0.6, [](Track& t, Rng& r, int, double) {
             // A breath share of 0.35 roughens the bark; most of the other voices here use 0.1 or
             // less.
             for (double at : {0.0, 0.28}) addVoice(t, r, {at, 0.16, {340, 250}, kO, kU, 0.35, 1});
         }},
        {"duck", 0.35, [](Track& t, Rng&, int, double) {
             // Strong upper harmonics make this nasal, where chirp with nearly none sounds like a
             // whistle.
             addContour(t, 0, {{0, 900}, {0.08, 1250}, {0.3, 1000}}, 1, {1, 0.7, 0.5, 0.35, 0.2}, 0.01, 0.12, 30, 0.03);
         }},
        {"frog", 0.55, [](Track& t, Rng& r, int, double) {
             addVoice(t, r, {0, 0.14, {120, 95}, kO, kO, 0.05, 1});
             addVoice(t, r, {0.22, 0.22, {130, 90}, kO, kU, 0.05, 1});
         }},
        {"toot", 0.6, [](Track& t, Rng&, int, double) {
             for (double at : {0.0, 0.26})
                 addContour(t, at, {{0, 320}, {0.03, 330}, {0.2, 330}}, 1, {1, 0.6, 0.4, 0.25, 0.15}, 0.02, 0.06);
         }},
        {"teddy", 0.5, [](Track& t, Rng& r, int, double) {
             squeak(t, 0, 330, 0.4, 0.8);
             addNoise(t, r, 0, 0.4, {900, 700}, 1, 0.25, 0.05, 0.2);
         }},
        {"applause", 1.8, [](Track& t, Rng& r, int v, double) { applause(t, r, 0, 1.5 + 0.15 * (v % 3), 14 + v); }},
        // ---- bath and care
        {"tap_squeak", 0.4, [](Track& t, Rng& r, int v, double) {
             // Even variants fall in pitch and end in a metal knock exactly when the squeak stops
             // at 0.3 s; odd ones rise and have no knock.
             const bool back = v % 2 == 0;
             addContour(t, 0, {{0, back ? 1700.0 : 1400.0}, {0.3, back ? 1300.0 : 1750.0}}, 0.7, {1, 0.3, 0.2},
                        0.02, 0.1, 31, 0.03);
             if (back) addStrike(t, r, 0.3, 320, kMetal, 0.03, 0.6);
         }},
        {"water_running", 0, [](Track& t, Rng& r, int, double s) { runningWater(t, r, s, 1, 60); }},
        {"lather", 0, [](Track& t, Rng& r, int, double s) {
             // Grains of 8 ms start 4 to 20 ms apart, so some overlap and others leave gaps, which
             // gives a fizz rather than a steady hiss.
             for (double at = 0; at < s - 0.02; at += r.between(0.004, 0.02))
                 addNoise(t, r, at, 0.008, {r.between(3000, 7000), 4000}, 3, r.between(0.1, 0.4), 0.001, 0.006);
             // Hands rubbing, three strokes a second.
             Track rub(s);
             // Rendered on a track of its own so that the stroke rhythm shapes only the rubbing;
             // applied to t it would also pulse the grains already there. The factor swings
             // between 0 and 1.
             addNoise(rub, r, 0, s, {700, 700}, 1, 1, 0.01, 0.01);
             for (size_t i = 0; i < rub.size() && i < t.size(); ++i)
                 t.add(i, rub.samples()[i] * 0.35 * (0.5 + 0.5 * std::sin(2 * kPi * 3 * i / kRate)));
         }},
        {"watering", 0, [](Track& t, Rng& r, int, double s) {
             addNoise(t, r, 0, s, {4500, 4500}, 0.7, 0.35, 0.01, 0.01);
             for (double at = 0; at < s - 0.03; at += r.between(0.004, 0.02))
                 addDrop(t, at, r.between(1500, 4000), r.between(0.05, 0.2), r.between(0.01, 0.025));
         }},
        {"brushing", 0, [](Track& t, Rng& r, int, double s) {
             // A separate track again, because the whole noise is modulated before mixing. The
             // squared sine peaks four times a second, and the 0.25 floor keeps the bristles
             // audible at each turn.
             Track scrub(s);
             addNoise(scrub, r, 0, s, {3500, 3500}, 1.5, 1, 0.01, 0.01);
             for (size_t i = 0; i < scrub.size() && i < t.size(); ++i)  // back and forth, four strokes a second
                 t.add(i, scrub.samples()[i] * (0.25 + 0.75 * std::pow(std::fabs(std::sin(kPi * 4 * i / kRate)), 2)));
         }},
        {"drain", 1.3, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 1.25, {350, 250}, 1.2, 0.6, 0.1, 0.4);
             // Rising bubbles at uneven gaps of 50 to 120 ms overlap the narrow slurp, which
             // starts at 0.9 s while the wide noise is fading.
             for (double at = 0; at < 1.0; at += r.between(0.05, 0.12))
                 addSine(t, at, 0.07, {r.between(180, 300), r.between(380, 520)}, 0.5, 0.005, 0.025);
             addNoise(t, r, 0.9, 0.35, {900, 200}, 4, 0.8, 0.05, 0.2);  // the last slurp
         }},
        {"splash", 0.8, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 0.6, {2000, 700}, 0.5, 1, 0.004, 0.45);
             addSine(t, 0, 0.12, {140, 70}, 0.6, 0.003, 0.05);
             drops(t, r, 0.05, 0.6, 14, 600, 2000, 0.25);
         }},
        {"bubble_pop", 0.1, [](Track& t, Rng& r, int, double) {
             addSine(t, 0, 0.05, {650, 1800}, 1, 0.002, 0.018);
             addNoise(t, r, 0.0, 0.01, {4000, 4000}, 1, 0.4, 0.001, 0.006);
         }},
        {"shower_off", 0.9, [](Track& t, Rng& r, int, double) {
             // The water goes to its own track so it can be faded in a straight line to almost
             // nothing over 0.45 s. The knock and the three late drips are added to t directly and
             // keep their full level.
             Track hiss(0.45);
             runningWater(hiss, r, 0.45, 1.3, 80);
             for (size_t i = 0; i < hiss.size(); ++i) t.add(i, hiss.samples()[i] * (1 - static_cast<double>(i) / hiss.size()));
             addStrike(t, r, 0.02, 380, kMetal, 0.02, 0.4);
             for (double at : {0.55, 0.72, 0.84}) addDrop(t, at, r.between(900, 1400), 0.4, 0.04);
         }},
        {"squirt", 0.4, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 0.22, {1100, 2600}, 4, 1, 0.01, 0.08);
             addSine(t, 0.2, 0.1, {250, 500}, 0.5, 0.004, 0.03);
         }},
        {"bottle_squeeze", 0.4, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 0.16, {2500, 1800}, 1, 0.6, 0.01, 0.08);
             addStrike(t, r, 0.2, 520, kPlastic, 0.03, 1);
         }},
        {"towel", 0.55, [](Track& t, Rng& r, int v, double) {
             // Even strokes sweep up from 800 to 1200 Hz and odd ones down from 1100 to 700, like
             // a hand going back and forth. Odd variants get a fourth stroke.
             for (int k = 0; k < 3 + v % 2; ++k) swish(t, r, k * 0.13, 0.12, {k % 2 ? 1100.0 : 800.0, k % 2 ? 700.0 : 1200.0});
         }},
        {"cream", 0.35, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 0.25, {700, 300}, 3, 1, 0.02, 0.1);
             addSine(t, 0.18, 0.08, {200, 380}, 0.4, 0.004, 0.025);
         }},
        {"blow_nose", 0.55, [](Track& t, Rng& r, int, double) {
             // More than half of the sound is breath noise, over a low hum on kM.
             addVoice(t, r, {0, 0.45, {190, 150}, kM, kM, 0.55, 1});
         }},
        {"brush_off", 0.5, [](Track& t, Rng& r, int, double) {
             addStrike(t, r, 0, 1200, kPlastic, 0.02, 1);
             addStrike(t, r, 0.09, 1100, kPlastic, 0.02, 0.8);
             drops(t, r, 0.15, 0.25, 5, 800, 1600, 0.4);
         }},
        // ---- sleep room
        {"pull_cord", 0.25, [](Track& t, Rng& r, int, double) {
             addStrike(t, r, 0, 2400, kPlastic, 0.006, 1);
             addStrike(t, r, 0.09, 1700, kPlastic, 0.008, 0.8);
         }},
        {"creak", 0.6, [](Track& t, Rng& r, int v, double) { creak(t, r, 0, 0.55, v % 2 ? 110 : 80, v % 2 ? 650 : 480); }},
        {"blanket_on", 0.55, [](Track& t, Rng& r, int, double) { swish(t, r, 0, 0.5, {400, 1300}); }},
        {"blanket_off", 0.55, [](Track& t, Rng& r, int, double) { swish(t, r, 0, 0.5, {1300, 400}); }},
        {"suck", 0.35, [](Track& t, Rng& r, int v, double) {
             // The variant is the number of sucks, held to 1 to 3, so variant 0 still makes a
             // sound. Each sine starts 10 ms before its noise has ended, which ties the pair
             // together.
             for (int k = 0; k < std::clamp(v, 1, 3); ++k) {  // a suck or two
                 addNoise(t, r, k * 0.15, 0.05, {600, 400}, 1.5, 0.6, 0.005, 0.03);
                 addSine(t, k * 0.15 + 0.04, 0.04, {380, 600}, 1, 0.002, 0.015);
             }
         }},
        // ---- kitchen
        {"plate", 0.6, [](Track& t, Rng& r, int, double) {
             thud(t, r, 0, 0.6);
             addStrike(t, r, 0, 1900, kGlass, 0.1, 0.7);
         }},
        {"wipe", 0.35, [](Track& t, Rng& r, int, double) {
             // The second stroke mirrors the first, up and then down, with a 20 ms pause at the
             // turn.
             swish(t, r, 0, 0.14, {900, 1400});
             swish(t, r, 0.16, 0.14, {1400, 900});
         }},
        {"gloop", 0.3, [](Track& t, Rng& r, int, double) {
             addSine(t, 0, 0.1, {140, 320}, 1, 0.004, 0.035);
             addNoise(t, r, 0, 0.1, {500, 400}, 1, 0.4, 0.005, 0.06);
         }},
        {"pour_grains", 0.7, [](Track& t, Rng& r, int, double) {
             // The grains keep the same density throughout; the swell, read at each grain's start,
             // makes the stream grow and thin out by loudness alone.
             for (double at = 0; at < 0.6; at += r.between(0.004, 0.018))
                 addStrike(t, r, at, r.between(2000, 5000), {1}, 0.005, 0.4 * swell(at, 0.6, 0.1, 0.2));
             addNoise(t, r, 0, 0.6, {3000, 3000}, 1, 0.2, 0.1, 0.2);
         }},
        {"plinks", 0.5, [](Track& t, Rng& r, int, double) {
             for (double at : {0.0, 0.12, 0.26}) {
                 addDrop(t, at, r.between(900, 1300), 0.8, 0.05);
                 addStrike(t, r, at, r.between(1800, 2400), kGlass, 0.02, 0.3);
             }
         }},
        {"stir", 0.8, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 0.7, {1400, 2400}, 1.2, 0.6, 0.15, 0.3);
             for (double at : {0.15, 0.5}) addStrike(t, r, at, 2600, {1, 2.4}, 0.06, 0.6);
         }},
        {"scoop", 0.35, [](Track& t, Rng& r, int, double) {
             for (double at = 0; at < 0.18; at += r.between(0.005, 0.015))
                 addStrike(t, r, at, r.between(2000, 4500), {1}, 0.004, 0.4);
             addStrike(t, r, 0.2, 2600, {1, 2.4}, 0.05, 0.6);
         }},
        {"spoon_drop", 0.8, [](Track& t, Rng& r, int, double) {
             double amp = 1;
             // The gaps shrink (0.13, 0.09, 0.06 s) while the loudness halves each time, so the
             // spoon rattles to rest: 1, 0.5, 0.25, 0.125.
             for (double at : {0.0, 0.13, 0.22, 0.28}) {
                 addStrike(t, r, at, 2200, kMetal, 0.08, amp);
                 amp *= 0.5;
             }
         }},
        {"pour_water", 1.0, [](Track& t, Rng& r, int, double) { pour(t, r, 0.95, 450, 1300, 1); }},
        {"pour_milk", 1.0, [](Track& t, Rng& r, int, double) { pour(t, r, 0.95, 350, 900, 0.8); }},
        {"slosh", 0.7, [](Track& t, Rng& r, int, double) {
             // Three equal waves 0.2 s apart, each rising in pitch with three drops scattered over
             // it.
             for (int k = 0; k < 3; ++k) {
                 addNoise(t, r, k * 0.2, 0.18, {500, 800}, 2, 1, 0.05, 0.1);
                 drops(t, r, k * 0.2, 0.15, 3, 500, 1100, 0.3);
             }
         }},
        {"cap_click", 0.3, [](Track& t, Rng& r, int, double) {
             for (double at : {0.0, 0.05, 0.1}) addStrike(t, r, at, 3000, {1}, 0.004, 0.5);
             addStrike(t, r, 0.17, 1500, kPlastic, 0.01, 1);
         }},
        {"gulp", 0.35, [](Track& t, Rng& r, int, double) {
             addSine(t, 0.02, 0.12, {170, 360}, 1, 0.01, 0.04);
             addNoise(t, r, 0.02, 0.2, {400, 300}, 1.5, 0.35, 0.03, 0.1);
         }},
        {"chop", 0.35, [](Track& t, Rng& r, int, double) {
             addNoise(t, r, 0, 0.03, {4000, 3000}, 0.8, 0.6, 0.002, 0.02);
             addStrike(t, r, 0.02, 260, {1, 2.2}, 0.04, 1);
         }},
        {"pick_up", 0.15, [](Track& t, Rng&, int, double) { addSine(t, 0, 0.12, {400, 950}, 1, 0.004, 0.04); }},
        {"fruit_fall", 0.5, [](Track& t, Rng& r, int, double) {
             // A second, much softer thud makes the fruit bounce once.
             thud(t, r, 0, 1);
             thud(t, r, 0.16, 0.35);
         }},
        // ---- garden
        {"bird", 0.6, [](Track& t, Rng& r, int v, double) { bird(t, r, v); }},
        {"knock", 0.4, [](Track& t, Rng& r, int, double) {
             for (double at : {0.0, 0.14}) addStrike(t, r, at, 700, {1, 2.6}, 0.04, 1);
         }},
        {"rustle", 0.7, [](Track& t, Rng& r, int, double) {
             // As with the grains above, loudness follows the swell while the spacing stays
             // random, over a quiet band of noise that fills the gaps.
             for (double at = 0; at < 0.6; at += r.between(0.005, 0.025))
                 addNoise(t, r, at, 0.015, {r.between(3500, 7000), 5000}, 2, 0.5 * swell(at, 0.6, 0.1, 0.3), 0.002,
                          0.01);
             addNoise(t, r, 0, 0.6, {1500, 1200}, 1, 0.15, 0.1, 0.3);
         }},
        {"seed", 0.3, [](Track& t, Rng& r, int, double) {
             addDrop(t, 0, 520, 0.8, 0.05);
             addNoise(t, r, 0.03, 0.15, {600, 400}, 1, 0.3, 0.01, 0.1);
         }},
        {"bloom", 1.4, [](Track& t, Rng& r, int, double) {
             int k = 0;
             // Six notes climb 0.08 s apart and ring into each other. The last starts at 0.4 s and
             // its lowest partial lasts 1.8 s, which still fits the 1.4 s plus the second of room.
             for (int key : {72, 76, 79, 84, 88, 91}) addStrike(t, r, 0.08 * k++, midi(key), kBell, 0.3, 0.5);
             addNoise(t, r, 0, 0.8, {5000, 8000}, 2, 0.1, 0.2, 0.4);
         }},
        {"apple_fall", 0.5, [](Track& t, Rng& r, int, double) {
             // The falling rush of air ends at 0.18 s, exactly when the thud lands.
             addNoise(t, r, 0, 0.18, {1500, 700}, 1.2, 0.3, 0.08, 0.08);
             thud(t, r, 0.18, 1);
         }},
        {"apple_box", 0.6, [](Track& t, Rng& r, int v, double) {
             static constexpr int kKeys[] = {72, 76, 79, 84};
             addStrike(t, r, 0, 210, {1, 2.3}, 0.05, 0.9);
             // Successive variants climb the chord: 1 gives key 72, 2 gives 76, 3 gives 79 and 4
             // gives 84, then it starts over. Variant 0 also lands on 84.
             addStrike(t, r, 0.06, midi(kKeys[(v + 3) % 4]), {1, 3.9}, 0.12, 0.6);
         }},
    };
    return table;
}

// A linear search in which the first row with the name wins. The pointer leads into the static
// table, so callers must not free it.
const Recipe* find(const std::string& name) {
    for (const Recipe& r : recipes())
        if (name == r.name) return &r;
    return nullptr;
}

}  // namespace

// An unknown name gives false, the same answer as a one-shot; only makeEffect tells the two apart.
bool isSustained(const std::string& name) {
    const Recipe* r = find(name);
    return r && r->seconds == 0;
}

std::vector<std::string> effectNames() {
    std::vector<std::string> out;
    for (const Recipe& r : recipes()) out.emplace_back(r.name);
    return out;
}

// An unknown name gives nullopt. Otherwise the order is fixed: render, fold or trim, set the peak,
// then limit the RMS, since each step measures what the one before it left.
std::optional<std::vector<float>> makeEffect(const EffectRequest& request) {
    const Recipe* recipe = find(request.name);
    if (!recipe) return std::nullopt;
    constexpr double kOverlap = 0.25;  // the fold of a loop
    const bool sustained = recipe->seconds == 0;
    // A one-shot ignores the requested length. The 0.5 s minimum keeps a sustained loop longer
    // than the 0.25 s folded onto its start.
    const double seconds = sustained ? std::max(0.5, request.seconds) : recipe->seconds;
    const double rendered = seconds + (request.loop ? kOverlap : 0);
    // A one-shot gets room to ring out; the silence after it is cut below.
    Track track(sustained ? rendered : rendered + 1);
    uint32_t seed = 2166136261u;  // FNV-1a of the name: the same take on every build and compiler
    // The cast gives characters above 127 the same value whether char is signed or not. The
    // multiplication wraps at 32 bits, which is well defined for unsigned numbers.
    for (char c : request.name) seed = (seed ^ static_cast<unsigned char>(c)) * 16777619u;
    Rng rng(seed + static_cast<uint32_t>(request.variant));
    // The recipe gets rendered, not seconds, so a sustained sound also fills the part to be
    // folded. For a 2 s loop it fills 2.25 s.
    recipe->make(track, rng, request.variant, rendered);
    std::vector<double> samples = std::move(track.samples());
    if (request.loop) {
        // Cuts the loop to exactly Track::at(seconds) samples, 44100 for 2 s, after the surplus
        // has been blended into the start.
        samples = foldLoop(std::move(samples), Track::at(seconds), true);
    } else {
        double peak = 0;
        for (double v : samples) peak = std::max(peak, std::fabs(v));
        // Walks back over the tail that lies below a thousandth of the sound's own peak. At least
        // one sample is kept, and a silent track is not shortened at all, since nothing is less
        // than zero.
        size_t end = samples.size();
        while (end > 1 && std::fabs(samples[end - 1]) < peak * 0.001) --end;  // -60 dB
        // The 220 samples (10 ms) put back give finish room: its 110-sample fade-out falls on the
        // near-silent margin and not on the audible end.
        samples.resize(std::min(samples.size(), end + kRate / 100));
    }
    std::vector<float> out = finish(std::move(samples), -3, request.loop);
    // A steady tone (a bird, a squeak, a hum) at that peak sounds far louder than a click or a splash: such
    // sounds are held down to the RMS of the loudest of the rest.
    double sum = 0;
    for (float v : out) sum += static_cast<double>(v) * v;
    // The mean square is a power, hence 10 and not 20 times the logarithm. The 1e-20 turns digital
    // silence into -200 dB instead of minus infinity.
    const double rmsDb = out.empty() ? -200 : 10 * std::log10(sum / static_cast<double>(out.size()) + 1e-20);
    if (rmsDb > kLoudestRmsDb) {
        // Only ever turns down: a sound at -6 dB RMS is multiplied by about 0.63, which also
        // lowers its peak from -3 to -7 dB.
        const float gain = static_cast<float>(std::pow(10.0, (kLoudestRmsDb - rmsDb) / 20));
        for (float& v : out) v *= gain;
    }
    return out;
}

}  // namespace wendlow::tools::sound
