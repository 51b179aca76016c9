#pragma once
// Small building blocks for the synthesised effects: a seeded noise source, resonant filters, envelopes,
// and the mix helpers (levels, loops) every generated sound goes through.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wendlow::tools::sound {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// xorshift: the same seed gives the same file on every build.
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed * 2654435761u + 0x9E3779B9u) {
        if (state == 0) state = 1;
    }
    double uniform() {  // 0..1
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state / 4294967296.0;
    }
    double between(double lo, double hi) { return lo + (hi - lo) * uniform(); }
    double noise() { return uniform() * 2 - 1; }
};

// A two-pole filter (the audio cookbook's forms); its frequency may change every sample.
class Biquad {
  public:
    enum class Kind { Lowpass, Highpass, Bandpass };
    Biquad(Kind kind, double hz, double q) : kind_(kind) { tune(hz, q); }
    void tune(double hz, double q);
    double step(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

  private:
    Kind kind_;
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// A sound being built: samples added at times in seconds.
class Track {
  public:
    explicit Track(double seconds) : samples_(static_cast<size_t>(seconds * kRate) + 1, 0.0) {}
    size_t size() const { return samples_.size(); }
    void add(size_t i, double v) {
        if (i < samples_.size()) samples_[i] += v;
    }
    static size_t at(double seconds) { return seconds <= 0 ? 0 : static_cast<size_t>(seconds * kRate); }
    std::vector<double>& samples() { return samples_; }

  private:
    std::vector<double> samples_;
};

// Envelope with a soft (raised-cosine) attack and an exponential fall: x and the times in seconds.
double pluck(double t, double attack, double decay);
// Rises over `attack`, holds, falls over `release` to zero at `length`: sustained sounds.
double swell(double t, double length, double attack, double release);

// Shaped pieces, added to a track at `start` seconds.
struct Glide {
    double from, to;  // Hz, an exponential glide
};
void addSine(Track& t, double start, double length, Glide pitch, double amp, double attack, double decay);
// Noise through a band-pass whose centre glides, with a soft attack and release.
void addNoise(Track& t, Rng& rng, double start, double length, Glide centre, double q, double amp,
              double attack, double release);
// A struck object: decaying partials at freq times each ratio (wood, glass, metal, plastic).
void addStrike(Track& t, Rng& rng, double start, double freq, const std::vector<double>& ratios, double decay,
               double amp);
// A water drop or bubble: a sine whose pitch rises as it rings out.
void addDrop(Track& t, double start, double freq, double amp, double length);
// A vocal sound: harmonics of a glottal pitch shaped by vowel formants, with a breathy edge.
struct Vowel {
    double f1, f2, f3;
};
struct Syllable {
    double start, length;
    Glide pitch;
    Vowel from, to;     // the mouth moves from one vowel to the other
    double breath = 0;  // share of breath noise, 0..1
    double amp = 1;
};
void addVoice(Track& t, Rng& rng, const Syllable& s);

// Finished samples: scaled so the peak sits at `peakDb` dBFS; a one-shot gets a few milliseconds of fade at
// both ends so it never starts or stops on a step (a loop is left whole: its ends meet each other).
std::vector<float> finish(std::vector<double> samples, double peakDb, bool loop);
// Sustained loops: the last `overlap` seconds fold onto the start (an equal-power crossfade for noise, a
// plain sum for a piece whose tail rings over its beginning), so the end runs on into the start.
std::vector<double> foldLoop(std::vector<double> samples, size_t length, bool crossfade);
// Scales to an RMS of `rmsDb` dBFS, held under a peak of `ceilingDb`.
std::vector<float> levelTo(const std::vector<double>& samples, double rmsDb, double ceilingDb);

}  // namespace wendlow::tools::sound
