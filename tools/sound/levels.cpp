/*
 * Decodes a WAV or Ogg Vorbis file to mono floats and takes its levels. decodeFile picks the
 * decoder from the first four bytes, not from the extension, and both decoders average the
 * channels of each frame. measure works on the decoded samples alone. A WAV chunk that overruns
 * the file or a failed Vorbis read gives nullopt, not the samples gathered so far.
 */
#include "tools/sound/levels.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace wendlow::tools::sound {
namespace {

std::optional<Decoded> decodeWav(const std::vector<char>& bytes) {
    auto u16 = [&](size_t at) {
        return static_cast<uint32_t>(static_cast<unsigned char>(bytes[at])) |
               static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8;
    };
    auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return std::nullopt;
    Decoded out;
    int channels = 0, bits = 0;
    // A chunk header takes eight bytes, so fewer stray bytes at the end are not read as one.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t size = u32(at + 4);
        const size_t body = at + 8;
        if (body + size > bytes.size()) return std::nullopt;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0 && size >= 16) {
            if (u16(body) != 1) return std::nullopt;  // PCM only
            channels = static_cast<int>(u16(body + 2));
            out.rate = static_cast<int>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            // The format chunk has to come before the data: bits stays 0 until it is read, so a
            // file with its data first is refused.
            if (bits != 16 || channels < 1) return std::nullopt;
            const size_t frames = size / (2 * static_cast<size_t>(channels));
            for (size_t f = 0; f < frames; ++f) {
                // Stereo values 16384 and 0 become 0.5 and 0, stored as 0.25.
                double sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<int16_t>(
                               u16(body + (f * static_cast<size_t>(channels) + static_cast<size_t>(c)) * 2)) /
                           32768.0;
                out.samples.push_back(static_cast<float>(sum / channels));
            }
            return out;
        }
        // RIFF pads odd chunks to an even length: after a body of 5 bytes the next header starts 6
        // bytes on.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

std::optional<Decoded> decodeOgg(const std::filesystem::path& file) {
    OggVorbis_File vf;
    if (ov_fopen(file.string().c_str(), &vf) != 0) return std::nullopt;
    Decoded out;
    const vorbis_info* info = ov_info(&vf, -1);
    out.rate = info ? static_cast<int>(info->rate) : 0;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // The decoder owns the arrays behind pcm, one for each channel, and the next read may
        // reuse them, so the frames are mixed down at once.
        const long frames = ov_read_float(&vf, &pcm, 1024, &section);
        if (frames < 0) {
            ov_clear(&vf);
            return std::nullopt;
        }
        if (frames == 0) break;
        // A chained stream may change its channel count between sections, so it is asked for after
        // every read.
        const int channels = ov_info(&vf, section)->channels;
        for (long f = 0; f < frames; ++f) {
            double sum = 0;
            for (int c = 0; c < channels; ++c) sum += pcm[c][f];
            out.samples.push_back(static_cast<float>(sum / channels));
        }
    }
    ov_clear(&vf);
    return out;
}

double toDb(double v) {
    // Silence gets a finite floor, as the logarithm of 0 is minus infinity. Half of full scale
    // gives about -6 dB.
    return v > 0 ? 20 * std::log10(v) : -200;
}

}  // namespace

std::optional<Decoded> decodeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<char> head(4);
    in.read(head.data(), 4);
    if (std::memcmp(head.data(), "OggS", 4) == 0) return decodeOgg(file);
    in.seekg(0);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return decodeWav(bytes);
}

Levels measure(const Decoded& sound) {
    Levels l;
    const auto& s = sound.samples;
    if (s.empty() || sound.rate <= 0) return l;
    double peak = 0, sum = 0;
    std::vector<float> steps;
    steps.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        peak = std::max(peak, static_cast<double>(std::fabs(s[i])));
        sum += static_cast<double>(s[i]) * s[i];
        if (std::fabs(s[i]) >= 0.9999f) ++l.clipped;
        if (i > 0) steps.push_back(std::fabs(s[i] - s[i - 1]));
    }
    l.peakDb = toDb(peak);
    l.rmsDb = toDb(std::sqrt(sum / static_cast<double>(s.size())));
    l.seconds = static_cast<double>(s.size()) / sound.rate;
    l.seamJump = std::fabs(s.back() - s.front());
    if (!steps.empty()) {
        auto at = steps.begin() + static_cast<std::ptrdiff_t>((steps.size() - 1) * 999 / 1000);
        // Only the element at this rank is needed, so a full sort is avoided. With 2000 steps the
        // index is 1997, which leaves two steps ranked above it.
        std::nth_element(steps.begin(), at, steps.end());
        l.usualStep = *at;
    }
    return l;
}

}  // namespace wendlow::tools::sound
