#pragma once
// A fresh runtime and App per test, with debug lines on, the sound switch on and, on request, the sound
// module loaded over tiny WAV files on the simulated mixer.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "app/app.h"
#include "app/settings.h"
#include "app/sounds.h"
#include "app/utils.h"
#include "driver/player.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/sound_files.h"

namespace wendlow::testing {

class UiFixture : public RuntimeFixture {
  protected:
    UiFixture() {
        app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{});
        app.session = {{"sound", true}, {"music", true}};
    }

    // Every sound of the table, the click and the music, each lasting ms.
    Sounds& loadSounds(double ms = 500) {
        const std::string ext = app.utils->get_sfx_suffix();
        const auto root = rt->files().root(engine::BaseDir::Resource);
        writeSoundFile(root / ("sounds/snd_generic" + ext), wavOfMs(ms));
        writeSoundFile(root / ("sounds/bg_music" + ext), wavOfMs(ms));
        app.sounds = std::make_shared<Sounds>(app);
        for (const auto& [name, def] : app.sounds->sounds_def())
            writeSoundFile(root / def.filename, wavOfMs(ms));
        return *app.sounds;
    }

    const engine::History<engine::SimulatedMixer::Play>& played() const {
        return rt->simulatedMixer()->played();
    }

    // A 40 x 20 rectangle on the stage.
    std::shared_ptr<engine::Rect> rect() { return rt->display().newRect(0, 0, 40, 20); }

    App app{*rt, ServiceConfig{}};
    Player driver{app};  // taps, and what was logged and played
};

}  // namespace wendlow::testing
