// The networks whose adapters do more than their table: answers made inside a load call, Vungle's load
// checks, Kidoz's unfiltered events, the bridge paths, and ids and keys on their way to the plugins.

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/plugins/windows_ad_host.h"
#include "lib_ads/adapters/lib_tamiro_win.h"
#include "tests/lib_ads/adapter_fixture.h"

namespace wendlow {
namespace {

using engine::AdKind;
using engine::LoadOutcome;
using engine::Value;

// A native library that offers every operation and records what it is asked.
class RecordingLibrary final : public engine::NativePlugin {
  public:
    const std::string& moduleName() const override { return name_; }
    // Claims every operation, so a command that does not arrive was held back by the adapter and
    // not by an operation the library lacks.
    bool has(std::string_view) const override { return true; }
    // Writes the call down as text, arguments included, and answers kUnset; nothing else happens,
    // so calls is the full record of what was asked.
    engine::PluginResult call(std::string_view op, engine::PluginArgs args) override {
        calls.push_back(engine::formatCall(op, args));
        return engine::kUnset;
    }
    std::vector<std::string> calls;

  private:
    // moduleName returns a reference, so the name has to live in a member.
    std::string name_ = "tamiroLib";
};

class AdapterHooksTest : public testing::AdapterFixture {
  protected:
    // p must name a network that has a simulated plugin. Look the plugin up again after
    // makeAdapterOn, which starts a fresh runtime, instead of keeping the reference.
    engine::SimAdPlugin& sim(const std::string& p) { return *rt->plugins().simulatedAd(p); }
    // Compares the whole formatted call, so a single different argument makes it false; callCount
    // serves where only the operation matters.
    bool called(const std::string& p, const std::string& call) {
        for (const auto& c : sim(p).callLog())
            if (c == call) return true;
        return false;
    }
};

TEST_F(AdapterHooksTest, ChartboostAnswersARewardedLoadItsPluginCannotTakeInsideTheCall) {
    makeAdapterOn("chartboost");
    // Without this operation the plugin cannot report on a rewarded load, so the answer has to
    // come from the adapter itself.
    sim("chartboost").lackOperation("load_video");
    adapter->load_rewarded_video({});
    EXPECT_TRUE(take().empty());  // before init nobody hears its own answer
    adapter->init({{"pid", "app"}, {"sid", "signature"}});
    adapter->load_rewarded_video({});
    // No time passes between the load and this take, which proves that the event was sent inside
    // the call.
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "video_event");
    EXPECT_EQ(got[0].success, false);
    EXPECT_EQ(engine::getString(got[0].plugin_event, "name"), "ChartboostEvent");
    EXPECT_EQ(adapter->rewarded_video_preloaded, false);
}

TEST_F(AdapterHooksTest, IronsourceStartsOnceItHasAnIdAndAnswersRewardedLoadsFromWhatItHolds) {
    makeAdapterOn("ironsource");
    // A sid alone does not start the network. initialized stays false, so the later init with a
    // pid can still do so.
    adapter->init({{"sid", "x"}});
    EXPECT_FALSE(adapter->initialized);
    EXPECT_FALSE(sim("ironsource").started());
    adapter->init({{"pid", "key"}});
    EXPECT_TRUE(adapter->initialized);
    EXPECT_TRUE(called("ironsource", R"(init("key", false, false))"));
    advanceSeconds(1);  // the network caches a rewarded video by itself; its own report changes nothing
    EXPECT_TRUE(take().empty());
    // The adapter answers from the video the network already holds: success comes within the call,
    // with no plugin event behind it and no load_video sent to the plugin.
    adapter->load_rewarded_video({});
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].success, true);
    EXPECT_TRUE(got[0].plugin_event.is_null());
    EXPECT_EQ(sim("ironsource").callCount("load_video"), 0u);
    // A second init neither starts the network again nor doubles the listener.
    adapter->init({{"pid", "other"}});
    EXPECT_EQ(sim("ironsource").callCount("init"), 1u);
    adapter->show_rewarded_video({{"sid", "placement"}});
    advanceSeconds(0.5);
    // One event for one show; a listener added twice would deliver two.
    EXPECT_EQ(take().size(), 1u);
}

