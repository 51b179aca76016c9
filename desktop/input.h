#pragma once
// Turns SDL events into what the engine takes: touches in content coordinates (the mouse is touch 1,
// fingers of a touch screen 2 and up), key names with "down"/"up" (Escape and the Android back key are
// "back", letters by their own name; every other key comes with an empty name, for the front end's own
// dialogs), and the system events of the window's life.

#include <SDL.h>

#include <map>
#include <string>
#include <vector>

#include "engine/display/screen.h"
#include "engine/display/touch_event.h"

namespace desktop {

struct FrontendAction {
    enum class Type { Touch, Key, System, Resize, Quit };
    Type type = Type::Touch;
    engine::TouchPhase phase = engine::TouchPhase::Began;
    double x = 0, y = 0;  // content units
    int id = 1;
    std::string name;      // key name ("" for a key the app does not hear) or system event type
    std::string keyPhase;  // "down" or "up"
    SDL_Keycode key = SDLK_UNKNOWN;
};

// The engine's name of a key, or "" for keys the app does not hear.
std::string keyNameFor(SDL_Keycode key);

class InputTranslator {
  public:
    explicit InputTranslator(const engine::ScreenMetrics& screen) : screen_(screen) {}

    // Output pixels per window coordinate (above 1 on high-density displays).
    void setPixelsPerWindowUnit(double sx, double sy) {
        pixelsX_ = sx;
        pixelsY_ = sy;
    }

    std::vector<FrontendAction> translate(const SDL_Event& event);
    bool suspended() const { return suspended_; }

  private:
    FrontendAction touch(engine::TouchPhase phase, double windowX, double windowY, int id) const;
    FrontendAction system(const char* name);

    const engine::ScreenMetrics& screen_;
    double pixelsX_ = 1, pixelsY_ = 1;
    bool mouseDown_ = false;
    bool suspended_ = false;
    double lastMouseX_ = 0, lastMouseY_ = 0;
    std::map<SDL_FingerID, int> fingers_;
    int nextFingerId_ = 2;
};

}  // namespace desktop
