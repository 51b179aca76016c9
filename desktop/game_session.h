#pragma once
// The game as the front end runs it, on one drawing target (the window's renderer or an offscreen one):
// the runtime and the app on it, input from SDL events, the native dialogs drawn as modals over the game,
// the scripted play-through, and drawing. runSession keeps the window, the frame pacing and the screenshots;
// tests drive this directly, headless.

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <set>

#include "desktop/input.h"
#include "desktop/modal_dialogs.h"
#include "desktop/options.h"
#include "desktop/renderer.h"
#include "desktop/screen_shape.h"
#include "desktop/sim_ads_overlay.h"
#include "engine/device/device_profile.h"
#include "engine/runtime.h"

namespace wendlow {
struct App;
}

namespace desktop {

struct SessionSetup {
    LaunchOptions options;
    engine::DeviceProfile profile;
    std::filesystem::path resources, documents;
    SDL_Renderer* target = nullptr;
    RendererOptions rendering;     // on a headless target: its surface
    SDL_Window* window = nullptr;  // the window of the target; nullptr when headless
    std::ostream* out = nullptr;   // where the play-through reports (stdout when null)
};

class GameSession {
  public:
    // Builds the runtime (real clock and audio with a window, virtual without), starts the app.
    explicit GameSession(const SessionSetup& setup);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // One SDL event: input goes to the shown dialog or the game; a resize refits the screen.
    void handle(const SDL_Event& event);
    // One translated action (touches in content units): a touch or key goes to the shown dialog, else to
    // a shown full-screen ad, else to the game.
    void route(const FrontendAction& action);
    // Takes the target's current size as the screen's (after the window changed size).
    void fitToTarget();
    // Gives the screen that size in pixels: the app's letterbox and a shown dialog follow it.
    void setScreenSize(PixelSize size);
    // Runs one frame and draws it. In the last frame the app hears that it exits.
    void frame(bool last);

    bool quitRequested() const { return quitting_; }
    // With --autoplay, a shown dialog that could not be answered.
    bool dialogUnanswered() const { return dialogUnanswered_; }

    engine::Runtime& runtime() { return *rt_; }
    wendlow::App& app() { return *app_; }
    ModalDialogs& dialogs() { return *dialogs_; }
    Renderer& renderer() { return *renderer_; }

  private:
    // The play-through answers a shown dialog as a player would: a click on its first button as drawn.
    void answerDialog();

    SessionSetup setup_;
    std::unique_ptr<engine::Runtime> rt_;
    std::unique_ptr<InputTranslator> input_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<ModalDialogs> dialogs_;
    std::unique_ptr<SimAdsOverlay> adsOverlay_;
    std::unique_ptr<wendlow::App> app_;
    std::set<int> dialogTouches_;  // touches that began on a shown dialog stay with it until they end
    bool quitting_ = false;
    bool exitSent_ = false;
    bool dialogUnanswered_ = false;
};

}  // namespace desktop
