/*
 * Measures WAV and Ogg Vorbis data held in memory: format, sample rate, channels, frame count and
 * duration. decodeSound() picks the decoder by the first four bytes. WAV length is calculated from
 * the chunk headers, while Ogg length comes from decoding the whole stream through the memory
 * callbacks. Samples are not kept, and input that cannot be measured or has no frames gives an
 * empty result.
 */
#include "engine/audio/sound_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The header's static callback tables would be unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace engine {
namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters.
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool startsWith(std::string_view bytes, size_t at, std::string_view tag) {
    // The size test comes first because substr() throws when the offset lies past the end.
    return bytes.size() >= at + tag.size() && bytes.substr(at, tag.size()) == tag;
}

constexpr uint16_t kPcm = 1, kFloat = 3, kALaw = 6, kMuLaw = 7, kExtensible = 0xFFFE;

// In these formats one block holds one frame, so dividing the data size by blockAlign counts
// frames. Formats that pack many frames into a block would give a wrong length and are refused.
bool frameSizedFormat(uint16_t tag) {
    return tag == kPcm || tag == kFloat || tag == kALaw || tag == kMuLaw;
}

// libvorbisfile reads the stream through these, straight from memory.
struct MemoryStream {
    std::string_view data;
    size_t pos = 0;
};

size_t readMemory(void* dst, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemoryStream*>(source);
    if (size == 0) return 0;
    // Whole items only, as with fread: with 10 bytes left, size 4 and count 5, it copies 2 items
    // and moves 8 bytes. At the end it returns 0.
    size_t n = std::min(count, (s->data.size() - s->pos) / size);
    std::memcpy(dst, s->data.data() + s->pos, n * size);
    s->pos += n * size;
    return n;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemoryStream*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->pos)
                                            : static_cast<ogg_int64_t>(s->data.size());
    ogg_int64_t target = base + offset;
    // A target equal to the size is allowed, since vorbisfile seeks to the end to find the length.
    // Refusing anything beyond keeps pos within the data, so the subtraction in readMemory()
    // cannot wrap; pos is untouched on failure.
    if (target < 0 || target > static_cast<ogg_int64_t>(s->data.size())) return -1;
    s->pos = static_cast<size_t>(target);
    return 0;
}

long tellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryStream*>(source)->pos);
}

}  // namespace

std::optional<SoundInfo> decodeWav(std::string_view bytes) {
    if (!startsWith(bytes, 0, "RIFF") || !startsWith(bytes, 8, "WAVE")) return std::nullopt;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const uint64_t size = bytes.size();

    std::optional<uint16_t> format;
    uint16_t channels = 0, blockAlign = 0;
    uint32_t rate = 0;
    std::optional<uint64_t> dataBytes;

    uint64_t pos = 12;
    // Accepts the two chunks in either order, steps over unknown ones and stops once both are
    // found.
    while (pos + 8 <= size && !(format && dataBytes)) {
        const uint32_t length = le32(data + pos + 4);
        const uint64_t body = pos + 8;
        // A writer that never went back to fix the size leaves the data chunk running to the end.
        const uint64_t available = std::min<uint64_t>(length, size - body);
        if (startsWith(bytes, pos, "fmt ")) {
            if (available < 16) return std::nullopt;
            uint16_t tag = le16(data + body);
            channels = le16(data + body + 2);
            rate = le32(data + body + 4);
            blockAlign = le16(data + body + 12);
            if (tag == kExtensible) {
                // The sub-format begins 24 bytes into the chunk, so 26 bytes are needed to read
                // its first two.
                if (available < 26) return std::nullopt;
                tag = le16(data + body + 24);  // the first two bytes of the sub-format GUID
            }
            format = tag;
        } else if (startsWith(bytes, pos, "data")) {
            dataBytes = available;
        }
        // Steps by the declared length, not the available one; a length of 5 advances 6. The
        // position is 64-bit, so a huge length cannot wrap it and simply ends the loop.
        pos = body + length + (length & 1u);  // chunks are padded to an even size
    }

    if (!format || !dataBytes || !frameSizedFormat(*format)) return std::nullopt;
    if (channels == 0 || rate == 0 || blockAlign == 0) return std::nullopt;
    SoundInfo info;
    info.format = SoundInfo::Format::Wav;
    info.sampleRate = static_cast<int>(rate);
    info.channels = channels;
    // Integer division drops an incomplete last frame. With 176400 bytes and a blockAlign of 4
    // there are 44100 frames, which last 1000 ms at 44100 Hz.
    info.frames = *dataBytes / blockAlign;
    if (info.frames == 0) return std::nullopt;
    info.durationMs = static_cast<double>(info.frames) * 1000.0 / rate;
    return info;
}

std::optional<SoundInfo> decodeOgg(std::string_view bytes) {
    if (!startsWith(bytes, 0, "OggS")) return std::nullopt;
    MemoryStream stream{bytes, 0};
    OggVorbis_File file;
    // No close callback is given because the stream is a local variable with nothing to release.
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return std::nullopt;

    SoundInfo info;
    info.format = SoundInfo::Format::Ogg;
    // Rate and channel count come from the section current after opening, even if later sections
    // differ.
    if (const vorbis_info* first = ov_info(&file, -1)) {
        info.sampleRate = static_cast<int>(first->rate);
        info.channels = first->channels;
    }
    bool ok = true;
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        // OV_HOLE is itself negative, so it has to be tested before the general error check.
        if (frames == OV_HOLE) continue;  // a gap in the pages; decoding goes on after it
        if (frames < 0) {
            ok = false;
            break;
        }
        const vorbis_info* vi = ov_info(&file, section);
        if (!vi || vi->rate <= 0) {
            ok = false;
            break;
        }
        info.frames += static_cast<uint64_t>(frames);
        // Added up block by block because chained sections may change rate: 44100 frames at 44100
        // Hz followed by 22050 at 22050 Hz make 2000 ms.
        info.durationMs += static_cast<double>(frames) * 1000.0 / static_cast<double>(vi->rate);
    }
    // Errors leave the loop through ok instead of returning, so the decoder state is freed on
    // those paths too.
    ov_clear(&file);
    if (!ok || info.frames == 0 || info.sampleRate <= 0) return std::nullopt;
    return info;
}

std::optional<SoundInfo> decodeSound(std::string_view bytes) {
    if (startsWith(bytes, 0, "RIFF")) return decodeWav(bytes);
    if (startsWith(bytes, 0, "OggS")) return decodeOgg(bytes);
    return std::nullopt;
}

}  // namespace engine
