/*
 * Stands in for a mixer by computing when sounds would end from the clock and their decoded
 * length. No timer runs: settle() compares the clock with the computed end whenever pause() or
 * takeFinished() asks, and takeFinished() hands the ends over and frees the channels. Levels are
 * stored, not heard, and each accepted play is added to played_.
 */
#include "engine/audio/simulated_mixer.h"

#include <algorithm>
#include <utility>

#include "engine/audio/sound_decoder.h"
#include "engine/core/clock.h"
#include "engine/files/files.h"

namespace engine {
namespace {

// Frame times are sums of 1000/60; this keeps a sound that ends exactly on a frame from slipping a frame.
constexpr double kEpsilonMs = 1e-6;

class SimulatedSound final : public MixerSound {
  public:
    SimulatedSound(std::string file, double durationMs) : file(std::move(file)), durationMs(durationMs) {}
    std::string file;
    double durationMs;
};

}  // namespace

SimulatedMixer::SimulatedMixer(const Clock& clock) : clock_(clock) {}

// Decodes the file to learn its length, then keeps just the path and the duration.
std::unique_ptr<MixerSound> SimulatedMixer::load(const std::filesystem::path& path) {
    std::optional<std::string> bytes = Files::readPath(path);
    if (!bytes) return nullptr;
    std::optional<SoundInfo> info = decodeSound(*bytes);
    if (!info) return nullptr;
    return std::make_unique<SimulatedSound>(path.string(), info->durationMs);
}

double SimulatedMixer::durationMs(const MixerSound& sound) {
    return static_cast<const SimulatedSound&>(sound).durationMs;
}

SimulatedMixer::Channel* SimulatedMixer::channelAt(int channel) {
    return channel >= 1 && channel <= kMixerChannels ? &channels_[static_cast<size_t>(channel - 1)] : nullptr;
}

const SimulatedMixer::Channel* SimulatedMixer::channelAt(int channel) const {
    return const_cast<SimulatedMixer*>(this)->channelAt(channel);
}

// With 1000 ms in total, 400 played before a pause and a resume at clock 5000, the end is at 5600.
// That computed moment is stored instead of the current time, so ends found in the same frame can
// still be put in order.
void SimulatedMixer::settle(Channel& c) const {
    if (!c.active || c.ended || c.paused || !c.totalMs) return;
    const double endAt = c.runningSinceMs + (*c.totalMs - c.playedMs);
    if (clock_.nowMs() + kEpsilonMs >= endAt) {
        c.ended = true;
        c.endedAtMs = endAt;
    }
}

bool SimulatedMixer::play(const MixerStart& start) {
    Channel* c = channelAt(start.channel);
    if (!c || !start.sound) return false;
    const auto& sound = static_cast<const SimulatedSound&>(*start.sound);
    // The level survives the reset because Audio sets it just before calling play().
    const double level = c->level;
    *c = Channel{};
    c->level = level;
    c->active = true;
    c->runningSinceMs = clock_.nowMs();
    // Two extra loops of a 500 ms sound give 1500 ms; negative loops leave the total empty, which
    // settle() reads as no end.
    if (start.loops >= 0) c->totalMs = sound.durationMs * (start.loops + 1);
    played_.add(Play{sound.file, start.channel, start.loops, start.volume, start.fadeInMs, clock_.nowMs()});
    return true;
}

void SimulatedMixer::stop(int channel) {
    if (Channel* c = channelAt(channel)) {
        c->active = false;
        c->ended = false;
    }
}

void SimulatedMixer::pause(int channel) {
    Channel* c = channelAt(channel);
    if (!c || !c->active) return;
    // A sound whose end has already passed is marked ended first, so pausing it cannot hold back
    // its completion.
    settle(*c);
    if (c->ended || c->paused) return;
    c->playedMs += clock_.nowMs() - c->runningSinceMs;
    c->paused = true;
}

void SimulatedMixer::resume(int channel) {
    Channel* c = channelAt(channel);
    if (!c || !c->active || !c->paused) return;
    c->paused = false;
    c->runningSinceMs = clock_.nowMs();
}

void SimulatedMixer::setLevel(int channel, double level) {
    if (Channel* c = channelAt(channel)) c->level = level;
}

double SimulatedMixer::level(int channel) const {
    const Channel* c = channelAt(channel);
    return c ? c->level : 0.0;
}

std::vector<int> SimulatedMixer::takeFinished() {
    std::vector<std::pair<double, int>> ended;
    for (int ch = 1; ch <= kMixerChannels; ++ch) {
        Channel& c = channels_[static_cast<size_t>(ch - 1)];
        settle(c);
        if (c.active && c.ended) {
            ended.emplace_back(c.endedAtMs, ch);
            c.active = false;
            c.ended = false;
        }
    }
    // Sorts by end time, and by channel number when two times are equal.
    std::sort(ended.begin(), ended.end());
    std::vector<int> out;
    out.reserve(ended.size());
    for (const auto& e : ended) out.push_back(e.second);
    return out;
}

}  // namespace engine
