#pragma once
// Reads a generated sound file back and measures it: peak, RMS and how smoothly a loop's end meets its
// start. For the tests of the generated folder.

#include <filesystem>
#include <optional>
#include <vector>

namespace wendlow::tools::sound {

struct Decoded {
    int rate = 0;
    std::vector<float> samples;  // mono (channels averaged), -1..1
};

// 16-bit PCM WAV or Ogg Vorbis; nullopt when the file is neither or is damaged.
std::optional<Decoded> decodeFile(const std::filesystem::path& file);

struct Levels {
    double peakDb = -200, rmsDb = -200;
    double seconds = 0;
    double seamJump = 0;   // |last sample - first sample|
    double usualStep = 0;  // the 99.9th percentile of |sample-to-sample change| within the file
    size_t clipped = 0;    // samples at or beyond full scale
};

Levels measure(const Decoded& sound);

}  // namespace wendlow::tools::sound
