#pragma once
// Owner scopes: one mechanism that keeps callbacks from outliving whoever scheduled them.
//
// A scope is a generational handle issued by the runtime's Scopes. Timers, tweens, bus, key, frame and
// system listeners, touch listeners, particle emitters, physics bodies, HTTP requests, audio completions
// and scene registrations accept one; closing it cancels all of them at once, in every service: no
// callback of a closed scope runs afterwards, including one already due or queued in the current frame.
// Closing is safe from inside one of the scope's own callbacks, and closing twice does nothing. A service
// refuses new work for a closed scope, so an owner that has gone through its teardown cannot schedule more.
//
// The owner keeps an OwnerScope member: it opens on construction and closes on destruction (or earlier,
// with close(), in the owner's teardown). Work started with kNoOwner belongs to nobody and is only ended
// by its own service.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

class Scopes {
  public:
    // A service holding work on behalf of scopes: told when one closes, so it can drop that work (and the
    // captures of its callbacks) at once.
    class Client {
      public:
        virtual void closeScope(ScopeHandle scope) = 0;

      protected:
        ~Client() = default;
    };

    Scopes() = default;
    Scopes(const Scopes&) = delete;
    Scopes& operator=(const Scopes&) = delete;

    ScopeHandle open();
    // Cancels everything the scope owns in every attached service. False when it was not open.
    bool close(ScopeHandle scope);
    // True for an open scope and for kNoOwner; false once closed.
    bool isOpen(ScopeHandle scope) const {
        return !scope.valid() ||
               (scope.index < generations_.size() && generations_[scope.index] == scope.generation);
    }
    size_t openCount() const { return open_; }

    // Services attach in their constructor and detach first thing in their destructor.
    void attach(Client& client);
    void detach(Client& client);

  private:
    // Per slot: an odd generation while a scope is open there, even once it closed.
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> free_;
    std::vector<Client*> clients_;
    size_t open_ = 0;
};

// The member an owner keeps: opens a scope on construction and closes it on destruction. Movable (the
// scope moves with it), not copyable. After close() it keeps its closed handle, so work asked for with it
// is refused rather than becoming ownerless.
class OwnerScope {
  public:
    OwnerScope() = default;  // owns nothing: its handle is kNoOwner
    explicit OwnerScope(Scopes& scopes) : scopes_(&scopes), handle_(scopes.open()) {}
    ~OwnerScope() { close(); }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;
    OwnerScope(OwnerScope&& other) noexcept
        : scopes_(other.scopes_), handle_(std::exchange(other.handle_, kNoOwner)) {}
    OwnerScope& operator=(OwnerScope&& other) noexcept {
        if (this != &other) {
            close();
            scopes_ = other.scopes_;
            handle_ = std::exchange(other.handle_, kNoOwner);
        }
        return *this;
    }

    ScopeHandle handle() const { return handle_; }
    operator ScopeHandle() const { return handle_; }
    bool isOpen() const { return scopes_ && handle_.valid() && scopes_->isOpen(handle_); }
    // Cancels everything the scope owns; idempotent.
    void close() {
        if (scopes_ && handle_.valid()) scopes_->close(handle_);
    }

  private:
    Scopes* scopes_ = nullptr;
    ScopeHandle handle_ = kNoOwner;
};

}  // namespace engine
