/*
 * Builds WAV and Ogg Vorbis files in memory, so the audio tests need no stored samples. WAV bytes
 * are laid out by hand: the chunks are assembled first, because the RIFF header in front needs
 * their total size. Ogg bytes come from the libvorbis encoder chain, in which samples become
 * packets, packets become pages, and pages are appended to the output string.
 */
#include "tests/engine/audio/sound_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <numbers>

namespace wendlow::testing {
namespace {

// RIFF fields are little-endian, so the low byte goes first whatever the host's byte order: 0x0102
// is written as 02 01.
void put16(std::string& s, uint16_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>(v >> 8);
}
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void appendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

}  // namespace

std::string wavBytes(uint32_t frames, uint32_t rate, uint16_t channels, uint16_t bits, bool extraChunk) {
    // Bytes of one frame across its channels: stereo 8-bit gives 2 * 8 / 8 = 2, so 2205 frames
    // take 4410 data bytes.
    const uint16_t blockAlign = static_cast<uint16_t>(channels * bits / 8);
    const uint32_t dataBytes = frames * blockAlign;
    std::string chunks;
    chunks += "fmt ";
    put32(chunks, 16);
    put16(chunks, 1);
    put16(chunks, channels);
    put32(chunks, rate);
    put32(chunks, rate * blockAlign);
    put16(chunks, blockAlign);
    put16(chunks, bits);
    if (extraChunk) {
        chunks += "LIST";
        // The size field says 5 and leaves out the pad byte, so a reader has to round up to 6 to
        // find the next chunk.
        put32(chunks, 5);
        chunks += "INFOx";
        chunks += '\0';  // the pad byte of an odd-sized chunk
    }
    chunks += "data";
    put32(chunks, dataBytes);
    // 8-bit WAV samples are unsigned with their midpoint at 0x80, while 16-bit ones are signed, so
    // silence needs a different byte for each.
    chunks.append(dataBytes, bits == 8 ? '\x80' : '\0');
    if (dataBytes & 1u) chunks += '\0';

    std::string out = "RIFF";
    // The RIFF size counts "WAVE" and the chunks but not the 8 bytes before them: 100 mono 16-bit
    // frames give 232 bytes of chunks, a size of 236 and a file of 244.
    put32(out, static_cast<uint32_t>(4 + chunks.size()));
    out += "WAVE";
    return out + chunks;
}

std::string wavOfMs(double ms) {
    // At 8000 Hz a millisecond is 8 frames, so 2000 ms gives 16000.
    return wavBytes(static_cast<uint32_t>(std::lround(ms * 8.0)));
}

std::string oggBytes(uint32_t frames, uint32_t rate) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 1, static_cast<long>(rate), 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::string out;
    ogg_page page;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    // The three Vorbis headers must come first and in this order. Flushing after them ends their
    // last page, so that audio data starts on a fresh one.
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // Moves whatever the encoder has ready into out. It has to run after each
    // vorbis_analysis_wrote; pageout hands over only pages that are full enough, so a remainder
    // may stay in the stream until the final flush.
    auto drain = [&] {
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) appendPage(out, page);
            }
        }
    };
    for (uint32_t done = 0; done < frames;) {
        const int n = static_cast<int>(std::min<uint32_t>(1024, frames - done));
        float** buffer = vorbis_analysis_buffer(&dsp, n);
        for (int i = 0; i < n; ++i)
            buffer[0][i] =
                0.2f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * (done + i) / rate));
        vorbis_analysis_wrote(&dsp, n);
        drain();
        done += static_cast<uint32_t>(n);
    }
    // Writing zero samples marks the end of the sound, which lets the encoder release its last
    // blocks and flag the final packet.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    // Torn down in reverse: the block and dsp state depend on info, so info is cleared last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    // Binary mode keeps newline bytes in the sound data from being translated. The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace wendlow::testing
