#include "engine/plugins/plugin_host.h"

#include <gmock/gmock.h>

#include "engine/plugins/windows_ad_host.h"
#include "tests/lib_ads/plugins/plugin_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;

TEST_F(PluginFixture, LoadsByModuleNameOnceAndNothingForUnknownOrUnavailable) {
    auto admob = host.load("plugin.tamiro.lib_ads.admob");
    ASSERT_NE(admob, nullptr);
    EXPECT_EQ(admob->moduleName(), "plugin.tamiro.lib_ads.admob");
    EXPECT_EQ(host.load("plugin.tamiro.lib_ads.admob"), admob);  // same plugin, same state
    EXPECT_EQ(host.simulatedAd("admob"), admob.get());

    EXPECT_EQ(host.load("plugin.tamiro.lib_ads.nosuch"), nullptr);
    EXPECT_EQ(host.load("admob"), nullptr);  // a provider key is not a module name
    EXPECT_EQ(host.load(""), nullptr);

    host.setAvailable("plugin.tamiro.lib_ads.kidoz", false);
    EXPECT_EQ(host.load("plugin.tamiro.lib_ads.kidoz"), nullptr);
    host.setAvailable("plugin.tamiro.lib_ads.kidoz", true);
    EXPECT_NE(host.load("plugin.tamiro.lib_ads.kidoz"), nullptr);
    EXPECT_THAT(host.simulatedAds(), ElementsAre(host.simulatedAd("admob"), host.simulatedAd("kidoz")));

    host.setAdPluginsAvailable(false);
    EXPECT_EQ(host.load("plugin.tamiro.lib_ads.admob"), nullptr);
    EXPECT_EQ(host.load("plugin.appodeal"), nullptr);
}

TEST_F(PluginFixture, RegisteredPluginsLoadAndUpdate) {
    struct Counter : NativePlugin {
        std::string name = "plugin.example";
        int updates = 0;
        const std::string& moduleName() const override { return name; }
        bool has(std::string_view op) const override { return op == "ping"; }
        PluginResult call(std::string_view, PluginArgs) override { return 7.0; }
        void update() override {
            if (++updates == 2) throw std::runtime_error("boom");
        }
    };
    auto plugin = std::make_shared<Counter>();
    EXPECT_EQ(host.load("plugin.example"), nullptr);
    host.registerPlugin("plugin.example", plugin);
    auto loaded = host.load("plugin.example");
    ASSERT_EQ(loaded, plugin);
    EXPECT_EQ(resultNumber(loaded->call("ping", {})), 7.0);
    frame();
    frame();  // a throwing plugin is reported, and the host goes on
    frame();
    EXPECT_EQ(plugin->updates, 3);
    EXPECT_EQ(guard.errorCount(), 1);
    EXPECT_THAT(host.loadRequests(), ElementsAre("plugin.example", "plugin.example"));
}

// Every plugin call an adapter's table names is one its network's plugin offers, so a renamed call shows
// here and not as an ad that silently never loads.
TEST_F(PluginFixture, EveryTableNetworkLoadsAndOffersEveryCallItsAdapterMakes) {
    using namespace wendlow::adapters;
    ASSERT_EQ(host.networks().size(), networkEntries().size() + 1);  // and Appodeal's published plugin
    for (const NetworkEntry& entry : networkEntries()) {
        SCOPED_TRACE(entry.provider);
        auto plugin = host.load("plugin.tamiro.lib_ads." + entry.provider);
        ASSERT_NE(plugin, nullptr);
        EXPECT_EQ(host.simulatedAd(entry.provider)->network().eventName, entry.eventName);
        std::vector<const Call*> calls{&entry.init.start, &entry.ready.check};
        for (const InitExtra& extra : entry.init.extras) calls.push_back(&extra.call);
        for (const Operation& op : entry.ops) {
            calls.push_back(&op.plugin);
            calls.push_back(&op.check);
        }
        for (const EventRow& row : entry.events) calls.push_back(&row.call);
        for (const PanelButton& button : entry.panel.buttons) calls.push_back(&button.call);
        for (const Call* c : calls) {
            if (!c->op.empty()) {
                EXPECT_TRUE(plugin->has(c->op)) << c->op;
            }
        }
    }
}

