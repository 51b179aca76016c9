#pragma once
// A typed listener list for the engine's own events (frames, keys, system events): the event is a plain
// struct passed by reference, so a dispatch costs nothing when no one listens and allocates nothing when
// someone does. Re-entrant like the event bus: a listener may dispatch, add listeners or remove any
// listener, itself included; listeners added during a dispatch first hear the next one. Each listener may
// belong to an owner scope and is dropped when that scope closes.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/guard.h"
#include "engine/core/handle.h"
#include "engine/core/scope.h"

namespace engine {

template <typename Event>
class Signal final : public Scopes::Client {
  public:
    // Returns true when it handled the event.
    using Listener = std::function<bool(const Event&)>;
    using Id = Handle<Signal>;

    // where: the name the guard reports an exception under.
    Signal(Guard& guard, Scopes& scopes, const char* where) : guard_(guard), scopes_(scopes), where_(where) {
        scopes_.attach(*this);
    }
    ~Signal() { scopes_.detach(*this); }
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // An empty id when the scope is closed already.
    Id add(Listener listener, ScopeHandle scope) {
        if (!listener || !scopes_.isOpen(scope)) return {};
        Id id{nextIndex_++, 1};
        entries_.push_back(Entry{id, scope, std::make_shared<Listener>(std::move(listener))});
        ++live_;
        return id;
    }
    // Harmless for stale or unknown ids.
    bool remove(Id id) {
        for (Entry& e : entries_) {
            if (!(e.id == id) || !e.fn) continue;
            std::shared_ptr<Listener> dropped = take(e);
            compact();
            return true;  // dropped dies last: its captures' destructors are game code
        }
        return false;
    }
    bool contains(Id id) const {
        for (const Entry& e : entries_)
            if (e.id == id && e.fn) return true;
        return false;
    }
    size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }

    // Every listener in the order they were added; true when any handled it.
    bool dispatch(const Event& event) { return run(event, false); }
    // The newest listener first, stopping at the first that handles it.
    bool dispatchNewestFirst(const Event& event) { return run(event, true); }

    void closeScope(ScopeHandle scope) override {
        std::vector<std::shared_ptr<Listener>> dropped;
        for (Entry& e : entries_)
            if (e.fn && e.scope == scope) dropped.push_back(take(e));
        compact();
    }

  private:
    struct Entry {
        Id id;
        ScopeHandle scope = kNoOwner;
        std::shared_ptr<Listener> fn;  // null once removed; shared so a listener survives its own removal
    };

    std::shared_ptr<Listener> take(Entry& e) {
        --live_;
        return std::move(e.fn);
    }
    // Removed entries stay in place while a dispatch walks the list.
    void compact() {
        if (depth_ == 0 && live_ != entries_.size())
            std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
    }

    bool run(const Event& event, bool newestFirst) {
        if (live_ == 0) return false;
        const size_t n = entries_.size();  // later additions wait for the next dispatch
        ++depth_;
        bool handled = false;
        for (size_t k = 0; k < n; ++k) {
            const size_t i = newestFirst ? n - 1 - k : k;
            if (!entries_[i].fn) continue;
            std::shared_ptr<Listener> keep = entries_[i].fn;
            if (!guard_.call(
                    where_, [&] { return (*keep)(event); }, false))
                continue;
            handled = true;
            if (newestFirst) break;
        }
        --depth_;
        compact();
        return handled;
    }

    Guard& guard_;
    Scopes& scopes_;
    const char* where_;
    std::vector<Entry> entries_;
    size_t live_ = 0;
    uint32_t nextIndex_ = 1;
    int depth_ = 0;
};

}  // namespace engine
