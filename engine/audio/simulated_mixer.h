#pragma once
// A mixer without a device for headless runs and tests. Time is the runtime's clock; each sound lasts as
// long as its decoded file says, so a sound with loops n ends after (n + 1) lengths of playing time (paused
// time does not count) and one with loops -1 never ends. It records the recent plays and keeps each
// channel's last output level, so tests can read what was heard and how loud.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/mixer_backend.h"
#include "engine/core/history.h"

namespace engine {

class Clock;

class SimulatedMixer final : public MixerBackend {
  public:
    struct Play {
        std::string file;  // the path the sound was loaded from
        int channel = 0;
        int loops = 0;
        double volume = 1.0;  // the channel volume at the start, before master volume and fades
        double fadeInMs = 0.0;
        double atMs = 0.0;  // clock time of the start
    };

    explicit SimulatedMixer(const Clock& clock);

    std::unique_ptr<MixerSound> load(const std::filesystem::path& path) override;
    bool play(const MixerStart& start) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void setLevel(int channel, double level) override;
    std::vector<int> takeFinished() override;

    const History<Play>& played() const { return played_; }
    void clearPlayed() { played_.clear(); }
    // The last output level set for a channel (0 before any).
    double level(int channel) const;
    // The length of one play of a sound this mixer loaded.
    static double durationMs(const MixerSound& sound);

  private:
    struct Channel {
        bool active = false;
        bool paused = false;
        bool ended = false;
        double endedAtMs = 0.0;
        std::optional<double> totalMs;  // none: loops without end
        double playedMs = 0.0;          // playing time before the current run
        double runningSinceMs = 0.0;
        double level = 0.0;
    };

    Channel* channelAt(int channel);
    const Channel* channelAt(int channel) const;
    // Marks a running channel ended once its playing time has reached its total.
    void settle(Channel& c) const;

    const Clock& clock_;
    std::array<Channel, kMixerChannels> channels_{};
    History<Play> played_;
};

}  // namespace engine
