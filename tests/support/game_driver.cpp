/*
 * Plays the game from test code: it runs frames, sends touches and keys, and finds what is on the
 * stage. Time passes only through frame(), on which the advancing, settling and waiting methods
 * are built. Their limits in milliseconds are read from the runtime's clock, so a caller's own
 * runFrame must move that clock or the loops would not end. Lookups skip hidden objects, so a test
 * can only tap by id what is shown.
 */
#include "tests/support/game_driver.h"

#include "activities/frame/activity_scene.h"
#include "app/app.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/runtime.h"
#include "engine/widgets/button.h"

namespace wendlow {

namespace {

// The first shown object under root that matches, depth first in drawing order.
template <typename Match>
const engine::DisplayObject* findShown(const engine::DisplayObject& root, const Match& match) {
    // Returning before the children are visited makes a hidden or removed group hide its whole
    // subtree from the search.
    if (!root.isVisible || root.isRemoved()) return nullptr;
    if (match(root)) return &root;
    // Guards the static_cast below, which is valid only for groups.
    if (!root.isGroupKind()) return nullptr;
    for (const auto& child : static_cast<const engine::Group&>(root).children())
        if (const engine::DisplayObject* found = findShown(*child, match)) return found;
    return nullptr;
}

}  // namespace

GameDriver::GameDriver(App& app, RunFrame runFrame) : app_(app), runFrame_(std::move(runFrame)) {}

engine::Runtime& GameDriver::rt() const {
    return app_.rt;
}

void GameDriver::start(const StartOptions& options) {
    startApp(app_, options);
    settle();
}

void GameDriver::frame() {
    if (runFrame_)
        runFrame_();
    else
        app_.rt.frame();
}

void GameDriver::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

// Runs whole frames until the time is reached, so it may overshoot: with 16 ms frames, 40 ms takes
// three frames and ends at 48. Zero or less runs none.
void GameDriver::advance(double ms) {
    if (ms <= 0) return;
    const double until = rt().nowMs() + ms;
    do frame();
    while (rt().nowMs() < until);
}

// Stops quietly at maxFrames even if the scene is still changing. The extra frame runs in either
// case.
void GameDriver::settle(int maxFrames) {
    for (int i = 0; i < maxFrames && rt().scenes().isChanging(); ++i) frame();
    frame();
}

bool GameDriver::waitUntil(const std::function<bool()>& done, double maxMs) {
    const double until = rt().nowMs() + maxMs;
    // The condition is tested before the deadline, so one that comes true on the last frame still
    // counts, and a maxMs of 0 tests it once without running a frame.
    while (!done()) {
        if (rt().nowMs() >= until) return false;
        frame();
    }
    return true;
}

bool GameDriver::waitForScene(std::string_view name, double maxMs) {
    return waitUntil([&] { return currentScene() == name && !rt().scenes().isChanging(); }, maxMs);
}

bool GameDriver::touch(engine::TouchPhase phase, engine::Point at, int id) {
    return rt().touch().dispatch(phase, at.x, at.y, id);
}

// No frame runs between the two touches, so no game time passes during the tap.
void GameDriver::tap(engine::Point at) {
    touch(engine::TouchPhase::Began, at);
    touch(engine::TouchPhase::Ended, at);
}

void GameDriver::tapOn(const engine::DisplayObject& object) {
    tap(centreOf(object));
}

// Waits before each move but not before the release: three points with a step of 20 take at least
// 40 ms. A single point amounts to a tap.
void GameDriver::drag(const std::vector<engine::Point>& path, double stepMs) {
    if (path.empty()) return;
    touch(engine::TouchPhase::Began, path.front());
    for (size_t i = 1; i < path.size(); ++i) {
        advance(stepMs);
        touch(engine::TouchPhase::Moved, path[i]);
    }
    touch(engine::TouchPhase::Ended, path.back());
}

void GameDriver::tapAndSettle(engine::Point at) {
    tap(at);
    // settle() alone would stop after one frame if the tap's scene change had not begun yet, so
    // time is given for it to start.
    advance(400);
    settle();
}

void GameDriver::tapOnAndSettle(const engine::DisplayObject& object) {
    tapAndSettle(centreOf(object));
}

void GameDriver::pressKey(const std::string& keyName) {
    rt().dispatchKey(keyName, "down");
    rt().dispatchKey(keyName, "up");
}

const engine::Button* GameDriver::button(std::string_view id) const {
    auto isButton = [id](const engine::DisplayObject& object) {
        auto* b = dynamic_cast<const engine::Button*>(&object);
        return b && b->id() == id;
    };
    // The cast needs no check, as the predicate accepts only buttons, and null stays null.
    return static_cast<const engine::Button*>(findShown(rt().display().stage(), isButton));
}

// True means the button was found and tapped, not that the game reacted.
bool GameDriver::pressButton(std::string_view id) {
    const engine::Button* found = button(id);
    if (!found) return false;
    tapOnAndSettle(*found);
    return true;
}

std::string GameDriver::currentScene() const {
    return rt().scenes().currentName();
}

engine::Scene* GameDriver::scene() const {
    return rt().scenes().currentScene();
}

ActivityScene* GameDriver::activity() const {
    // Null when there is no current scene or it is of another type.
    return dynamic_cast<ActivityScene*>(scene());
}

engine::ObjectPtr GameDriver::find(std::string_view name) const {
    auto named = [name](const engine::DisplayObject& object) { return object.name == name; };
    const engine::DisplayObject* found = findShown(rt().display().stage(), named);
    // The search works on const objects, so constness is cast away to hand out a shared pointer,
    // which keeps the object alive for the caller.
    return found ? const_cast<engine::DisplayObject*>(found)->shared_from_this() : nullptr;
}

engine::Point GameDriver::centreOf(const engine::DisplayObject& object) {
    const engine::Bounds box = object.contentBounds();
    return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

bool GameDriver::logged(std::string_view fragment) const {
    return rt().log().capturedContains(fragment);
}

int GameDriver::playedCount(std::string_view part) const {
    const engine::SimulatedMixer* mixer = rt().simulatedMixer();
    // Without a simulated mixer the count is 0, the same as when nothing matched.
    if (!mixer) return 0;
    int n = 0;
    for (const auto& play : mixer->played())
        if (play.file.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace wendlow
