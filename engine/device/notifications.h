#pragma once
// Local notifications, recorded (the recent ones) rather than shown: the maker's Android notification plugin
// (text arguments only) and the iOS platform's scheduling with an options record.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/history.h"
#include "engine/core/value_json.h"

namespace engine {

class Clock;

struct NotificationTag;
using NotificationHandle = Handle<NotificationTag>;

class AndroidNotificationPlugin {
  public:
    struct Scheduled {
        NotificationHandle handle;
        std::string delay;  // whole seconds, as text
        std::string text;
        std::string id;
        std::string category;
        double scheduledAtWallSeconds = 0;
        bool cancelled = false;
    };

    explicit AndroidNotificationPlugin(const Clock& clock) : clock_(clock) {}

    NotificationHandle schedule(const std::string& delay, const std::string& text, const std::string& id,
                                const std::string& category);
    // Cancels the reminders whose id is a whole number from 1 to count.
    void cancelAll(const std::string& count);

    const History<Scheduled>& scheduled() const { return scheduled_; }
    std::vector<Scheduled> pending() const;
    const History<std::string>& cancelAllCalls() const { return cancelAllCalls_; }

  private:
    const Clock& clock_;
    uint32_t next_ = 0;
    History<Scheduled> scheduled_;
    History<std::string> cancelAllCalls_;
};

class IosNotifications {
  public:
    struct Scheduled {
        NotificationHandle handle;
        double delaySeconds = 0;
        Value options;
        double scheduledAtWallSeconds = 0;
        bool cancelled = false;
    };

    explicit IosNotifications(const Clock& clock) : clock_(clock) {}

    NotificationHandle schedule(double delaySeconds, Value options);
    void cancelAll();

    const History<Scheduled>& scheduled() const { return scheduled_; }
    std::vector<Scheduled> pending() const;
    int cancelAllCount() const { return cancelAllCount_; }

  private:
    const Clock& clock_;
    uint32_t next_ = 0;
    History<Scheduled> scheduled_;
    int cancelAllCount_ = 0;
};

}  // namespace engine
