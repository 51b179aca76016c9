/*
 * Schedules reminder notifications through the delivery fixed in the constructor and, separately,
 * asks for the Android storage permission. init enables the module, registers a first set and
 * starts listening to system events; a suspend stamps the time, and a resume after a long enough
 * absence registers again. A registration that passes its checks cancels the old set first, so
 * delays count from the latest one. init and register_notifications call each other, and
 * initialized_ stops the recursion.
 */
#include "app/notifications.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/app.h"
#include "app/utils.h"
#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/value.h"
#include "engine/device/notifications.h"
#include "engine/device/permissions.h"
#include "engine/device/system_info.h"

namespace wendlow {
namespace {

constexpr const char* kNotificationTag = "LIB_NOTIFICATION";
constexpr const char* kPermissionTag = "LIB_PERMISSIONS";
// Reminder i waits kDelayDays[i - 1] days. Raising kReminders without adding entries would still
// compile and fill the new places with 0, a reminder with no delay.
constexpr std::array<long long, Notifications::kReminders> kDelayDays = {1, 2, 3, 7, 14, 21, 28, 35, 42, 49};
// Joined into each reminder: its own text and up to four earlier ones.
constexpr int kJoinedTexts = 5;

constexpr const char* kStoragePermission = "android.permission.WRITE_EXTERNAL_STORAGE";
constexpr const char* kStoragePermissionShort = "Storage";

bool isStoragePermission(const std::string& name) {
    return name == kStoragePermission || name == kStoragePermissionShort;
}

}  // namespace

Notifications::Notifications(App& app) : app_(app) {
    const std::string target = engine::getString(app_.tamiro_settings, "targetPlatform");
    const bool simulator = app_.rt.system().profile().isSimulator();
    // The Android service needs a native build on a real device, while "itunes" is taken without
    // either test. With delivery None a registration runs through but keeps no handles, so the
    // one-hour gap does not hold back the next one.
    if ((target == "play" || target == "amazon") && engine::isTrue(app_.tamiro_settings, "nativeBuild") &&
        !simulator)
        delivery_ = Delivery::AndroidPlugin;
    else if (target == "itunes")
        delivery_ = Delivery::IosLocal;
}

Notifications::~Notifications() {
    // The listener captures this and is registered under app_.scope, not under a scope of this
    // module, so it has to be taken off here before the object is gone.
    app_.rt.systemEvents().remove(systemListener_);
}

void Notifications::debugLine(const std::string& message) {
    app_.debugLine(kNotificationTag, message);
}

void Notifications::init() {
    if (initialized_ || !engine::isTrue(app_.session, "notifications") ||
        app_.rt.system().profile().isSimulator()) {
        debugLine("Local notifications disabled. Running in simulator!");
        return;
    }
    debugLine("Local notifications enabled. Running on device!");
    initialized_ = true;  // before registering: the registration must not come back here
    register_notifications();
    systemListener_ = app_.rt.systemEvents().add(
        [this](const engine::SystemEvent& event) {
            onSystemEvent("system", std::string(event.type));
            return false;
        },
        app_.scope);
}

bool Notifications::register_notifications(bool force) {
    debugLine("REGISTER notifications");
    if (!initialized_) init();
    // The player's switch is off (or no device): nothing may be scheduled.
    if (!initialized_) return false;

    const long long now = app_.nowSeconds();
    // A registration at second 1000 blocks another until 4600: at 4599 the difference is 3599 and
    // the call is refused. With no handles held there is nothing to preserve, and the gap is not
    // applied.
    if (!handles_.empty() && !force && lastRegistration_ &&
        now - *lastRegistration_ < kMinSecondsBetweenRegistrations) {
        debugLine("Init delay");
        return false;
    }
    lastRegistration_ = now;
    cancel_notifications();

    const engine::Value& list = app_.setting("notifications");
    std::vector<const engine::Value*> definitions;
    // These point into the settings instead of copying them, so the list must not change before
    // the loop below is done.
    if (list.is_array())
        for (const auto& d : list) definitions.push_back(&d);
    const int count = std::min(kReminders, static_cast<int>(definitions.size()));
    debugLine("max notifications: " + std::to_string(count));

    // In a debug run a day lasts 2 seconds, so the tenth reminder is due after 98 seconds instead
    // of 49 days.
    const long long day = app_.debug() ? 2 : 86400;
    std::vector<const engine::Value*> chosen;
    for (int i = 1; i <= count; ++i) {
        // One of the definitions not chosen yet, each with the same chance.
        const int pick = app_.rt.random().range(0, static_cast<int>(definitions.size()) - 1);
        const engine::Value& def = *definitions[static_cast<size_t>(pick)];
        definitions.erase(definitions.begin() + pick);
        chosen.push_back(&def);

        const long long delay = kDelayDays[static_cast<size_t>(i - 1)] * day;
        if (app_.debug()) {
            debugLine("notification " + std::to_string(i) + " delay " + std::to_string(delay));
            app_.utils->print_r(def);
        }

        std::string text = engine::getString(def, "alert");
        // Reminder i sits at chosen[i - 1], so index i - back - 1 is the reminder that many places
        // earlier. Reminder 3 joins the texts of 3, 2 and 1; reminder 7 joins 7, 6, 5, 4 and 3,
        // then gets the closing "###..." for those left out.
        for (int back = 1; back < kJoinedTexts && i - back >= 1; ++back)
            text += "###" + engine::getString(*chosen[static_cast<size_t>(i - back - 1)], "alert");
        if (i > kJoinedTexts) text += "###...";

        engine::NotificationHandle handle;
        if (delivery_ == Delivery::AndroidPlugin) {
            const engine::Value& category = engine::getField(def, "category");
            handle = app_.rt.androidNotifications().schedule(
                std::to_string(delay), text, std::to_string(i),
                category.is_null() ? "nil" : engine::toText(category));
        } else if (delivery_ == Delivery::IosLocal) {
            // This service gets the definition as it stands; the joined text goes to the Android
            // service alone.
            handle = app_.rt.iosNotifications().schedule(static_cast<double>(delay), def);
        } else {
            continue;  // no service: nothing is kept
        }
        handles_.push_back(handle);
    }
    return true;
}

// Asks the service without looking at handles_, so the request also goes out when this run has not
// scheduled anything yet.
void Notifications::cancel_notifications() {
    debugLine("cancel notifications");
    if (delivery_ == Delivery::AndroidPlugin)
        app_.rt.androidNotifications().cancelAll(std::to_string(kReminders));
    else if (delivery_ == Delivery::IosLocal)
        app_.rt.iosNotifications().cancelAll();
    handles_.clear();
}

void Notifications::onSystemEvent(const std::string& name, const std::string& type) {
    debugLine("System event name and type: " + name + " -> " + type);
    const long long now = app_.nowSeconds();
    if (type == "applicationSuspend") {
        lastSuspend_ = now;
    } else if (type == "applicationResume" && lastSuspend_) {
        const long long away = now - *lastSuspend_;
        debugLine("applicationResume > time since suspend: " + std::to_string(away));
        // Passing this test is not enough: with reminders registered at 0, a suspend at 600 and a
        // resume at 2500 give 1900 seconds away, over the 1800 needed, yet register_notifications
        // refuses because 2500 is under its 3600.
        if (away > kSuspendSecondsBeforeRegistration) register_notifications();
    }
}

std::optional<bool> Permissions::check_storage() {
    app_.debugLine(kPermissionTag, "check");
    engine::Runtime& rt = app_.rt;
    const engine::DeviceProfile& device = rt.system().profile();
    if (device.isSimulator() || !device.isAndroid()) return true;
    // Before Android 6.0 (API level 23) this permission was granted at install, so there is
    // nothing to ask.
    if (device.androidApiLevel < 23) return true;
    if (std::any_of(device.grantedPermissions.begin(), device.grantedPermissions.end(),
                    isStoragePermission)) {
        app_.debugLine(kPermissionTag, "FOUND PERMISSION");
        return true;
    }

    app_.debugLine(kPermissionTag, "NATIVE POPUP");
    engine::PermissionRequest request;
    request.appPermission = kStoragePermission;
    request.urgency = "Critical";
    request.rationaleTitle = "Write external storage required";
    request.rationaleText = "This app needs to access your external storage to save image! Re-request now?";
    request.settingsRedirectTitle = "Alert";
    request.settingsRedirectText =
        "Without the ability to access external storage, this app can't function properly. Please grant "
        "write "
        "external storage within Settings.";
    // The answer comes on a later frame, perhaps after this module: it reaches only the runtime.
    const bool debug = app_.debug();
    rt.permissions().request(std::move(request), [&rt, debug](const engine::PermissionAnswer& answer) {
        const auto& granted = answer.grantedAppPermissions;
        const bool ok = std::any_of(granted.begin(), granted.end(), isStoragePermission);
        if (debug) {
            const auto seconds = static_cast<long long>(std::floor(rt.clock().wallSeconds()));
            rt.log().print(engine::formatDebugLine(
                kPermissionTag, seconds, std::string("gotStoragePermission : ") + (ok ? "true" : "false")));
        }
        // A refusal dispatches nothing, so a listener must not wait for one.
        if (ok) rt.events().dispatch("gotStoragePermissionEvent", {{"status", "approved"}});
    });
    return std::nullopt;
}

}  // namespace wendlow
