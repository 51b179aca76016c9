/*
 * Maps a provider name to a new adapter object. Two names are answered without the network table;
 * any other needs an entry there, which is handed to the adapter together with the configuration.
 */
#include "lib_ads/adapters/make_adapter.h"

#include "lib_ads/ads_config.h"

#include "lib_ads/adapters/appodeal_adapter.h"
#include "lib_ads/adapters/network_hooks.h"
#include "lib_ads/adapters/table_adapter.h"
#include "lib_ads/house/lib_ads_tamiro.h"

namespace wendlow {

std::shared_ptr<AdProvider> makeAdapter(App& app, LibAdsUtils& utils, const std::string& provider,
                                        const AdsConfig& config) {
    using namespace adapters;
    if (provider == "tamiro") return makeHouseAdapter(app, utils);
    if (provider == "appodeal") return std::make_shared<AppodealAdapter>(app, utils, config.testSettings);
    const NetworkEntry* entry = findNetworkEntry(provider);
    // Past this point the entry exists, so the lines below may dereference it.
    if (!entry) return nullptr;
    if (provider == "admob") return std::make_shared<AdmobAdapter>(app, utils, config, *entry);
    if (provider == "chartboost") return std::make_shared<ChartboostAdapter>(app, utils, config, *entry);
    if (provider == "ironsource") return std::make_shared<IronsourceAdapter>(app, utils, config, *entry);
    if (provider == "kidoz") return std::make_shared<KidozAdapter>(app, utils, config, *entry);
    if (provider == "vungle") return std::make_shared<VungleAdapter>(app, utils, config, *entry);
    // An entry whose name is not tested above runs on the table alone, so a network needs a line
    // here only when it has a subclass.
    return std::make_shared<TableAdapter>(app, utils, config, *entry);
}

}  // namespace wendlow
