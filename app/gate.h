#pragma once
// The parental gate as the modules below it ask for it (the rate prompt's store page). The gate's dialog
// implements it and start-up puts it in the App.

#include <functional>

namespace wendlow {

struct GateOptions {
    std::function<void()> success_callback;  // after a right answer, or at once when the gate is off
    std::function<void()> fail_callback;     // after cancel or close
};

class Gate {
  public:
    virtual ~Gate() = default;
    virtual void show_dialog(GateOptions options = {}) = 0;
    // True while a dialog is up: it stays on top and no other modal view may open over it.
    virtual bool is_open() const { return false; }
};

}  // namespace wendlow
