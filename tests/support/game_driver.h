#pragma once
// Plays the real game as a player would: taps, drags along a path, keys and the Navigation's buttons at
// content coordinates, with time passing on the runtime's frame clock. The host says how one frame runs:
// a test runs the runtime's frame; the program's scripted play-through runs its whole loop step (input,
// frame, drawing, screenshots), so the same scripts drive both.
//
// Touches are dispatched at once, between frames, as the front end's queue would deliver them at the
// start of the next one. A wait runs whole frames until its condition holds or its time is up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "activities/frame/scene_player.h"
#include "engine/display/geometry.h"
#include "engine/input/touch.h"
#include "startup/startup.h"
#include "ui/lib_navigation.h"

namespace engine {
class Button;
class Runtime;
class Scene;
}  // namespace engine

namespace wendlow {

struct App;
class ActivityScene;

class GameDriver : public ScenePlayer {
  public:
    using RunFrame = std::function<void()>;

    // Without runFrame, a frame is the runtime's frame.
    explicit GameDriver(App& app, RunFrame runFrame = {});

    App& app() const { return app_; }
    engine::Runtime& rt() const;

    // Start-up, then frames until the title scene's change has ended.
    void start(const StartOptions& options = {});

    // --- time
    void frame();
    void advanceFrames(int n);
    void advance(double ms) override;
    // Frames until no scene change runs (at most maxFrames), then one more.
    void settle(int maxFrames = 600);
    bool waitUntil(const std::function<bool()>& done, double maxMs) override;
    // Until the scene of that name shows and no change runs.
    bool waitForScene(std::string_view name, double maxMs = 30000);

    // --- touch, in content coordinates
    bool touch(engine::TouchPhase phase, engine::Point at, int id = 1);
    void tap(engine::Point at) override;
    // At the centre of what the object covers on the screen.
    void tapOn(const engine::DisplayObject& object);
    void drag(const std::vector<engine::Point>& path, double stepMs = 1000.0 / 60) override;
    // A tap, the press feedback and the scene change it starts.
    void tapAndSettle(engine::Point at);
    void tapOnAndSettle(const engine::DisplayObject& object);

    // --- keys and buttons
    // Down then up, as the front end delivers a key press.
    void pressKey(const std::string& keyName);
    // The shown button of that id in the current scene (or anywhere on the stage), or nullptr.
    const engine::Button* button(std::string_view id) const;
    // A tap on the shown button of that id and the scene change it starts; false when none shows.
    bool pressButton(std::string_view id);
    bool pressNavigation(NavButton kind) { return pressButton(kindName(kind)); }

    // --- what is on the screen
    std::string currentScene() const;
    engine::Scene* scene() const;
    // The current scene when it is an activity, or nullptr.
    ActivityScene* activity() const;
    engine::ObjectPtr find(std::string_view name) const override;
    static engine::Point centreOf(const engine::DisplayObject& object);

    // --- what was heard and said
    bool logged(std::string_view fragment) const;
    // How many plays of a file whose path contains part the simulated mixer started since its history was
    // last cleared.
    int playedCount(std::string_view part) const;

  private:
    App& app_;
    RunFrame runFrame_;
};

}  // namespace wendlow
