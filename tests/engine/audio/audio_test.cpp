#include "engine/audio/audio.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/simulated_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "tests/engine/audio/sound_fixtures.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using wendlow::testing::writeFile;

// The time is that of the delivery, which can lag behind the end of the sound by up to a frame.
struct Finished {
    AudioCompletion event;
    double atMs;
};

struct AudioFixture : ::testing::Test {
    wendlow::testing::TempDir dir;
    VirtualClock clock;
    Log log;
    Guard guard{log};
    Scopes scopes;
    SimulatedMixer* mixer = nullptr;
    std::unique_ptr<Audio> audio;
    std::vector<Finished> finished;  // in delivery order

    void SetUp() override {
        log.setSink(nullptr);
        log.startCapture();
        auto backend = std::make_unique<SimulatedMixer>(clock);
        mixer = backend.get();
        audio = std::make_unique<Audio>(clock, guard, log, scopes, std::move(backend));
    }

    SoundHandle wav(double ms) {
        // Each call writes a new file, the first being s1.wav, so two sounds of one test don't
        // share a path.
        const auto path = dir.path() / ("s" + std::to_string(++files) + ".wav");
        writeFile(path, wendlow::testing::wavOfMs(ms));
        return audio->loadSound(path);
    }

    PlayOptions recorded(int loops = 0, std::optional<int> channel = {}, double fadeInMs = 0) {
        PlayOptions o{.scope = engine::kNoOwner};
        o.loops = loops;
        o.channel = channel;
        o.fadeInMs = fadeInMs;
        o.onComplete = [this](const AudioCompletion& e) { finished.push_back({e, clock.nowMs()}); };
        return o;
    }

    void frame() {
        // The clock steps first, so the update sees the new time and the completions it delivers
        // are stamped with it.
        clock.beginFrame();
        audio->update();
    }
    void advance(double ms) {
        // Runs whole frames until at least ms have passed, so it may overshoot by part of a frame.
        // The small allowance keeps rounding from adding a frame: advance(2 * kFrameMs) stays at
        // two even if the clock's sum falls a hair short.
        const double end = clock.nowMs() + ms - 1e-9;
        while (clock.nowMs() < end) frame();
    }

    std::vector<int> finishedChannels() const {
        std::vector<int> out;
        for (const auto& f : finished) out.push_back(f.event.channel);
        return out;
    }

    int files = 0;
};

TEST_F(AudioFixture, FreeChannelSearchTakesTheLowestUnreservedChannel) {
    EXPECT_EQ(audio->reserveChannels(2), 2);
    SoundHandle s = wav(1000);
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), 3);
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), 4);
    EXPECT_EQ(audio->play(s, {.channel = {}, .loops = 2, .scope = engine::kNoOwner}), 5);
    audio->stop(4);
    EXPECT_EQ(audio->findFreeChannel(), 4);
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), 4);
    EXPECT_EQ(audio->play(s, {.channel = 1, .scope = engine::kNoOwner}),
              1);  // an explicit channel may be a reserved one
    EXPECT_EQ(audio->findFreeChannel(), 6);

    ASSERT_EQ(mixer->played().size(), 5u);
    EXPECT_EQ(mixer->played()[2].channel, 5);
    EXPECT_EQ(mixer->played()[2].loops, 2);
    EXPECT_EQ(mixer->played()[2].file, (dir.path() / "s1.wav").string());

    EXPECT_EQ(audio->reserveChannels(40), 32);
    EXPECT_EQ(audio->findFreeChannel(), std::nullopt);
    EXPECT_EQ(audio->reserveChannels(-1), 0);
    EXPECT_EQ(audio->findFreeChannel(), 2);
}

TEST_F(AudioFixture, NothingPlaysWhenEveryChannelIsBusy) {
    audio->reserveChannels(2);
    SoundHandle s = wav(100);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(audio->play(s, {.loops = -1, .scope = engine::kNoOwner}));
    audio->setVolume(7, 0.3);
    EXPECT_EQ(audio->findFreeChannel(), std::nullopt);
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), std::nullopt);
    EXPECT_EQ(mixer->played().size(), 30u);

    // Numbers outside 1..32 name no channel, and never all of them.
    EXPECT_EQ(audio->play(s, {.channel = 0, .scope = engine::kNoOwner}), std::nullopt);
    EXPECT_EQ(audio->play(s, {.channel = 33, .scope = engine::kNoOwner}), std::nullopt);
    EXPECT_FALSE(audio->stop(0));
    EXPECT_FALSE(audio->pause(0));
    audio->setVolume(0, 0.0);
    audio->fade(0, 100, 0.0);
    for (int ch = 3; ch <= 32; ++ch) ASSERT_TRUE(audio->isChannelPlaying(ch)) << ch;
    EXPECT_DOUBLE_EQ(audio->volume(7), 0.3);

    audio->stop(17);
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), 17);
}

