#pragma once
// Loads native plugins by module name. Every ad network of the table the game hands down loads as a
// simulated plugin unless it was made unavailable; other modules load only once registered. A module loads
// once per run: later loads return the same plugin. update() runs every loaded plugin's deliveries, once per
// frame.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/history.h"
#include "engine/plugins/ad_networks.h"
#include "engine/plugins/native_plugin.h"
#include "engine/plugins/sim_ad_plugin.h"

namespace engine {

class Clock;
class Guard;
class Log;
class EventBus;

class PluginHost {
  public:
    PluginHost(const Clock& clock, Guard& guard, Log& log, EventBus& events,
               std::vector<AdNetwork> networks = {});
    ~PluginHost();
    PluginHost(const PluginHost&) = delete;
    PluginHost& operator=(const PluginHost&) = delete;

    // The plugin of that module, or nullptr when the platform has none.
    std::shared_ptr<NativePlugin> load(std::string_view moduleName);
    // The recent names asked for, in order, found or not.
    const History<std::string>& loadRequests() const { return loadRequests_; }

    void registerPlugin(std::string moduleName, std::shared_ptr<NativePlugin> plugin);
    // An unavailable module loads as nullptr (a build or store without that plugin).
    void setAvailable(std::string_view moduleName, bool available);
    // Makes every ad network unavailable, or available again.
    void setAdPluginsAvailable(bool available);

    // The networks that load as simulated plugins; plugins made before keep their description.
    void setAdNetworks(std::vector<AdNetwork> networks) { networks_ = std::move(networks); }
    const std::vector<AdNetwork>& networks() const { return networks_; }
    // The simulated plugin of a network (by provider key or module name), made on first use so a test
    // can script it before the game loads it; nullptr for a network not in the table.
    SimAdPlugin* simulatedAd(std::string_view providerOrModule);
    // The simulated ad now covering the game, if any.
    SimAdPlugin* shownAd() const;
    // Every simulated ad plugin made so far, in the order they were made (what the front end draws).
    std::vector<SimAdPlugin*> simulatedAds() const;
    // How shown ads end, for the simulated plugins made from now on and those already made.
    void setShowScript(ShowScript script);

    void update();

  private:
    struct Entry {
        std::string moduleName;
        std::shared_ptr<NativePlugin> plugin;
        SimAdPlugin* sim = nullptr;  // the same object, when it is a simulated ad plugin
    };
    Entry* find(std::string_view moduleName);
    bool isAvailable(std::string_view moduleName) const;

    const Clock& clock_;
    Guard& guard_;
    Log& log_;
    EventBus& events_;
    std::vector<AdNetwork> networks_;
    std::vector<Entry> plugins_;
    std::vector<std::string> unavailable_;
    bool adPluginsAvailable_ = true;
    ShowScript showScript_;
    History<std::string> loadRequests_;
};

}  // namespace engine
