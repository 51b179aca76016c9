/*
 * Translates each SDL event into zero or more front-end actions, keeping just enough state to make
 * the stream consistent. Pressed buttons and known fingers are tracked so that a move or an end is
 * passed on only after its beginning. The suspended flag is shared by the window and the
 * application events, so the app hears one suspend and one resume however many SDL events report
 * the change. Positions pass from window units through output pixels to content units.
 */
#include "desktop/input.h"

namespace desktop {

std::string keyNameFor(SDL_Keycode key) {
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) return "back";
    // The letter key codes are consecutive, so SDLK_c lies 2 after SDLK_a and gives "c".
    if (key >= SDLK_a && key <= SDLK_z) return std::string(1, static_cast<char>('a' + (key - SDLK_a)));
    return "";
}

FrontendAction InputTranslator::touch(engine::TouchPhase phase, double windowX, double windowY,
                                      int id) const {
    FrontendAction a;
    a.type = FrontendAction::Type::Touch;
    a.phase = phase;
    // Two steps: with a scale of 2, window x 100 becomes output pixel 200, which the screen
    // metrics then map to content units.
    a.x = screen_.toContentX(windowX * pixelsX_);
    a.y = screen_.toContentY(windowY * pixelsY_);
    a.id = id;
    return a;
}

FrontendAction InputTranslator::system(const char* name) {
    FrontendAction a;
    a.type = FrontendAction::Type::System;
    a.name = name;
    return a;
}

std::vector<FrontendAction> InputTranslator::translate(const SDL_Event& e) {
    std::vector<FrontendAction> out;
    using Phase = engine::TouchPhase;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touch screens also send mouse events; their fingers are handled below.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || mouseDown_)
                break;
            // While this is set a second press is ignored, and motion and release are let through.
            mouseDown_ = true;
            // Kept for the cancel sent on minimizing, since that window event carries no position.
            lastMouseX_ = e.button.x, lastMouseY_ = e.button.y;
            out.push_back(touch(Phase::Began, e.button.x, e.button.y, 1));
            break;
        case SDL_MOUSEMOTION:
            // Hovering without a pressed button is no touch.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            lastMouseX_ = e.motion.x, lastMouseY_ = e.motion.y;
            out.push_back(touch(Phase::Moved, e.motion.x, e.motion.y, 1));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            out.push_back(touch(Phase::Ended, e.button.x, e.button.y, 1));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Finger positions are fractions of the window.
            int w = 0, h = 0;
            if (SDL_Window* window = SDL_GetWindowFromID(e.tfinger.windowID))
                SDL_GetWindowSize(window, &w, &h);
            // A finger at 0.25 in a window 800 wide is at x 200, the same units the mouse reports.
            double x = e.tfinger.x * w, y = e.tfinger.y * h;
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (it != fingers_.end()) break;
                // Ids count up from 2 and are not reused: if fingers 2 and 3 have lifted, the next
                // one is 4. Id 1 belongs to the mouse.
                int id = nextFingerId_++;
                fingers_[e.tfinger.fingerId] = id;
                out.push_back(touch(Phase::Began, x, y, id));
            } else if (it != fingers_.end()) {
                // The id has to be read before the entry is erased on the next line.
                out.push_back(touch(e.type == SDL_FINGERUP ? Phase::Ended : Phase::Moved, x, y, it->second));
                if (e.type == SDL_FINGERUP) fingers_.erase(it);
            }
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key down yields one "down" and one "up", without the system's auto-repeat.
            if (e.key.repeat) break;
            FrontendAction a;
            a.type = FrontendAction::Type::Key;
            a.name = keyNameFor(e.key.keysym.sym);
            // The raw key code goes along because dialogs also use keys with an empty name, such
            // as Return and the digits.
            a.key = e.key.keysym.sym;
            a.keyPhase = e.type == SDL_KEYDOWN ? "down" : "up";
            out.push_back(a);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    // The background event may have reported the suspension already.
                    if (suspended_) break;
                    suspended_ = true;
                    // A finger or button held while the window goes away never comes up here.
                    if (mouseDown_) out.push_back(touch(Phase::Cancelled, lastMouseX_, lastMouseY_, 1));
                    mouseDown_ = false;
                    out.push_back(system("applicationSuspend"));
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                    // Restoring a window can send both events, and a window is also shown at its
                    // first opening. Only the first one after a suspension means a resume.
                    if (!suspended_) break;
                    suspended_ = false;
                    out.push_back(system("applicationResume"));
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: {
                    FrontendAction a;
                    a.type = FrontendAction::Type::Resize;
                    out.push_back(a);
                    break;
                }
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            if (!suspended_) {
                suspended_ = true;
                out.push_back(system("applicationSuspend"));
            }
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            if (suspended_) {
                suspended_ = false;
                out.push_back(system("applicationResume"));
            }
            break;
        case SDL_QUIT: {
            // The exit event goes first, so the app's event is queued before the session is marked
            // as quitting.
            out.push_back(system("applicationExit"));
            FrontendAction a;
            a.type = FrontendAction::Type::Quit;
            out.push_back(a);
            break;
        }
        default:
            break;
    }
    return out;
}

}  // namespace desktop
