#pragma once
// The sound service: 32 channels numbered 1..32 over a mixer backend (SDL_mixer in the window, the
// simulated mixer headless). "No channel" is always std::nullopt; channel 0 or any number outside 1..32
// names nothing and never means "all".
//
// Completions (a sound that played to its end, or a channel that was stopped, faded out, replaced or whose
// sound was disposed) are queued and delivered by update() on the main thread, in the order the channels
// finished, so a callback never runs inside the call that stopped its channel. A callback that stops
// another channel queues that completion behind the ones already waiting; it is delivered by the next
// update(). Each completion names the play that started it (a PlayHandle: the channel and that channel's
// play count), so a caller tells a stopped sound's late completion from the next sound on the same channel.
// A play may belong to an owner scope: once the scope closes its completion never runs (the sound itself
// plays on until stopped).
//
// Fades run on playing time: a paused channel holds its fade, so a sound paused right after a fade-in
// start still fades in when it is resumed. update() applies fades once per frame.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/mixer_backend.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"

namespace engine {

class Clock;
class Guard;
class Log;

struct SoundTag;
using SoundHandle = Handle<SoundTag>;
// One play: index is the channel, generation counts the plays of that channel.
struct PlayTag;
using PlayHandle = Handle<PlayTag>;

struct AudioCompletion {
    int channel = 0;
    PlayHandle play;         // the play that ended
    SoundHandle sound;       // may be stale by delivery time (disposed)
    bool completed = false;  // true: played to its end; false: stopped before it
};

struct PlayOptions {
    std::optional<int> channel = std::nullopt;  // else the lowest free unreserved channel
    int loops = 0;  // extra plays after the first: 0 once, n extra, any negative without end
    double fadeInMs = 0.0;
    std::function<void(const AudioCompletion&)> onComplete = nullptr;
    ScopeHandle scope;  // the owner of onComplete; a closed one plays nothing
};

class Audio final : public Scopes::Client {
  public:
    static constexpr int kChannels = kMixerChannels;

    Audio(const Clock& clock, Guard& guard, Log& log, Scopes& scopes, std::unique_ptr<MixerBackend> backend);
    ~Audio();  // stops every channel; queued completions are dropped
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    // Once per frame: collects ends from the mixer, applies fades, delivers queued completions.
    void update();

    // The whole file; an empty handle when it is missing or cannot be decoded (logged). A missing ".caf"
    // file is read from its ".ogg" twin.
    SoundHandle loadSound(const std::filesystem::path& path);
    // Stops the channels playing it (their completions report false); stale handles are ignored.
    void dispose(SoundHandle sound);
    bool isLoaded(SoundHandle sound) const;

    // The free-channel search skips channels 1..n (n clamped to 0..32); explicit channels still play there.
    int reserveChannels(int n);
    int reservedChannels() const { return reserved_; }
    // The lowest unreserved channel with nothing playing or paused on it.
    std::optional<int> findFreeChannel() const;

    // Plays on the given channel (stopping what it held) or on the lowest free one. None, and nothing
    // plays, for a stale handle, an invalid channel, no free channel or a closed scope.
    std::optional<int> play(SoundHandle sound, PlayOptions options);
    // The play on a channel now (playing or paused); empty when nothing is there.
    PlayHandle playing(int channel) const;
    // Whether that play is still on its channel (playing or paused).
    bool isActive(PlayHandle play) const {
        return play.valid() && playing(static_cast<int>(play.index)) == play;
    }

    // Each returns whether the channel was in the state the call changes.
    bool stop(int channel);
    bool pause(int channel);
    bool resume(int channel);
    void stopAll();  // channels 1..32 in order
    void pauseAll();
    void resumeAll();

    bool isChannelPlaying(int channel) const;  // sounding: started and not paused
    bool isChannelPaused(int channel) const;

    // Channel volume 0..1 (clamped); it stays with the channel across plays, so setting it before play()
    // makes the sound start at it. Setting it ends a fade() in progress.
    void setVolume(int channel, double volume);
    double volume(int channel) const;  // the current value, part way through a fade()
    void setMasterVolume(double volume);
    double masterVolume() const { return master_; }

    // Fades the sound out over ms of playing time and then stops it (completion false). The channel volume
    // is left as it was, for the next sound. ms <= 0 stops at once. False when nothing plays there.
    bool fadeOut(int channel, double ms);
    // Moves the channel volume to toVolume over ms of playing time; at once when nothing plays there.
    void fade(int channel, double ms, double toVolume);

    MixerBackend& backend() { return *backend_; }

    // Drops the completions of a scope (the sounds play on).
    void closeScope(ScopeHandle scope) override;

  private:
    struct Ramp {
        double from = 0, to = 0, startMs = 0, lengthMs = 0;  // in playing time of the channel
        double at(double t) const;
        bool done(double t) const { return t - startMs + 1e-6 >= lengthMs; }  // frame times carry rounding
    };
    struct Channel {
        bool active = false;  // a sound is playing or paused here
        bool paused = false;
        SoundHandle sound;
        uint32_t plays = 0;  // the generation of the current play's handle
        std::function<void(const AudioCompletion&)> onComplete = nullptr;
        ScopeHandle scope = kNoOwner;
        double volume = 1.0;
        double playedMs = 0;        // playing time before the current run
        double runningSinceMs = 0;  // clock time the current run began
        double fadeInMs = 0;
        std::optional<Ramp> volumeRamp;  // fade()
        std::optional<Ramp> fadeOut;     // envelope to 0, then stop
        double appliedLevel = -1;
    };
    struct Loaded {
        std::unique_ptr<MixerSound> sound;
        std::string path;
    };
    struct Pending {
        AudioCompletion event;
        std::function<void(const AudioCompletion&)> onComplete = nullptr;
        ScopeHandle scope = kNoOwner;
    };

    Channel* channelAt(int channel);  // nullptr outside 1..32
    Channel& slot(int channel) { return channels_[static_cast<size_t>(channel - 1)]; }  // channel in 1..32
    const Channel& slot(int channel) const { return channels_[static_cast<size_t>(channel - 1)]; }
    const Channel* channelAt(int channel) const;
    double playingTime(const Channel& c) const;
    double currentVolume(const Channel& c, double t) const;
    double envelope(const Channel& c, double t) const;
    void applyLevel(int channel, bool force = false);
    // Ends the channel's sound and queues its completion; tellMixer is false when the mixer ended it.
    void finish(int channel, bool completed, bool tellMixer);
    void deliver();

    const Clock& clock_;
    Guard& guard_;
    Log& log_;
    Scopes& scopes_;
    std::unique_ptr<MixerBackend> backend_;  // declared before sounds_: mixer sounds go first
    SlotPool<Loaded, SoundTag> sounds_;
    std::array<Channel, kChannels> channels_{};
    std::vector<Pending> pending_;
    std::vector<Pending> batch_;  // the completions being delivered (kept for its capacity)
    int reserved_ = 0;
    double master_ = 1.0;
    bool delivering_ = false;
};

}  // namespace engine
