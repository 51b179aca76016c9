#pragma once
// The settings table: built once at start from the store target; every other value follows from it.

#include <string>
#include <string_view>

#include "app/service_config.h"
#include "engine/core/value.h"

namespace wendlow {

inline constexpr const char* kStoreTargets[] = {"play", "itunes", "amazon", "windows", "ostrevi"};
bool isStoreTarget(std::string_view target);

struct SettingsInputs {
    std::string targetPlatform = "play";
    bool debug = false;
    std::string platformName = "Android";  // the device's platform name
    int androidApiLevel = 30;
};

// The table for one build. Keys a rule does not set are absent.
engine::Value buildSettings(const SettingsInputs& inputs, const ServiceConfig& config);

}  // namespace wendlow
