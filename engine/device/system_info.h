#pragma once
// System information as the platform reports it: named items read from the device profile, plus the
// texture memory in use from the renderer's figures.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"
#include "engine/device/device_profile.h"

namespace engine {

class MemoryFigures;

class SystemInfo {
  public:
    SystemInfo(DeviceProfile profile, const MemoryFigures& memory);

    const DeviceProfile& profile() const { return profile_; }
    // The front end and tests may change single values.
    DeviceProfile& profile() { return profile_; }
    void setProfile(DeviceProfile profile) { profile_ = std::move(profile); }

    // One item by name ("platformName", "environment", "androidApiLevel", "grantedAppPermissions",
    // "model", "appVersionString", "build", "safeAreaInsets", ...); null for an unknown name and for the
    // Android items on other platforms.
    Value get(std::string_view item) const;
    // The 26 items of the debug console's listing, in its order.
    static std::vector<std::string> consoleItems();

    bool hasPermission(std::string_view permission) const;
    void grantPermission(const std::string& permission);

  private:
    DeviceProfile profile_;
    const MemoryFigures& memory_;
};

}  // namespace engine
