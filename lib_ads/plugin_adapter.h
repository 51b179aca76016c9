#pragma once
// An ad network adapter driven by the engine's table of the network: the contract's operations become
// the plugin operations of the matching kind of ad, and the plugin's status words come back as adapter
// events. It serves every network of the table until each network has an adapter of its own, and it is
// the adapter the manager's tests drive the simulated plugins through.
//
// The plugin is loaded when the adapter is made, only in a native build: on "itunes", and on the
// Android stores "play" and "amazon". Without a plugin every operation prints, logs and does nothing.

#include <memory>
#include <string>

#include "engine/core/handle.h"
#include "engine/plugins/ad_networks.h"
#include "engine/plugins/native_plugin.h"
#include "lib_ads/ad_provider.h"

namespace wendlow {

struct App;
class LibAdsUtils;

class PluginAdapter final : public AdProvider {
  public:
    PluginAdapter(App& app, LibAdsUtils& utils, engine::AdNetwork network);
    ~PluginAdapter() override;
    PluginAdapter(const PluginAdapter&) = delete;
    PluginAdapter& operator=(const PluginAdapter&) = delete;

    const std::string& provider() const override { return network_.provider; }
    bool has(AdapterOp op) const override;

    void init(const engine::Value& init_params) override;
    void load_interstitial(const engine::Value& hook) override;
    void load_video(const engine::Value& hook) override;
    void load_rewarded_video(const engine::Value& hook) override;
    void load_banner(const engine::Value& hook) override;
    void show_interstitial(const engine::Value& hook) override;
    void show_video(const engine::Value& hook) override;
    void show_rewarded_video(const engine::Value& hook) override;
    bool is_rewarded_video_ready(const engine::Value& hook) override;
    void hide_banner(const engine::Value& hook) override;
    void destroy_banner(const engine::Value& hook) override;
    void onSystemEvent(const engine::Value& event) override;

    bool hasPlugin() const { return plugin_ != nullptr; }

  private:
    const engine::AdOperation* find(engine::AdOpRole role, engine::AdKind kind) const;
    void load(engine::AdKind kind, const engine::Value& hook, const char* action);
    void show(engine::AdKind kind, const char* action);
    void call(const engine::AdOperation& op, engine::PluginArgs args);
    bool onPluginEvent(const engine::Value& event);
    void debug(const std::string& message) const;
    void log(const std::string& action);

    App& app_;
    LibAdsUtils& utils_;
    engine::AdNetwork network_;
    std::string tag_;
    std::shared_ptr<engine::NativePlugin> plugin_;
    engine::ListenerHandle listener_;
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);  // what the plugin's callbacks check
};

// The adapter of a provider (the house ads' own for "tamiro"), or nullptr when nothing can serve it yet.
std::shared_ptr<AdProvider> makeStandInAdapter(App& app, LibAdsUtils& utils, const std::string& provider);

}  // namespace wendlow
