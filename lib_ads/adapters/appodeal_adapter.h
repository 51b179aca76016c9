#pragma once
// The Appodeal network's adapter. Its published plugin caches ads by itself and calls the listener given
// to its init with `type` and `phase`; so a load never asks the network for anything and answers at once,
// inside the call, with whether the network holds an ad of that type. Without the plugin nothing is ever
// ready: loads answer at once with a failure and shows show nothing.

#include <memory>
#include <string>

#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/plugins/native_plugin.h"
#include "lib_ads/ad_provider.h"

namespace wendlow {

struct App;
class LibAdsUtils;

namespace adapters {

inline constexpr const char* kAppodealModule = "plugin.appodeal";

class AppodealAdapter final : public AdProvider {
  public:
    AppodealAdapter(App& app, LibAdsUtils& utils, const engine::Value& testSettings);
    ~AppodealAdapter() override;
    AppodealAdapter(const AppodealAdapter&) = delete;
    AppodealAdapter& operator=(const AppodealAdapter&) = delete;

    const std::string& provider() const override { return provider_; }
    bool has(AdapterOp op) const override;

    void init(const engine::Value& init_params) override;
    void load_interstitial(const engine::Value& hook) override;
    void load_rewarded_video(const engine::Value& hook) override;
    void load_banner(const engine::Value& hook) override;
    void show_interstitial(const engine::Value& hook) override;
    void show_rewarded_video(const engine::Value& hook) override;
    void hand_over(AdapterOp op, const engine::Value& hook, std::function<void(bool)> handed) override;
    void show_banner(const engine::Value& hook);
    void hide_banner(const engine::Value& hook) override;
    bool is_rewarded_video_ready(const engine::Value& hook) override;

    // The developer test panel; its Init passes the app key of the test records.
    std::shared_ptr<engine::Group> test(double x = 0, double y = 0);

    // The plugin's listener.
    void on_adsRequest(const engine::Value& event);

    bool hasPlugin() const { return plugin_ != nullptr; }

  private:
    bool ready(const std::string& type, const engine::Value& yAlign = engine::Value()) const;
    void show(const std::string& type, const engine::Value& yAlign = engine::Value());
    // Shows a loaded ad of the type; false when the network has none.
    bool showLoaded(const char* op, const char* analytics, const std::string& type);
    void answerLoad(const char* name, const char* action, bool success);
    void debug(const std::string& message) const;
    void log(const std::string& action);

    App& app_;
    LibAdsUtils& utils_;
    std::string provider_ = "appodeal";
    std::shared_ptr<engine::NativePlugin> plugin_;
    engine::OwnerScope scope_;
    const engine::Value& testSettings_;
};

}  // namespace adapters
}  // namespace wendlow
