/*
 * Answers questions about the platform by item name, from one stored device profile and a live
 * texture count. A lookup compares the name with a chain of known items and builds the answer from
 * the profile's current fields, so a profile swapped or edited in between shows in the next call.
 * The permission methods read and extend the same profile's list, which is also what the
 * granted-permissions item returns.
 */
#include "engine/device/system_info.h"

#include <algorithm>

#include "engine/core/value_json.h"
#include "engine/device/memory_figures.h"

namespace engine {

// The memory figures are kept by reference, so they must outlive this object.
SystemInfo::SystemInfo(DeviceProfile profile, const MemoryFigures& memory)
    : profile_(std::move(profile)), memory_(memory) {}

Value SystemInfo::get(std::string_view item) const {
    const DeviceProfile& p = profile_;
    const bool android = p.isAndroid();
    // A profile without a dpi gives null instead of a division by zero. With a dpi of 480, 1080
    // pixels give 2.25 inches.
    auto inches = [&](int pixels) -> Value { return p.dpi > 0 ? Value(pixels / p.dpi) : Value(nullptr); };

    if (item == "platformName") return p.platformName;
    if (item == "platformVersion") return p.platformVersion;
    if (item == "environment") return p.environment;
    if (item == "model") return p.model;
    if (item == "deviceName") return p.deviceName;
    if (item == "architecture") return p.architecture;
    if (item == "targetStore") return p.targetStore;
    if (item == "appName") return p.appName;
    if (item == "appVersionString") return p.appVersionString;
    if (item == "bundleId") return p.bundleId;
    if (item == "build") return p.build;
    if (item == "engineVersion") return p.engineVersion;
    if (item == "pixelWidth") return p.pixelWidth;
    if (item == "pixelHeight") return p.pixelHeight;
    if (item == "displayDpi" || item == "displayXDpi" || item == "displayYDpi") return p.dpi;
    if (item == "displayWidthInches") return inches(p.pixelWidth);
    if (item == "displayHeightInches") return inches(p.pixelHeight);
    if (item == "safeAreaInsets")
        return {{"top", p.safeArea.top},
                {"left", p.safeArea.left},
                {"bottom", p.safeArea.bottom},
                {"right", p.safeArea.right}};
    if (item == "maxTextureSize") return p.maxTextureSize;
    if (item == "maxTextureUnits") return p.maxTextureUnits;
    if (item == "textureMemoryUsed") return memory_.textureBytes();
    if (item == "deviceId") return p.deviceId;
    if (item == "advertisingId") return p.advertisingId;
    if (item == "advertisingTrackingEnabled") return p.advertisingTrackingEnabled;
    if (item == "vendorId") return p.vendorId;
    // Names not matched so far are either Android items or unknown, and off Android both end here
    // as null. An item placed above this line answers on every platform.
    if (!android) return nullptr;
    if (item == "androidApiLevel") return p.androidApiLevel;
    if (item == "grantedAppPermissions") return p.grantedPermissions;
    if (item == "androidVersionCode") return p.androidVersionCode;
    if (item == "androidPackageName") return p.bundleId;
    if (item == "displayDensityName") return p.densityName;
    return nullptr;
}

// Names only: the caller passes each to get(), which has a branch for each one. Off Android,
// androidVersionCode, androidPackageName and displayDensityName come back null.
std::vector<std::string> SystemInfo::consoleItems() {
    return {"androidVersionCode",
            "androidPackageName",
            "displayDpi",
            "displayDensityName",
            "displayWidthInches",
            "displayHeightInches",
            "displayXDpi",
            "displayYDpi",
            "appName",
            "appVersionString",
            "architecture",
            "build",
            "deviceId",
            "environment",
            "advertisingId",
            "advertisingTrackingEnabled",
            "vendorId",
            "model",
            "deviceName",
            "platformName",
            "platformVersion",
            "maxTextureSize",
            "maxTextureUnits",
            "targetStore",
            "textureMemoryUsed",
            "engineVersion"};
}

// Exact, case-sensitive match, whatever the platform.
bool SystemInfo::hasPermission(std::string_view permission) const {
    const auto& granted = profile_.grantedPermissions;
    return std::find(granted.begin(), granted.end(), permission) != granted.end();
}

// Granting twice leaves one entry. Grants live in the profile, so setProfile() replaces them too.
void SystemInfo::grantPermission(const std::string& permission) {
    if (!hasPermission(permission)) profile_.grantedPermissions.push_back(permission);
}

}  // namespace engine
