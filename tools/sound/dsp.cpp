/*
 * Renders sound one sample at a time and adds it into a Track, so pieces placed at overlapping
 * times mix by summing. The basic layers are a gliding sine and filtered noise, each shaped by an
 * envelope; strikes and drops are built from those, while the voice runs its own harmonic loop.
 * Samples that fall past the end of a track are dropped by Track::add. Once a sound is built, the
 * level and loop functions work on its plain sample vector.
 */
#include "tools/sound/dsp.h"

#include <algorithm>
#include <cmath>

namespace wendlow::tools::sound {

// The coefficients are stored already divided by a0, so step needs no division. Past inputs and
// outputs are left alone, which lets addNoise and addVoice retune in mid-sound without restarting
// the filter. q must be above zero, since alpha divides by it.
void Biquad::tune(double hz, double q) {
    // Keeps the centre below half the sample rate: a request for 12000 Hz is tuned to 9922.5.
    hz = std::clamp(hz, 20.0, kRate * 0.45);
    const double w = 2 * kPi * hz / kRate, cosw = std::cos(w), alpha = std::sin(w) / (2 * q);
    const double a0 = 1 + alpha;
    switch (kind_) {
        case Kind::Lowpass:
            b0_ = b2_ = (1 - cosw) / 2 / a0;
            b1_ = (1 - cosw) / a0;
            break;
        case Kind::Highpass:
            b0_ = b2_ = (1 + cosw) / 2 / a0;
            b1_ = -(1 + cosw) / a0;
            break;
        case Kind::Bandpass:  // peak gain 1
            b0_ = alpha / a0;
            b1_ = 0;
            b2_ = -alpha / a0;
            break;
    }
    a1_ = -2 * cosw / a0;
    a2_ = (1 - alpha) / a0;
}

// The fall starts only once the attack is over, so the curve reaches 1 at t = attack and about
// 0.37 at attack + decay. It never gets to zero by itself, hence the closing ramp in addSine.
double pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    const double rise = t < attack ? 0.5 - 0.5 * std::cos(kPi * t / attack) : 1;
    return rise * std::exp(-std::max(0.0, t - attack) / decay);
}

double swell(double t, double length, double attack, double release) {
    if (t < 0 || t > length) return 0;
    double v = 1;
    if (t < attack) v = 0.5 - 0.5 * std::cos(kPi * t / attack);
    // The smaller of the two curves wins, so a short sound has no jump where attack and release
    // overlap.
    if (t > length - release) v = std::min(v, 0.5 - 0.5 * std::cos(kPi * (length - t) / release));
    return v;
}

namespace {

// Equal steps of x give equal musical intervals: from 100 to 400 Hz the midpoint is 200, not 250.
// Both ends must be above zero.
double glideAt(Glide g, double x) {  // x 0..1
    return g.from * std::pow(g.to / g.from, x);
}

}  // namespace

void addSine(Track& t, double start, double length, Glide pitch, double amp, double attack, double decay) {
    const size_t first = Track::at(start), n = Track::at(length);
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n), s = static_cast<double>(i) / kRate;
        // Phase is summed in cycles; pitch times time would sweep at the wrong rate while the
        // pitch glides.
        phase += glideAt(pitch, x) / kRate;
        // The last 5 ms always close the note, whatever the decay left.
        const double tail = std::min(1.0, (length - s) / 0.005);
        t.add(first + i, amp * std::sin(2 * kPi * phase) * pluck(s, attack, decay) * tail);
    }
}

void addNoise(Track& t, Rng& rng, double start, double length, Glide centre, double q, double amp,
              double attack, double release) {
    const size_t first = Track::at(start), n = Track::at(length);
    Biquad band(Biquad::Kind::Bandpass, centre.from, q);
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n), s = static_cast<double>(i) / kRate;
        // Retuning costs a sine and a cosine, so it is done every 16 samples, about 0.7 ms apart.
        if (i % 16 == 0) band.tune(glideAt(centre, x), q);
        t.add(first + i, amp * band.step(rng.noise()) * swell(s, length, attack, release));
    }
}

void addStrike(Track& t, Rng& rng, double start, double freq, const std::vector<double>& ratios, double decay,
               double amp) {
    for (size_t k = 0; k < ratios.size(); ++k) {
        const double f = freq * ratios[k];
        // A partial above half the sample rate would fold back as a false lower tone. The skip
        // comes before the random draw, so a dropped partial takes no number from rng.
        if (f > kRate * 0.45) continue;
        // Higher partials die sooner and start softer, as in a struck bar.
        const double partialAmp = amp / (1 + static_cast<double>(k) * 0.8) * rng.between(0.7, 1.0);
        addSine(t, start, decay * 6 / (1 + static_cast<double>(k)), {f, f}, partialAmp, 0.0015,
                decay / (1 + static_cast<double>(k) * 0.7));
    }
    // The contact itself: a very short tick of noise.
    addNoise(t, rng, start, 0.012, {freq * 2, freq * 2}, 0.8, amp * 0.6, 0.001, 0.008);
}

