/*
 * Loads and plays the app's sounds and keeps the sound and music switches. The constructor turns
 * kTable into sounds_def_ and loads two files at once; play_sound loads the other effects on first
 * use, through load_sound and loadFile, into sounds_. Effects and music both start in
 * playOnFreeChannel, and musicChannel_ remembers the channel that toggleMusic pauses and resumes.
 * The constructor reads app.utils and app.session, so both must be ready before it runs. After
 * destroy the play methods return nothing, while the switches can still be changed and saved.
 */
#include "app/sounds.h"

#include <filesystem>

#include "app/app.h"
#include "app/saved_files.h"
#include "app/utils.h"
#include "engine/audio/audio.h"
#include "engine/core/scope.h"
#include "engine/core/value.h"
#include "engine/core/value_json.h"
#include "engine/time/timers.h"

namespace wendlow {
namespace {

// One row of the sound table: the file is "sounds/" + folder + stem + the target's extension, or the stem
// as it is when it carries its own ".wav".
struct Row {
    // The key that play_sound takes. It need not match the stem: play_tower plays the file
    // play_rings.
    const char* name;
    const char* folder;
    const char* stem;
    // Applies when the caller of play_sound passes no volume.
    double volume = 1;
};

// Names must be unique: the constructor assigns by name, so a later row with the same name would
// replace the earlier one. An empty folder places the file directly under sounds/.
const Row kTable[] = {
    {"well_done", "", "all_well_done"},
    {"toy_move", "", "all_plop"},
    {"trash", "", "trash"},
    {"toy_touch", "", "toy_touch"},
    {"dress_on", "", "dress_on"},
    {"hypo", "sleep/", "sleep_hypo"},
    {"penguin", "sleep/", "sleep_penguin"},
    {"cat", "sleep/", "sleep_cat"},
    {"dog", "sleep/", "sleep_dog"},
    {"rattle1", "sleep/", "sleep_rattle"},
    {"rattle2", "sleep/", "sleep_rattle1"},
    {"rattle3", "sleep/", "sleep_rattle3"},
    {"rattle4", "sleep/", "sleep_rattle4"},
    {"light", "sleep/", "sleep_light"},
    {"bed_creak1", "sleep/", "sleep_bed_creak1"},
    {"bed_creak2", "sleep/", "sleep_bed_creak2"},
    {"cover", "sleep/", "sleep_cover"},
    {"cover_off", "sleep/", "sleep_cover_off"},
    {"pacifier1", "sleep/", "sleep_pacifier1"},
    {"pacifier2", "sleep/", "sleep_pacifier2"},
    {"baby_select1", "playroom/", "play_baby_select1"},
    {"baby_select2", "playroom/", "play_baby_select2"},
    {"baby_select3", "playroom/", "play_baby_select3"},
    {"baby_select4", "playroom/", "play_baby_select4"},
    {"play_ball", "playroom/", "play_ball"},
    {"play_train", "playroom/", "play_train"},
    {"play_castle", "playroom/", "play_castle"},
    {"play_tower", "playroom/", "play_rings"},
    {"play_rabbit", "playroom/", "play_rabbit"},
    {"random_happy1", "playroom/", "dress_happy"},
    {"random_happy2", "playroom/", "dress_happy1"},
    {"random_happy3", "playroom/", "dress_happy2"},
    {"random_happy4", "playroom/", "dress_happy3"},
    {"random_happy5", "playroom/", "dress_happy4"},
    {"random_happy6", "playroom/", "dress_happy5"},
    {"random_happy7", "playroom/", "dress_happy6"},
    {"random_happy8", "playroom/", "dress_happy7"},
    {"bath_valve", "bath/", "bath_valve", 0.3},
    {"bath_valve_back", "bath/", "bath_valve1"},
    {"water_out", "bath/", "bath_water_out"},
    {"shampoo", "bath/", "bath_shampoo"},
    {"shampoo_bottle", "bath/", "bath_shampoo_bottle"},
    {"soap", "bath/", "bath_soap"},
    {"bubble_pop", "bath/", "bath_bubble"},
    {"bath_water", "bath/", "bath_water.wav"},
    {"towel1", "bath/", "bath_towel", 0.8},
    {"towel2", "bath/", "bath_towel1", 0.8},
    {"towel3", "bath/", "bath_towel2", 0.8},
    {"shower_off", "bath/", "bath_shower_off"},
    {"splash", "bath/", "bath_splash", 0.8},
    {"bath_boat", "bath/", "bath_boat", 0.9},
    {"bath_duck", "bath/", "bath_duck"},
    {"bath_frog", "bath/", "bath_frog"},
    {"cream", "care/", "care_cream"},
    {"blow_nose", "care/", "care_blow_nose"},
    {"brush_teeth", "care/", "care_brush_teeth2.wav"},
    {"brush_off", "care/", "care_brush_off"},
    {"end_happy1", "care/", "all_happy"},
    {"end_happy2", "care/", "all_laugh1"},
    {"end_happy3", "care/", "all_laugh2"},
    {"food_on_table", "food/", "food_on_table"},
    {"eat1", "food/", "food_eat"},
    {"eat2", "food/", "food_eat2"},
    {"eat3", "food/", "food_eat3"},
    {"mouth_wipe", "food/", "food_towel"},
    {"mmm", "food/", "food_mmm"},
    {"food_succsess", "food/", "food_succsess"},
    {"yogurt", "food/", "food_yogurt"},
    {"flakes", "food/", "food_flakes"},
    {"berries", "food/", "food_cranberry"},
    {"flakes_mix", "food/", "food_flakes_mix3"},
    {"pick_flakes", "food/", "food_flakes_mix"},
    {"spoon_drop", "food/", "food_spoon_fall"},
    {"water", "food/", "food_water"},
    {"milk", "food/", "food_milk"},
    {"shake", "food/", "food_shake"},
    {"bottle_close", "food/", "food_bottle_close"},
    {"milk_drink", "food/", "food_drink2"},
    {"cut_food", "food/", "food_cut"},
    {"fruit_pickup", "food/", "food_fruit_pickup"},
    {"fruit_drop", "food/", "food_fruit_fall"},
    {"dress_rattle", "dress/", "dress_rattle"},
    {"dress_ball", "dress/", "dress_ball"},
    {"dress_bear", "dress/", "dress_bear"},
    {"baby_happy1", "dress/", "char_happy"},
    {"baby_happy2", "dress/", "char_happy1"},
    {"baby_happy3", "dress/", "char_happy2"},
    {"baby_happy4", "dress/", "char_happy3"},
    {"object_found", "toys/", "object_found"},
    {"applause1", "toys/", "object_applause1"},
    {"applause2", "toys/", "object_applause2"},
    {"applause3", "toys/", "object_applause"},
    {"bird_1", "outside/", "bird_01", 0.5},
    {"bird_2", "outside/", "bird_02", 0.5},
    {"bird_3", "outside/", "bird_03", 0.5},
    {"bird_4", "outside/", "bird_04", 0.5},
    {"bird_5", "outside/", "bird_05", 0.5},
    {"bird_6", "outside/", "bird_06", 0.5},
    {"bird_7", "outside/", "bird_07", 0.5},
    {"bird_8", "outside/", "bird_08", 0.5},
    {"bird_9", "outside/", "bird_09", 0.5},
    {"bird_10", "outside/", "bird_10", 0.5},
    {"bird_house_touch", "outside/", "bird_house_touch"},
    {"tree_touch", "outside/", "tree_touch"},
    {"seed_in", "outside/", "seed_in"},
    {"watering_loop", "outside/", "watering_loop"},
    {"flower_grow", "outside/", "flower_grow"},
    {"slide", "outside/", "slide"},
    {"apple_fall", "outside/", "apple_fall"},
    {"apple_box_1", "outside/", "apple_box_01"},
    {"apple_box_2", "outside/", "apple_box_02"},
    {"apple_box_3", "outside/", "apple_box_03"},
    {"apple_box_4", "outside/", "apple_box_04"},
    {"apple_wrong_box", "outside/", "apple_wrong_box"},
};

constexpr int kReservedChannels = 2;
constexpr double kMusicFadeOutMs = 1000;
constexpr double kMusicFadeInMs = 3000;
constexpr double kSuccessDelayMs = 200;

// Only .wav counts, and something must stand before it: "bath_water.wav" passes, while "trash"
// gets the target's extension.
bool hasOwnExtension(std::string_view stem) {
    return stem.size() > 4 && stem.substr(stem.size() - 4) == ".wav";
}

}  // namespace

Sounds::Sounds(App& app) : app_(app), scope_(app.rt.scopes()) {
    const std::string ext = app_.utils->get_sfx_suffix();
    for (const Row& row : kTable) {
        // On the itunes target the row mmm becomes sounds/food/food_mmm.caf; bath_water is
        // sounds/bath/bath_water.wav on every target.
        std::string file = std::string("sounds/") + row.folder + row.stem;
        if (!hasOwnExtension(row.stem)) file += ext;
        sounds_def_[row.name] = Def{std::move(file), row.volume};
    }
    // These two have no row in kTable, so load_sound could not fetch them later. If button_sound
    // fails to load here, buttonSound stays silent for the life of this object.
    loadFile("button_sound", "sounds/snd_generic" + ext);
    loadFile("bg_music", "sounds/bg_music" + ext);
    auto& audio = app_.rt.audio();
    audio.reserveChannels(kReservedChannels);
    audio.setMasterVolume(1);
    // The two defaults differ: a session without these keys starts with effects off and music on.
    soundOn_ = engine::isTrue(app_.session, "sound");
    musicOn_ = !engine::isFalse(app_.session, "music");
}

Sounds::~Sounds() {
    destroy();
}

std::optional<engine::SoundHandle> Sounds::sound(const std::string& name) const {
    auto it = sounds_.find(name);
    // An entry in sounds_ is not enough; the audio engine must still report the handle as loaded.
    if (it == sounds_.end() || !app_.rt.audio().isLoaded(it->second)) return std::nullopt;
    return it->second;
}

void Sounds::loadFile(const std::string& name, const std::string& filename) {
    std::optional<std::filesystem::path> path =
        app_.rt.files().pathForFile(filename, engine::BaseDir::Resource);
    if (!path) return;
    engine::SoundHandle handle = app_.rt.audio().loadSound(*path);
    // A file that does not load is not read again on every play (a missing effect played each frame
    // would hit the disk and the log each time).
    if (handle)
        sounds_[name] = handle;
    else
        unloadable_.insert(name);
}

void Sounds::load_sound(const std::string& name) {
    // Repeated calls are cheap: a name that is loaded, or whose file failed before, returns
    // without reading the file.
    if (destroyed_ || sound(name) || unloadable_.contains(name)) return;
    auto def = sounds_def_.find(name);
    if (def == sounds_def_.end()) return;
    loadFile(name, def->second.filename);
}

std::optional<int> Sounds::playOnFreeChannel(engine::SoundHandle handle, double volume, int loops,
                                             double fadeInMs) {
    auto& audio = app_.rt.audio();
    // No free channel: nothing plays and no channel's volume changes.
    std::optional<int> channel = audio.findFreeChannel();
    if (!channel) return std::nullopt;
    // Set before play, so that the sound starts at its own level and not at one left on the
    // channel.
    audio.setVolume(*channel, volume);
    return audio.play(handle, engine::PlayOptions{
                                  .channel = channel, .loops = loops, .fadeInMs = fadeInMs, .scope = scope_});
}

std::optional<int> Sounds::play_sound(const std::string& name, std::optional<double> volume, int loops) {
    if (destroyed_ || !soundOn_) return std::nullopt;
    // load_sound reports nothing, so the second lookup is what tells whether the load worked.
    if (!sound(name)) load_sound(name);
    std::optional<engine::SoundHandle> handle = sound(name);
    if (!handle) return std::nullopt;
    // A volume from the caller wins, then the table's, then 1. So bath_valve plays at 0.3 by
    // default and at 0.6 when 0.6 is passed, and button_sound, which has no row, plays at 1.
    double level = 1;
    if (volume) {
        level = *volume;
    } else if (auto def = sounds_def_.find(name); def != sounds_def_.end()) {
        level = def->second.volume;
    }
    return playOnFreeChannel(*handle, level, loops, 0);
}

// Unlike play_sound this never tries to load the file; it relies on the constructor's load.
std::optional<int> Sounds::buttonSound(double volume) {
    if (destroyed_ || !soundOn_) return std::nullopt;
    std::optional<engine::SoundHandle> handle = sound("button_sound");
    if (!handle) return std::nullopt;
    return playOnFreeChannel(*handle, volume, 0, 0);
}

std::optional<int> Sounds::bgMusic(const std::string& name, double volume) {
    if (destroyed_) return std::nullopt;
    // Only a loaded handle plays; an unknown name leaves the current music as it is.
    std::optional<engine::SoundHandle> handle = sound(name);
    if (!handle) return std::nullopt;
    auto& audio = app_.rt.audio();
    // The old music fades over 1000 ms on its own channel while the new one rises over 3000 ms on
    // another, so the two overlap. Once the channel is forgotten here, toggleMusic no longer
    // reaches the old music.
    if (musicChannel_) {
        if (audio.isChannelPlaying(*musicChannel_))
            audio.fadeOut(*musicChannel_, kMusicFadeOutMs);
        else
            audio.stop(*musicChannel_);
        musicChannel_.reset();
    }
    // A loop count of -1 repeats without end. When no channel is free musicChannel_ stays empty,
    // although the old music is already on its way out.
    musicChannel_ = playOnFreeChannel(*handle, volume, -1, kMusicFadeInMs);
    // The music is started and then paused, not skipped, so that toggleMusic(true) has a channel
    // to resume.
    if (musicChannel_ && !musicOn_) audio.pause(*musicChannel_);
    return musicChannel_;
}

// play_sound reads the sound switch when the timer fires, so turning sound off within the 200 ms
// silences it. The callback holds this, which is why the timer belongs to scope_, closed by
// destroy.
void Sounds::play_success() {
    if (destroyed_) return;
    // Owned by no scene: it sounds in the next scene when the scene changes meanwhile.
    app_.rt.timers().performWithDelay(
        kSuccessDelayMs, [this](const engine::TimerEvent&) { play_sound("well_done"); }, 1, scope_);
}

bool Sounds::toggleSound(bool state) {
    // Set before the click, so switching on is heard and switching off is silent. Effects already
    // playing are not cut short.
    soundOn_ = state;
    buttonSound();
    writeSwitch("sound", soundOn_);
    return soundOn_;
}

bool Sounds::toggleMusic(bool state) {
    // Without a music channel only the switch changes.
    if (musicChannel_ && !destroyed_) {
        if (state)
            app_.rt.audio().resume(*musicChannel_);
        else
            app_.rt.audio().pause(*musicChannel_);
    }
    // bgMusic reads this to decide whether new music starts paused, so it must change even when
    // there is no channel yet.
    musicOn_ = state;
    writeSwitch("music", musicOn_);
    return musicOn_;
}

void Sounds::writeSwitch(const char* key, bool on) {
    // Writing by key needs an object. A session of another kind is replaced by an empty one, and
    // what it held is dropped.
    if (!app_.session->is_object()) app_.session = engine::Value::object();
    app_.session[key] = on;
    // A failed save is logged there and not passed on; the new state still holds in memory.
    saveSession(app_);
}

void Sounds::destroy() {
    if (destroyed_) return;
    // Set first, so that nothing called during the shutdown can load or play a sound, and a second
    // call, such as the destructor's, returns at once.
    destroyed_ = true;
    scope_.close();
    musicChannel_.reset();
    auto& audio = app_.rt.audio();
    // Channels stop before the handles are disposed, so none is left playing a released sound.
    // This stops every channel, not only those started here.
    audio.stopAll();
    for (const auto& [name, handle] : sounds_) audio.dispose(handle);
    sounds_.clear();
}

}  // namespace wendlow
