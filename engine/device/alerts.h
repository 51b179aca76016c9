#pragma once
// Native alerts: a title, a message and a row of buttons. The answer always comes later, from
// update() on the main thread: a pressed button (1..n), or the alert closed without a choice, or
// cancelled by the program. The front end draws the top alert as a modal that swallows touches and
// answers it; headless runs answer by script. A listener may belong to an owner scope: once it closes the
// alert stays open but its answer goes to no one.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/scope.h"

namespace engine {

class Clock;
class Guard;

struct AlertTag;
using AlertHandle = Handle<AlertTag>;

struct AlertAnswer {
    enum class Action { Clicked, Closed, Cancelled };
    AlertHandle alert;
    Action action = Action::Closed;
    int index = 0;  // the pressed button, 1..n; 0 unless clicked
};

struct AlertInfo {
    AlertHandle handle;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    double shownAtMs = 0;
};

class NativeAlerts final : public Scopes::Client {
  public:
    using Listener = std::function<void(const AlertAnswer&)>;

    NativeAlerts(const Clock& clock, Guard& guard, Scopes& scopes);
    ~NativeAlerts();
    NativeAlerts(const NativeAlerts&) = delete;
    NativeAlerts& operator=(const NativeAlerts&) = delete;

    // Nothing is shown for a closed scope.
    AlertHandle show(std::string title, std::string message, std::vector<std::string> buttons,
                     Listener listener, ScopeHandle scope);

    // Answers an open alert; false for an alert already answered or gone, and for an index outside 1..n.
    bool answer(AlertHandle alert, int index);
    // The user dismissed it without choosing.
    bool close(AlertHandle alert);
    // The program withdraws it; its listener hears "cancelled".
    bool cancel(AlertHandle alert);

    // Open alerts, oldest first; the newest is drawn on top.
    std::vector<AlertInfo> openAlerts() const;
    const AlertInfo* topAlert() const;
    bool isOpen(AlertHandle alert) const { return open_.contains(alert); }

    // Delivers the answers given since the last update, in the order they were given.
    void update();

    void closeScope(ScopeHandle scope) override;

  private:
    struct Open {
        AlertInfo info;
        Listener listener;
        ScopeHandle scope = kNoOwner;
    };
    struct Answered {
        Listener listener;
        AlertAnswer answer;
        ScopeHandle scope = kNoOwner;
    };
    bool finish(AlertHandle alert, AlertAnswer::Action action, int index);

    const Clock& clock_;
    Guard& guard_;
    Scopes& scopes_;
    SlotPool<Open, AlertTag> open_;
    std::vector<AlertHandle> order_;  // open alerts, oldest first
    std::vector<Answered> answered_;
};

}  // namespace engine
