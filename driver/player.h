#pragma once
// Plays an App as a player would: taps, drags along a path, keys and buttons at content coordinates, with
// time passing on the runtime's frame clock, and reads what is on the screen, logged and played. It needs
// no more than the App, so a layer's tests use it without the game above that layer. The host says how
// one frame runs: a test runs the runtime's frame; the program's scripted play-through runs its whole loop
// step (input, frame, drawing, screenshots), so the same scripts drive both.
//
// Touches are dispatched at once, between frames, as the front end's queue would deliver them at the
// start of the next one. A wait runs whole frames until its condition holds or its time is up.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"
#include "engine/input/touch.h"

namespace engine {
class Button;
class Runtime;
class Scene;
}  // namespace engine

namespace wendlow {

struct App;

class Player {
  public:
    using RunFrame = std::function<void()>;

    // Without runFrame, a frame is the runtime's frame.
    explicit Player(App& app, RunFrame runFrame = {});

    App& app() const { return app_; }
    engine::Runtime& rt() const;

    // --- time
    void frame();
    void advanceFrames(int n);
    void advance(double ms);
    // Frames until no scene change runs (at most maxFrames), then one more.
    void settle(int maxFrames = 600);
    bool waitUntil(const std::function<bool()>& done, double maxMs);
    // Until the scene of that name shows and no change runs.
    bool waitForScene(std::string_view name, double maxMs = 30000);

    // --- touch, in content coordinates
    bool touch(engine::TouchPhase phase, engine::Point at, int id = 1);
    void tap(engine::Point at);
    // At the centre of what the object covers on the screen.
    void tapOn(const engine::DisplayObject& object);
    void drag(const std::vector<engine::Point>& path, double stepMs = 1000.0 / 60);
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

    // --- what is on the screen
    std::string currentScene() const;
    engine::Scene* scene() const;
    engine::ObjectPtr find(std::string_view name) const;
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
