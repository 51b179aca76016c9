#pragma once
// Stands in for the native Windows host that carries out the ad bridge's runtime events: it listens to
// the five events and records the recent ones with their fields. The host answers nothing.

#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/history.h"
#include "engine/core/value_json.h"

namespace engine {

class EventBus;

class WindowsAdHostRecorder {
  public:
    struct Received {
        std::string name;
        Value fields;  // as dispatched, without "name"
    };

    // "showAdMobBanner", "hideAdMobBanner", "unhideAdMobBanner", "removeAdMobBanner",
    // "showAdMobInterstitial".
    static std::vector<std::string> eventNames();

    explicit WindowsAdHostRecorder(EventBus& events);
    ~WindowsAdHostRecorder();
    WindowsAdHostRecorder(const WindowsAdHostRecorder&) = delete;
    WindowsAdHostRecorder& operator=(const WindowsAdHostRecorder&) = delete;

    const History<Received>& received() const { return received_; }
    std::vector<std::string> receivedNames() const;
    void clear() { received_.clear(); }

  private:
    EventBus& events_;
    std::vector<ListenerHandle> listeners_;
    History<Received> received_;
};

}  // namespace engine
