/*
 * Keeps the open alerts in a pool, with a separate list for their order, and queues answers for
 * later delivery. Answering, closing and cancelling all end in finish, which moves the listener
 * from the pool to the queue; update then calls it through the guard if its scope is still open.
 * closeScope takes the listeners out of both places, so an alert can outlive its listener.
 */
#include "engine/device/alerts.h"

#include <algorithm>
#include <utility>

#include "engine/core/clock.h"
#include "engine/core/guard.h"

namespace engine {

NativeAlerts::NativeAlerts(const Clock& clock, Guard& guard, Scopes& scopes)
    : clock_(clock), guard_(guard), scopes_(scopes) {
    // Scopes keeps a reference to this object until the destructor detaches it, so it must outlive
    // the alerts.
    scopes_.attach(*this);
}

NativeAlerts::~NativeAlerts() {
    scopes_.detach(*this);
}

AlertHandle NativeAlerts::show(std::string title, std::string message, std::vector<std::string> buttons,
                               Listener listener, ScopeHandle scope) {
    if (!scopes_.isOpen(scope)) return {};
    AlertHandle h =
        open_.insert(Open{{{}, std::move(title), std::move(message), std::move(buttons), clock_.nowMs()},
                          std::move(listener),
                          scope});
    // The handle exists only after the insert, so it is written back into the stored info.
    if (Open* open = open_.get(h)) open->info.handle = h;
    order_.push_back(h);
    return h;
}

bool NativeAlerts::finish(AlertHandle alert, AlertAnswer::Action action, int index) {
    Open* open = open_.get(alert);
    if (!open) return false;
    // The listener and scope must be taken before the erase, which ends the life of the slot that
    // open points to.
    answered_.push_back(Answered{std::move(open->listener), AlertAnswer{alert, action, index}, open->scope});
    open_.erase(alert);
    // order_ has to match the pool, since topAlert looks only at its last entry.
    order_.erase(std::remove(order_.begin(), order_.end(), alert), order_.end());
    return true;
}

bool NativeAlerts::answer(AlertHandle alert, int index) {
    const Open* open = open_.get(alert);
    // With two buttons, 1 and 2 are accepted, 0 and 3 are not. An alert without buttons can only
    // be closed or cancelled.
    if (!open || index < 1 || static_cast<size_t>(index) > open->info.buttons.size()) return false;
    return finish(alert, AlertAnswer::Action::Clicked, index);
}

bool NativeAlerts::close(AlertHandle alert) {
    return finish(alert, AlertAnswer::Action::Closed, 0);
}

bool NativeAlerts::cancel(AlertHandle alert) {
    return finish(alert, AlertAnswer::Action::Cancelled, 0);
}

std::vector<AlertInfo> NativeAlerts::openAlerts() const {
    std::vector<AlertInfo> out;
    for (AlertHandle h : order_)
        if (const Open* open = open_.get(h)) out.push_back(open->info);
    return out;
}

const AlertInfo* NativeAlerts::topAlert() const {
    if (order_.empty()) return nullptr;
    const Open* open = open_.get(order_.back());
    return open ? &open->info : nullptr;
}

void NativeAlerts::update() {
    if (answered_.empty()) return;
    // A listener may show or answer alerts; those answers wait for the next update.
    std::vector<Answered> due;
    due.swap(answered_);
    // closeScope cannot reach entries already moved into due, so the scope is checked again right
    // before each call; a listener that closes a scope thereby silences later answers of that
    // scope.
    for (Answered& entry : due)
        if (entry.listener && scopes_.isOpen(entry.scope))
            guard_.call("alert", [&entry] { entry.listener(entry.answer); });
}

void NativeAlerts::closeScope(ScopeHandle scope) {
    // Holds the listeners until both loops are done, so destructors of what they captured cannot
    // disturb the containers being walked.
    std::vector<Listener> dropped;
    open_.forEach([&](AlertHandle, Open& open) {
        if (open.scope == scope) dropped.push_back(std::exchange(open.listener, nullptr));
    });
    for (Answered& a : answered_)
        if (a.scope == scope) dropped.push_back(std::exchange(a.listener, nullptr));
}

}  // namespace engine
