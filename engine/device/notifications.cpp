/*
 * Records scheduled notifications with the wall time of the call and marks them cancelled in
 * place, so pending() is the recorded history minus the marked entries. The Android class cancels
 * by numeric id, the iOS class cancels everything still recorded.
 */
#include "engine/device/notifications.h"

#include <cmath>

#include "engine/core/clock.h"

namespace engine {

NotificationHandle AndroidNotificationPlugin::schedule(const std::string& delay, const std::string& text,
                                                       const std::string& id, const std::string& category) {
    NotificationHandle h{next_++, 1};
    scheduled_.add(Scheduled{h, delay, text, id, category, clock_.wallSeconds(), false});
    return h;
}

void AndroidNotificationPlugin::cancelAll(const std::string& count) {
    // Recorded before the text is parsed, so a count that is not a number is still listed although
    // it cancels nothing.
    cancelAllCalls_.add(count);
    std::optional<double> limit = readsAsNumber(count);
    if (!limit) return;
    for (auto& s : scheduled_) {
        std::optional<double> id = readsAsNumber(s.id);
        // With a count of "3", ids "1" and "3" are cancelled, while "0", "2.5" and "4" stay
        // pending.
        if (id && *id >= 1 && *id <= *limit && *id == std::floor(*id)) s.cancelled = true;
    }
}

std::vector<AndroidNotificationPlugin::Scheduled> AndroidNotificationPlugin::pending() const {
    std::vector<Scheduled> out;
    for (const auto& s : scheduled_)
        if (!s.cancelled) out.push_back(s);
    return out;
}

NotificationHandle IosNotifications::schedule(double delaySeconds, Value options) {
    NotificationHandle h{next_++, 1};
    scheduled_.add(Scheduled{h, delaySeconds, std::move(options), clock_.wallSeconds(), false});
    return h;
}

void IosNotifications::cancelAll() {
    ++cancelAllCount_;
    for (auto& s : scheduled_) s.cancelled = true;
}

std::vector<IosNotifications::Scheduled> IosNotifications::pending() const {
    std::vector<Scheduled> out;
    for (const auto& s : scheduled_)
        if (!s.cancelled) out.push_back(s);
    return out;
}

}  // namespace engine
