#pragma once
// Start-up: builds the app's state in its fixed order, installs the back key and opens the title scene.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "startup/scene_table.h"

namespace wendlow {

struct App;

struct StartOptions {
    std::string targetPlatform = "play";
    bool debug = false;
    // Replaces the time-based random seed (reproducible runs).
    std::optional<uint64_t> seed;
    // The scene modules to register before the title scene opens.
    std::span<const SceneModule> scenes = gameSceneModules();
};

// Runs every step once, in its fixed order, and opens the title scene.
void startApp(App& app, const StartOptions& options);

// The one listener of the hardware back key; true when it handled the key.
bool onKeyEvent(App& app, std::string_view keyName, std::string_view phase);

}  // namespace wendlow
