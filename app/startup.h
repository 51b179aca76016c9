#pragma once
// Start-up: builds the app's state in its fixed order, installs the back key and opens the title scene.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wendlow {

struct App;

struct StartOptions {
    std::string targetPlatform = "play";
    bool debug = false;
    // Replaces the time-based random seed (reproducible runs).
    std::optional<uint64_t> seed;
};

// Runs every step once. The names of the steps, in the order they ran, land in app.startup_steps.
void startApp(App& app, const StartOptions& options);

// The one listener of the hardware back key; true when it handled the key.
bool onKeyEvent(App& app, std::string_view keyName, std::string_view phase);

}  // namespace wendlow