TEST_F(PluginFixture, OperationsOfEachNetworkMatchWhatItsAdapterCalls) {
    struct Row {
        std::string provider;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    const std::vector<Row> rows = {
        {"admob",
         {"SetDebugMode", "init", "set_test_devices", "list_test_devices", "load_interstitial",
          "is_interstitial_loaded", "show_interstitial", "load_banner", "show_banner", "hide_banner",
          "load_video", "is_video_loaded", "show_video", "load_native_ad", "show_native_ad"},
         {"destroy_banner", "load_skippable_video"}},
        {"chartboost",
         {"load", "isLoaded", "show", "load_video", "is_video_loaded", "show_video", "SetSDKLogging"},
         {"load_interstitial"}},
        {"ironsource",
         {"init", "load_interstitial", "is_video_loaded", "show_video", "check_integration"},
         {"load_video"}},
        {"avocarrot", {"is_interstitial_ready", "is_video_ready", "is_video_loaded", "load_banner"}, {}},
        {"unityads",
         {"load_skippable_video", "is_skippable_video_loaded", "show_skippable_video", "load_video"},
         {"load_interstitial", "load_banner"}},
        {"vungle", {"get_gdpr_status", "set_gdpr_status", "SetSDKLogging"}, {"load_banner"}},
        {"superawesome",
         {"set_test_mode", "set_parental_gate_mode", "load_skippable_video"},
         {"load_banner"}},
        {"fyber", {"destroy_banner", "load_banner"}, {"is_video_loaded"}},
        {"appodeal", {"initialize", "isLoaded", "show", "hide"}, {"init", "SetDebugMode"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.provider);
        SimAdPlugin* sim = host.simulatedAd(row.provider);
        ASSERT_NE(sim, nullptr);
        for (const auto& op : row.present) EXPECT_TRUE(sim->has(op)) << op;
        for (const auto& op : row.absent) EXPECT_FALSE(sim->has(op)) << op;
    }
}

TEST_F(PluginFixture, WindowsHostRecorderHearsTheFiveEventsOnly) {
    WindowsAdHostRecorder recorder(bus);
    bus.dispatch("hideAdMobBanner");
    bus.dispatch("unhideAdMobBanner");
    bus.dispatch("showAdMobBanner", {{"ad_unit_id", "unit-1"}, {"ad_mode", "test"}});
    bus.dispatch("showAdMobInterstitial", {{"ad_mode", "production"}});  // an absent id stays absent
    bus.dispatch("removeAdMobBanner");
    bus.dispatch("AdmobEvent", {{"status", "loaded"}});
    EXPECT_THAT(recorder.receivedNames(),
                ElementsAre("hideAdMobBanner", "unhideAdMobBanner", "showAdMobBanner",
                            "showAdMobInterstitial", "removeAdMobBanner"));
    EXPECT_EQ(recorder.received()[0].fields, Value::object());
    EXPECT_EQ(recorder.received()[2].fields, (Value{{"ad_unit_id", "unit-1"}, {"ad_mode", "test"}}));
    EXPECT_EQ(recorder.received()[3].fields, (Value{{"ad_mode", "production"}}));
}

TEST_F(PluginFixture, WindowsHostRecorderLeavesTheBusWhenDestroyed) {
    {
        WindowsAdHostRecorder recorder(bus);
        EXPECT_EQ(bus.listenerCount("showAdMobBanner"), 1u);
    }
    EXPECT_EQ(bus.listenerCount("showAdMobBanner"), 0u);
    EXPECT_FALSE(bus.dispatch("showAdMobBanner"));
}

}  // namespace
}  // namespace engine::testing