TEST_F(AdapterHooksTest, VungleChecksALoadOnItunesAfterFifteenSeconds) {
    const Value hook = {{"sid", "placement"}};
    struct Case {
        const char* name;
        // Queued before the first load and used up in order, one for each load.
        std::vector<LoadOutcome> outcomes;
        std::vector<double> loadsAt;  // seconds
        bool exitAt1 = false;
        std::vector<std::pair<double, bool>> results;  // when, and the success it reports
    };
    // Each load on "itunes" sets a check for 15 seconds later, and a new load replaces the pending
    // one, so loads at 0 and 10 give a single report at 25. A loaded ad silences the check but a
    // noads does not: a failure at 3 s is followed by a second report at 15 s.
    const Case cases[] = {
        {"silent network: the check reports once", {LoadOutcome::never()}, {0}, false, {{15, false}}},
        {"loaded at 5 s: no check result", {LoadOutcome::after(5000)}, {0}, false, {{5, true}}},
        {"second load restarts the check",
         {LoadOutcome::never(), LoadOutcome::never()},
         {0, 10},
         false,
         {{25, false}}},
        {"noads at 3 s and the check too",
         {LoadOutcome::failure(3000, "none")},
         {0},
         false,
         {{3, false}, {15, false}}},
        {"exit cancels every check", {LoadOutcome::never()}, {0}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeAdapterOn("vungle", "itunes");
        adapter->init({{"pid", "app"}, {"sid", Value::array({"placement"})}});
        for (const auto& o : c.outcomes) sim("vungle").queueLoadOutcome(AdKind::Interstitial, o);
        const double t0 = rt->nowMs();
        std::vector<std::pair<double, bool>> seen;
        // Covers 0 to 30 seconds in steps of 100 ms, past the latest report expected, at 25. Each
        // step acts first, then takes the events, then moves the clock, so a load at 0 happens
        // exactly at t0.
        for (int tenth = 0; tenth <= 300; ++tenth) {
            const double now = tenth / 10.0;
            // Comparing doubles for equality works because the load times are whole seconds: tenth
            // 100 divided by 10.0 is exactly 10.
            for (double at : c.loadsAt)
                if (at == now) adapter->load_interstitial(hook);
            // The exit comes while the check is pending, and the empty result shows that nothing
            // fires in the 29 seconds left.
            if (c.exitAt1 && now == 1) adapter->onSystemEvent({{"type", "applicationExit"}});
            for (const auto& e : take()) {
                EXPECT_EQ(e.name, "interstitial_event");
                // Rounding absorbs the short delay between an event and the step that takes it. An
                // event without a success value counts as true, so it cannot pass for a failed
                // load.
                seen.emplace_back(std::round((rt->nowMs() - t0) / 1000), e.success.value_or(true));
            }
            rt->advance(100);
        }
        EXPECT_EQ(seen, c.results);
    }
    // A rewarded check tells the video slot only; on "play" no check runs.
    makeAdapterOn("vungle", "itunes");
    adapter->init({{"pid", "app"}, {"sid", Value::array({"placement"})}});
    sim("vungle").queueLoadOutcome(AdKind::RewardedVideo, LoadOutcome::never());
    adapter->load_rewarded_video(hook);
    advanceSeconds(16);
    auto got = take();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].name, "video_event");
    makeAdapterOn("vungle", "play");
    adapter->init({{"pid", "app"}, {"sid", Value::array({"placement"})}});
    sim("vungle").queueLoadOutcome(AdKind::Interstitial, LoadOutcome::never());
    adapter->load_interstitial(hook);
    // Twice the time of the check, so the silence that follows cannot be a report still on its
    // way.
    advanceSeconds(30);
    EXPECT_TRUE(take().empty());
}

