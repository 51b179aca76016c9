#pragma once
// Reads what the simulated mixer needs to know of a sound file: its format and its length. The format is
// taken from the content, not the file name. WAV: the header is parsed (PCM, float, A-law, mu-law and
// their extensible forms). OGG Vorbis: the whole stream is decoded, so a damaged file is refused here as
// the window's mixer would refuse it.

#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

struct SoundInfo {
    enum class Format { Wav, Ogg };
    Format format = Format::Wav;
    int sampleRate = 0;  // of the first section of a chained OGG
    int channels = 0;
    uint64_t frames = 0;
    double durationMs = 0.0;  // summed over sections, each at its own rate
};

// nullopt when the bytes are neither a WAV nor an OGG Vorbis file, are damaged, or hold no sound.
std::optional<SoundInfo> decodeSound(std::string_view bytes);
std::optional<SoundInfo> decodeWav(std::string_view bytes);
std::optional<SoundInfo> decodeOgg(std::string_view bytes);

}  // namespace engine
