#pragma once
// The native dialogs a device draws over the app, drawn by the front end: the oldest open permission
// request (a system dialog, in front of everything) or else the newest open alert, as a modal over the
// game: the screen dimmed, a panel with the title, the message and the buttons. While one is shown, new
// touches and keys go to it and the game hears none of them.
//
// Answers: a button pressed and released on it; Enter: the first button; a digit: that button; Escape: the
// dialog's cancel where it has one. A permission request is answered "Allow" (granted) or "Deny"
// (refused, also its cancel). An alert's cancel closes it without a choice, on devices with a back key;
// an iOS alert has none.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/device/alerts.h"
#include "engine/device/permissions.h"
#include "engine/display/display_object.h"
#include "engine/display/screen.h"
#include "engine/display/text.h"
#include "engine/display/touch_event.h"

namespace desktop {

class ModalDialogs {
  public:
    ModalDialogs(engine::NativeAlerts& alerts, engine::PermissionRequests& permissions,
                 const engine::ScreenMetrics& screen, std::shared_ptr<engine::FontLibrary> fonts,
                 bool alertsCancellable);

    // Chooses the dialog to show and lays it out again when it or the screen changed. Called after every
    // frame and after a resize.
    void sync();
    bool active() const { return shown_.has_value(); }

    struct Shown {
        std::string title, message;
        std::vector<std::string> buttons;
        bool cancellable = false;
        bool isPermission = false;
    };
    const Shown* shown() const { return shown_ ? &*shown_ : nullptr; }
    // The drawn modal in content coordinates; nullptr when none is shown.
    const engine::Group* view() const { return shown_ ? view_.get() : nullptr; }
    // Button n (1..n) of the shown dialog, in content coordinates.
    std::optional<engine::Bounds> buttonBox(int n) const;

    // Input for the shown dialog: touches in content coordinates, keys as SDL key codes (key down only).
    void touch(engine::TouchPhase phase, double x, double y, int id);
    void key(SDL_Keycode key);

    // Answers the shown dialog with button n (1..n), or with its cancel; false when that is not possible.
    bool press(int n);
    bool cancel();

  private:
    struct Source {
        engine::AlertHandle alert;
        engine::PermissionRequestHandle permission;
        std::string appPermission;
        friend bool operator==(const Source&, const Source&) = default;
    };
    std::optional<int> buttonAt(double x, double y) const;
    void build();
    void highlight(std::optional<int> n);

    engine::NativeAlerts& alerts_;
    engine::PermissionRequests& permissions_;
    const engine::ScreenMetrics& screen_;
    std::shared_ptr<engine::FontLibrary> fonts_;
    bool alertsCancellable_;

    std::optional<Shown> shown_;
    Source source_;
    double builtForWidth_ = 0, builtForHeight_ = 0;
    std::shared_ptr<engine::Group> view_;
    std::vector<std::shared_ptr<engine::Rect>> buttons_;
    std::optional<int> pressed_;  // the button a held touch began on
    int pressedTouch_ = 0;
};

}  // namespace desktop
