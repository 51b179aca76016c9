/*
 * Builds a fixed list of simulated devices. Each profile starts from the shared application data
 * in common; the Android ones go through androidPhone, while the others set their platform fields
 * directly. The list is built anew on every call, so callers own what they get and can change it
 * without touching anyone else's. Lookup by name and the default both read from this list.
 */
#include "engine/device/device_profile.h"

namespace engine {

namespace {

// Every profile carries this same value in all three id fields, so the ids cannot tell simulated
// devices apart.
constexpr const char* kPlaceholderId = "00000000-0000-0000-0000-000000000000";

// The architecture set here is only a starting value, which the iPhone, iPad and Windows profiles
// replace.
DeviceProfile common() {
    DeviceProfile p;
    p.appName = "Wendlow";
    p.appVersionString = "1.39";
    p.bundleId = "org.wendlow.game";
    p.androidVersionCode = 139;
    p.build = "2026.0101";
    p.engineVersion = "0.1.0";
    p.architecture = "x86_64";
    p.deviceId = kPlaceholderId;
    p.advertisingId = kPlaceholderId;
    p.vendorId = kPlaceholderId;
    return p;
}

DeviceProfile androidPhone(std::string name, std::string environment) {
    DeviceProfile p = common();
    p.name = std::move(name);
    p.platformName = "Android";
    p.platformVersion = "11";
    p.environment = std::move(environment);
    p.androidApiLevel = 30;
    p.grantedPermissions = {"android.permission.INTERNET", "android.permission.ACCESS_NETWORK_STATE"};
    p.model = "Simulated Android Phone";
    p.deviceName = "android-phone";
    p.targetStore = "google";
    p.pixelWidth = 1080;
    p.pixelHeight = 1920;
    p.dpi = 480;
    // Must agree with dpi: Android calls 480 xxhdpi and 320 xhdpi.
    p.densityName = "xxhdpi";
    return p;
}

}  // namespace

// The order matters: defaultDeviceProfile takes the first entry.
std::vector<DeviceProfile> deviceProfiles() {
    std::vector<DeviceProfile> out;
    out.push_back(androidPhone(std::string(kDefaultDeviceProfile), "simulator"));
    // Differs from the default only in name and environment.
    out.push_back(androidPhone("android-device", "device"));

    // Starts as the full phone, so whatever is not overridden below, such as the store, device
    // name and permissions, stays the same. Version 4.4 and API level 19 belong together and
    // should change together.
    DeviceProfile old = androidPhone("android-api19", "device");
    old.platformVersion = "4.4";
    old.androidApiLevel = 19;
    old.model = "Simulated Android Phone (API 19)";
    old.pixelWidth = 720;
    old.pixelHeight = 1280;
    old.dpi = 320;
    old.densityName = "xhdpi";
    old.maxTextureSize = 2048;
    out.push_back(std::move(old));

    // Starts from common rather than androidPhone, so the API level, permissions and density name
    // keep the struct's own defaults.
    DeviceProfile iphone = common();
    iphone.name = "iphone";
    iphone.platformName = "iPhone OS";
    iphone.platformVersion = "16.0";
    iphone.environment = "device";
    iphone.model = "iPhone";
    iphone.deviceName = "iphone";
    iphone.architecture = "arm64";
    iphone.targetStore = "apple";
    iphone.pixelWidth = 1170;
    iphone.pixelHeight = 2532;
    iphone.dpi = 460;
    iphone.safeArea = {36, 0, 28, 0};  // the notch and the home indicator, letterboxed into 320 x 480
    out.push_back(std::move(iphone));

    DeviceProfile ipad = common();
    ipad.name = "ipad";
    // The same platform name as the iPhone profile, so code that must tell the two apart has to
    // look at another field, such as model.
    ipad.platformName = "iPhone OS";
    ipad.platformVersion = "16.0";
    ipad.environment = "device";
    ipad.model = "iPad";
    ipad.deviceName = "ipad";
    ipad.architecture = "arm64";
    ipad.targetStore = "apple";
    ipad.pixelWidth = 1536;
    ipad.pixelHeight = 2048;
    ipad.dpi = 264;
    out.push_back(std::move(ipad));

    DeviceProfile winphone = common();
    winphone.name = "winphone";
    winphone.platformName = "WinPhone";
    winphone.platformVersion = "10.0";
    winphone.environment = "device";
    winphone.model = "Simulated Windows Phone";
    winphone.deviceName = "winphone";
    // Spelled unlike the "arm64" of the Apple profiles, which matters to any comparison of this
    // text.
    winphone.architecture = "ARM";
    winphone.targetStore = "windows";
    winphone.pixelWidth = 720;
    winphone.pixelHeight = 1280;
    winphone.dpi = 320;
    out.push_back(std::move(winphone));
    return out;
}

std::vector<std::string> deviceProfileNames() {
    std::vector<std::string> names;
    // Names come out in list order, with the default first.
    for (const auto& p : deviceProfiles()) names.push_back(p.name);
    return names;
}

std::optional<DeviceProfile> findDeviceProfile(std::string_view name) {
    // The loop keeps the temporary list alive, and the list is thrown away afterwards, so a match
    // can be moved out. The comparison is exact: "iPhone" finds nothing, "iphone" does.
    for (auto& p : deviceProfiles())
        if (p.name == name) return std::move(p);
    return std::nullopt;
}

DeviceProfile defaultDeviceProfile() {
    // Returning by value copies the entry before the temporary list is destroyed; a reference
    // would dangle.
    return deviceProfiles().front();
}

}  // namespace engine
