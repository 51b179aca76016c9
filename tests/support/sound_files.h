#pragma once
// Tiny sound files for game tests: PCM WAV of silence whose length sets the duration. The simulated mixer
// decodes by content, so a WAV under an ".ogg" or ".caf" name plays as well. Header-only, so every test
// suite can use it without a library of its own.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace wendlow::testing {

// A mono 16-bit WAV at 8000 Hz lasting ms.
inline std::string wavOfMs(double ms) {
    auto put16 = [](std::string& s, uint16_t v) {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    auto put32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t rate = 8000;
    const uint32_t dataBytes = static_cast<uint32_t>(std::lround(ms * rate / 1000.0)) * 2;
    std::string chunks = "fmt ";
    put32(chunks, 16);
    put16(chunks, 1);  // PCM
    put16(chunks, 1);  // mono
    put32(chunks, rate);
    put32(chunks, rate * 2);
    put16(chunks, 2);
    put16(chunks, 16);
    chunks += "data";
    put32(chunks, dataBytes);
    chunks.append(dataBytes, '\0');
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(4 + chunks.size()));
    out += "WAVE";
    return out + chunks;
}

// Writes the bytes, making the folders on the way.
inline void writeSoundFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace wendlow::testing
