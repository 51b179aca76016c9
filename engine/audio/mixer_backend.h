#pragma once
// What engine::Audio needs of a mixer: load whole files, and start, stop, pause, resume and set the level
// of numbered channels. Audio keeps all channel bookkeeping, fades and completions itself, so a backend
// stays thin and both backends behave the same. Channels are numbered 1..kMixerChannels; every call comes
// from the main thread.

#include <filesystem>
#include <memory>
#include <vector>

namespace engine {

inline constexpr int kMixerChannels = 32;

// A loaded sound, owned by Audio; its type belongs to the backend that made it.
class MixerSound {
  public:
    virtual ~MixerSound() = default;
};

struct MixerStart {
    int channel = 0;
    const MixerSound* sound = nullptr;
    int loops = 0;          // extra plays after the first; -1 repeats without end
    double volume = 1.0;    // the channel volume the caller set (the level is set separately)
    double fadeInMs = 0.0;  // for the record only: Audio drives the fade through setLevel
};

class MixerBackend {
  public:
    virtual ~MixerBackend() = default;

    // Reads and decodes the whole file; nullptr when it is missing or cannot be decoded.
    virtual std::unique_ptr<MixerSound> load(const std::filesystem::path& path) = 0;
    // Starts a sound on an idle channel; false when the mixer refused.
    virtual bool play(const MixerStart& start) = 0;
    virtual void stop(int channel) = 0;
    virtual void pause(int channel) = 0;
    virtual void resume(int channel) = 0;
    // The output level 0..1 of a channel: master volume, channel volume and fades already applied.
    virtual void setLevel(int channel, double level) = 0;
    // Channels whose sound ended on its own since the last call, in the order they ended. A channel that
    // was stopped is never reported.
    virtual std::vector<int> takeFinished() = 0;
};

}  // namespace engine
