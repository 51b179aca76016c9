#include "app/app.h"

#include <cmath>

#include "app/utils.h"

namespace wendlow {

App::App(engine::Runtime& runtime, ServiceConfig services) : rt(runtime), config(std::move(services)) {
    utils = std::make_unique<Utils>(*this);
    // A run aimed at a plain loopback server lets its redirects stay on plain http.
    if (config.schemeOverride == "http://") rt.http().setPlainHttpRedirects(true);
}

App::~App() = default;

void App::debugLine(std::string_view tag, std::string_view message) {
    if (!debug()) return;
    rt.log().print(engine::formatDebugLine(tag, nowSeconds(), message));
}

long long App::nowSeconds() const {
    return static_cast<long long>(std::floor(rt.clock().wallSeconds()));
}

std::string App::platformVersionText() const {
    return rt.system().profile().appVersionString;
}

std::string App::engineBuildText() const {
    return rt.system().profile().build;
}

std::string App::serviceScheme() const {
    if (!config.schemeOverride.empty()) return config.schemeOverride;
    return engine::getString(tamiro_settings, "network_mode", "https://");
}

}  // namespace wendlow
