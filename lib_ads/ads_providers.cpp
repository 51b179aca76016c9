/*
 * Ties the provider records of the current settings to the adapters that carry them out. Records
 * are replaced as a set by setRecords(), while adapters stay in a map by provider name and outlive
 * them. init_providers() starts the adapters, and ready() then joins both sides: an initialised
 * record and a usable adapter.
 */
#include "lib_ads/ads_providers.h"

namespace wendlow {

void AdsProviders::setRecords(std::vector<ads::ProviderRecord> records) {
    records_ = std::move(records);
    for (const auto& r : records_) adapterFor(r.provider);
}

ads::ProviderRecord* AdsProviders::record(const std::string& provider) {
    for (auto& r : records_)
        if (r.provider == provider) return &r;
    return nullptr;
}

std::shared_ptr<AdProvider> AdsProviders::adapterFor(const std::string& provider) {
    auto it = adapters_.find(provider);
    // A null result of the factory is stored too, so the factory is asked once per name, and a
    // factory set later is not tried for names already in the map.
    if (it != adapters_.end()) return it->second;
    std::shared_ptr<AdProvider> made = factory_ ? factory_(provider) : nullptr;
    adapters_[provider] = made;
    return made;
}

// Looks up without creating, so it can be const and does not call the factory.
AdProvider* AdsProviders::adapter(const std::string& provider) const {
    auto it = adapters_.find(provider);
    return it == adapters_.end() ? nullptr : it->second.get();
}

bool AdsProviders::ready(const std::string& provider) const {
    for (const auto& r : records_)
        if (r.provider == provider) return r.initialized && adapter(provider) != nullptr;
    return false;
}

void AdsProviders::init_providers() {
    log_.debug("init_providers()");
    // Goes by index and copies the name and parameters, and looks the record up again after
    // init(), so a list replaced during that call leaves no dangling reference.
    for (size_t i = 0; i < records_.size(); ++i) {
        const std::string provider = records_[i].provider;
        std::shared_ptr<AdProvider> adapter = adapterFor(provider);
        if (records_[i].initialized) {
            log_.debug("provider already initialized: " + provider);
            continue;
        }
        // The record stays uninitialised here, so a later call tries this provider again.
        if (!adapter || !adapter->has(AdapterOp::Init) || records_[i].init_params.is_null()) {
            log_.debug("provider initialization failed: " + provider);
            continue;
        }
        log_.debug("initializing provider: " + provider);
        const engine::Value params = records_[i].init_params;
        adapter->init(params);
        // The manager does not wait for the network's answer.
        if (auto* r = record(provider)) r->initialized = true;
    }
}

}  // namespace wendlow
