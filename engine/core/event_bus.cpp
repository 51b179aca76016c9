/*
 * Keeps named events and their listeners in two linked structures: a pool that owns each entry,
 * and a per-name list of handles in registration order. Adding and removing update both, and
 * closing a scope removes its entries through the same removal path. The dispatch overloads all
 * end in run(), which walks a copy of the name's list and looks each handle up again before
 * calling it.
 */
#include "engine/core/event_bus.h"

#include <algorithm>

#include "engine/core/value_json.h"

namespace engine {

EventBus::EventBus(Guard& guard, Scopes& scopes) : guard_(guard), scopes_(scopes) {
    scopes_.attach(*this);
}

EventBus::~EventBus() {
    scopes_.detach(*this);
}

ListenerHandle EventBus::addEventListener(const std::string& name, Listener listener, ScopeHandle scope) {
    // With a closed scope nothing is stored and the caller gets an empty handle.
    if (!scopes_.isOpen(scope)) return {};
    auto handle = listeners_.insert(Entry{name, std::make_shared<Listener>(std::move(listener)), scope});
    byName_[name].push_back(handle);
    return handle;
}

bool EventBus::removeEventListener(ListenerHandle handle) {
    Entry* entry = listeners_.get(handle);
    if (!entry) return false;
    auto it = byName_.find(entry->name);
    if (it != byName_.end()) {
        auto& list = it->second;
        list.erase(std::remove(list.begin(), list.end(), handle), list.end());
        // Dropping an emptied list lets run() return at its first lookup for a name without
        // listeners.
        if (list.empty()) byName_.erase(it);
    }
    // The listener dies last: its captures' destructors are game code and may use the bus.
    std::shared_ptr<Listener> listener = std::move(entry->listener);
    return listeners_.erase(handle);
}

void EventBus::closeScope(ScopeHandle scope) {
    std::vector<ListenerHandle> owned;
    listeners_.forEach([&](ListenerHandle h, const Entry& e) {
        if (e.scope == scope) owned.push_back(h);
    });
    // Handles are gathered first because removal erases from the pool that forEach walks; one
    // already gone by its turn just returns false.
    for (ListenerHandle h : owned) removeEventListener(h);
}

size_t EventBus::listenerCount(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? 0 : it->second.size();
}

bool EventBus::dispatch(const std::string& name, Value fields) {
    return run(name, std::move(fields), false);
}

bool EventBus::dispatch(const std::string& name) {
    return run(name, Value::object(), false);
}

bool EventBus::dispatchNewestFirst(const std::string& name, Value fields) {
    return run(name, std::move(fields), true);
}

bool EventBus::dispatchNewestFirst(const std::string& name) {
    return run(name, Value::object(), true);
}

bool EventBus::run(const std::string& name, Value fields, bool newestFirst) {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    if (!fields.is_object()) fields = Value::object();
    // Replaces any "name" the caller put in the fields.
    fields["name"] = name;

    // Walk a snapshot; a listener removed by an earlier one is skipped.
    std::vector<ListenerHandle> snapshot = it->second;
    // With A, B, C registered in that order, newest first calls C, then B; if B returns true, A is
    // not called. In the other order all three run.
    if (newestFirst) std::reverse(snapshot.begin(), snapshot.end());

    bool handled = false;
    for (ListenerHandle h : snapshot) {
        const Entry* entry = listeners_.get(h);
        if (!entry) continue;
        std::shared_ptr<Listener> keepAlive = entry->listener;  // survives self-removal
        bool result = guard_.call(
            name.c_str(), [&] { return (*keepAlive)(fields); }, false);
        if (result) {
            handled = true;
            if (newestFirst) break;
        }
    }
    return handled;
}

}  // namespace engine
