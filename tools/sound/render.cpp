/*
 * Turns manifest entries into sample vectors and writes them to disk from a small pool of threads.
 * makeSounds hands entries out through a shared counter; each worker passes its entry to
 * renderSound, which chooses between score, effect and tone, and gives the result to writeChecked.
 * The workers share only the entry list, the counter, the success flag and the lock around
 * printing.
 */
#include "tools/sound/render.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "tools/sound/dsp.h"
#include "tools/sound/effects.h"
#include "tools/sound/levels.h"
#include "tools/sound/score.h"
#include "tools/sound/synth_render.h"
#include "tools/tone.h"

namespace wendlow::tools::sound {
namespace fs = std::filesystem;

namespace {

constexpr double kTailSeconds = 4;  // reverb and releases after the last bar

std::optional<std::vector<float>> renderScoreEntry(const AssetEntry& e, const fs::path& assets,
                                                   const std::string& soundfont, std::string& error) {
    const fs::path file = assets / e.option("score");
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string why;
    std::optional<Score> score = parseScore(text.str(), why);
    if (!score) {
        error = file.string() + ": " + why;
        return std::nullopt;
    }
    std::optional<std::vector<double>> samples = renderScore(*score, soundfont, kTailSeconds, error);
    if (!samples) return std::nullopt;
    // The length of the bars alone, without the tail: 32 beats at tempo 100 are 19.2 seconds. A
    // loop comes round at this point, and a piece that ends is never trimmed below it.
    const size_t length = static_cast<size_t>(score->seconds(score->beats) * kRate);
    const bool loop = e.option("loop") == "1";
    if (loop) {
        // The tail rings on over the start, as it does when the piece comes round again.
        *samples = foldLoop(std::move(*samples), length, false);
    } else {
        double peak = 0;
        for (double v : *samples) peak = std::max(peak, std::fabs(v));
        size_t end = samples->size();
        // Trims from the back, so quiet passages inside the piece stay. In a silent score the peak
        // is 0, nothing is below the threshold and the whole tail is kept.
        while (end > length && std::fabs((*samples)[end - 1]) < peak * 0.004)
            --end;  // -48 dB: the reverb has gone
        samples->resize(end);
    }
    if (e.option("mix") == "music") return levelTo(*samples, kMusicRmsDb, kEffectPeakDb);
    return finish(std::move(*samples), kEffectPeakDb, loop);
}

// Vorbis may overshoot the rendered peak by a few dB on bright sounds (birds, bells): the file is read back
// and written again a little quieter until it keeps clear of full scale.
bool writeChecked(const fs::path& file, std::vector<float> samples) {
    if (file.extension() == ".wav") return writeWav(file, samples);
    for (int attempt = 0;; ++attempt) {
        if (!writeOgg(file, samples)) return false;
        std::optional<Decoded> back = decodeFile(file);
        if (!back) return false;
        const double over = measure(*back).peakDb - kMaxFilePeakDb;
        if (over <= 0 || attempt == 3) return true;
        // Aims half a decibel below the limit, since a second encoding need not overshoot by the
        // same amount. A file 1.5 dB over is scaled by 10^(-2/20), about 0.79. The gain is applied
        // to the samples already scaled, so reductions add up over the attempts.
        const float gain = static_cast<float>(std::pow(10.0, -(over + 0.5) / 20));
        for (float& v : samples) v *= gain;
    }
}

}  // namespace

std::optional<std::vector<float>> renderSound(const AssetEntry& e, const fs::path& assets,
                                              const std::string& soundfont, std::string& error) {
    // The first option present decides: an entry with both a score and an effect is rendered as a
    // score, and one with neither goes to the tone generator.
    if (!e.option("score").empty()) return renderScoreEntry(e, assets, soundfont, error);
    if (!e.option("effect").empty()) {
        // The manifest gives the length in milliseconds and the recipes take seconds, so
        // length=2500 becomes 2.5.
        EffectRequest request{e.option("effect"), static_cast<int>(e.number("variant", 1)),
                              e.number("length", 0) / 1000, e.option("loop") == "1"};
        auto samples = makeEffect(request);
        if (!samples) error = "unknown effect '" + request.name + "'";
        return samples;
    }
    return synthesize(e);
}

bool makeSounds(const std::vector<AssetEntry>& entries, const fs::path& assets, const fs::path& out,
                const std::string& soundfont) {
    // Points into the caller's entries, which therefore have to stay unchanged until the threads
    // are joined.
    std::vector<const AssetEntry*> sounds;
    for (const AssetEntry& e : entries)
        if (e.kind == AssetEntry::Kind::Sound) sounds.push_back(&e);
    // The long pieces first, so they do not finish last on one thread.
    std::stable_partition(sounds.begin(), sounds.end(),
                          [](const AssetEntry* e) { return !e->option("score").empty(); });
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    std::mutex printing;
    auto work = [&] {
        // The atomic increment gives each index to one worker. A thread that draws a long score
        // just takes fewer entries.
        for (size_t i; (i = next++) < sounds.size();) {
            const AssetEntry& e = *sounds[i];
            std::string error;
            std::optional<std::vector<float>> samples = renderSound(e, assets, soundfont, error);
            const fs::path file = out / e.path;
            // An error here is not reported by itself; it shows up as a failed write below.
            std::error_code ec;
            fs::create_directories(file.parent_path(), ec);
            bool written = samples && writeChecked(file, *samples);
            if (!written) {
                std::lock_guard lock(printing);
                std::fprintf(stderr, "%s:%d: %s\n", e.source.c_str(), e.line,
                             samples ? ("cannot write " + file.string()).c_str() : error.c_str());
                // The other entries are still rendered, so one run lists every failure.
                ok = false;
            }
        }
    };
    // A few threads: the pictures are drawn beside them and the build runs other jobs.
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> pool;
    for (unsigned k = 0; k < threads; ++k) pool.emplace_back(work);
    // The workers use this function's locals by reference, so they have to end before it returns.
    for (std::thread& t : pool) t.join();
    return ok;
}

}  // namespace wendlow::tools::sound
