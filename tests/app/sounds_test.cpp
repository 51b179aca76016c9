// The sound module on the simulated mixer: table files, volumes, loops, lazy loading, the music's fades
// and the switches saved in the session.

#include "app/sounds.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/app.h"
#include "app/saved_files.h"
#include "app/settings.h"
#include "app/utils.h"
#include "engine/audio/audio.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/value_json.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"

namespace wendlow {
namespace {

using testing::wavOfMs;
using testing::writeSoundFile;

class SoundsTest : public testing::RuntimeFixture {
  protected:
    void SetUp() override {
        app.tamiro_settings = buildSettings({"play"}, {});
        // Both switches are set on purpose: a session without `sound` counts as effects off, and
        // tests that expect an effect would hear nothing.
        app.session = {{"sound", true}, {"music", true}};
    }

    void writeResource(const std::string& name, double ms) {
        writeSoundFile(rt->files().root(engine::BaseDir::Resource) / name, wavOfMs(ms));
    }

    // Writes the click, the music and every file of the table (each lasting ms), then loads the module.
    Sounds& load(double ms = 100) {
        const std::string ext = app.utils->get_sfx_suffix();
        writeResource("sounds/snd_generic" + ext, ms);
        writeResource("sounds/bg_music" + ext, ms);
        // The click and the music are on disk before the module is built, while the table's files
        // follow, since their names come from sounds_def(). This order works because effects are
        // opened on their first request.
        app.sounds = std::make_shared<Sounds>(app);
        for (const auto& [name, def] : app.sounds->sounds_def()) writeResource(def.filename, ms);
        return *app.sounds;
    }

    const engine::History<engine::SimulatedMixer::Play>& played() { return rt->simulatedMixer()->played(); }
    // Cuts off the resource root and the one separator after it. Needs at least one play, as it
    // reads the last entry.
    std::string lastFile() { return played().back().file.substr(resourceRoot().size() + 1); }
    std::string resourceRoot() { return rt->files().root(engine::BaseDir::Resource).string(); }
    engine::Audio& audio() { return rt->audio(); }
    // Lets a test tell a single failed load from a new attempt on every play.
    long cannotLoadLines() {
        const auto& lines = rt->log().captured();
        return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("cannot load sound") != line.npos;
        });
    }

    // Built from *rt, so the base class must have the runtime ready in its constructor; SetUp
    // would be too late.
    App app{*rt, ServiceConfig{}};
};

TEST_F(SoundsTest, TableFilesFollowTheTargetExtension) {
    struct Case {
        const char* target;
        const char* name;
        const char* file;
    };
    // A name need not match its file: rattle2 is sleep_rattle1 and play_tower is play_rings. The
    // extension follows the target, .caf for itunes and .ogg for play and amazon, but bath_water
    // stays .wav on itunes too.
    const Case cases[] = {
        {"play", "well_done", "sounds/all_well_done.ogg"},
        {"play", "rattle2", "sounds/sleep/sleep_rattle1.ogg"},
        {"play", "bubble_pop", "sounds/bath/bath_bubble.ogg"},
        {"play", "bath_water", "sounds/bath/bath_water.wav"},
        {"play", "brush_teeth", "sounds/care/care_brush_teeth2.wav"},
        {"play", "end_happy1", "sounds/care/all_happy.ogg"},
        {"play", "bird_1", "sounds/outside/bird_01.ogg"},
        {"play", "apple_box_4", "sounds/outside/apple_box_04.ogg"},
        {"play", "eat1", "sounds/food/food_eat.ogg"},
        {"play", "random_happy2", "sounds/playroom/dress_happy1.ogg"},
        {"play", "play_tower", "sounds/playroom/play_rings.ogg"},
        {"itunes", "mmm", "sounds/food/food_mmm.caf"},
        {"itunes", "bath_water", "sounds/bath/bath_water.wav"},
        {"amazon", "mmm", "sounds/food/food_mmm.ogg"},
    };
    for (const Case& c : cases) {
        // The settings are replaced before the module is built, so its table carries the extension
        // of this case's target.
        app.tamiro_settings = buildSettings({c.target}, {});
        Sounds sounds(app);
        EXPECT_EQ(sounds.sounds_def().size(), 114u);
        // Asserted, because at() below throws on a missing name.
        ASSERT_TRUE(sounds.sounds_def().contains(c.name)) << c.name;
        EXPECT_EQ(sounds.sounds_def().at(c.name).filename, c.file) << c.target << " " << c.name;
    }
}

