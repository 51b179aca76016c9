/*
 * Turns the settings of a manifest entry into samples held in memory, then stores such samples as
 * a WAV or Ogg Vorbis file. The synthesizer runs one oscillator over the requested length and
 * shapes each note with its own envelope. Both writers take the finished mono float buffer and
 * depend on the same kSampleRate, so changing that constant changes the sample count and the file
 * headers together. No state outlives a call, and both writers report failure through their return
 * value.
 */
#include "tools/tone.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>

namespace wendlow::tools {

// With length=200 and 22050 samples a second, n is 4410. The optional settings fall back to a
// single steady 440 Hz sine, because "to" defaults to the starting pitch, and a note count below 1
// is raised to 1.
std::vector<float> synthesize(const AssetEntry& e) {
    double from = e.number("tone", 440), to = e.number("to", from);
    double lengthMs = e.number("length", 200);
    int notes = std::max(1, static_cast<int>(e.number("notes", 1)));
    std::string wave = e.option("wave", "sine");
    size_t n = static_cast<size_t>(lengthMs * kSampleRate / 1000.0);
    std::vector<float> out(n);
    double phase = 0;
    uint32_t noise = 0x2545F491u;  // fixed seed: the same manifest gives the same files
    // At least 1, since it divides the sample index below even when there are more notes than
    // samples.
    size_t perNote = std::max<size_t>(1, n / static_cast<size_t>(notes));
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / static_cast<double>(n);
        // Notes step through a major triad when there are several.
        size_t note = std::min(i / perNote, static_cast<size_t>(notes - 1));
        // The note number picks the factor, so from 440 Hz four notes sound at 440, 550, 660 and
        // 880 Hz, and a fifth starts again at 440. A glide is applied first and runs across the
        // whole length, not within each note.
        static constexpr double kSteps[] = {1.0, 1.25, 1.5, 2.0};
        double freq = (from + (to - from) * t) * kSteps[note % 4];
        // Adding up the phase, instead of computing it from the time, keeps the wave continuous
        // while the frequency glides or steps. It counts cycles and is wrapped into 0..1.
        phase += freq / kSampleRate;
        phase -= std::floor(phase);
        double v;
        if (wave == "square")
            v = phase < 0.5 ? 0.6 : -0.6;
        else if (wave == "triangle")
            v = 4 * std::fabs(phase - 0.5) - 1;
        else if (wave == "noise") {
            // A xorshift step. A state that is not zero never becomes zero, so the noise cannot
            // die out. The pitch has no effect on this wave.
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            v = (noise / 4294967295.0) * 2 - 1;
        } else
            v = std::sin(2 * std::numbers::pi * phase);
        // Short attack, exponential fall within each note: plucks, plops and chimes rather than beeps.
        double inNote = static_cast<double>(i % perNote) / static_cast<double>(perNote);
        // The rise takes 0.008 s, about 176 samples, and softens the click of a sudden start.
        double attack = std::min(1.0, inNote * static_cast<double>(perNote) / (0.008 * kSampleRate));
        // The exponential falls to about 0.05 by the end of a note. The last factor fades the
        // whole sound: it is still 0.996 halfway through and 0.57 at nine tenths, then drops to
        // nearly zero.
        double envelope = attack * std::exp(-3.0 * inNote) * (1 - std::pow(t, 8));
        out[i] = static_cast<float>(0.7 * v * envelope);
    }
    return out;
}

bool writeWav(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::ofstream f(file, std::ios::binary);
    if (!f) return false;
    // Bytes are put out one by one, lowest first, as RIFF demands, whatever the byte order of the
    // machine.
    auto u32 = [&](uint32_t v) {
        f.put(static_cast<char>(v & 0xff))
            .put(static_cast<char>((v >> 8) & 0xff))
            .put(static_cast<char>((v >> 16) & 0xff))
            .put(static_cast<char>(v >> 24));
    };
    auto u16 = [&](uint16_t v) { f.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); };
    uint32_t bytes = static_cast<uint32_t>(samples.size() * 2);
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8
    // for the data header make 36. For 4410 samples, bytes is 8820 and this field 8856.
    u32(36 + bytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(kSampleRate);
    u32(kSampleRate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(bytes);
    for (float s : samples)
        u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return static_cast<bool>(f);
}

bool writeOgg(const std::filesystem::path& file, const std::vector<float>& samples) {
    std::ofstream f(file, std::ios::binary);
    if (!f) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Variable bitrate, one channel. On failure only vi has been set up, so it alone is cleared.
    if (vorbis_encode_init_vbr(&vi, 1, kSampleRate, 0.3f) != 0) {
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "wendlow asset generator");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x57454e44);  // fixed serial for reproducible files
    ogg_page og;
    ogg_packet op;
    auto writePage = [&] {
        f.write(reinterpret_cast<const char*>(og.header), og.header_len);
        f.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        // Vorbis needs its three header packets first and in this order. The flush ends their page
        // early, so that audio data begins on a fresh one.
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        while (ogg_stream_flush(&os, &og) != 0) writePage();
    }
    size_t pos = 0;
    bool eos = false;
    while (!eos) {
        size_t chunk = std::min<size_t>(1024, samples.size() - pos);
        if (chunk == 0) {
            // Zero samples tells the encoder that the input has ended. An empty sample buffer gets
            // here on the first pass and still produces a complete stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(pos), chunk, buffer[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        // Submitted samples do not map one to one to blocks: a chunk may yield none, one or
        // several, so each stage is drained before more input is given.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    writePage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        if (chunk == 0 && !eos) {
            // Everything was submitted; the last page carries the end-of-stream mark.
            while (ogg_stream_flush(&os, &og) != 0) writePage();
            eos = true;
        }
    }
    // Taken down in reverse order of dependence: the encoder state refers to vi, so vi must be
    // cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return static_cast<bool>(f);
}

}  // namespace wendlow::tools
