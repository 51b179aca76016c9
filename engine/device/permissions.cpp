/*
 * Keeps permission requests open until they are answered, then holds each listener with its answer
 * until update() delivers it. Grants reach SystemInfo at once in answer(), so a permission check
 * can succeed before the listener has run.
 */
#include "engine/device/permissions.h"

#include <algorithm>

#include "engine/core/guard.h"
#include "engine/device/system_info.h"

namespace engine {

PermissionRequests::PermissionRequests(Guard& guard, SystemInfo& system) : guard_(guard), system_(system) {}

PermissionRequestHandle PermissionRequests::request(PermissionRequest request, Listener listener) {
    PermissionRequestHandle h = open_.insert(Entry{std::move(request), std::move(listener)});
    order_.push_back(h);
    return h;
}

bool PermissionRequests::answer(PermissionRequestHandle request, std::vector<std::string> granted) {
    Entry* entry = open_.get(request);
    if (!entry) return false;
    for (const auto& permission : granted) system_.grantPermission(permission);
    // The listener is moved out before the erase, because entry points into the slot that the
    // erase gives up.
    answered_.emplace_back(std::move(entry->listener), PermissionAnswer{request, std::move(granted)});
    open_.erase(request);
    order_.erase(std::remove(order_.begin(), order_.end(), request), order_.end());
    return true;
}

std::vector<PermissionRequests::Open> PermissionRequests::openRequests() const {
    std::vector<Open> out;
    for (PermissionRequestHandle h : order_)
        if (const Entry* entry = open_.get(h)) out.push_back({h, entry->request});
    return out;
}

void PermissionRequests::update() {
    std::vector<std::pair<Listener, PermissionAnswer>> due;
    // Swapped out first, so a listener that answers another request adds to the emptied answered_
    // and not to the vector being walked; that answer waits for the next update().
    due.swap(answered_);
    for (auto& entry : due)
        if (entry.first) guard_.call("permission", [&entry] { entry.first(entry.second); });
}

}  // namespace engine
