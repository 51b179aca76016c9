#pragma once
// The window's mixer: SDL2_mixer with 32 channels (ours 1..32 are its 0..31). Sounds are decoded whole
// into memory (WAV and OGG Vorbis). Ends are found by polling each started channel from the main thread
// in takeFinished(), so nothing runs on the audio thread but SDL_mixer itself: its channel-finished hook
// carries no user pointer and would need a process-wide variable.

#include <array>
#include <memory>

#include "engine/audio/mixer_backend.h"

namespace engine {

class Log;

class SdlMixer final : public MixerBackend {
  public:
    // Opens the audio device; nullptr (with a logged reason) when there is none or a mixer is already open.
    static std::unique_ptr<SdlMixer> open(Log& log);
    ~SdlMixer() override;
    SdlMixer(const SdlMixer&) = delete;
    SdlMixer& operator=(const SdlMixer&) = delete;

    std::unique_ptr<MixerSound> load(const std::filesystem::path& path) override;
    bool play(const MixerStart& start) override;
    void stop(int channel) override;
    void pause(int channel) override;
    void resume(int channel) override;
    void setLevel(int channel, double level) override;
    std::vector<int> takeFinished() override;

  private:
    explicit SdlMixer(bool decodersStarted) : decodersStarted_(decodersStarted) {}
    static bool valid(int channel) { return channel >= 1 && channel <= kMixerChannels; }

    bool decodersStarted_;
    std::array<bool, kMixerChannels> started_{};  // started by play() and neither stopped nor reported
};

}  // namespace engine
