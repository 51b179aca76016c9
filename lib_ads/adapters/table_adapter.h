#pragma once
// The adapter engine: one ad network's adapter run from its NetworkEntry. It chooses the network's plugin
// (or bridge) once, when it is made; turns the manager's operations into the plugin calls of the table;
// and turns the plugin's events into adapter events on the runtime's bus. Without plugin and bridge every
// operation only prints and logs. Networks that differ beyond the table subclass it and override the
// contract operation that differs, or one of the two event hooks.
//
// Every call into a plugin or bridge is checked first: an operation it lacks is skipped with a debug line.
// Network ids read from hooks and init_params always reach the plugin as text.

#include <memory>
#include <optional>
#include <string>

#include "engine/core/handle.h"
#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/plugins/native_plugin.h"
#include "lib_ads/ad_provider.h"
#include "lib_ads/adapters/network_entry.h"

namespace engine {
class Button;
}

namespace wendlow {

struct App;
class LibAdsUtils;
struct AdsConfig;

namespace adapters {

class TableAdapter : public AdProvider {
  public:
    // How long a show waits for a network's later readiness answer before giving the ad up.
    static constexpr double kReadyAnswerTimeoutMs = 5000;

    TableAdapter(App& app, LibAdsUtils& utils, const AdsConfig& config, const NetworkEntry& entry);
    ~TableAdapter() override;
    TableAdapter(const TableAdapter&) = delete;
    TableAdapter& operator=(const TableAdapter&) = delete;

    const std::string& provider() const override { return entry_.provider; }
    bool has(AdapterOp op) const override;

    void init(const engine::Value& init_params) override;
    void load_interstitial(const engine::Value& hook) override { run(Slot::LoadInterstitial, hook); }
    void load_video(const engine::Value& hook) override { run(Slot::LoadVideo, hook); }
    void load_rewarded_video(const engine::Value& hook) override { run(Slot::LoadRewardedVideo, hook); }
    void load_banner(const engine::Value& hook) override { run(Slot::LoadBanner, hook); }
    void show_interstitial(const engine::Value& hook) override { run(Slot::ShowInterstitial, hook); }
    void show_video(const engine::Value& hook) override { run(Slot::ShowVideo, hook); }
    void show_rewarded_video(const engine::Value& hook) override { run(Slot::ShowRewardedVideo, hook); }
    void hide_banner(const engine::Value& hook) override { run(Slot::HideBanner, hook); }
    void destroy_banner(const engine::Value& hook) override { run(Slot::DestroyBanner, hook); }
    bool is_rewarded_video_ready(const engine::Value& hook) override;
    void onSystemEvent(const engine::Value& event) override;
    void hand_over(AdapterOp op, const engine::Value& hook, std::function<void(bool)> handed) override;
    // Asks the plugin whether a rewarded video is loaded and keeps its answer in the flag (AdMob on every
    // resume; Avocarrot offers it with no caller). Nothing happens for a plugin without is_video_loaded.
    void is_rewarded_video_ready_check_async();
    // Shows a hidden banner again; nothing in the app calls it.
    void show_banner(const engine::Value& hook) { run(Slot::ShowBanner, hook); }

    // The developer test panel: a column of buttons at (x, y) calling this adapter's operations with the
    // test parameters of the configuration. Nothing in the app builds it.
    std::shared_ptr<engine::Group> test(double x = 0, double y = 0);

    // The plugin's listener: filters, translates and dispatches. Returns false (never consumes).
    bool on_adsRequest(const engine::Value& event);

    bool hasPlugin() const { return plugin_ != nullptr; }
    bool hasBridge() const { return bridge_ != nullptr; }
    const NetworkEntry& entry() const { return entry_; }

  protected:
    // Called for an event that passed the filter, before its translation.
    virtual void beforeTranslate(const std::string& /*type*/, const std::string& /*status*/) {}
    // Called after a row of the map has been applied.
    virtual void afterRow(const EventRow& /*row*/) {}
    // Called when an operation has passed its needs and gates, right before it asks the plugin.
    virtual void beforePluginCall(Slot /*slot*/, const engine::Value& /*hook*/) {}

    void run(Slot slot, const engine::Value& hook);
    void runGated(Slot slot, const engine::Value& hook, std::function<void(bool)> handed);
    // Calls the plugin, or sends the command to the bridge; unset when neither has the operation.
    engine::PluginResult call(const Call& c, const engine::Value& source, engine::PluginCallback cb = {});
    bool answers(const Call& c, const engine::Value& source);  // a readiness call's boolean, false when none
    bool pluginHas(const std::string& op) const { return plugin_ && plugin_->has(op); }
    bool reachable() const { return plugin_ || bridge_; }
    void debug(const std::string& message) const;
    void dump(const engine::Value& value, const std::string& title) const;
    void log(const std::string& action);
    void dispatch(const AdapterEvent& event);
    bool isItunes() const { return store_ == "itunes"; }
    // A callback for plugins that runs fn only while this adapter lives.
    engine::PluginCallback guarded(std::function<void(const engine::Value&)> fn);

    App& app_;
    LibAdsUtils& utils_;
    const NetworkEntry& entry_;
    std::string store_;
    std::shared_ptr<engine::NativePlugin> plugin_;
    std::shared_ptr<engine::NativePlugin> bridge_;
    engine::OwnerScope scope_;

  private:
    void startNetwork(const engine::Value& init_params);
    void addListener();
    engine::PluginArgs resolve(const std::vector<Arg>& args, const engine::Value& source,
                               const std::string& configKey, const engine::PluginCallback& cb) const;
    void apply(const EventRow& row, const engine::Value& event);
    void press(const PanelButton& button, engine::Button* pressed);

    const AdsConfig& config_;
    std::string tag_;
    engine::ListenerHandle listener_;
    bool sdkLogging_ = false;  // the panel's SDK-logging switch
};

// The adapter event a row of a map makes from a plugin event; nothing for a row that only logs.
std::optional<AdapterEvent> rowEvent(const EventRow& row, const std::string& provider,
                                     const engine::Value& pluginEvent);

// Reads a network id of a record as text: texts as they are, numbers in decimal; anything else is absent.
std::optional<std::string> idText(const engine::Value& record, std::string_view key);
// A list of ids: a text split at its commas (empty pieces dropped), or a list's usable entries.
std::vector<std::string> idList(const engine::Value& value);

}  // namespace adapters
}  // namespace wendlow
