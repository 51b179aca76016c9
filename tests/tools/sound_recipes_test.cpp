// The score reader and the effect recipes behind the generated sounds.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tools/asset_manifest.h"
#include "tools/sound/dsp.h"
#include "tools/sound/effects.h"
#include "tools/sound/levels.h"
#include "tools/sound/render.h"
#include "tools/sound/score.h"

namespace {

using namespace wendlow::tools;

// The tune fills two bars of three beats: the run gives 1 + 1 and G4 one more, then the chord
// takes 2 and two halves follow. That makes 6 beats, which at 120 a minute last 3 seconds.
TEST(Score, ReadsNotesChordsRunsAndRests) {
    std::string error;
    auto score = sound::parseScore(
        "tempo 120  # two beats a second\n"
        "meter 3\n"
        "let up = C4:1 E4:1\n"
        "part tune program=8 velocity=70 octave=1\n"
        "| $up G4:1 | F#4+A4:2 r:1/2 Bb3:1/2 |\n"
        "part bass program=drums\n"
        "| C2:3 | r:3 |\n",
        error);
    ASSERT_TRUE(score) << error;
    EXPECT_DOUBLE_EQ(score->beats, 6);
    EXPECT_DOUBLE_EQ(score->seconds(score->beats), 3);
    ASSERT_EQ(score->parts.size(), 2u);
    // Channels count from 0 here, so program=drums lands on 9, General MIDI's percussion channel.
    EXPECT_EQ(score->parts[1].channel, 9);
    std::vector<int> keys;
    double lastBeat = 0;
    for (const auto& n : score->notes)
        if (n.channel == 0) {
            keys.push_back(n.key);
            lastBeat = n.beat;
        }
    // One octave up: C5 E5 G5, then the chord F#5 A5, then Bb4.
    EXPECT_EQ(keys, (std::vector<int>{72, 76, 79, 78, 81, 70}));
    // Bb starts at 3 + 2 + 1/2 = 5.5: the rest leaves no note but still takes its time. Its key is
    // 58 for Bb3 plus 12 for the octave, 70.
    EXPECT_DOUBLE_EQ(lastBeat, 5.5);
    EXPECT_GT(score->notes.front().velocity, 70);  // the downbeat is accented
}

TEST(Score, RefusesWhatItCannotPlay) {
    // Each why is the piece of the message that tells one refusal from another. Without a meter
    // line a bar must hold 4 beats, so three notes of 1 are refused, and part b's 8 beats do not
    // match part a's 4.
    const struct {
        const char* text;
        const char* why;
    } cases[] = {
        {"part a\n| C4:1 C4:1 C4:1 |\n", "holds 3"},
        {"part a\n| C4:4 |\npart b\n| C4:4 | C4:4 |\n", "lasts 8"},
        {"part a\n| H4:4 |\n", "bad pitch"},
        {"part a\n| C4 |\n", "no length"},
        {"part a\n| C4:0 C4:4 |\n", "bad length"},
        {"part a\n| $nothing |\n", "unknown run"},
        {"| C4:4 |\n", "before any part"},
        {"part a program=200\n| C4:4 |\n", "bad value"},
        {"tempo 1000\npart a\n| C4:4 |\n", "tempo"},
        {"part a\n| C4:4\n", "must end"},
        {"", "no parts"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(sound::parseScore(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.text << " -> " << error;
    }
}

// Every recipe makes a sound at the effects' level with a clean start and end.
TEST(Effects, EveryRecipeSoundsAndEndsQuietly) {
    for (const std::string& name : sound::effectNames()) {
        sound::EffectRequest request{name, 1, 1.0, sound::isSustained(name)};
        auto samples = sound::makeEffect(request);
        ASSERT_TRUE(samples) << name;
        ASSERT_GT(samples->size(), 100u) << name;
        const sound::Levels l = sound::measure({sound::kRate, *samples});
        EXPECT_LE(l.peakDb, -3 + 1e-6) << name;
        // One of two limits sets the level: the peak at -3 dB or the RMS at -10 dB. A pure sine
        // peaking at -3 has an RMS near -6, so the second limit would bring its peak down to about
        // -7.
        EXPECT_TRUE(std::fabs(l.peakDb + 3) < 0.01 || std::fabs(l.rmsDb + 10) < 0.01) << name;
        if (!request.loop) {
            EXPECT_LT(std::fabs(samples->front()), 1e-3) << name;
            EXPECT_LT(std::fabs(samples->back()), 1e-3) << name;
        }
        EXPECT_LT(l.seconds, request.loop ? 1.01 : 2.5) << name;
    }
    EXPECT_FALSE(sound::makeEffect({"no_such_sound"}));
}

// The number after the name picks the take. Equal requests must give identical samples, so a
// recipe may not draw on the clock or on state left by an earlier call.
TEST(Effects, TakesDifferAndRepeatExactly) {
    auto a = sound::makeEffect({"bird", 1}), b = sound::makeEffect({"bird", 2}),
         again = sound::makeEffect({"bird", 1});
    ASSERT_TRUE(a && b && again);
    EXPECT_NE(*a, *b);
    EXPECT_EQ(*a, *again);
}

TEST(Effects, ManifestLinesNameTheirSource) {
    // The last two lines are refused, one for a path that climbs out with "..", the other for
    // naming neither an effect nor a score.
    auto m = parseManifest(
        "sound a.ogg effect=bird variant=3\n"
        "sound b.ogg score=sound/x.score loop=1 mix=music\n"
        "sound c.ogg score=../../etc/passwd\n"
        "sound d.ogg wave=sine\n");
    EXPECT_EQ(m.entries.size(), 2u);
    EXPECT_EQ(m.errors.size(), 2u);
    std::string error;
    // The name is changed in a copy after parsing, so renderSound itself has to refuse it.
    AssetEntry unknown = m.entries[0];
    unknown.options["effect"] = "no_such_sound";
    EXPECT_FALSE(sound::renderSound(unknown, ".", WENDLOW_SOUNDFONT, error));
    EXPECT_NE(error.find("no_such_sound"), std::string::npos);
    EXPECT_FALSE(sound::renderSound(m.entries[1], "/nonexistent", WENDLOW_SOUNDFONT, error));
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

}  // namespace
