/*
 * Converts adapter events to and from the loose record that travels on the event bus. An optional
 * that is unset or a value that is null gets no key, so a reader can tell "no result" from a false
 * one.
 */
#include "lib_ads/ad_provider.h"

namespace wendlow {

engine::Value AdapterEvent::toValue() const {
    engine::Value v = {{"name", name}, {"provider", provider}, {"action", action}};
    if (success) v["success"] = *success;
    if (info) v["info"] = *info;
    if (!plugin_event.is_null()) v["_event"] = plugin_event;
    if (!data.is_null()) v["data"] = data;
    return v;
}

AdapterEvent AdapterEvent::fromValue(const engine::Value& record) {
    AdapterEvent e;
    e.name = engine::getString(record, "name");
    e.provider = engine::getString(record, "provider");
    e.action = engine::getString(record, "action");
    const engine::Value& success = engine::getField(record, "success");
    // Only a real boolean sets success; a text "true" or a number 1 leaves it unset.
    if (success.is_boolean()) e.success = success.get<bool>();
    const engine::Value& info = engine::getField(record, "info");
    if (info.is_string()) e.info = info.get<std::string>();
    e.plugin_event = engine::getField(record, "_event");
    e.data = engine::getField(record, "data");
    return e;
}

void dispatchAdapterEvent(engine::EventBus& events, const AdapterEvent& event) {
    events.dispatch(event.name, event.toValue());
}

}  // namespace wendlow
