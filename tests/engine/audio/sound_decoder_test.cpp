#include "engine/audio/sound_decoder.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/sound_fixtures.h"

namespace engine {
namespace {

using wendlow::testing::oggBytes;
using wendlow::testing::wavBytes;

struct WavCase {
    const char* name;
    std::string bytes;
    double durationMs;
};

TEST(SoundDecoder, WavLengthComesFromTheHeader) {
    std::string unfinished = wavBytes(4000);  // a writer that left the data size at its placeholder
    unfinished[40] = unfinished[41] = unfinished[42] = unfinished[43] = '\xFF';
    const WavCase cases[] = {
        {"mono 16-bit", wavBytes(8000, 8000), 1000.0},
        {"stereo 8-bit", wavBytes(2205, 44100, 2, 8), 50.0},
        {"odd chunk before data", wavBytes(801, 8000, 1, 8, true), 100.125},
        {"data size past the end", unfinished, 500.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto info = decodeSound(c.bytes);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->format, SoundInfo::Format::Wav);
        EXPECT_NEAR(info->durationMs, c.durationMs, 1e-9);
    }
}

TEST(SoundDecoder, OggIsDecodedToTheEnd) {
    const std::string ogg = oggBytes(11025, 22050);
    auto info = decodeSound(ogg);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->format, SoundInfo::Format::Ogg);
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_EQ(info->frames, 11025u);
    EXPECT_NEAR(info->durationMs, 500.0, 1e-9);

    // A cut file holds only part of the sound: never the length its header stream promised.
    auto cut = decodeSound(ogg.substr(0, ogg.size() / 2));
    if (cut) {
        EXPECT_LT(cut->frames, 11025u);
    }
}

TEST(SoundDecoder, RefusesWhatIsNotASound) {
    std::string noData = wavBytes(100).substr(0, 36);  // header without a data chunk
    std::string adpcm = wavBytes(100);
    adpcm[20] = 2;  // MS ADPCM: frames are not blockAlign-sized
    const std::string cases[] = {"", "RIFF", "hello, world", noData, wavBytes(0), adpcm, "OggS garbage"};
    for (const auto& bytes : cases) EXPECT_FALSE(decodeSound(bytes)) << bytes.size() << " bytes";
}

}  // namespace
}  // namespace engine
