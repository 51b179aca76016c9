#pragma once
// One ad network adapter, made by the factory the manager uses, on a fresh app of the store target of the
// test's choosing, with its simulated plugin behind it and every adapter event it sends recorded.

#include <memory>
#include <string>
#include <vector>

#include "engine/plugins/plugin_host.h"
#include "engine/plugins/sim_ad_plugin.h"
#include "lib_ads/adapters/make_adapter.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/lib_ads_utils.h"
#include "tests/lib_ads/ads_fixture.h"

namespace wendlow::testing {

class AdapterFixture : public AdsFixture {
  protected:
    void makeAdapterOn(const std::string& provider, const std::string& target = "play", bool debug = true) {
        adapter.reset();
        utils.reset();
        freshRuntime();
        makeApp(target, target == "itunes" ? "iphone" : "android-device", debug);
        rt->plugins().setShowScript({std::nullopt, true});  // ads stay until the test closes them
        for (const char* name : {"interstitial_event", "video_event", "banner_event", "panel_event"})
            listeners_.push_back(rt->events().addEventListener(name, [this](const engine::Value& e) {
                events.push_back(AdapterEvent::fromValue(e));
                return false;
            }));
        utils = std::make_unique<LibAdsUtils>(*app, config.testDevices);
        adapter = makeAdapter(*app, *utils, provider, config);
    }

    // The events sent since the last take.
    std::vector<AdapterEvent> take() { return std::exchange(events, {}); }

    AdsConfig config = AdsConfig::fromFile(WENDLOW_SOURCE_DIR "/assets/config/ads.json");
    std::unique_ptr<LibAdsUtils> utils;
    std::shared_ptr<AdProvider> adapter;
    std::vector<AdapterEvent> events;

  private:
    std::vector<engine::ListenerHandle> listeners_;
};

}  // namespace wendlow::testing
