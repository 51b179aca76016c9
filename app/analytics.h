#pragma once
// Analytics and the error handler: screens and events go to the web-analytics and the app-analytics
// service, and only in builds with ads; every unhandled error is reported as "errors" and, in a debug
// build, shown in red on the on-screen console.
//
// Make it with std::make_shared: the error listener holds it weakly and keeps it alive while it runs.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/guard.h"
#include "engine/core/value.h"

namespace wendlow {

struct App;

// The text an app-analytics parameter carries: the value's text form with every "\n" and "\r" made a
// blank, cut to at most maxBytes bytes at a whole UTF-8 character.
std::string analyticsParamText(const engine::Value& value, size_t maxBytes);

class Analytics : public std::enable_shared_from_this<Analytics> {
  public:
    static constexpr size_t kParamNameBytes = 40;
    static constexpr size_t kParamValueBytes = 100;
    static constexpr int kErrorCounterStart = 9;

    explicit Analytics(App& app) : app_(app) {}

    // Start a service when the settings configure it; true when it was started (app analytics never
    // starts in the simulator or in a build that is not native).
    bool init_google_analytics();
    bool init_firebase_analytics();

    // False when refused (no ads in this build, no category or no action), else true, also when no
    // service runs. The action is a text or a record of parameters; absent values are null.
    bool logEvent(const engine::Value& category, const engine::Value& action,
                  const engine::Value& label = engine::nullValue());
    bool logScreen(const engine::Value& name);

    // Makes and starts the console when there is none, then listens to unhandled errors (or stops
    // listening when remove is true).
    void handleErrors(bool remove = false);
    // One unhandled error; true when it was handled, false to leave it to the engine's own report.
    bool onUnhandledError(const engine::UnhandledError& error);

    // Counts down from 9 for each error a debug build swallows; never reset.
    int errorCounter() const { return errorCounter_; }

  private:
    std::string prepString(const engine::Value& value, size_t maxBytes);

    App& app_;
    bool webStarted_ = false;
    bool appStarted_ = false;
    int errorCounter_ = kErrorCounterStart;
};

}  // namespace wendlow