TEST_F(SoundsTest, VolumeAndLoopsComeFromTheCallThenTheTable) {
    Sounds& sounds = load();
    struct Case {
        const char* name;
        std::optional<double> volume;
        int loops;
        double expectVolume;
        const char* file;
    };
    // A volume in the call wins over the table, and an explicit 0.0 counts as given: splash is
    // then silent instead of falling back to its 0.8. With neither a call volume nor a table
    // entry, the volume is 1.0.
    const Case cases[] = {
        {"button_sound", std::nullopt, 0, 1.0, "sounds/snd_generic.ogg"},  // loaded, no table entry
        {"splash", std::nullopt, 0, 0.8, "sounds/bath/bath_splash.ogg"},
        {"splash", 0.0, 0, 0.0, "sounds/bath/bath_splash.ogg"},
        {"bath_water", 0.35, -1, 0.35, "sounds/bath/bath_water.wav"},
        {"milk_drink", 1.0, 8, 1.0, "sounds/food/food_drink2.ogg"},
        {"bird_3", std::nullopt, 0, 0.5, "sounds/outside/bird_03.ogg"},
    };
    for (const Case& c : cases) {
        std::optional<int> channel = sounds.play_sound(c.name, c.volume, c.loops);
        ASSERT_TRUE(channel) << c.name;
        EXPECT_GE(*channel, 3) << "channels 1 and 2 are reserved";
        EXPECT_EQ(played().back().channel, *channel);
        EXPECT_DOUBLE_EQ(played().back().volume, c.expectVolume) << c.name;
        EXPECT_EQ(played().back().loops, c.loops) << c.name;
        EXPECT_EQ(lastFile(), c.file);
    }
}

