/*
 * Plays the game through the driver as a player would, from the menu to the playroom, through
 * activities until none is wanted any more, then home to the menu. Each round in run() waits for
 * the playroom, taps a request and plays or leaves the activity it opens. What is still wanted
 * follows from three maps: the filter set at construction, the variants seen so far and the
 * variants finished. A step that fails ends the whole run with false.
 */
#include "desktop/autoplay.h"

#include <algorithm>
#include <vector>

#include "activities/activity_table.h"
#include "activities/frame/activity_scene.h"
#include "app/app.h"
#include "driver/game_driver.h"
#include "engine/input/touch.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"
#include "game/rotation.h"
#include "game/scene_menu.h"
#include "game/scene_playroom.h"
#include "ui/ui.h"

namespace desktop {

namespace {
bool isActivity(const std::string& name) {
    const std::vector<std::string> names = wendlow::activityNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

Autoplay::Autoplay(wendlow::GameDriver& driver, std::ostream& out, std::function<void()> screenshot,
                   std::set<std::string> only)
    : driver_(driver), out_(out), screenshot_(std::move(screenshot)) {
    // An entry is "name" or "name:variant". "a:x" and "a:y" give a the set {x, y}; "a" alone
    // leaves its set empty, which needs() takes as every variant.
    for (const std::string& entry : only) {
        const size_t colon = entry.find(':');
        auto& variants = only_[entry.substr(0, colon)];
        if (colon != std::string::npos) variants.insert(entry.substr(colon + 1));
    }
}

bool Autoplay::fail(const std::string& why) {
    out_ << "autoplay: gave up in scene " << driver_.currentScene() << ": " << why << " (frame "
         << driver_.rt().frameCount() << ")" << std::endl;
    return false;
}

void Autoplay::shoot() {
    screenshot_();
    driver_.frame();
}

// An empty name stands for whichever activity opens. A scene still changing does not count as
// reached, even when its name already matches.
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
    shoot();
    return true;
}

// With a filter of a:x, needs("a", "y") is false from the start, and needs("a", "x") turns false
// once x is finished.
bool Autoplay::needs(const std::string& name, const std::string& variant) const {
    if (!only_.empty()) {
        auto chosen = only_.find(name);
        if (chosen == only_.end() || (!chosen->second.empty() && !chosen->second.count(variant)))
            return false;
    }
    auto done = finished_.find(name);
    return done == finished_.end() || !done->second.count(variant);
}

// Variants become known only on a first visit, so until then an activity is wanted if the filter
// is empty or names it.
bool Autoplay::wanted(const std::string& name) const {
    auto known = variants_.find(name);
    if (known == variants_.end()) return only_.empty() || only_.count(name);
    for (const std::string& variant : known->second)
        if (needs(name, variant)) return true;
    return false;
}

bool Autoplay::allPlayed() const {
    for (const std::string& name : wendlow::activityNames())
        if (wanted(name)) return false;
    return true;
}

bool Autoplay::tapRequest() {
    const auto& places = driver_.app().hub.states_array;
    int chosen = -1;
    // The first request found is the fallback, and the first wanted one replaces it. With a played
    // activity at 1 and a wanted one at 4, 4 is tapped; with nothing wanted, 1 is.
    for (size_t i = 0; i < places.size() && i < wendlow::playroom_places.size(); ++i) {
        if (!places[i].game_id) continue;
        const std::string name(wendlow::minigame_name(*places[i].game_id));
        if (chosen < 0 || wanted(name)) chosen = static_cast<int>(i);
        if (wanted(name)) break;
    }
    if (chosen < 0) return false;
    const auto& place = wendlow::playroom_places[static_cast<size_t>(chosen)];
    driver_.tap({place.pos_x, place.pos_y});
    return true;
}

bool Autoplay::playActivity() {
    if (!reach("")) return false;
    wendlow::ActivityScene* activity = driver_.activity();
    const std::string name = activity->sceneName();
    const std::string variant = activity->variant();
    // Must come before wanted() is asked below, which would otherwise judge a first visit without
    // its variants.
    for (const std::string& v : activity->variants()) variants_[name].insert(v);
    // A variant played already while another is still missing: leave as a player may, and ask again.
    if (wanted(name) && !needs(name, variant)) {
        out_ << "autoplay: " << name << " left (" << variant << " finished already)" << std::endl;
        if (!driver_.button("playroom_button")) return fail("no playroom button");
        driver_.tapOn(*driver_.button("playroom_button"));
        return true;
    }
    // A fallback activity that is no longer wanted also gets here and is solved to its end.
    activity->solve(driver_);
    if (!driver_.waitUntil([&] { return driver_.button("next_button") != nullptr; }, kStepTimeoutMs))
        return fail("the activity did not finish");
    // Recorded only once the next button has shown, so an activity that timed out never counts as
    // finished.
    finished_[name].insert(variant);
    out_ << "autoplay: " << name << " finished (" << (variant.empty() ? std::string() : variant + ", ")
         << "frame " << driver_.rt().frameCount() << ")" << std::endl;
    driver_.advanceFrames(kSettleFrames);
    shoot();
    driver_.tapOn(*driver_.button("next_button"));
    return true;
}

bool Autoplay::run() {
    // Checked before play because allPlayed() walks only the known activities and would pass over
    // a misspelt name in silence.
    for (const auto& [name, variants] : only_)
        if (!isActivity(name)) return fail("no activity is called " + name);
    if (!reach("menu")) return false;
    auto* menu = dynamic_cast<wendlow::MenuScene*>(driver_.scene());
    if (!menu || !menu->playButton()) return fail("no play button");
    driver_.tapOn(*menu->playButton());

    int requests = 0;
    do {
        if (!reach("playroom")) return false;
        // Activities left early and fallbacks use up requests too, so this limit is what ends a
        // run whose missing variant never comes up.
        if (++requests > kMaxRequests) return fail("not every activity finished in every variant");
        if (!tapRequest()) return fail("no baby with a request");
        if (!playActivity()) return false;
    } while (!allPlayed());

    if (!reach("playroom")) return false;
    if (!driver_.button("home_button")) return fail("no home button");
    driver_.tapOn(*driver_.button("home_button"));

    if (!reach("menu")) return false;
    out_ << "autoplay: done (frame " << driver_.rt().frameCount() << ")" << std::endl;
    return true;
}

}  // namespace desktop
