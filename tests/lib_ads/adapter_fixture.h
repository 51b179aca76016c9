#pragma once
// One ad network adapter, made by the factory the manager uses, on a fresh app of the store target of the
// test's choosing, with its simulated plugin behind it, every adapter event it sends recorded, and the
// game's analytics recording what the adapter logs.

#include <memory>
#include <string>
#include <vector>

#include "app/analytics.h"
#include "engine/device/analytics.h"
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
        app->tamiro_settings["google_analytics"] = true;
        app->tamiro_settings["gaId"] = "UA-0000-1";
        app->analytics->init_google_analytics();
        analyticsSeen_ = 0;
        for (const char* name : {"interstitial_event", "video_event", "banner_event", "panel_event"})
            listeners_.push_back(rt->events().addEventListener(
                name,
                [this](const engine::Value& e) {
                    events.push_back(AdapterEvent::fromValue(e));
                    return false;
                },
                engine::kNoOwner));
        utils = std::make_unique<LibAdsUtils>(*app, config.testDevices);
        adapter = makeAdapter(*app, *utils, provider, config);
    }

    // The events sent since the last take.
    std::vector<AdapterEvent> take() { return std::exchange(events, {}); }
    // The analytics actions logged under the provider's category since the last take.
    std::vector<std::string> takeAnalytics(const std::string& provider) {
        std::vector<std::string> out;
        const auto& records = rt->webAnalytics().records();
        for (; analyticsSeen_ < records.size(); ++analyticsSeen_) {
            const auto& r = records[analyticsSeen_];
            if (r.kind == "event" && engine::getString(r.data, "category") == "ads_" + provider)
                out.push_back(engine::getString(r.data, "action"));
        }
        return out;
    }

    AdsConfig config = AdsConfig::fromFile(WENDLOW_SOURCE_DIR "/assets/config/ads.json");
    std::unique_ptr<LibAdsUtils> utils;
    std::shared_ptr<AdProvider> adapter;
    std::vector<AdapterEvent> events;

  private:
    std::vector<engine::ListenerHandle> listeners_;
    size_t analyticsSeen_ = 0;
};

}  // namespace wendlow::testing
