#pragma once
// The runtime's bus of named events ("enterFrame", "key", system events, and the game's own runtime
// events such as "remote_config_event"). Dispatch is synchronous and re-entrant: a listener may
// dispatch, add listeners or remove any listener, itself included. Listeners added during a dispatch
// first hear the next one. A listener may belong to an owner scope and is removed when that scope closes.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/core/value.h"

namespace engine {

class EventBus final : public Scopes::Client {
  public:
    // Receives the event record (its "name" field holds the event name); returns true when handled.
    using Listener = std::function<bool(const Value& event)>;

    EventBus(Guard& guard, Scopes& scopes);
    ~EventBus();
    EventBus(const EventBus&) = delete;
    EventBus& operator=(const EventBus&) = delete;

    // An empty handle when the scope is closed already.
    ListenerHandle addEventListener(const std::string& name, Listener listener, ScopeHandle scope);
    // Harmless for stale or unknown handles.
    bool removeEventListener(ListenerHandle handle);
    bool hasListener(ListenerHandle handle) const { return listeners_.contains(handle); }
    size_t listenerCount(const std::string& name) const;

    // Calls every listener of the event in the order they were added; true when any reported handled.
    bool dispatch(const std::string& name, Value fields);
    bool dispatch(const std::string& name);
    // Calls the newest listener first and stops at the first that reports handled (key events).
    bool dispatchNewestFirst(const std::string& name, Value fields);
    bool dispatchNewestFirst(const std::string& name);

    void closeScope(ScopeHandle scope) override;

  private:
    struct Entry {
        std::string name;
        std::shared_ptr<Listener> listener;
        ScopeHandle scope = kNoOwner;
    };
    bool run(const std::string& name, Value fields, bool newestFirst);

    Guard& guard_;
    Scopes& scopes_;
    SlotPool<Entry, ListenerTag> listeners_;
    std::map<std::string, std::vector<ListenerHandle>, std::less<>> byName_;
};

}  // namespace engine
