/*
 * Turns plugin-style ad commands into events on the runtime's event bus. A call is matched by
 * operation name, its arguments become event fields, and a dispatch carries them out; nothing
 * travels back to the caller. The plugin host keeps the one instance under its module name.
 */
#include "lib_ads/adapters/lib_tamiro_win.h"

#include "app/app.h"
#include "engine/core/event_bus.h"
#include "engine/core/value_json.h"
#include "engine/plugins/plugin_host.h"

namespace wendlow::adapters {

namespace {

// Lets callers leave out trailing arguments: loadAdmob with one argument reads index 1 as unset,
// not past the end. The fallback is static because a reference to it is returned.
const engine::PluginArg& arg(const engine::PluginArgs& args, size_t i) {
    static const engine::PluginArg unset;
    return i < args.size() ? args[i] : unset;
}

}  // namespace

bool LibTamiroWin::has(std::string_view operation) const {
    return operation == "loadAdmob" || operation == "loadAdmobInterstitial" ||
           operation == "loadChartboost" || operation == "remove_banner";
}

engine::PluginResult LibTamiroWin::call(std::string_view operation, engine::PluginArgs args) {
    if (operation == "loadAdmob")
        loadAdmob(arg(args, 0), arg(args, 1));
    else if (operation == "loadAdmobInterstitial")
        loadAdmobInterstitial(arg(args, 0), arg(args, 1));
    else if (operation == "loadChartboost")
        loadChartboost();
    else if (operation == "remove_banner")
        remove_banner();
    // An unknown operation ends here too, with the same result, so only has() tells the two apart;
    // its names must match the branches above.
    return engine::kUnset;
}

void LibTamiroWin::send(const char* name, const engine::PluginArg& unit, const engine::PluginArg& mode) {
    // Absent values stay absent; the host decides what to do without them.
    engine::Value fields = engine::Value::object();
    if (!engine::isUnset(unit)) fields["ad_unit_id"] = engine::argToValue(unit);
    if (!engine::isUnset(mode)) fields["ad_mode"] = engine::argToValue(mode);
    events_.dispatch(name, std::move(fields));
}

void LibTamiroWin::loadAdmob(const engine::PluginArg& command, const engine::PluginArg& mode) {
    // Null when the command is unset or not text, which leads to send. The fixed words must be
    // tested before that: "on_pause" would otherwise go out as an ad_unit_id.
    const std::string* word = std::get_if<std::string>(&command);
    if (word && *word == "destroy")
        events_.dispatch("removeAdMobBanner");
    else if (word && *word == "show")
        events_.dispatch("unhideAdMobBanner");
    else if (word && *word == "hide")
        events_.dispatch("hideAdMobBanner");
    else if (word && (*word == "on_pause" || *word == "on_resume"))
        return;
    else
        send("showAdMobBanner", command, mode);
}

void LibTamiroWin::loadAdmobInterstitial(const engine::PluginArg& unit, const engine::PluginArg& mode) {
    send("showAdMobInterstitial", unit, mode);
}

void LibTamiroWin::remove_banner() {
    events_.dispatch("removeAdMobBanner");
}

std::shared_ptr<engine::NativePlugin> windowsAdBridge(App& app) {
    auto& host = app.rt.plugins();
    if (auto bridge = host.load(kWindowsBridgeModule)) return bridge;
    // Registered, then loaded again, so the first caller also gets the bridge through the host.
    host.registerPlugin(kWindowsBridgeModule, std::make_shared<LibTamiroWin>(app.rt.events()));
    return host.load(kWindowsBridgeModule);
}

}  // namespace wendlow::adapters
