#pragma once
// Small sound files written by the tests themselves.

#include <cstdint>
#include <filesystem>
#include <string>

namespace wendlow::testing {

// A PCM WAV of silence. extraChunk puts an odd-sized "LIST" chunk before the data, as many editors do.
std::string wavBytes(uint32_t frames, uint32_t rate = 8000, uint16_t channels = 1, uint16_t bits = 16,
                     bool extraChunk = false);
// A WAV whose frame count gives the duration, at 8000 Hz mono.
std::string wavOfMs(double ms);
// An OGG Vorbis file of a quiet tone, mono, encoded with libvorbisenc.
std::string oggBytes(uint32_t frames, uint32_t rate = 22050);

void writeFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace wendlow::testing
