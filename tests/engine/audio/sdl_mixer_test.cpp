/*
 * Opens a real SDL_mixer-backed mixer, hands it to Audio, and compares what Audio reports with
 * what SDL_mixer's own Mix_ calls say about the same channel. Sounds are loaded from files written
 * to a temporary directory, then one looping sound is played, paused, resumed and stopped. Audio
 * numbers channels one higher than SDL_mixer, so channel 32 here is Mix channel 31. Completions
 * reach the listener from update(), not from stop().
 */
#include "engine/audio/sdl_mixer.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "tests/engine/audio/sound_fixtures.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using wendlow::testing::writeFile;

// Runs on SDL's dummy driver: it opens without hardware. Sounds play in real time there, so this checks
// only what needs no waiting: decoding, the channel mapping, levels and stop completions.
TEST(SdlMixer, DrivesSdlMixerChannelsOnTheDummyDevice) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Log log;
    log.setSink(nullptr);
    log.startCapture();
    std::unique_ptr<SdlMixer> mixer = SdlMixer::open(log);
    // Without an audio device the test is skipped, quoting the last captured log line as the
    // reason.
    if (!mixer) GTEST_SKIP() << "no audio device: " << (log.captured().empty() ? "" : log.captured().back());
    EXPECT_EQ(SdlMixer::open(log), nullptr);  // one mixer per process

    wendlow::testing::TempDir dir;
    writeFile(dir.path() / "a.wav", wendlow::testing::wavOfMs(2000));
    writeFile(dir.path() / "b.ogg", wendlow::testing::oggBytes(22050, 22050));
    writeFile(dir.path() / "c.ogg", "junk");

    VirtualClock clock;
    Guard guard{log};
    Scopes scopes;
    Audio audio(clock, guard, log, scopes, std::move(mixer));
    SoundHandle a = audio.loadSound(dir.path() / "a.wav");
    SoundHandle b = audio.loadSound(dir.path() / "b.ogg");
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(audio.loadSound(dir.path() / "c.ogg"));
    EXPECT_FALSE(audio.loadSound(dir.path() / "none.wav"));

    std::vector<AudioCompletion> done;
    audio.setVolume(32, 0.5);
    ASSERT_EQ(audio.play(b, {.channel = 32,
                             .loops = -1,
                             .onComplete = [&](const auto& e) { done.push_back(e); },
                             .scope = engine::kNoOwner}),
              32);
    EXPECT_EQ(Mix_Playing(31), 1);
    // Passing -1 reads the volume without changing it. The level 0.5, set before play, becomes 0.5
    // * 128 = 64 on SDL_mixer's scale.
    EXPECT_EQ(Mix_Volume(31, -1), 64);
    // The sound itself loaded, so it is channel 33 that gets refused.
    EXPECT_EQ(audio.play(a, {.channel = 33, .scope = engine::kNoOwner}), std::nullopt);

    EXPECT_TRUE(audio.pause(32));
    EXPECT_EQ(Mix_Paused(31), 1);
    audio.update();
    EXPECT_TRUE(audio.isChannelPaused(32));  // paused is not finished
    EXPECT_TRUE(audio.resume(32));

    EXPECT_TRUE(audio.stop(32));
    EXPECT_EQ(Mix_Playing(31), 0);
    EXPECT_TRUE(done.empty());
    audio.update();
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].channel, 32);
    EXPECT_FALSE(done[0].completed);
}

}  // namespace
}  // namespace engine
