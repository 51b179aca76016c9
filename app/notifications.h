#pragma once
// Local reminder notifications (up to ten, spread over seven weeks after a registration) and the Android
// storage-permission check. Neither is loaded by a screen; both are offered to any that needs them.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine_events.h"
#include "engine/core/handle.h"
#include "engine/device/notifications.h"

namespace wendlow {

struct App;

class Notifications {
  public:
    // Where reminders go, fixed when the module is made.
    enum class Delivery { None, AndroidPlugin, IosLocal };

    static constexpr int kReminders = 10;
    static constexpr long long kMinSecondsBetweenRegistrations = 3600;
    static constexpr long long kSuspendSecondsBeforeRegistration = 1800;

    explicit Notifications(App& app);
    ~Notifications();
    Notifications(const Notifications&) = delete;
    Notifications& operator=(const Notifications&) = delete;

    // Enables the module once, while the session's switch "notifications" is on and not in the simulator:
    // registers, then watches system events for the rest of the run.
    void init();
    // Cancels the reminders and schedules them afresh. False when refused: the module could not be
    // enabled, or the last registration is under an hour old while reminders are scheduled (force skips
    // that gap).
    bool register_notifications(bool force = false);
    void cancel_notifications();

    bool initialized() const { return initialized_; }
    Delivery delivery() const { return delivery_; }
    // The handles of the scheduled reminders, reminder 1 first.
    const std::vector<engine::NotificationHandle>& handles() const { return handles_; }

  private:
    void onSystemEvent(const std::string& name, const std::string& type);
    void debugLine(const std::string& message);

    App& app_;
    Delivery delivery_ = Delivery::None;
    bool initialized_ = false;
    std::vector<engine::NotificationHandle> handles_;
    std::optional<long long> lastRegistration_;
    std::optional<long long> lastSuspend_;
    engine::Handle<engine::SystemSignal> systemListener_;
};

// The storage permission: whether the app may write to external storage, asking the user when not.
class Permissions {
  public:
    explicit Permissions(App& app) : app_(app) {}

    // True when the app may write now; nothing when it has asked the user. A grant that comes later is
    // announced by the runtime event "gotStoragePermissionEvent" with status "approved".
    std::optional<bool> check_storage();

  private:
    App& app_;
};

}  // namespace wendlow
