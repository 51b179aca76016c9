/*
 * Plays sounds on a fixed set of numbered channels and works out their loudness itself, handing
 * the mixer a finished level. A level is master volume times channel volume times a fade envelope,
 * and fades are timed by a channel's playing time, so they stand still while it is paused. Stops,
 * replacements and natural ends go through finish(), which frees the channel and queues the
 * completion callback. update() takes in ended sounds, moves the fades on and then delivers the
 * queue, so callbacks run from there and not from inside stop() or play().
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {
namespace {

double clamp01(double v) {
    return std::clamp(v, 0.0, 1.0);
}

}  // namespace

double Audio::Ramp::at(double t) const {
    // The length test also keeps a zero length from dividing. From 1 to 0 over 500 ms starting at
    // 1000, t = 1250 gives 0.5.
    if (lengthMs <= 0 || t - startMs >= lengthMs) return to;
    const double progress = std::max(0.0, (t - startMs) / lengthMs);
    return from + (to - from) * progress;
}

Audio::Audio(const Clock& clock, Guard& guard, Log& log, Scopes& scopes,
             std::unique_ptr<MixerBackend> backend)
    : clock_(clock), guard_(guard), log_(log), scopes_(scopes), backend_(std::move(backend)) {
    scopes_.attach(*this);
}

Audio::~Audio() {
    scopes_.detach(*this);
    // The mixer is stopped directly, without finish(), so completion callbacks do not run during
    // destruction.
    for (int ch = 1; ch <= kChannels; ++ch)
        if (slot(ch).active) backend_->stop(ch);
}

Audio::Channel* Audio::channelAt(int channel) {
    return channel >= 1 && channel <= kChannels ? &channels_[static_cast<size_t>(channel - 1)] : nullptr;
}

const Audio::Channel* Audio::channelAt(int channel) const {
    return const_cast<Audio*>(this)->channelAt(channel);
}

double Audio::playingTime(const Channel& c) const {
    // With 300 ms played before a pause and a resume at 1000, the clock at 1200 gives 500; during
    // the pause the result stayed at 300.
    return c.playedMs + (c.paused ? 0.0 : clock_.nowMs() - c.runningSinceMs);
}

double Audio::currentVolume(const Channel& c, double t) const {
    return c.volumeRamp ? c.volumeRamp->at(t) : c.volume;
}

double Audio::envelope(const Channel& c, double t) const {
    if (c.fadeOut) return c.fadeOut->at(t);
    if (c.fadeInMs > 0) return std::min(1.0, t / c.fadeInMs);
    return 1.0;
}

void Audio::applyLevel(int channel, bool force) {
    Channel& c = slot(channel);
    const double t = c.active ? playingTime(c) : 0.0;
    // Master 0.5, volume 0.8 and a fade-in half done (0.5) give 0.2.
    const double level = master_ * currentVolume(c, t) * (c.active ? envelope(c, t) : 1.0);
    if (!force && level == c.appliedLevel) return;
    c.appliedLevel = level;
    backend_->setLevel(channel, level);
}

// --- sounds

SoundHandle Audio::loadSound(const std::filesystem::path& requested) {
    std::filesystem::path path = requested;
    // Core Audio files are what the game names on Apple's devices; this build has no decoder for them and
    // ships each one as the Ogg Vorbis file of the same name.
    if (path.extension() == ".caf" && !std::filesystem::exists(path)) path.replace_extension(".ogg");
    std::unique_ptr<MixerSound> sound = backend_->load(path);
    if (!sound) {
        log_.print("Audio: cannot load sound " + path.string());
        return {};
    }
    return sounds_.insert(Loaded{std::move(sound), path.string()});
}

void Audio::dispose(SoundHandle sound) {
    if (!sounds_.contains(sound)) return;
    for (int ch = 1; ch <= kChannels; ++ch) {
        const Channel& c = slot(ch);
        // The mixer was given a plain pointer to the sound, so channels using it, paused ones
        // included, stop before it is erased.
        if (c.active && c.sound == sound) finish(ch, false, true);
    }
    sounds_.erase(sound);
}

bool Audio::isLoaded(SoundHandle sound) const {
    return sounds_.contains(sound);
}

// --- channels

int Audio::reserveChannels(int n) {
    reserved_ = std::clamp(n, 0, kChannels);
    return reserved_;
}

std::optional<int> Audio::findFreeChannel() const {
    // Reserved channels are skipped only in this search; play() still uses one when asked for it
    // by number. With all of them reserved, nothing is free.
    for (int ch = reserved_ + 1; ch <= kChannels; ++ch)
        if (!slot(ch).active) return ch;
    return std::nullopt;
}

std::optional<int> Audio::play(SoundHandle sound, PlayOptions options) {
    const Loaded* loaded = sounds_.get(sound);
    if (!loaded || !scopes_.isOpen(options.scope)) return std::nullopt;
    const std::optional<int> channel = options.channel ? options.channel : findFreeChannel();
    Channel* c = channel ? channelAt(*channel) : nullptr;
    if (!c) return std::nullopt;
    // The old play is closed first, while the channel still holds its callback, sound and play
    // count; its completion reports completed as false.
    if (c->active) finish(*channel, false, true);

    const int loops = options.loops < 0 ? -1 : options.loops;
    c->paused = false;
    c->playedMs = 0;
    c->runningSinceMs = clock_.nowMs();
    c->fadeInMs = std::max(0.0, options.fadeInMs);
    c->volumeRamp.reset();
    c->fadeOut.reset();
    // The level goes to the mixer first, so the sound never starts louder than asked.
    c->active = true;
    // Forced, because the new start needs its level even if it equals the last one sent. The
    // volume carries over from earlier use of the channel.
    applyLevel(*channel, true);
    if (!backend_->play(MixerStart{*channel, loaded->sound.get(), loops, c->volume, c->fadeInMs})) {
        // onComplete has not been stored yet, so a refused start never calls it; the caller learns
        // of the refusal from the empty result.
        c->active = false;
        log_.print("Audio: the mixer did not play " + loaded->path);
        return std::nullopt;
    }
    c->sound = sound;
    // A new number for this start, so a handle to the play before it on this channel no longer
    // matches; zero is skipped on wrapping.
    c->plays = c->plays + 1 == 0 ? 1 : c->plays + 1;
    c->onComplete = std::move(options.onComplete);
    c->scope = options.scope;
    return channel;
}

PlayHandle Audio::playing(int channel) const {
    const Channel* c = channelAt(channel);
    if (!c || !c->active) return {};
    return PlayHandle{static_cast<uint32_t>(channel), c->plays};
}

void Audio::closeScope(ScopeHandle scope) {
    // Callbacks are kept here until the return, so destroying what they captured cannot disturb
    // the loops below. The channels themselves play on.
    std::vector<std::function<void(const AudioCompletion&)>> dropped;
    for (Channel& c : channels_) {
        if (!c.onComplete || !(c.scope == scope)) continue;
        dropped.push_back(std::move(c.onComplete));
        c.onComplete = nullptr;
        c.scope = kNoOwner;
    }
    for (Pending& p : pending_)
        if (p.scope == scope) dropped.push_back(std::move(p.onComplete));
    std::erase_if(pending_, [](const Pending& p) { return !p.onComplete; });
    // Completions being delivered right now are skipped by deliver(), which checks the scope.
}

void Audio::finish(int channel, bool completed, bool tellMixer) {
    Channel& c = slot(channel);
    // Lets a channel be finished twice without a second completion.
    if (!c.active) return;
    if (tellMixer) backend_->stop(channel);
    if (c.volumeRamp) c.volume = c.volumeRamp->at(playingTime(c));  // the volume stays where the fade got
    c.active = false;
    // Cleared only after the ramp was read: playingTime() would otherwise count the time spent
    // paused.
    c.paused = false;
    c.volumeRamp.reset();
    c.fadeOut.reset();
    c.fadeInMs = 0;
    if (c.onComplete)
        pending_.push_back(Pending{
            AudioCompletion{channel, PlayHandle{static_cast<uint32_t>(channel), c.plays}, c.sound, completed},
            std::move(c.onComplete), c.scope});
    c.onComplete = nullptr;
    c.scope = kNoOwner;
    c.sound = {};
}

bool Audio::stop(int channel) {
    const Channel* c = channelAt(channel);
    if (!c || !c->active) return false;
    finish(channel, false, true);
    return true;
}

bool Audio::pause(int channel) {
    Channel* c = channelAt(channel);
    if (!c || !c->active || c->paused) return false;
    c->playedMs += clock_.nowMs() - c->runningSinceMs;
    c->paused = true;
    backend_->pause(channel);
    return true;
}

bool Audio::resume(int channel) {
    Channel* c = channelAt(channel);
    if (!c || !c->active || !c->paused) return false;
    c->paused = false;
    c->runningSinceMs = clock_.nowMs();
    backend_->resume(channel);
    return true;
}

void Audio::stopAll() {
    for (int ch = 1; ch <= kChannels; ++ch) stop(ch);
}

void Audio::pauseAll() {
    for (int ch = 1; ch <= kChannels; ++ch) pause(ch);
}

void Audio::resumeAll() {
    // Channels paused singly before pauseAll() resume as well, since nothing records why a channel
    // was paused.
    for (int ch = 1; ch <= kChannels; ++ch) resume(ch);
}

bool Audio::isChannelPlaying(int channel) const {
    const Channel* c = channelAt(channel);
    return c && c->active && !c->paused;
}

bool Audio::isChannelPaused(int channel) const {
    const Channel* c = channelAt(channel);
    return c && c->active && c->paused;
}

// --- volume and fades

void Audio::setVolume(int channel, double volume) {
    Channel* c = channelAt(channel);
    if (!c) return;
    c->volume = clamp01(volume);
    // A running fade would otherwise go on overriding the new volume.
    c->volumeRamp.reset();
    applyLevel(channel);
}

double Audio::volume(int channel) const {
    const Channel* c = channelAt(channel);
    if (!c) return 0.0;
    return c->active ? currentVolume(*c, playingTime(*c)) : c->volume;
}

void Audio::setMasterVolume(double volume) {
    master_ = clamp01(volume);
    for (int ch = 1; ch <= kChannels; ++ch) applyLevel(ch);
}

bool Audio::fadeOut(int channel, double ms) {
    Channel* c = channelAt(channel);
    if (!c || !c->active) return false;
    if (ms <= 0) {
        finish(channel, false, true);
        return true;
    }
    const double t = playingTime(*c);
    // Starts from the envelope's present value: 200 ms into a 400 ms fade-in it begins at 0.5,
    // without a jump to full. The channel's own volume is untouched, so the next play is not
    // silent.
    c->fadeOut = Ramp{envelope(*c, t), 0.0, t, ms};
    return true;
}

void Audio::fade(int channel, double ms, double toVolume) {
    Channel* c = channelAt(channel);
    if (!c) return;
    if (!c->active || ms <= 0) {
        setVolume(channel, toVolume);
        return;
    }
    const double t = playingTime(*c);
    // Fading to 0 leaves the channel playing silently, its callback still waiting, where fadeOut()
    // ends the play.
    c->volumeRamp = Ramp{currentVolume(*c, t), clamp01(toVolume), t, ms};
}

// --- the frame

void Audio::update() {
    if (delivering_) return;  // a completion called us: finish its delivery first
    for (int ch : backend_->takeFinished()) finish(ch, true, false);
    for (int ch = 1; ch <= kChannels; ++ch) {
        Channel& c = slot(ch);
        if (!c.active) continue;
        const double t = playingTime(c);
        if (c.volumeRamp && c.volumeRamp->done(t)) {
            c.volume = c.volumeRamp->to;
            c.volumeRamp.reset();
        }
        if (c.fadeOut && c.fadeOut->done(t)) {
            // A faded-out sound is reported as not completed, unlike one the mixer listed as
            // finished above.
            finish(ch, false, true);
            continue;
        }
        applyLevel(ch);
    }
    deliver();
}

void Audio::deliver() {
    // Only what was queued before this delivery began: a callback that stops a channel waits its turn.
    if (pending_.empty()) return;
    delivering_ = true;
    // finish() called from a callback adds to pending_, not to the batch being walked; those
    // completions go out at the next update().
    batch_.swap(pending_);
    for (Pending& p : batch_) {
        if (!scopes_.isOpen(p.scope)) continue;  // closed by an earlier completion of this batch
        auto onComplete = std::move(p.onComplete);
        guard_.call("audio", [&] { onComplete(p.event); });
    }
    batch_.clear();
    delivering_ = false;
}

}  // namespace engine
