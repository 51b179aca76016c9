/*
 * Sends the ad manager's lines and value dumps to the app's debug output; a sink captures the
 * log's address, so it must not outlive it.
 */
#include "lib_ads/manager_log.h"

#include "app/app.h"
#include "app/utils.h"

namespace wendlow::ads {

void ManagerLog::debug(const std::string& message) const {
    app_.debugLine(kManagerTag, message);
}

void ManagerLog::dump(const engine::Value& value, const std::string& title) const {
    if (app_.debug() && app_.utils) app_.utils->print_r(value, title);
}

DebugSink ManagerLog::sink() const {
    if (!app_.debug()) return {};
    return [this](const std::string& line) { debug(line); };
}

}  // namespace wendlow::ads
