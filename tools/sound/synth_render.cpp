/*
 * Plays a parsed score through FluidSynth and returns mono samples. Every note becomes a strike
 * and a release at a frame position, the events are sorted by time, and the synthesiser renders
 * the stretches between them. Each call builds its own settings and synthesiser, so several
 * threads can render scores at once; only the log setup is shared.
 */
#include "tools/sound/synth_render.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>

#include "tools/sound/dsp.h"

namespace wendlow::tools::sound {
namespace {

struct Event {
    size_t frame;
    bool on;
    int channel, key, velocity;
};

void quietLogs() {
    static std::once_flag once;
    // The log functions belong to the whole process while scores may be rendered on several
    // threads, so they are set once.
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

}  // namespace

std::optional<std::vector<double>> renderScore(const Score& score, const std::string& soundfont,
                                               double tailSeconds, std::string& error) {
    quietLogs();
    // Declared before the synthesiser, which uses these settings, so that it is destroyed after
    // it. The values are set before the synthesiser is created from them.
    std::unique_ptr<fluid_settings_t, decltype(&delete_fluid_settings)> settings(new_fluid_settings(),
                                                                                 delete_fluid_settings);
    fluid_settings_setnum(settings.get(), "synth.sample-rate", kRate);
    fluid_settings_setnum(settings.get(), "synth.gain", 0.4);
    fluid_settings_setint(settings.get(), "synth.reverb.active", 1);
    fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    // A small, soft room.
    fluid_settings_setnum(settings.get(), "synth.reverb.room-size", 0.55);
    fluid_settings_setnum(settings.get(), "synth.reverb.damp", 0.4);
    fluid_settings_setnum(settings.get(), "synth.reverb.width", 0.7);
    fluid_settings_setnum(settings.get(), "synth.reverb.level", 0.8);
    std::unique_ptr<fluid_synth_t, decltype(&delete_fluid_synth)> synth(new_fluid_synth(settings.get()),
                                                                        delete_fluid_synth);
    if (!synth || fluid_synth_sfload(synth.get(), soundfont.c_str(), 1) == FLUID_FAILED) {
        error = "cannot load the soundfont " + soundfont;
        return std::nullopt;
    }
    for (const ScorePart& part : score.parts) {
        // Channel 9 keeps its percussion kit. The controllers below are volume (7), pan (10) and
        // reverb send (91). Drum parts share the channel, so the last one's pan and reverb hold
        // for all of them.
        if (part.channel != 9) fluid_synth_program_change(synth.get(), part.channel, part.program);
        fluid_synth_cc(synth.get(), part.channel, 7, 100);
        fluid_synth_cc(synth.get(), part.channel, 10, part.pan);
        fluid_synth_cc(synth.get(), part.channel, 91, part.reverb);
    }
    std::vector<Event> events;
    // Rounds from the absolute beat, not from the previous note, so rounding errors do not add up
    // over a long piece.
    auto frameOf = [&](double beat) { return static_cast<size_t>(std::lround(score.seconds(beat) * kRate)); };
    for (const ScoreNote& n : score.notes) {
        events.push_back({frameOf(n.beat), true, n.channel, n.key, n.velocity});
        // Released a hair early, so a repeated pitch is struck again rather than cut.
        events.push_back(
            {std::max(frameOf(n.beat) + 1, frameOf(n.beat + n.beats) - 40), false, n.channel, n.key, 0});
    }
    // At one frame the releases come first.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // In the other order, a release that falls on the same frame as a new strike of its key
        // would end the new note.
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });
    const size_t total = frameOf(score.beats) + static_cast<size_t>(tailSeconds * kRate);
    std::vector<double> out(total, 0.0);
    std::vector<float> left(total), right(total);
    size_t done = 0, next = 0;
    while (done < total) {
        // Sends what is due before any sound is rendered, as an event affects only the frames
        // written after it.
        while (next < events.size() && events[next].frame <= done) {
            const Event& e = events[next++];
            if (e.on)
                fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
            else
                fluid_synth_noteoff(synth.get(), e.channel, e.key);
        }
        size_t until = next < events.size() ? std::min(total, events[next].frame) : total;
        // Long gaps are rendered in pieces: from frame 0 to an event at 10000 the writes are 4096,
        // 4096 and 1808 frames.
        until = std::min(until, done + 4096);
        if (until == done) until = done + 1;
        const int frames = static_cast<int>(until - done);
        fluid_synth_write_float(synth.get(), frames, left.data(), static_cast<int>(done), 1, right.data(),
                                static_cast<int>(done), 1);
        done = until;
    }
    // The mean of both sides stays within the range of the louder one.
    for (size_t i = 0; i < total; ++i) out[i] = 0.5 * (left[i] + right[i]);
    return out;
}

}  // namespace wendlow::tools::sound
