#include "engine/core/scope.h"

#include <algorithm>

namespace engine {

ScopeHandle Scopes::open() {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(generations_.size());
        generations_.push_back(0);
    }
    uint32_t& g = generations_[index];
    ++g;  // even (closed) to odd (open); 0 is never an open generation
    ++open_;
    return ScopeHandle{index, g};
}

bool Scopes::close(ScopeHandle scope) {
    if (!scope.valid() || !isOpen(scope)) return false;
    // Closed before the services hear of it: a callback dropped now that closes the scope again, or asks
    // for work in it, finds it closed.
    ++generations_[scope.index];
    free_.push_back(scope.index);
    --open_;
    // A client's clean-up may close other scopes (or attach a service): walk by index.
    for (size_t i = 0; i < clients_.size(); ++i) clients_[i]->closeScope(scope);
    return true;
}

void Scopes::attach(Client& client) {
    clients_.push_back(&client);
}

void Scopes::detach(Client& client) {
    std::erase(clients_, &client);
}

}  // namespace engine