void addDrop(Track& t, double start, double freq, double amp, double length) {
    addSine(t, start, length, {freq, freq * 1.9}, amp, 0.002, length / 3);
}

void addVoice(Track& t, Rng& rng, const Syllable& s) {
    const size_t first = Track::at(s.start), n = Track::at(s.length);
    double phase = 0;
    Biquad breathBand(Biquad::Kind::Bandpass, s.from.f2, 1.2);
    Biquad soften(Biquad::Kind::Lowpass, 4500, 0.7);  // a child's voice, not a buzzer
    const double vibratoRate = rng.between(5, 7), vibratoDepth = rng.between(0.01, 0.025);
    for (size_t i = 0; i < n; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(n),
                     sec = static_cast<double>(i) / kRate;
        const double f0 = glideAt(s.pitch, x) * (1 + vibratoDepth * std::sin(2 * kPi * vibratoRate * sec));
        phase += f0 / kRate;
        const Vowel v{s.from.f1 + (s.to.f1 - s.from.f1) * x, s.from.f2 + (s.to.f2 - s.from.f2) * x,
                      s.from.f3 + (s.to.f3 - s.from.f3) * x};
        double voiced = 0;
        // Multiples of one shared phase keep the harmonics locked together. Their number follows
        // the pitch: 24 at 400 Hz, 82 at 120 Hz.
        for (int k = 1; k * f0 < kRate * 0.45; ++k) {
            const double f = k * f0;
            // The formants as resonance bumps over a falling source spectrum.
            auto bump = [f](double centre, double width) {
                const double d = (f - centre) / width;
                return 1 / (1 + d * d);
            };
            const double gain = (bump(v.f1, 200) + 0.7 * bump(v.f2, 300) + 0.3 * bump(v.f3, 400) + 0.02) /
                                std::pow(static_cast<double>(k), 0.8);
            voiced += gain * std::sin(2 * kPi * phase * k);
        }
        if (i % 32 == 0) breathBand.tune(v.f2, 1.2);
        const double breath = breathBand.step(rng.noise()) * 0.6;
        // Capping the attack at a quarter and the release at a third of the length leaves a held
        // part in between: a 0.1 s syllable gets 0.025 s and 0.033 s.
        const double env = swell(sec, s.length, std::min(0.03, s.length / 4), std::min(0.06, s.length / 3));
        t.add(first + i, s.amp * env * soften.step(voiced * 0.35 * (1 - s.breath) + breath * s.breath));
    }
}

std::vector<float> finish(std::vector<double> samples, double peakDb, bool loop) {
    if (!loop && !samples.empty()) {
        // 1 ms in (the attack of a click must survive it), 5 ms out.
        const size_t in = std::min<size_t>(samples.size() / 2, kRate / 1000);
        const size_t out = std::min<size_t>(samples.size() / 2, kRate / 200);
        for (size_t i = 0; i < in; ++i) samples[i] *= static_cast<double>(i) / static_cast<double>(in);
        for (size_t i = 0; i < out; ++i)
            samples[samples.size() - 1 - i] *= static_cast<double>(i) / static_cast<double>(out);
    }
    double peak = 0;
    for (double v : samples) peak = std::max(peak, std::fabs(v));
    // Measured after the fades, so the result still peaks at peakDb (-3 gives 0.708). Silence gets
    // gain 0 instead of a division by zero.
    const double gain = peak > 0 ? std::pow(10.0, peakDb / 20) / peak : 0;
    std::vector<float> scaled(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) scaled[i] = static_cast<float>(samples[i] * gain);
    return scaled;
}

std::vector<double> foldLoop(std::vector<double> samples, size_t length, bool crossfade) {
    if (samples.size() <= length) {
        samples.resize(length, 0.0);
        return samples;
    }
    // Samples beyond twice the length have nothing to fold onto and are cut by the resize.
    const size_t overlap = std::min(samples.size() - length, length);
    for (size_t i = 0; i < overlap; ++i) {
        const double tail = samples[length + i];
        if (crossfade) {
            // At i = 0 the result is almost wholly samples[length], the natural successor of the
            // last sample kept, so the seam is continuous. The squared weights add up to 1.
            const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(overlap);
            samples[i] = samples[i] * std::sin(x * kPi / 2) + tail * std::cos(x * kPi / 2);
        } else {
            samples[i] += tail;
        }
    }
    samples.resize(length);
    return samples;
}

std::vector<float> levelTo(const std::vector<double>& samples, double rmsDb, double ceilingDb) {
    double sum = 0, peak = 0;
    for (double v : samples) {
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    const double rms = samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
    double gain = rms > 0 ? std::pow(10.0, rmsDb / 20) / rms : 0;
    // The ceiling wins over the RMS target: with rms 0.1, peak 0.5, -12 and -3 dB, the gain drops
    // from 2.51 to 1.42. Silence has gain 0 and never gets to the division by peak.
    if (peak * gain > std::pow(10.0, ceilingDb / 20)) gain = std::pow(10.0, ceilingDb / 20) / peak;
    std::vector<float> out(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) out[i] = static_cast<float>(samples[i] * gain);
    return out;
}

}  // namespace wendlow::tools::sound