TEST_F(AudioFixture, LoopsSetHowLongASoundPlays) {
    struct Case {
        int loops;
        std::optional<double> endsAtMs;
    };
    // A sound of 100 ms with 2 loops plays three times, 300 ms in all, and with 8 loops 900 ms.
    // The 2000 ms run below is well past the longest of them.
    for (const Case& c : {Case{0, 100.0}, Case{2, 300.0}, Case{8, 900.0}, Case{-1, std::nullopt}}) {
        SCOPED_TRACE(c.loops);
        finished.clear();
        // The clock runs on from case to case, so times are measured from here.
        const double start = clock.nowMs();
        auto ch = audio->play(wav(100), recorded(c.loops));
        ASSERT_TRUE(ch);
        advance(2000);
        if (c.endsAtMs) {
            ASSERT_EQ(finished.size(), 1u);
            EXPECT_TRUE(finished[0].event.completed);
            EXPECT_EQ(finished[0].event.channel, *ch);
            // The end may be noticed up to a frame late but not early; 1e-6 only absorbs rounding.
            EXPECT_GE(finished[0].atMs - start, *c.endsAtMs - 1e-6);
            EXPECT_LT(finished[0].atMs - start, *c.endsAtMs + kFrameMs);
            EXPECT_FALSE(audio->isChannelPlaying(*ch));
        } else {
            EXPECT_TRUE(finished.empty());
            EXPECT_TRUE(audio->isChannelPlaying(*ch));
            audio->stop(*ch);
        }
    }
}

TEST_F(AudioFixture, StoppingReportsNotCompletedAfterTheStopReturns) {
    SoundHandle s = wav(100);
    auto stopped = audio->play(s, recorded(-1));
    auto natural = audio->play(s, recorded());
    advance(50);
    EXPECT_TRUE(audio->stop(*stopped));
    EXPECT_TRUE(finished.empty()) << "the completion ran inside stop()";
    EXPECT_FALSE(audio->isChannelPlaying(*stopped));
    // The channel is already free though its completion is still waiting, so a second stop finds
    // nothing to do and must not queue another.
    EXPECT_FALSE(audio->stop(*stopped));

    frame();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].event.channel, *stopped);
    EXPECT_EQ(finished[0].event.sound, s);
    EXPECT_FALSE(finished[0].event.completed);

    advance(100);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1].event.channel, *natural);
    EXPECT_TRUE(finished[1].event.completed);
}

TEST_F(AudioFixture, CompletionsKeepTheirOrderWhenOneStopsAnotherChannel) {
    int depth = 0;
    std::vector<std::string> calls;
    auto note = [&](std::string what, std::function<void()> then = {}) {
        return [&, what, then](const AudioCompletion& e) {
            ++depth;
            calls.push_back(what + (depth > 1 ? " nested" : ""));
            finished.push_back({e, clock.nowMs()});
            if (then) then();
            --depth;
        };
    };
    // Channels 3 and 4 end within one frame, 4 first; each stops a looping channel from its completion.
    audio->play(wav(100),
                {.channel = 3, .onComplete = note("3", [&] { audio->stop(6); }), .scope = engine::kNoOwner});
    audio->play(wav(90), {.channel = 4,
                          .onComplete = note("4",
                                             [&] {
                                                 audio->stop(5);
                                                 audio->update();  // re-entering delivers nothing
                                             }),
                          .scope = engine::kNoOwner});
    audio->play(wav(50), {.channel = 5, .loops = -1, .onComplete = note("5"), .scope = engine::kNoOwner});
    audio->play(wav(50), {.channel = 6, .loops = -1, .onComplete = note("6"), .scope = engine::kNoOwner});

    advance(100);
    EXPECT_EQ(calls, (std::vector<std::string>{"4", "3"}));
    frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"4", "3", "5", "6"}));
    ASSERT_EQ(finished.size(), 4u);
    EXPECT_TRUE(finished[0].event.completed);
    EXPECT_TRUE(finished[1].event.completed);
    EXPECT_FALSE(finished[2].event.completed);
    EXPECT_FALSE(finished[3].event.completed);
}

