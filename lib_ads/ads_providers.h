#pragma once
// The manager's providers: which adapter modules this build may use at all (fixed when the manager
// loads), the records of the providers the settings name (made afresh by every parse), and the adapters
// serving them, each made at most once per run and kept for the rest of it.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "lib_ads/ad_provider.h"
#include "lib_ads/ad_types.h"
#include "lib_ads/manager_log.h"

namespace wendlow {

class AdsProviders {
  public:
    // The adapter serving a provider; nullptr when none can.
    using Factory = std::function<std::shared_ptr<AdProvider>(const std::string& provider)>;

    AdsProviders(const ads::ManagerLog& log, ads::ProviderTable modules)
        : log_(log), modules_(std::move(modules)) {}

    const ads::ProviderTable& modules() const { return modules_; }
    void setFactory(Factory factory) { factory_ = std::move(factory); }

    // The records of a new parse; their adapters are made now, when not yet made.
    void setRecords(std::vector<ads::ProviderRecord> records);
    const std::vector<ads::ProviderRecord>& records() const { return records_; }
    ads::ProviderRecord* record(const std::string& provider);

    // The provider's adapter, made on first use.
    std::shared_ptr<AdProvider> adapterFor(const std::string& provider);
    // The adapter made for a provider, if any.
    AdProvider* adapter(const std::string& provider) const;
    // Its record is initialised and it has an adapter.
    bool ready(const std::string& provider) const;

    // Calls `init` of every record's adapter not yet initialised; the manager does not wait for answers.
    void init_providers();

  private:
    const ads::ManagerLog& log_;
    ads::ProviderTable modules_;
    Factory factory_;
    std::vector<ads::ProviderRecord> records_;
    std::map<std::string, std::shared_ptr<AdProvider>> adapters_;
};

}  // namespace wendlow
