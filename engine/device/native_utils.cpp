/*
 * Simulates an advertising id that turns up some time after it is requested. The request resets
 * two counters; reads or update() calls then advance them until the script's count is reached, and
 * from then on the id stays available.
 */
#include "engine/device/native_utils.h"

namespace engine {

NativeUtilsPlugin::NativeUtilsPlugin(std::function<std::string()> uuidSource)
    : uuidSource_(std::move(uuidSource)) {}

void NativeUtilsPlugin::requestAdvertisingIdAsync() {
    ++requests_;
    if (requested_) return;  // one request is under way; asking again changes nothing
    requested_ = true;
    reads_ = 0;
    updates_ = 0;
}

std::optional<std::string> NativeUtilsPlugin::storedAdvertisingId() {
    if (requested_ && !available_) {
        // Counted before the test, so with a count of 1 the first read after the request already
        // returns the id.
        ++reads_;
        if (script_.when == AdvertisingIdScript::When::AfterReads && reads_ >= script_.count)
            available_ = true;
    }
    if (!available_) return std::nullopt;
    return script_.id;
}

std::optional<std::string> NativeUtilsPlugin::randomUuid() {
    if (!uuidSource_) return std::nullopt;
    std::string uuid = uuidSource_();
    if (uuid.empty()) return std::nullopt;
    return uuid;
}

void NativeUtilsPlugin::update() {
    if (!requested_ || available_) return;
    ++updates_;
    if (script_.when == AdvertisingIdScript::When::AfterUpdates && updates_ >= script_.count)
        available_ = true;
}

}  // namespace engine