TEST_F(SoundsTest, RepeatsSoundInARowOnOneChannel) {
    Sounds& sounds = load(100);
    // The last argument counts the repeats after the first play. With 8, a sound of 100 ms lasts
    // 900 ms, so its channel is busy at 850 ms and free at 950 ms.
    std::optional<int> channel = sounds.play_sound("milk_drink", 1, 8);
    ASSERT_TRUE(channel);
    rt->advance(850);
    EXPECT_TRUE(audio().isChannelPlaying(*channel));
    rt->advance(100);  // nine plays of 100 ms are over
    EXPECT_FALSE(audio().isChannelPlaying(*channel));
    // The mixer gets one play with a loop count; the repeats are not requests of their own.
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(SoundsTest, LoadsAnEffectOnItsFirstRequestOnly) {
    Sounds& sounds = load();
    const auto mmm = rt->files().root(engine::BaseDir::Resource) / "sounds/food/food_mmm.ogg";
    // The file exists at this point, so the empty result shows that sound() looks up a handle and
    // does not load one.
    EXPECT_FALSE(sounds.sound("mmm")) << "effects load on request";
    EXPECT_TRUE(sounds.play_sound("mmm"));
    std::filesystem::remove(mmm);
    EXPECT_TRUE(sounds.play_sound("mmm")) << "the kept handle plays without the file";
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(SoundsTest, AFileThatDoesNotLoadIsNotTriedOnEveryPlay) {
    Sounds& sounds = load();
    const auto mmm = rt->files().root(engine::BaseDir::Resource) / "sounds/food/food_mmm.ogg";
    std::filesystem::remove(mmm);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(sounds.play_sound("mmm")) << "a missing file plays nothing";
    EXPECT_EQ(cannotLoadLines(), 1) << "tried once, not on every play";
    // Even with the file back in place the name stays silent: the failed load is remembered and
    // not tried again by this object.
    writeResource("sounds/food/food_mmm.ogg", 100);
    EXPECT_FALSE(sounds.play_sound("mmm"));
    EXPECT_TRUE(played().empty());
}

// The itunes target names ".caf" files; the desktop build ships their ".ogg" twins and plays those.
TEST_F(SoundsTest, ItunesNamesPlayTheShippedOggFiles) {
    app.tamiro_settings = buildSettings({"itunes"}, {});
    // load() would not do here, because it writes files under the .caf names the table gives. With
    // .ogg files alone, a play can succeed only through the twin.
    for (const char* file : {"sounds/snd_generic.ogg", "sounds/bg_music.ogg", "sounds/food/food_mmm.ogg",
                             "sounds/bath/bath_water.wav"})
        writeResource(file, 100);
    app.sounds = std::make_shared<Sounds>(app);
    // Covers a table effect, the click, which has no table entry, and a .wav that needs no twin.
    for (const auto& [name, file] :
         {std::pair{"mmm", "sounds/food/food_mmm.ogg"}, std::pair{"button_sound", "sounds/snd_generic.ogg"},
          std::pair{"bath_water", "sounds/bath/bath_water.wav"}}) {
        ASSERT_TRUE(app.sounds->play_sound(name)) << name;
        EXPECT_EQ(lastFile(), file);
    }
    EXPECT_EQ(cannotLoadLines(), 0);
}

TEST_F(SoundsTest, NamesWithoutEntryOrHandlePlayNothing) {
    Sounds& sounds = load();
    for (const char* name : {"pull_down", "blink_eyes", "random_sad1", "dialog", "cry3"})
        EXPECT_FALSE(sounds.play_sound(name)) << name;
    EXPECT_FALSE(sounds.bgMusic()) << "the default music name is never loaded";
    EXPECT_TRUE(played().empty());
    // A start that fails must not leave a music channel behind, or later calls would act on a
    // channel that plays no music.
    EXPECT_FALSE(sounds.musicChannel());
}

TEST_F(SoundsTest, EveryChannelBusyPlaysNothingAndTouchesNoVolume) {
    Sounds& sounds = load();
    // A loop count of -1 never ends, so each call keeps its channel until none is free. Channels 3
    // to 32 make 30, as 1 and 2 are reserved.
    std::vector<int> used;
    while (std::optional<int> ch = sounds.play_sound("soap", 1, -1)) used.push_back(*ch);
    ASSERT_EQ(used.size(), 30u);
    EXPECT_EQ(used.front(), 3);
    EXPECT_EQ(used.back(), 32);
    const size_t before = played().size();

    // The three volumes differ from 1.0 so that one set before the check for a free channel would
    // show up in the loop below, on whichever channel it landed.
    EXPECT_FALSE(sounds.play_sound("splash", 0.2));
    EXPECT_FALSE(sounds.buttonSound(0.3));
    EXPECT_FALSE(sounds.bgMusic("bg_music", 0.4));
    EXPECT_EQ(played().size(), before);
    for (int ch = 1; ch <= engine::Audio::kChannels; ++ch) EXPECT_DOUBLE_EQ(audio().volume(ch), 1.0) << ch;
}

TEST_F(SoundsTest, SecondMusicFadesTheOldOneWhileTheNewFadesIn) {
    Sounds& sounds = load(100);
    std::optional<int> first = sounds.bgMusic("bg_music", 0.4);
    ASSERT_TRUE(first);
    EXPECT_EQ(played().back().loops, -1);
    EXPECT_DOUBLE_EQ(played().back().fadeInMs, 3000);
    EXPECT_DOUBLE_EQ(played().back().volume, 0.4);
    rt->advance(100);

    std::optional<int> second = sounds.bgMusic("bg_music");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    // The new channel counts as the music channel at once, while the old one is still fading.
    EXPECT_EQ(sounds.musicChannel(), second);
    EXPECT_DOUBLE_EQ(played().back().fadeInMs, 3000);
    // The fade-out is measured from the second bgMusic call: the old track still plays after 900
    // ms and is gone after 1050 ms. The new one takes 3000 ms to fade in, so for about a second
    // both hold a channel.
    rt->advance(900);
    EXPECT_TRUE(audio().isChannelPlaying(*first)) << "still fading out";
    rt->advance(150);
    EXPECT_FALSE(audio().isChannelPlaying(*first));
    EXPECT_TRUE(audio().isChannelPlaying(*second));
}

TEST_F(SoundsTest, PausedMusicStopsAtOnceWhenReplaced) {
    app.session["music"] = false;
    Sounds& sounds = load();
    // Music that is switched off still gets its channel and starts paused, which lets toggleMusic
    // resume it later without a new start.
    std::optional<int> first = sounds.bgMusic("bg_music", 0.4);
    ASSERT_TRUE(first);
    EXPECT_TRUE(audio().isChannelPaused(*first)) << "music off starts paused";
    std::optional<int> second = sounds.bgMusic("bg_music", 0.4);
    ASSERT_TRUE(second);
    EXPECT_EQ(*second, *first) << "the old channel was freed at once, so it is the lowest free again";
    EXPECT_TRUE(audio().isChannelPaused(*second));
    rt->frame();
    // Paused channels are counted along with playing ones: an old track left behind would be
    // paused, and a count of playing channels would miss it.
    int busy = 0;
    for (int ch = 3; ch <= engine::Audio::kChannels; ++ch)
        busy += audio().isChannelPlaying(ch) || audio().isChannelPaused(ch);
    EXPECT_EQ(busy, 1);
}

TEST_F(SoundsTest, ToggleMusicResumesAndSavesTheSwitch) {
    app.session["music"] = false;
    Sounds& sounds = load();
    std::optional<int> music = sounds.bgMusic("bg_music", 0.4);
    ASSERT_TRUE(music);
    rt->advance(500);
    // The result is the new state of the switch and not a sign of success, hence the false for
    // toggleMusic(false) further down.
    EXPECT_TRUE(sounds.toggleMusic(true));
    EXPECT_TRUE(audio().isChannelPlaying(*music));
    // The volume given to bgMusic outlasts the pause.
    EXPECT_DOUBLE_EQ(audio().volume(*music), 0.4);
    // Read back from disk, without a save call in the test: the toggle writes the session itself.
    std::optional<engine::Value> saved = loadTable(rt->files(), "session.dat");
    ASSERT_TRUE(saved);
    EXPECT_EQ((*saved)["music"], true);

    EXPECT_FALSE(sounds.toggleMusic(false));
    EXPECT_TRUE(audio().isChannelPaused(*music));
    EXPECT_EQ((*loadTable(rt->files(), "session.dat"))["music"], false);
}

TEST_F(SoundsTest, ToggleMusicWithoutMusicOnlyFlipsAndSaves) {
    Sounds& sounds = load();
    EXPECT_FALSE(sounds.toggleMusic(false));
    EXPECT_FALSE(sounds.musicOn());
    EXPECT_TRUE(played().empty());
    EXPECT_EQ((*loadTable(rt->files(), "session.dat"))["music"], false);
    // The switch was flipped while no music existed, yet it holds for music started afterwards,
    // which comes up paused.
    std::optional<int> music = sounds.bgMusic("bg_music");
    ASSERT_TRUE(music);
    EXPECT_TRUE(audio().isChannelPaused(*music));
}

TEST_F(SoundsTest, ToggleSoundClicksOnlyWhenTurnedOn) {
    Sounds& sounds = load();
    EXPECT_FALSE(sounds.toggleSound(false));
    EXPECT_TRUE(played().empty());
    // Both a table effect and the click obey the switch.
    EXPECT_FALSE(sounds.play_sound("splash"));
    EXPECT_FALSE(sounds.buttonSound());
    EXPECT_EQ((*loadTable(rt->files(), "session.dat"))["sound"], false);

    // The one play is the click that confirms the switch. The switch has to be on before it is
    // requested, since a click asked for while effects are off plays nothing, as shown above.
    EXPECT_TRUE(sounds.toggleSound(true));
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(lastFile(), "sounds/snd_generic.ogg");
    EXPECT_DOUBLE_EQ(played().back().volume, 1.0);
    EXPECT_EQ((*loadTable(rt->files(), "session.dat"))["sound"], true);
}

TEST_F(SoundsTest, SwitchesReadOnlyExactBooleans) {
    struct Case {
        engine::Value session;
        bool soundOn, musicOn;
    };
    // Strings and numbers are treated like a missing key, whatever they say: "false" or 0 leaves
    // music on, and "true" or 1 leaves effects off. The two defaults differ, so a shared fallback
    // for both switches would break one of them.
    const Case cases[] = {
        {engine::Value::object(), false, true},  // absent: effects off, music on
        {{{"sound", "true"}, {"music", "false"}}, false, true},
        {{{"sound", 1}, {"music", 0}}, false, true},
        {{{"sound", true}, {"music", false}}, true, false},
        {engine::Value::array(), false, true},
    };
    for (const Case& c : cases) {
        app.session = c.session;
        Sounds sounds(app);
        EXPECT_EQ(sounds.soundOn(), c.soundOn) << c.session.dump();
        EXPECT_EQ(sounds.musicOn(), c.musicOn) << c.session.dump();
        sounds.toggleSound(c.soundOn);  // saving over a session of the wrong type must not throw
    }
}

TEST_F(SoundsTest, SuccessSoundsAfter200Ms) {
    Sounds& sounds = load();
    sounds.play_success();
    // The checks fall at 180 and 220 ms, 20 ms on either side of the delay, so they do not depend
    // on the exact frame in which the sound starts.
    rt->advance(180);
    EXPECT_TRUE(played().empty());
    rt->advance(40);
    ASSERT_EQ(played().size(), 1u);
    EXPECT_EQ(lastFile(), "sounds/all_well_done.ogg");
}

TEST_F(SoundsTest, DestroyStopsEverythingAndLaterCallsDoNothing) {
    Sounds& sounds = load();
    std::optional<int> music = sounds.bgMusic("bg_music", 0.4);
    std::optional<int> water = sounds.play_sound("bath_water", 0.35, -1);
    ASSERT_TRUE(music && water);
    // Leaves a delayed sound waiting, so that destroy() has something pending to drop.
    sounds.play_success();
    sounds.destroy();
    EXPECT_FALSE(audio().isChannelPlaying(*music));
    EXPECT_FALSE(audio().isChannelPlaying(*water));
    // After destroy() the object still exists, held by app.sounds, and must answer calls. Its
    // channel and handles are gone, the click's included, so later requests find nothing to play.
    EXPECT_FALSE(sounds.musicChannel());
    EXPECT_FALSE(sounds.sound("button_sound"));
    EXPECT_FALSE(sounds.play_sound("splash"));
    EXPECT_FALSE(sounds.bgMusic("bg_music"));
    const size_t before = played().size();
    // Runs past the 200 ms after which the success sound would have started.
    rt->advance(300);
    EXPECT_EQ(played().size(), before) << "the pending success sound is dropped";
}

}  // namespace
}  // namespace wendlow
