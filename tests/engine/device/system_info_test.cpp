/*
 * Checks the facts the engine reports about its simulated device. A test picks a profile by name
 * and builds a SystemInfo from it and a MemoryFigures; get then answers by item name, with a null
 * value where the item is absent. The MemoryFigures is shared state: texture bytes set on it come
 * back through get, while its process figure is measured from the running process.
 */
#include "engine/device/system_info.h"

#include <gmock/gmock.h>

#include <memory>
#include <set>

#include "engine/core/value_json.h"
#include "engine/device/memory_figures.h"

namespace engine {
namespace {

struct ProfileRow {
    std::string name;
    std::string platformName;
    std::string environment;
    std::optional<int> androidApiLevel;  // nullopt: the item is absent off Android
};

TEST(DeviceProfiles, SelectableByNameWithTheSimulatedAndroidPhoneFirst) {
    const std::vector<ProfileRow> rows = {
        {"android-simulator", "Android", "simulator", 30}, {"android-device", "Android", "device", 30},
        {"android-api19", "Android", "device", 19},        {"iphone", "iPhone OS", "device", std::nullopt},
        {"ipad", "iPhone OS", "device", std::nullopt},     {"winphone", "WinPhone", "device", std::nullopt},
    };
    MemoryFigures memory;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto profile = findDeviceProfile(row.name);
        ASSERT_TRUE(profile);
        SystemInfo info(*profile, memory);
        EXPECT_EQ(info.get("platformName"), row.platformName);
        EXPECT_EQ(info.get("environment"), row.environment);
        // An absent item must come back as a null value, so a row with nullopt is held against
        // is_null rather than against a number.
        if (row.androidApiLevel)
            EXPECT_EQ(info.get("androidApiLevel"), *row.androidApiLevel);
        else
            EXPECT_TRUE(info.get("androidApiLevel").is_null());
    }
    EXPECT_EQ(defaultDeviceProfile().name, "android-simulator");
    EXPECT_EQ(std::string(kDefaultDeviceProfile), "android-simulator");
    EXPECT_FALSE(findDeviceProfile("desktop"));
    auto names = deviceProfileNames();
    // A set drops repeats, so equal sizes prove that no profile name occurs twice.
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
}

TEST(SystemInfo, EveryConsoleItemAnswersOnAndroidAndAndroidItemsAreAbsentElsewhere) {
    MemoryFigures memory;
    memory.setTextureBytes(123456);
    SystemInfo android(*findDeviceProfile("android-device"), memory);
    auto items = SystemInfo::consoleItems();
    EXPECT_EQ(items.size(), 26u);
    EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size());
    for (const auto& item : items) EXPECT_FALSE(android.get(item).is_null()) << item;
    EXPECT_EQ(android.get("textureMemoryUsed"), 123456);
    EXPECT_EQ(android.get("appVersionString"), "1.39");
    EXPECT_TRUE(android.get("no such item").is_null());

    SystemInfo iphone(*findDeviceProfile("iphone"), memory);
    for (const char* item : {"androidApiLevel", "grantedAppPermissions", "androidVersionCode",
                             "androidPackageName", "displayDensityName"})
        EXPECT_TRUE(iphone.get(item).is_null()) << item;
    EXPECT_GT(getNumber(iphone.get("safeAreaInsets"), "top"), 0);
    // The .0 keeps the division in floating point: 1170 / 460 would give 2 in integers, against
    // about 2.543.
    EXPECT_DOUBLE_EQ(iphone.get("displayWidthInches").get<double>(), 1170 / 460.0);
}

TEST(SystemInfo, GrantedPermissionsJoinTheList) {
    MemoryFigures memory;
    SystemInfo info(defaultDeviceProfile(), memory);
    EXPECT_FALSE(info.hasPermission("Storage"));
    info.grantPermission("Storage");
    // The second grant is deliberate: granting must be idempotent, so the count below stays 1.
    info.grantPermission("Storage");
    EXPECT_TRUE(info.hasPermission("Storage"));
    auto granted = info.get("grantedAppPermissions");
    EXPECT_EQ(std::count(granted.begin(), granted.end(), Value("Storage")), 1);
}

TEST(MemoryFigures, ProcessMemoryFollowsWhatTheProcessHolds) {
    MemoryFigures memory;
    const double before = memory.processMemoryKB();
    EXPECT_GT(before, 0);
    // 64u << 20 is 67108864 bytes, or 65536 KB. The check asks for a rise of 32768 KB, half of
    // that, which leaves room for other changes in the process's memory.
    constexpr size_t kBytes = 64u << 20;
    auto block = std::make_unique<char[]>(kBytes);
    // Every page touched, so resident; through volatile stores, which a compiler may not drop along with
    // the unused block (clang does drop a memset's).
    volatile char* pages = block.get();
    for (size_t at = 0; at < kBytes; at += 4096) pages[at] = 1;
    EXPECT_GT(memory.processMemoryKB(), before + 32 * 1024);
    // The last step of the loop wrote index kBytes - 4096, so this reads a byte known to be 1.
    EXPECT_EQ(pages[kBytes - 4096], 1);
}

}  // namespace
}  // namespace engine
