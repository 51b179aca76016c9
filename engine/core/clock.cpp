/*
 * Feeds the window real time: beginFrame samples the steady clock once, and nowMs repeats that
 * sample until the next frame.
 */
#include "engine/core/clock.h"

#include <ctime>

namespace engine {

namespace {
long long localUtcOffset() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    std::tm utc{};
    // mktime reads both breakdowns as local time, so their difference is the offset: at UTC+2,
    // 14:00 minus 12:00 gives 7200.
    localtime_r(&now, &local);
    gmtime_r(&now, &utc);
    local.tm_isdst = 0;
    utc.tm_isdst = 0;
    return static_cast<long long>(std::difftime(std::mktime(&local), std::mktime(&utc)));
}
}  // namespace

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {
    utcOffset_ = localUtcOffset();
}

double RealClock::beginFrame() {
    double previous = nowMs_;
    nowMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    return nowMs_ - previous;
}

double RealClock::wallSeconds() const {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace engine
