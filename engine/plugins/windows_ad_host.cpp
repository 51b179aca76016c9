/*
 * Records what reaches the event bus under a fixed set of names: the constructor registers one
 * listener per name, each listener appends the dispatched record to a history, and the destructor
 * removes the listeners. The listeners capture this and the bus is held by reference, so the
 * recorder must be destroyed before the bus.
 */
#include "engine/plugins/windows_ad_host.h"

#include "engine/core/event_bus.h"

namespace engine {

std::vector<std::string> WindowsAdHostRecorder::eventNames() {
    return {"showAdMobBanner", "hideAdMobBanner", "unhideAdMobBanner", "removeAdMobBanner",
            "showAdMobInterstitial"};
}

WindowsAdHostRecorder::WindowsAdHostRecorder(EventBus& events) : events_(events) {
    for (const auto& name : eventNames()) {
        // Removed by handle in the destructor.
        listeners_.push_back(events_.addEventListener(
            name,
            [this](const Value& event) {
                Value fields = event;
                // The name is read before it is erased from the copy, so it survives only in the
                // separate name member.
                std::string eventName = getString(fields, "name");
                if (fields.is_object()) fields.erase("name");
                received_.add(Received{std::move(eventName), std::move(fields)});
                return false;
            },
            kNoOwner));
    }
}

WindowsAdHostRecorder::~WindowsAdHostRecorder() {
    for (ListenerHandle h : listeners_) events_.removeEventListener(h);
}

std::vector<std::string> WindowsAdHostRecorder::receivedNames() const {
    std::vector<std::string> out;
    for (const auto& r : received_) out.push_back(r.name);
    return out;
}

}  // namespace engine
