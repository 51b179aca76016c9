#pragma once
// The Windows ad bridge: on the "windows" store target there are no native ad plugins, and AdMob banner
// and interstitial commands go to the native Windows host as runtime events, which it alone hears. It
// holds no state and hears no answer.
//
// It speaks the plugin interface, so an adapter reaches it the way it reaches a plugin: operations are
// "loadAdmob"(command, mode), "loadAdmobInterstitial"(unit, mode), "loadChartboost"() and
// "remove_banner"(). An adapter's own command operation ("Admob", "Chartboost", "Fyber") is not among
// them; adapters test for it and skip it.

#include <memory>
#include <string>

#include "engine/plugins/native_plugin.h"

namespace engine {
class EventBus;
}

namespace wendlow {

struct App;

namespace adapters {

inline constexpr const char* kWindowsBridgeModule = "lib_tamiro_win";
// The maker's native bridge library of native iOS builds, through which Fyber reaches its network.
inline constexpr const char* kIosBridgeModule = "tamiroLib";

class LibTamiroWin final : public engine::NativePlugin {
  public:
    explicit LibTamiroWin(engine::EventBus& events) : events_(events) {}

    const std::string& moduleName() const override { return name_; }
    bool has(std::string_view operation) const override;
    engine::PluginResult call(std::string_view operation, engine::PluginArgs args) override;

    // "destroy" removes the banner, "show" shows it again, "hide" hides it, "on_pause" and "on_resume"
    // send nothing; anything else is an AdMob ad-unit id whose banner the host loads and shows.
    void loadAdmob(const engine::PluginArg& command, const engine::PluginArg& mode);
    void loadAdmobInterstitial(const engine::PluginArg& unit, const engine::PluginArg& mode);
    void loadChartboost() {}
    void remove_banner();

  private:
    void send(const char* name, const engine::PluginArg& unit, const engine::PluginArg& mode);

    engine::EventBus& events_;
    std::string name_ = kWindowsBridgeModule;
};

// The bridge of this runtime, made on first use and the same one afterwards.
std::shared_ptr<engine::NativePlugin> windowsAdBridge(App& app);

}  // namespace adapters
}  // namespace wendlow
