/*
 * Resolves module names to plugins and keeps one entry per module, building a simulated ad plugin
 * from the network table the first time one is asked for. Loading checks availability first, then
 * the existing entries, then the table, so a registered plugin is found before a simulated one is
 * made.
 */
#include "engine/plugins/plugin_host.h"

#include <algorithm>

#include "engine/core/guard.h"

namespace engine {

PluginHost::PluginHost(const Clock& clock, Guard& guard, Log& log, EventBus& events,
                       std::vector<AdNetwork> networks)
    : clock_(clock), guard_(guard), log_(log), events_(events), networks_(std::move(networks)) {}

PluginHost::~PluginHost() = default;

PluginHost::Entry* PluginHost::find(std::string_view moduleName) {
    for (auto& e : plugins_)
        if (e.moduleName == moduleName) return &e;
    return nullptr;
}

bool PluginHost::isAvailable(std::string_view moduleName) const {
    // The two switches are independent: making ad plugins available again does not bring back a
    // module listed in unavailable_.
    if (std::find(unavailable_.begin(), unavailable_.end(), moduleName) != unavailable_.end()) return false;
    if (!adPluginsAvailable_ && findAdNetwork(networks_, moduleName)) return false;
    return true;
}

std::shared_ptr<NativePlugin> PluginHost::load(std::string_view moduleName) {
    loadRequests_.add(moduleName);
    if (!isAvailable(moduleName)) return nullptr;
    if (Entry* e = find(moduleName)) return e->plugin;
    const AdNetwork* net = findAdNetwork(networks_, moduleName);
    if (!net || net->moduleName != moduleName) return nullptr;  // a provider key is not a module name
    if (!simulatedAd(moduleName)) return nullptr;
    Entry* made = find(moduleName);
    return made ? made->plugin : nullptr;
}

void PluginHost::registerPlugin(std::string moduleName, std::shared_ptr<NativePlugin> plugin) {
    if (Entry* e = find(moduleName)) {
        e->plugin = std::move(plugin);
        // The old raw pointer could outlive its object; once it is cleared, shownAd() and
        // setShowScript() pass the entry by.
        e->sim = nullptr;
        return;
    }
    plugins_.push_back({std::move(moduleName), std::move(plugin), nullptr});
}

void PluginHost::setAvailable(std::string_view moduleName, bool available) {
    auto it = std::find(unavailable_.begin(), unavailable_.end(), moduleName);
    // The two tests keep a name in the list at most once, so a single erase lifts it.
    if (available && it != unavailable_.end()) unavailable_.erase(it);
    if (!available && it == unavailable_.end()) unavailable_.emplace_back(moduleName);
}

void PluginHost::setAdPluginsAvailable(bool available) {
    adPluginsAvailable_ = available;
}

SimAdPlugin* PluginHost::simulatedAd(std::string_view providerOrModule) {
    const AdNetwork* net = findAdNetwork(networks_, providerOrModule);
    if (!net) return nullptr;
    // Null when a registered plugin has taken this module's place; no second entry is made.
    if (Entry* e = find(net->moduleName)) return e->sim;
    auto sim = std::make_shared<SimAdPlugin>(*net, clock_, guard_, log_, events_);
    sim->setShowScript(showScript_);
    SimAdPlugin* raw = sim.get();
    plugins_.push_back({net->moduleName, std::move(sim), raw});
    return raw;
}

SimAdPlugin* PluginHost::shownAd() const {
    for (const auto& e : plugins_)
        if (e.sim && e.sim->shownAd()) return e.sim;
    return nullptr;
}

void PluginHost::setShowScript(ShowScript script) {
    showScript_ = script;
    for (auto& e : plugins_)
        if (e.sim) e.sim->setShowScript(script);
}

void PluginHost::update() {
    // A plugin's delivery may load another plugin; hold each one alive while it runs.
    std::vector<std::shared_ptr<NativePlugin>> snapshot;
    snapshot.reserve(plugins_.size());
    for (const auto& e : plugins_)
        if (e.plugin) snapshot.push_back(e.plugin);
    // A load during delivery may grow plugins_ and invalidate its iterators, which the copy
    // avoids; a plugin added that way gets its first update next time.
    for (const auto& p : snapshot) guard_.call("plugin", [&] { p->update(); });
}

}  // namespace engine
