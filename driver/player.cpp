/*
 * Turns a player's moves into touch and key dispatches on the app's runtime and lets time pass
 * between them by running frames. Waits, drags and settling come down to frame(), which runs the
 * host's step when one was given, so the clock moves only as that step moves it. Lookups by button
 * id or object name walk the stage for shown objects, and button presses feed what they find back
 * into the tap path.
 */
#include "driver/player.h"

#include <utility>

#include "app/app.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/widgets/button.h"

namespace wendlow {

namespace {

// The first shown object under root that matches, depth first in drawing order.
template <typename Match>
const engine::DisplayObject* findShown(const engine::DisplayObject& root, const Match& match) {
    // A hidden or removed group ends the search of its whole subtree, so a child visible in its
    // own right is not found under it.
    if (!root.isVisible || root.isRemoved()) return nullptr;
    if (match(root)) return &root;
    if (!root.isGroupKind()) return nullptr;
    for (const auto& child : static_cast<const engine::Group&>(root).children())
        if (const engine::DisplayObject* found = findShown(*child, match)) return found;
    return nullptr;
}

}  // namespace

Player::Player(App& app, RunFrame runFrame) : app_(app), runFrame_(std::move(runFrame)) {}

engine::Runtime& Player::rt() const {
    return app_.rt;
}

void Player::frame() {
    if (runFrame_)
        runFrame_();
    else
        app_.rt.frame();
}

void Player::advanceFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void Player::advance(double ms) {
    if (ms <= 0) return;
    const double until = rt().nowMs() + ms;
    // At least one frame runs for a positive ms, and only whole ones: at 16 ms a frame,
    // advance(40) runs three and 48 ms pass.
    do frame();
    while (rt().nowMs() < until);
}

void Player::settle(int maxFrames) {
    for (int i = 0; i < maxFrames && rt().scenes().isChanging(); ++i) frame();
    frame();
}

bool Player::waitUntil(const std::function<bool()>& done, double maxMs) {
    const double until = rt().nowMs() + maxMs;
    // The condition is tested before the time, so it still counts when it comes true on the last
    // frame, and a maxMs of 0 tests it once.
    while (!done()) {
        if (rt().nowMs() >= until) return false;
        frame();
    }
    return true;
}

bool Player::waitForScene(std::string_view name, double maxMs) {
    return waitUntil([&] { return currentScene() == name && !rt().scenes().isChanging(); }, maxMs);
}

bool Player::touch(engine::TouchPhase phase, engine::Point at, int id) {
    return rt().touch().dispatch(phase, at.x, at.y, id);
}

void Player::tap(engine::Point at) {
    touch(engine::TouchPhase::Began, at);
    touch(engine::TouchPhase::Ended, at);
}

void Player::tapOn(const engine::DisplayObject& object) {
    tap(centreOf(object));
}

void Player::drag(const std::vector<engine::Point>& path, double stepMs) {
    if (path.empty()) return;
    touch(engine::TouchPhase::Began, path.front());
    // A path of three points advances stepMs twice, once before each move. The release follows the
    // last move with no time between, and a single point amounts to a tap.
    for (size_t i = 1; i < path.size(); ++i) {
        advance(stepMs);
        touch(engine::TouchPhase::Moved, path[i]);
    }
    touch(engine::TouchPhase::Ended, path.back());
}

void Player::tapAndSettle(engine::Point at) {
    tap(at);
    // settle() alone would return after one frame if the scene change had not begun yet; this wait
    // gives it time to begin.
    advance(400);
    settle();
}

void Player::tapOnAndSettle(const engine::DisplayObject& object) {
    tapAndSettle(centreOf(object));
}

void Player::pressKey(const std::string& keyName) {
    rt().dispatchKey(keyName, "down");
    rt().dispatchKey(keyName, "up");
}

const engine::Button* Player::button(std::string_view id) const {
    auto isButton = [id](const engine::DisplayObject& object) {
        auto* b = dynamic_cast<const engine::Button*>(&object);
        return b && b->id() == id;
    };
    // The cast holds because isButton accepts only objects that passed the dynamic_cast.
    return static_cast<const engine::Button*>(findShown(rt().display().stage(), isButton));
}

bool Player::pressButton(std::string_view id) {
    const engine::Button* found = button(id);
    if (!found) return false;
    tapOnAndSettle(*found);
    return true;
}

std::string Player::currentScene() const {
    return rt().scenes().currentName();
}

engine::Scene* Player::scene() const {
    return rt().scenes().currentScene();
}

engine::ObjectPtr Player::find(std::string_view name) const {
    auto named = [name](const engine::DisplayObject& object) { return object.name == name; };
    const engine::DisplayObject* found = findShown(rt().display().stage(), named);
    return found ? const_cast<engine::DisplayObject*>(found)->shared_from_this() : nullptr;
}

engine::Point Player::centreOf(const engine::DisplayObject& object) {
    const engine::Bounds box = object.contentBounds();
    return {(box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2};
}

bool Player::logged(std::string_view fragment) const {
    return rt().log().capturedContains(fragment);
}

int Player::playedCount(std::string_view part) const {
    const engine::SimulatedMixer* mixer = rt().simulatedMixer();
    // Without a simulated mixer there is no history, and the count is 0 as if nothing had played.
    if (!mixer) return 0;
    int n = 0;
    for (const auto& play : mixer->played())
        if (play.file.find(part) != std::string::npos) ++n;
    return n;
}

}  // namespace wendlow
