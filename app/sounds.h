#pragma once
// The sound module: the table of named effects, lazy loading, effects on free channels, the background
// music with its fades, and the two switches kept in the session.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/scope.h"

namespace wendlow {

struct App;

class Sounds {
  public:
    struct Def {
        std::string filename;  // "sounds/food/food_mmm.ogg"
        double volume = 1;
    };

    // Builds the table for the target's extension, loads "button_sound" and "bg_music", reserves channels
    // 1 and 2, sets the master volume to 1 and copies the session's switches.
    explicit Sounds(App& app);
    ~Sounds();
    Sounds(const Sounds&) = delete;
    Sounds& operator=(const Sounds&) = delete;

    const std::map<std::string, Def>& sounds_def() const { return sounds_def_; }
    // The loaded handle of a name, if any.
    std::optional<engine::SoundHandle> sound(const std::string& name) const;

    void load_sound(const std::string& name);
    // The channel played on; nothing while the sound switch is off, for a name with neither handle nor
    // entry, or when no unreserved channel is free (then no channel is touched).
    std::optional<int> play_sound(const std::string& name, std::optional<double> volume = std::nullopt,
                                  int loops = 0);
    std::optional<int> buttonSound(double volume = 1);
    // Replaces the music: the old one fades out (or stops when paused), the new one loops with a fade-in,
    // paused while the music switch is off. A name without a loaded handle changes nothing.
    std::optional<int> bgMusic(const std::string& name = "bg_music_menu", double volume = 1);
    void play_success();
    // The toggles pass their new state.
    bool toggleSound(bool state);
    bool toggleMusic(bool state);
    void destroy();

    // channels.bgMusic
    std::optional<int> musicChannel() const { return musicChannel_; }
    bool soundOn() const { return soundOn_; }
    bool musicOn() const { return musicOn_; }

  private:
    void loadFile(const std::string& name, const std::string& filename);
    std::optional<int> playOnFreeChannel(engine::SoundHandle handle, double volume, int loops,
                                         double fadeInMs);
    void writeSwitch(const char* key, bool on);

    App& app_;
    std::map<std::string, Def> sounds_def_;
    std::map<std::string, engine::SoundHandle> sounds_;
    std::set<std::string> unloadable_;  // names whose file did not load: not tried again on every play
    std::optional<int> musicChannel_;
    bool soundOn_ = false;
    bool musicOn_ = true;
    bool destroyed_ = false;
    engine::OwnerScope scope_;  // the module's timers end with it
};

}  // namespace wendlow
