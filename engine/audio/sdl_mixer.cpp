#include "engine/audio/sdl_mixer.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if WENDLOW_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {
namespace {

class SdlSound final : public MixerSound {
  public:
    explicit SdlSound(Mix_Chunk* chunk) : chunk(chunk) {}
    // Chunks have to be freed while the mixer is still open, so a sound must be destroyed before
    // the SdlMixer that loaded it.
    ~SdlSound() override { Mix_FreeChunk(chunk); }
    SdlSound(const SdlSound&) = delete;
    SdlSound& operator=(const SdlSound&) = delete;
    Mix_Chunk* chunk;
};

#if WENDLOW_HAVE_ALSA
// SDL's ALSA backend lets the library print each step it fails on a machine without a sound card (nine
// lines before the mixer gives up); the one line this module prints says all of it.
extern "C" void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

struct QuietAlsaWhileOpening {
    QuietAlsaWhileOpening() { snd_lib_error_set_handler(quietAlsa); }
    ~QuietAlsaWhileOpening() { snd_lib_error_set_handler(nullptr); }
};
#else
struct QuietAlsaWhileOpening {};
#endif

}  // namespace

std::unique_ptr<SdlMixer> SdlMixer::open(Log& log) {
    [[maybe_unused]] QuietAlsaWhileOpening quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.print(std::string("Audio: no audio device (") + SDL_GetError() +
                  "); sounds play on the simulated mixer");
        return nullptr;
    }
    int frequency = 0, outputChannels = 0;
    Uint16 format = 0;
    // SDL_mixer has one device per process; a second mixer would share (and fight over) its channels.
    if (Mix_QuerySpec(&frequency, &format, &outputChannels) != 0) {
        log.print("Audio: the mixer is already open");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    const int decoders = Mix_Init(MIX_INIT_OGG);
    if ((decoders & MIX_INIT_OGG) == 0) log.print(std::string("Audio: no OGG decoder: ") + Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log.print(std::string("Audio: cannot open the audio device (") + Mix_GetError() +
                  "); sounds play on the simulated mixer");
        if (decoders != 0) Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kMixerChannels);
    return std::unique_ptr<SdlMixer>(new SdlMixer(decoders != 0));
}

SdlMixer::~SdlMixer() {
    // -1 means all channels; they are halted before the device closes.
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    if (decodersStarted_) Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::unique_ptr<MixerSound> SdlMixer::load(const std::filesystem::path& path) {
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) return nullptr;
    // SDL_mixer leaks the file on some refusals when asked to close it, so it is closed here.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(file, 0);
    SDL_RWclose(file);
    if (!chunk) return nullptr;
    return std::make_unique<SdlSound>(chunk);
}

bool SdlMixer::play(const MixerStart& start) {
    if (!valid(start.channel) || !start.sound) return false;
    Mix_Chunk* chunk = static_cast<const SdlSound&>(*start.sound).chunk;
    const int index = start.channel - 1;
    // Success returns the index that was asked for and failure returns -1, so one comparison
    // covers both.
    if (Mix_PlayChannel(index, chunk, start.loops) != index) return false;
    started_[static_cast<size_t>(index)] = true;
    return true;
}

void SdlMixer::stop(int channel) {
    if (!valid(channel)) return;
    // Cleared so that takeFinished() does not mistake the halted channel for a sound that played
    // to its end.
    started_[static_cast<size_t>(channel - 1)] = false;
    Mix_HaltChannel(channel - 1);
}

void SdlMixer::pause(int channel) {
    if (valid(channel)) Mix_Pause(channel - 1);
}

void SdlMixer::resume(int channel) {
    if (valid(channel)) Mix_Resume(channel - 1);
}

void SdlMixer::setLevel(int channel, double level) {
    if (!valid(channel)) return;
    // Scales to SDL_mixer's integer range of 0..128: a level of 0.5 becomes 64, and anything below
    // about 0.004 rounds to silence.
    Mix_Volume(channel - 1, static_cast<int>(std::lround(std::clamp(level, 0.0, 1.0) * MIX_MAX_VOLUME)));
}

std::vector<int> SdlMixer::takeFinished() {
    // A paused channel still counts as playing to SDL_mixer, so only real ends show up here.
    std::vector<int> out;
    for (int ch = 1; ch <= kMixerChannels; ++ch) {
        auto& started = started_[static_cast<size_t>(ch - 1)];
        if (started && Mix_Playing(ch - 1) == 0) {
            // Clearing the flag makes each end reported once.
            started = false;
            out.push_back(ch);
        }
    }
    return out;
}

}  // namespace engine
