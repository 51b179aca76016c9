#pragma once
// The device the game believes it runs on: what the platform reports as system information. A small
// table of profiles is selectable by name; the default is an Android phone in the simulator. Identifiers
// are fixed placeholders: nothing is read from the machine.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SafeAreaInsets {
    double top = 0, left = 0, bottom = 0, right = 0;  // in content units
};

struct DeviceProfile {
    std::string name;  // the table key ("android-simulator")

    std::string platformName;  // "Android", "iPhone OS", "WinPhone"
    std::string platformVersion;
    std::string environment;  // "device" or "simulator"
    int androidApiLevel = 0;  // 0 off Android
    std::vector<std::string> grantedPermissions;

    std::string model;
    std::string deviceName;
    std::string architecture;
    std::string targetStore;

    std::string appName;
    std::string appVersionString;
    std::string bundleId;
    int androidVersionCode = 0;
    std::string build;  // the engine's build text
    std::string engineVersion;

    int pixelWidth = 0;
    int pixelHeight = 0;
    double dpi = 0;           // pixels per inch
    std::string densityName;  // Android's density bucket ("xxhdpi"), empty elsewhere
    SafeAreaInsets safeArea;

    int maxTextureSize = 4096;
    int maxTextureUnits = 16;

    std::string deviceId;
    std::string advertisingId;
    bool advertisingTrackingEnabled = false;
    std::string vendorId;

    bool isAndroid() const { return platformName == "Android"; }
    bool isSimulator() const { return environment == "simulator"; }
};

inline constexpr std::string_view kDefaultDeviceProfile = "android-simulator";

// The profiles, default first: "android-simulator", "android-device", "android-api19", "iphone", "ipad",
// "winphone".
std::vector<DeviceProfile> deviceProfiles();
std::vector<std::string> deviceProfileNames();
// The profile of that name; nullopt when there is none.
std::optional<DeviceProfile> findDeviceProfile(std::string_view name);
DeviceProfile defaultDeviceProfile();

}  // namespace engine