// How single plugin events translate; the cases where networks differ from one another.
TEST_F(AdapterHooksTest, PluginEventsTranslateByEachNetworksOwnWords) {
    struct Case {
        const char* provider;
        Value fields;
        const char* event;  // "" = nothing
        const char* action = "";
        // Success and info are compared even when a case leaves them out, so leaving them out
        // demands an event that carries neither.
        std::optional<bool> success = std::nullopt;
        std::optional<std::string> info = std::nullopt;
    };
    // The network's own word decides the action: finished from Unity Ads and
    // show_interstitial_error from Fyber both become closed, while reward from Kidoz and
    // playbackEnded from Appodeal become playback_ended. The result of a banner load is reported
    // as show, that of an interstitial or a panel as preload. In these cases info is passed on
    // only for AdMob's interstitial noads, not for its banner, Unity Ads or Chartboost.
    const Case cases[] = {
        {"applovin", {{"type", "interstitial"}, {"status", "opened"}}, ""},
        {"applovin", {{"type", "interstitial"}, {"status", "displayed"}}, "interstitial_event", "displayed"},
        {"superawesome", {{"type", "interstitial"}, {"status", "opened"}}, ""},
        {"fyber",
         {{"type", "interstitial"}, {"status", "show_interstitial_error"}},
         "interstitial_event",
         "closed"},
        {"unityads", {{"type", "interstitial"}, {"status", "finished"}}, "interstitial_event", "closed"},
        {"unityads",
         {{"type", "interstitial"}, {"status", "noads"}, {"info", "x"}},
         "interstitial_event",
         "preload",
         false},
        {"unityads", {{"type", "banner"}, {"status", "loaded"}}, ""},
        {"admob",
         {{"type", "interstitial"}, {"status", "noads"}, {"info", "no fill"}},
         "interstitial_event",
         "preload",
         false,
         "no fill"},
        {"admob", {{"type", "banner"}, {"status", "noads"}, {"info", "x"}}, "banner_event", "show", false},
        {"admob", {{"type", "interstitial"}, {"status", "clicked"}}, ""},
        {"admob", {{"type", "rewardedVideo"}, {"status", "left_app"}}, ""},
        {"admob", {{"provider", "other"}, {"type", "interstitial"}, {"status", "loaded"}}, ""},
        {"admob", {{"name", "InMobiEvent"}, {"type", "interstitial"}, {"status", "loaded"}}, ""},
        {"ironsource", {{"type", "rewardedVideo"}, {"status", "loaded"}}, ""},
        {"ironsource", {{"type", "rewardedVideo"}, {"status", "opened"}}, "video_event", "displayed"},
        {"kidoz",
         {{"provider", "other"}, {"type", "rewardedVideo"}, {"status", "reward"}},
         "video_event",
         "playback_ended",
         true},
        {"kidoz", {{"type", "rewardedVideo"}, {"status", "closed"}}, "video_event", "closed"},
        {"kidoz", {{"type", "panelView"}, {"status", "loaded"}}, "panel_event", "preload", true},
        {"kidoz", {{"type", "banner"}, {"status", "loaded"}}, "banner_event", "show", true},
        {"chartboost",
         {{"type", "interstitial"}, {"status", "noads"}, {"info", "x"}},
         "interstitial_event",
         "preload",
         false},
        {"appodeal", {{"type", "interstitial"}, {"phase", "loaded"}}, ""},
        {"appodeal",
         {{"type", "rewardedVideo"}, {"phase", "playbackEnded"}, {"data", {{"amount", 1}}}},
         "video_event",
         "playback_ended",
         true},
        {"appodeal", {{"type", "banner"}, {"phase", "init"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " " + c.fields.dump());
        makeAdapterOn(c.provider);
        adapter->init({{"pid", "app"}, {"sid", "sig"}});
        // Gives whatever init sets off time to arrive, then throws it away, so that what is taken
        // later stems from the emitted event alone.
        advanceSeconds(1);
        take();
        Value fields = {{"provider", c.provider}};
        // The case's fields overwrite the default provider. That is how an event of provider
        // "other" is made, which AdMob ignores and Kidoz accepts.
        fields.update(c.fields);
        // Appodeal's plugin is found under its module name, the others under the provider name.
        // provider is a char pointer, so the std::string makes this a comparison of text and not
        // of addresses.
        rt->plugins()
            .simulatedAd(c.provider == std::string("appodeal") ? "plugin.appodeal" : c.provider)
            ->emit(fields);
        advanceSeconds(0.1);
        auto got = take();
        if (!*c.event) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, c.event);
        EXPECT_EQ(got[0].action, c.action);
        EXPECT_EQ(got[0].success, c.success);
        EXPECT_EQ(got[0].info, c.info);
        EXPECT_EQ(got[0].provider, c.provider);
        if (c.provider == std::string("appodeal") && got[0].action == "playback_ended") {
            EXPECT_EQ(got[0].data, (Value{{"amount", 1}}));
        }
    }
    // Unity Ads says when an event's type is none of its own.
    makeAdapterOn("unityads");
    adapter->init({{"pid", "app"}});
    sim("unityads").emit({{"provider", "unityads"}, {"type", "banner"}, {"status", "loaded"}});
    advanceSeconds(0.1);
    EXPECT_TRUE(logged("placement type not set yet - load / show wasnt called yet"));
    // Kidoz has no banner operation for the banner nobody asked for: it says so a frame later.
    makeAdapterOn("kidoz");
    adapter->init({});
    sim("kidoz").emit({{"type", "banner"}, {"status", "loaded"}});
    advanceSeconds(0.1);
    // The event is still passed on, once, beside the logged message.
    EXPECT_EQ(take().size(), 1u);
    EXPECT_TRUE(logged("no banner operation"));
}

TEST_F(AdapterHooksTest, NetworkIdsReachThePluginAsTextAndOtherValuesCountAsMissing) {
    makeAdapterOn("admob");
    rt->plugins().simulatedAd("admob")->setDefaultLoadOutcome(LoadOutcome::never());
    adapter->init({{"sid", 7}});
    EXPECT_TRUE(called("admob", R"(init("7", false, false))"));
    adapter->load_interstitial({{"pid", 12345}});
    adapter->load_interstitial({{"pid", {{"evil", true}}}});
    adapter->load_interstitial({{"pid", Value::array({"a"})}});
    // Three loads, one call: the number 12345 becomes text, while the record and the array count
    // as no pid, and without a pid no load goes out.
    EXPECT_EQ(sim("admob").callCount("load_interstitial"), 1u);
    EXPECT_TRUE(called("admob", R"(load_interstitial("12345", true, true, false))"));

    // AdColony's zones: a text split at its commas, empty pieces dropped.
    makeAdapterOn("adcolony");
    adapter->init({{"pid", "app"}, {"sid", "a,,b"}});
    EXPECT_TRUE(called("adcolony", R"(init("app", ["a","b"], false, false))"));
}

TEST_F(AdapterHooksTest, KeysFromTheConfigurationReachTheNetworksAndAreNeverPrinted) {
    for (const auto& [provider, key] :
         {std::pair{"inmobi", "inmobi_account_id"}, {"mobvista", "mobvista_app_key"}}) {
        SCOPED_TRACE(provider);
        makeAdapterOn(provider, "play", true);
        const std::string value = config.networkKeys.at(key);
        // Must be set before init, which is where the adapter passes it on to the plugin.
        utils->gdpr_request = true;
        adapter->init({{"pid", "app"}});
        bool passed = false;
        // rfind with position 0 can match only at the start, which makes it a prefix test; the key
        // has to appear in an init call and not just in some other one.
        for (const auto& c : sim(provider).callLog())
            passed |= c.rfind("init(", 0) == 0 && c.find(value) != std::string::npos;
        EXPECT_TRUE(passed);
        if (provider == std::string("inmobi")) {
            // With gdpr_request set, InMobi's last argument is the number 1, where the AdMob and
            // AdColony calls above end in a boolean.
            EXPECT_TRUE(called("inmobi", "init(\"" + value + "\", false, 1)"));
        }
        // The plugin receives the key as it is, but the log must not contain it, even in the debug
        // build used here.
        EXPECT_FALSE(logged(value));
    }
}

TEST_F(AdapterHooksTest, BridgeCommandsGoOnlyToTheWindowsBridgeAndOnlyWhenItTakesThem) {
    // On "itunes" without the AdMob plugin the iOS library in the same slot gets no AdMob command.
    makeAdapterOn("admob", "itunes");
    auto library = std::make_shared<RecordingLibrary>();
    rt->plugins().registerPlugin("tamiroLib", library);
    rt->plugins().setAvailable("plugin.tamiro.lib_ads.admob", false);
    // makeAdapterOn built its adapter while the AdMob plugin was still available; this one is made
    // after the plugin is gone and the library sits in the slot.
    adapter = makeAdapter(*app, *utils, "admob", config);
    adapter->init({{"sid", "app"}});
    adapter->load_interstitial({{"pid", "unit"}});
    adapter->show_interstitial({});
    advanceSeconds(1);
    EXPECT_TRUE(library->calls.empty());

    // On "windows" the bridge takes none of the adapters' commands: each is skipped, and nothing breaks.
    for (const char* provider : {"admob", "chartboost", "fyber"}) {
        SCOPED_TRACE(provider);
        makeAdapterOn(provider, "windows");
        // Listens on the events of the current runtime, so it has to be created after
        // makeAdapterOn has replaced the runtime, and anew for each provider.
        engine::WindowsAdHostRecorder host(rt->events());
        adapter->init({{"pid", "app"}, {"sid", "sig"}});
        adapter->load_interstitial({{"pid", "unit"}});
        adapter->show_interstitial({{"pid", "unit"}});
        adapter->load_banner({{"pid", "unit"}});
        // Suspend and exit are sent too, so the adapters' handling of system events also runs with
        // no plugin to take its commands.
        adapter->onSystemEvent({{"type", "applicationSuspend"}});
        adapter->onSystemEvent({{"type", "applicationExit"}});
        advanceSeconds(1);
        // Nothing crosses to the host and no event goes back to the manager; the log is the only
        // trace of the skipped commands.
        EXPECT_TRUE(host.received().empty());
        EXPECT_TRUE(take().empty());
        EXPECT_TRUE(logged("bridge not available"));
    }
}

TEST_F(AdapterHooksTest, TheWindowsBridgeSendsItsFiveEvents) {
    makeAdapterOn("admob", "windows");
    engine::WindowsAdHostRecorder host(rt->events());
    adapters::LibTamiroWin bridge(rt->events());
    // The first argument is either a command word or an ad unit. hide, show and destroy become the
    // hide, unhide and remove events, on_pause and on_resume send nothing, and other text is a
    // unit to show. loadChartboost sends nothing either, so the ten calls below give seven events.
    bridge.loadAdmob(std::string("hide"), engine::kUnset);
    bridge.loadAdmob(std::string("show"), engine::kUnset);
    bridge.loadAdmob(std::string("on_pause"), engine::kUnset);
    bridge.loadAdmob(std::string("on_resume"), engine::kUnset);
    bridge.loadChartboost();
    bridge.loadAdmob(std::string("ca-unit"), std::string("test"));
    // The same bridge reached by operation name, with the arguments as a list in the order unit,
    // mode.
    bridge.call("loadAdmobInterstitial", {std::string("ca-inter"), std::string("production")});
    bridge.loadAdmob(std::string("destroy"), engine::kUnset);
    bridge.remove_banner();
    bridge.loadAdmob(engine::kUnset, std::string("test"));
    // destroy and remove_banner end in the same event, which is why it appears twice in a row.
    EXPECT_EQ(host.receivedNames(),
              (std::vector<std::string>{"hideAdMobBanner", "unhideAdMobBanner", "showAdMobBanner",
                                        "showAdMobInterstitial", "removeAdMobBanner", "removeAdMobBanner",
                                        "showAdMobBanner"}));
    const auto& r = host.received();
    // A command without arguments sends an empty record and not null.
    EXPECT_EQ(r[0].fields, Value::object());
    EXPECT_EQ(r[2].fields, (Value{{"ad_unit_id", "ca-unit"}, {"ad_mode", "test"}}));
    EXPECT_EQ(r[3].fields, (Value{{"ad_unit_id", "ca-inter"}, {"ad_mode", "production"}}));
    EXPECT_EQ(r[6].fields, (Value{{"ad_mode", "test"}}));  // an absent unit stays absent
}

TEST_F(AdapterHooksTest, AppodealTellsItsNetworkOnlyTheTypesItShows) {
    makeAdapterOn("appodeal");
    // interstitial_video is the only flag given, and it adds no type to the call, which therefore
    // ends after its fourth argument.
    adapter->init({{"pid", "key"}, {"interstitial_video", true}});
    auto* appodeal = rt->plugins().simulatedAd("plugin.appodeal");
    ASSERT_EQ(appodeal->calls().size(), 1u);
    EXPECT_EQ(appodeal->calls()[0].args.size(), 4u);  // no list of supported types
    makeAdapterOn("appodeal");
    adapter->init({{"sid", "no key"}});
    // Without a pid the plugin is not called at all, yet the adapter counts as initialized, unlike
    // Ironsource, which stays uninitialized until it has one.
    EXPECT_TRUE(adapter->initialized);
    EXPECT_EQ(rt->plugins().simulatedAd("plugin.appodeal")->calls().size(), 0u);
}

}  // namespace
}  // namespace wendlow
