// The generated sounds, read back from the resource folder: loudness, clipping, loops and music length.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tools/asset_manifest.h"
#include "tools/sound/dsp.h"
#include "tools/sound/levels.h"

namespace {

namespace fs = std::filesystem;
using namespace wendlow::tools;

struct Measured {
    const AssetEntry* entry;
    sound::Levels levels;
    bool music, loop;
};

// Every sound of the manifest, decoded once for all the tests below.
const std::vector<Measured>& measured() {
    static const std::vector<Measured> all = [] {
        static const Manifest manifest = loadManifest(WENDLOW_MANIFEST_DIR);
        std::vector<Measured> out;
        for (const AssetEntry& e : manifest.entries) {
            if (e.kind != AssetEntry::Kind::Sound) continue;
            auto decoded = sound::decodeFile(fs::path(WENDLOW_RESOURCE_DIR) / e.path);
            EXPECT_TRUE(decoded) << e.path << " does not decode";
            if (!decoded) continue;
            EXPECT_EQ(decoded->rate, sound::kRate) << e.path;
            const bool music = e.option("mix") == "music";
            out.push_back({&e, sound::measure(*decoded), music, music || e.option("loop") == "1"});
        }
        return out;
    }();
    return all;
}

double medianEffectRms() {
    std::vector<double> rms;
    for (const Measured& m : measured())
        if (!m.music) rms.push_back(m.levels.rmsDb);
    std::sort(rms.begin(), rms.end());
    return rms.empty() ? -200 : rms[rms.size() / 2];
}

TEST(SoundFiles, LevelsTable) {
    ASSERT_FALSE(measured().empty());
    std::printf("%-44s %7s %7s %7s %8s %8s\n", "file", "seconds", "peak", "rms", "seam", "step");
    for (const Measured& m : measured())
        std::printf("%-44s %7.2f %7.1f %7.1f %8.4f %8.4f\n", m.entry->path.c_str(), m.levels.seconds,
                    m.levels.peakDb, m.levels.rmsDb, m.loop ? m.levels.seamJump : 0.0, m.levels.usualStep);
    std::printf("median effect RMS %.1f dBFS\n", medianEffectRms());
}

TEST(SoundFiles, EffectsPeakNearMinusThreeWithoutClipping) {
    for (const Measured& m : measured()) {
        if (m.music) continue;
        EXPECT_EQ(m.levels.clipped, 0u) << m.entry->path;
        // Rendered at -3 dBFS, steady tones held a few dB lower; the Vorbis coder moves the peak a little.
        EXPECT_LT(m.levels.peakDb, -1.0) << m.entry->path;
        EXPECT_GT(m.levels.peakDb, -7.0) << m.entry->path;
        EXPECT_LT(m.levels.rmsDb, -9.5) << m.entry->path << " is far louder than the other effects";
        EXPECT_GT(m.levels.rmsDb, -40.0) << m.entry->path << " is nearly silent";
    }
}

TEST(SoundFiles, MusicIsLongAndBelowTheEffects) {
    const double effects = medianEffectRms();
    int pieces = 0;
    for (const Measured& m : measured()) {
        if (!m.music) continue;
        ++pieces;
        EXPECT_GE(m.levels.seconds, 30.0) << m.entry->path;
        EXPECT_LT(m.levels.rmsDb, effects - 6) << m.entry->path;
        EXPECT_GT(m.levels.rmsDb, effects - 16) << m.entry->path << " is too quiet to hear under the effects";
        EXPECT_LT(m.levels.peakDb, -1.0) << m.entry->path;
    }
    EXPECT_GE(pieces, 1);
}

// A loop's last sample runs on into its first no more sharply than the sound moves anywhere else.
TEST(SoundFiles, LoopsMeetThemselvesWithoutAClick) {
    int loops = 0;
    for (const Measured& m : measured()) {
        if (!m.loop) continue;
        ++loops;
        EXPECT_LE(m.levels.seamJump, std::max(m.levels.usualStep, 0.002)) << m.entry->path;
    }
    EXPECT_GE(loops, 5);
}

// The seam measure itself: a tone cut mid-swing jumps at its seam, a whole number of cycles does not.
TEST(SoundFiles, SeamMeasureCatchesACutTone) {
    auto tone = [](double cycles) {
        sound::Decoded d{sound::kRate, {}};
        const size_t n = 2205;
        for (size_t i = 0; i < n; ++i)
            d.samples.push_back(static_cast<float>(0.5 * std::sin(2 * sound::kPi * cycles * i / n)));
        return sound::measure(d);
    };
    const sound::Levels whole = tone(20), cut = tone(20.25);  // the cut one stops at its crest
    EXPECT_LE(whole.seamJump, whole.usualStep);
    EXPECT_GT(cut.seamJump, 5 * cut.usualStep);
    EXPECT_NEAR(whole.rmsDb, 20 * std::log10(0.5 / std::sqrt(2.0)), 0.1);
}

}  // namespace