TEST_F(AudioFixture, FadeOutStopsAtItsEndAndKeepsTheChannelVolume) {
    audio->setVolume(3, 0.6);
    auto ch = audio->play(wav(1000), recorded(-1, 3));
    advance(100);
    EXPECT_NEAR(mixer->level(3), 0.6, 1e-9);
    EXPECT_TRUE(audio->fadeOut(3, 200));
    advance(100);
    // Halfway through the 200 ms the level is half of 0.6. The tolerance is what the fade covers
    // in one frame.
    EXPECT_NEAR(mixer->level(3), 0.3, 0.6 * kFrameMs / 200);
    EXPECT_TRUE(audio->isChannelPlaying(3));
    EXPECT_TRUE(finished.empty());

    advance(100 + kFrameMs);
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].event.completed);
    // The fade began at 100 ms and lasts 200, so the stop is due at 300.
    EXPECT_NEAR(finished[0].atMs, 300, kFrameMs + 1e-6);
    EXPECT_FALSE(audio->isChannelPlaying(*ch));
    // The fade lowered the mixer's level and left the channel's own volume alone, so the next
    // sound there isn't silent.
    EXPECT_DOUBLE_EQ(audio->volume(3), 0.6);
    EXPECT_FALSE(audio->fadeOut(3, 200));
}

TEST_F(AudioFixture, FadeInCountsPlayingTimeOnly) {
    audio->setVolume(5, 0.4);
    auto ch =
        audio->play(wav(1000), {.channel = 5, .loops = -1, .fadeInMs = 3000, .scope = engine::kNoOwner});
    ASSERT_EQ(ch, 5);
    EXPECT_DOUBLE_EQ(mixer->level(5), 0.0);  // silent from the start, not a blip at full volume
    EXPECT_TRUE(audio->pause(5));
    EXPECT_TRUE(audio->isChannelPaused(5));
    EXPECT_FALSE(audio->isChannelPlaying(5));
    advance(5000);
    EXPECT_DOUBLE_EQ(mixer->level(5), 0.0);

    EXPECT_TRUE(audio->resume(5));
    advance(1500);
    EXPECT_NEAR(mixer->level(5), 0.2, 0.4 * kFrameMs / 3000);
    advance(1600);
    EXPECT_DOUBLE_EQ(mixer->level(5), 0.4);

    ASSERT_EQ(mixer->played().size(), 1u);
    EXPECT_DOUBLE_EQ(mixer->played()[0].volume, 0.4);
    EXPECT_DOUBLE_EQ(mixer->played()[0].fadeInMs, 3000);
}

TEST_F(AudioFixture, LevelIsMasterTimesChannelVolume) {
    audio->setVolume(4, 0.5);
    audio->play(wav(1000), {.channel = 4, .loops = -1, .scope = engine::kNoOwner});
    EXPECT_DOUBLE_EQ(mixer->level(4), 0.5);
    audio->setMasterVolume(0.5);
    EXPECT_DOUBLE_EQ(mixer->level(4), 0.25);
    EXPECT_DOUBLE_EQ(audio->masterVolume(), 0.5);

    audio->fade(4, 400, 0.1);
    advance(200);
    EXPECT_NEAR(audio->volume(4), 0.3, 0.4 * kFrameMs / 400);
    EXPECT_NEAR(mixer->level(4), 0.15, 0.2 * kFrameMs / 400);
    advance(250);
    EXPECT_DOUBLE_EQ(audio->volume(4), 0.1);
    EXPECT_DOUBLE_EQ(mixer->level(4), 0.05);
    EXPECT_TRUE(audio->isChannelPlaying(4));  // fade() moves the volume; only fadeOut stops

    audio->setVolume(4, 7.0);
    audio->setMasterVolume(-1.0);
    EXPECT_DOUBLE_EQ(audio->volume(4), 1.0);
    EXPECT_DOUBLE_EQ(mixer->level(4), 0.0);
}

TEST_F(AudioFixture, PausedSoundsHoldTheirPlace) {
    audio->reserveChannels(2);
    SoundHandle s = wav(100);
    for (int i = 0; i < 3; ++i) audio->play(s, recorded());
    advance(50);
    audio->pauseAll();
    for (int ch : {3, 4, 5}) EXPECT_TRUE(audio->isChannelPaused(ch));
    EXPECT_EQ(audio->findFreeChannel(), 6);  // paused channels are taken
    advance(1000);
    EXPECT_TRUE(finished.empty());

    audio->resumeAll();  // 50 ms left of each
    // Two frames fall short of the 50 ms left and the third reaches them. Had the pause counted as
    // playing time, all three sounds would have ended at once.
    advance(2 * kFrameMs);
    EXPECT_TRUE(finished.empty());
    frame();
    EXPECT_EQ(finishedChannels(), (std::vector<int>{3, 4, 5}));

    finished.clear();
    for (int i = 0; i < 3; ++i) audio->play(s, recorded(-1));
    // One of the three is paused, to show that stopAll() ends and reports paused sounds too.
    audio->pause(4);
    audio->stopAll();
    frame();
    EXPECT_EQ(finishedChannels(), (std::vector<int>{3, 4, 5}));
    for (const auto& f : finished) EXPECT_FALSE(f.event.completed);
}

