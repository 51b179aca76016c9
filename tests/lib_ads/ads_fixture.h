#pragma once
// The ad manager on a fresh runtime and app: a device profile and store target of the test's choosing,
// ad settings put where the manager finds them (its cache, or a loopback endpoint), and the simulated
// network plugins behind the stand-in adapters.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/analytics.h"
#include "app/app.h"
#include "app/saved_files.h"
#include "app/settings.h"
#include "engine/device/system_info.h"
#include "engine/plugins/plugin_host.h"
#include "engine/plugins/sim_ad_plugin.h"
#include "lib_ads/adapters/network_plugins.h"
#include "lib_ads/lib_ads_v2.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow::testing {

// One hook of the ad settings; extra keys replace or add to the defaults.
inline engine::Value adHook(const std::string& p, const std::string& ty, double pr,
                            const engine::Value& extra = engine::Value::object()) {
    engine::Value h = {{"p", p},   {"pid", p + "-unit"}, {"sid", p + "-app"}, {"tid", ""},
                       {"s", 0},   {"pr", pr},           {"v", "5"},          {"par", ""},
                       {"ty", ty}, {"cap", "1"},         {"mid", 0},          {"fpe", 0}};
    for (const auto& [k, v] : extra.items()) h[k] = v;
    return h;
}

// Ad settings for the "play" store with these hooks, interstitials allowed at "game_restart".
inline engine::Value adSettings(std::vector<engine::Value> hooks,
                                const engine::Value& extra = engine::Value::object()) {
    engine::Value s = {{"a", "wendlow"},      {"eu", "0"},    {"uh", "6"},
                       {"h", "game_restart"}, {"tba", "120"}, {"s", {{"play", hooks}}}};
    for (const auto& [k, v] : extra.items()) s[k] = v;
    return s;
}

class AdsFixture : public RuntimeFixture {
  protected:
    // A fresh app (and no manager yet) on the profile and target.
    void makeApp(const std::string& target = "play", const std::string& profile = "android-device",
                 bool debug = false) {
        if (std::getenv("WENDLOW_ADS_LOG"))
            rt->log().setSink(
                [](std::string_view line) { std::printf("%.*s\n", int(line.size()), line.data()); });
        ads.reset();
        app.reset();
        if (rt->plugins().networks().empty()) rt->plugins().setAdNetworks(adapters::simulatedAdNetworks());
        rt->system().setProfile(*engine::findDeviceProfile(profile));
        const auto& p = rt->system().profile();
        app = std::make_unique<App>(*rt, services);
        app->tamiro_settings = buildSettings({target, debug, p.platformName, p.androidApiLevel}, services);
        app->session = {{"music", true}, {"sound", true}};
        app->analytics = std::make_shared<Analytics>(*app);
        rt->events().removeEventListener(listener_);
        listener_ = rt->events().addEventListener(
            "lib_ads_v2_event",
            [this](const engine::Value& e) {
                managerEvents.push_back(e);
                return false;
            },
            engine::kNoOwner);
    }

    // A new runtime on emptied folders, for a table case that needs a device of its own.
    void freshRuntime() {
        ads.reset();
        app.reset();
        failOnPluginMisuse();  // before the plugins that saw it go with their runtime
        rt.reset();
        for (const auto& entry : std::filesystem::directory_iterator(tmp.path()))
            std::filesystem::remove_all(entry);
        rt = std::make_unique<engine::Runtime>(testRuntimeConfig(tmp));
        rt->log().setSink(nullptr);
        rt->log().startCapture();
        managerEvents.clear();
    }

    // Ad settings in the manager's cache, downloaded just now: no download is due at its start.
    void cacheSettings(const engine::Value& settings) {
        ASSERT_TRUE(saveTable(rt->files(), settings, LibAds::kSettingsFile));
        ASSERT_TRUE(saveTable(rt->files(), {{"last_update", app->nowSeconds()}}, LibAds::kDataFile));
    }
    void storeAdid() {
        ASSERT_TRUE(saveTable(rt->files(), {{"adid", "stored-id"}, {"uuid", false}}, "adid.json"));
    }

    // Loads the manager; its start runs 5000 ms later.
    LibAds& loadAds(AdsConfig config = {}) {
        ads = std::make_shared<LibAds>(*app, std::move(config));
        return *ads;
    }
    // Loads the manager with the advertising id stored and runs its start.
    LibAds& startAds(AdsConfig config = {}) {
        storeAdid();
        loadAds(std::move(config));
        rt->advance(LibAds::kStartDelayMs);
        return *ads;
    }

    // A call a real plugin would reject fails the test that made it.
    void failOnPluginMisuse() {
        if (rt && checkPluginMisuse)
            for (engine::SimAdPlugin* plugin : rt->plugins().simulatedAds())
                for (const auto& misuse : plugin->misuses()) ADD_FAILURE() << misuse;
    }
    void TearDown() override {
        failOnPluginMisuse();
        RuntimeFixture::TearDown();
    }

    engine::SimAdPlugin& sim(const std::string& provider) { return *rt->plugins().simulatedAd(provider); }
    // Seconds of virtual time, by frames.
    void advanceSeconds(double s) { rt->advance(s * 1000); }
    bool logged(const std::string& fragment) const { return rt->log().capturedContains(fragment); }
    size_t loggedCount(const std::string& fragment) const {
        size_t n = 0;
        for (const auto& line : rt->log().captured())
            if (line.find(fragment) != std::string::npos) ++n;
        return n;
    }

    // Off only for tests that misuse a plugin on purpose.
    bool checkPluginMisuse = true;
    ServiceConfig services;
    std::unique_ptr<App> app;
    std::shared_ptr<LibAds> ads;
    std::vector<engine::Value> managerEvents;

  private:
    engine::ListenerHandle listener_;
};

}  // namespace wendlow::testing
