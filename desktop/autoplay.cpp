#include "desktop/autoplay.h"

#include "activities/frame/activity_scene.h"
#include "app/app.h"
#include "engine/runtime.h"
#include "game/rotation.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "tests/support/game_driver.h"
#include "ui/ui.h"

namespace desktop {

Autoplay::Autoplay(wendlow::GameDriver& driver, std::ostream& out, std::function<void()> screenshot)
    : driver_(driver), out_(out), screenshot_(std::move(screenshot)) {}

bool Autoplay::fail(const std::string& why) {
    out_ << "autoplay: gave up in scene " << driver_.currentScene() << ": " << why << " (frame "
         << driver_.rt().frameCount() << ")" << std::endl;
    return false;
}

bool Autoplay::reach(const std::string& name) {
    auto& scenes = driver_.rt().scenes();
    auto arrived = [&] {
        if (scenes.isChanging()) return false;
        return name.empty() ? driver_.activity() != nullptr : driver_.currentScene() == name;
    };
    if (!driver_.waitUntil(arrived, kStepTimeoutMs))
        return fail("waiting for " + (name.empty() ? "an activity" : name));
    out_ << "autoplay: scene " << driver_.currentScene() << " (frame " << driver_.rt().frameCount() << ")"
         << std::endl;
    driver_.advanceFrames(kSettleFrames);
    screenshot_();
    driver_.frame();
    return true;
}

bool Autoplay::run() {
    wendlow::App& app = driver_.app();
    if (!reach("menu")) return false;
    auto* menu = dynamic_cast<wendlow::MenuScene*>(driver_.scene());
    if (!menu || !menu->playButton()) return fail("no play button");
    driver_.tapOn(*menu->playButton());

    if (!reach("playroom")) return false;
    const auto& places = app.hub.states_array;
    bool tapped = false;
    for (size_t i = 0; i < places.size() && i < wendlow::playroom_places.size() && !tapped; ++i) {
        if (!places[i].game_id) continue;
        driver_.tap({wendlow::playroom_places[i].pos_x, wendlow::playroom_places[i].pos_y});
        tapped = true;
    }
    if (!tapped) return fail("no baby with a request");

    if (!reach("")) return false;
    wendlow::ActivityScene* activity = driver_.activity();
    const std::string name = activity->sceneName();
    activity->solve(driver_);
    if (!driver_.waitUntil([&] { return driver_.button("next_button") != nullptr; }, kStepTimeoutMs))
        return fail("the activity did not finish");
    out_ << "autoplay: " << name << " finished (frame " << driver_.rt().frameCount() << ")" << std::endl;
    driver_.tapOn(*driver_.button("next_button"));

    if (!reach("playroom")) return false;
    if (!driver_.button("home_button")) return fail("no home button");
    driver_.tapOn(*driver_.button("home_button"));

    if (!reach("menu")) return false;
    out_ << "autoplay: done (frame " << driver_.rt().frameCount() << ")" << std::endl;
    return true;
}

}  // namespace desktop