TEST_F(AudioFixture, PlayingOnABusyChannelReplacesItsSound) {
    SoundHandle first = wav(100), second = wav(100);
    audio->play(first, recorded(-1, 8));
    EXPECT_EQ(audio->play(second, recorded(0, 8)), 8);
    frame();
    ASSERT_EQ(finished.size(), 1u);
    // Both completions carry channel 8, so the sound handle is what tells them apart.
    EXPECT_EQ(finished[0].event.sound, first);
    EXPECT_FALSE(finished[0].event.completed);
    advance(100);
    ASSERT_EQ(finished.size(), 2u);
    EXPECT_EQ(finished[1].event.sound, second);
    EXPECT_TRUE(finished[1].event.completed);
}

TEST_F(AudioFixture, DisposingAPlayingSoundStopsItAndStaleHandlesAreHarmless) {
    SoundHandle s = wav(100);
    auto ch = audio->play(s, recorded(-1));
    audio->dispose(s);
    EXPECT_FALSE(audio->isChannelPlaying(*ch));
    EXPECT_FALSE(audio->isLoaded(s));
    frame();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_EQ(finished[0].event.sound, s);
    EXPECT_FALSE(finished[0].event.completed);

    audio->dispose(s);
    audio->dispose(SoundHandle{});
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), std::nullopt);
    SoundHandle reused = wav(100);  // takes the freed slot
    EXPECT_NE(reused, s);
    EXPECT_EQ(audio->play(s, {.scope = engine::kNoOwner}), std::nullopt);
    EXPECT_TRUE(audio->play(reused, {.scope = engine::kNoOwner}));
}

TEST_F(AudioFixture, LoadsWavAndOggAndRefusesTheRest) {
    const auto ogg = dir.path() / "tone.ogg";
    writeFile(ogg, wendlow::testing::oggBytes(11025, 22050));  // 500 ms
    const auto junk = dir.path() / "junk.ogg";
    writeFile(junk, "not a sound at all");

    EXPECT_FALSE(audio->loadSound(dir.path() / "missing.wav"));
    EXPECT_FALSE(audio->loadSound(junk));
    EXPECT_TRUE(log.capturedContains("missing.wav"));
    EXPECT_TRUE(log.capturedContains("junk.ogg"));

    SoundHandle tone = audio->loadSound(ogg);
    ASSERT_TRUE(tone);
    audio->play(tone, recorded());
    // One frame short of the full length nothing has ended, so the playing time follows the
    // decoded 500 ms.
    advance(500 - kFrameMs);
    EXPECT_TRUE(finished.empty());
    frame();
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_TRUE(finished[0].event.completed);
}

TEST_F(AudioFixture, AThrowingCompletionIsReportedAndTheRestStillRun) {
    SoundHandle s = wav(100);
    audio->play(s, {.onComplete = [](const AudioCompletion&) { throw std::runtime_error("boom"); },
                    .scope = engine::kNoOwner});
    audio->play(s, recorded());
    advance(120);
    EXPECT_EQ(guard.errorCount(), 1);
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(AudioFixture, TheRecordOfPlaysStaysBoundedAndKeepsTheNewest) {
    // A long headless run plays sounds for hours; the record of plays must not grow with it.
    SoundHandle s = wav(10);
    constexpr int kPlays = 60000;
    for (int i = 1; i <= kPlays; ++i) {
        audio->play(s, {.channel = 1, .fadeInMs = static_cast<double>(i), .scope = engine::kNoOwner});
        if (i % 1000 == 0) frame();
    }
    const auto& played = mixer->played();
    EXPECT_LT(played.size(), static_cast<size_t>(kPlays) / 4);
    ASSERT_GE(played.size(), 100u);
    // The newest plays are still there, in order.
    EXPECT_DOUBLE_EQ(played.back().fadeInMs, kPlays);
    EXPECT_DOUBLE_EQ(played[played.size() - 2].fadeInMs, kPlays - 1);
    EXPECT_DOUBLE_EQ(played.front().fadeInMs, kPlays - static_cast<double>(played.size()) + 1);
}

}  // namespace
}  // namespace engine
