/*
 * Builds the shared App around the runtime and answers small questions about time, version and URL
 * scheme. The constructor makes just utils and sprite_data; the other module pointers start out
 * null.
 */
#include "app/app.h"

#include <cmath>

#include "app/sprite_data.h"
#include "app/utils.h"
#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/device/system_info.h"
#include "engine/net/http.h"

namespace wendlow {

App::App(engine::Runtime& runtime, ServiceConfig services)
    : rt(runtime), config(std::move(services)), scope(runtime.scopes()) {
    utils = std::make_unique<Utils>(*this);
    sprite_data = std::make_shared<SpriteDataRegistry>();
    // A run aimed at a plain loopback server lets its redirects stay on plain http.
    if (config.schemeOverride == "http://") rt.http().setPlainHttpRedirects(true);
}

App::~App() {
    // Members are destroyed in reverse order of declaration, which would close the scope after the
    // modules declared below it, so it is closed by hand first.
    scope.close();
}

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
