#include "engine/plugins/sim_ad_plugin.h"

#include <gmock/gmock.h>

#include "engine/core/value_json.h"
#include "tests/lib_ads/plugins/plugin_fixture.h"

namespace engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// n arguments the rows leave to the network: each is filled in with a value of the kind it takes.
PluginArgs unset(int n) {
    return PluginArgs(static_cast<size_t>(n), kUnset);
}
PluginArgs wellKinded(const AdNetwork& net, const std::string& op, PluginArgs args) {
    const AdOperation* o = net.operation(op);
    if (!o) return args;
    for (size_t i = 0; i < args.size() && i < o->args.size(); ++i) {
        if (!isUnset(args[i]) || o->args[i].orUnset) continue;
        switch (o->args[i].kind) {
            case ArgKind::Text:
                args[i] = std::string("x");
                break;
            case ArgKind::Number:
                args[i] = 1.0;
                break;
            case ArgKind::Bool:
                args[i] = false;
                break;
            case ArgKind::Table:
                args[i] = std::vector<std::string>{"x"};
                break;
            case ArgKind::Callback:
                args[i] = PluginCallback([](const Value&) {});
                break;
        }
    }
    return args;
}
PluginArgs texts(std::initializer_list<const char*> list) {
    PluginArgs out;
    for (const char* s : list) out.emplace_back(std::string(s));
    return out;
}

// One full life of an ad per row: init, load, show, and the end of the shown ad, with the statuses the
// network's own adapter maps. The expected words come from the adapters' maps, not from the table.
struct CycleRow {
    std::string provider;
    PluginArgs initArgs;
    std::string loadOp;  // empty: the network loads by itself
    PluginArgs loadArgs;
    std::string showOp;
    PluginArgs showArgs;
    bool watchedToEnd;
    std::vector<std::string> expected;
};

TEST(SimAdPluginCycle, EachNetworkSpeaksItsOwnStatusWords) {
    const std::vector<CycleRow> rows = {
        {"admob",
         unset(3),
         "load_interstitial",
         unset(4),
         "show_interstitial",
         {},
         true,
         {"AdmobEvent interstitial/loaded", "AdmobEvent interstitial/opened",
          "AdmobEvent interstitial/closed"}},
        {"admob",
         unset(3),
         "load_video",
         unset(4),
         "show_video",
         {},
         true,
         {"AdmobEvent rewardedVideo/loaded", "AdmobEvent rewardedVideo/show_video_started",
          "AdmobEvent rewardedVideo/show_video_finished"}},
        {"adcolony",
         unset(4),
         "load_video",
         unset(2),
         "show_video",
         unset(1),
         false,
         {"AdColonyEvent init/success", "AdColonyEvent rewardedVideo/loaded",
          "AdColonyEvent rewardedVideo/show_video_started",
          "AdColonyEvent rewardedVideo/show_video_aborted"}},
        {"applovin",
         unset(2),
         "load_interstitial",
         {},
         "show_interstitial",
         {},
         true,
         {"ApplovinEvent interstitial/loaded", "ApplovinEvent interstitial/displayed",
          "ApplovinEvent interstitial/closed"}},
        {"applovin",
         unset(2),
         "load_video",
         {},
         "show_video",
         {},
         false,
         {"ApplovinEvent rewardedVideo/loaded", "ApplovinEvent rewardedVideo/show_video_started",
          "ApplovinEvent rewardedVideo/show_video_error"}},
        {"avocarrot",
         unset(1),
         "load_video",
         unset(1),
         "show_video",
         {},
         false,
         {"AvocarrotEvent rewardedVideo/loaded", "AvocarrotEvent rewardedVideo/show_video_started",
          "AvocarrotEvent rewardedVideo/show_video_aborted"}},
        {"chartboost",
         unset(2),
         "load",
         {},
         "show",
         {},
         true,
         {"ChartboostEvent interstitial/loaded", "ChartboostEvent interstitial/opened",
          "ChartboostEvent interstitial/closed"}},
        {"fyber",
         unset(2),
         "load_interstitial",
         {},
         "show_interstitial",
         {},
         true,
         {"FyberEvent interstitial/loaded", "FyberEvent interstitial/displayed",
          "FyberEvent interstitial/show_interstitial_closed"}},
        {"inmobi",
         unset(3),
         "load_video",
         unset(1),
         "show_video",
         {},
         true,
         {"InMobiEvent rewardedVideo/loaded", "InMobiEvent rewardedVideo/show_video_started",
          "InMobiEvent rewardedVideo/show_video_finished"}},
        {"ironsource",
         unset(3),
         "",
         {},
         "show_video",
         unset(1),
         true,
         {"IronsourceEvent rewardedVideo/loaded", "IronsourceEvent rewardedVideo/opened",
          "IronsourceEvent rewardedVideo/show_video_finished", "IronsourceEvent rewardedVideo/loaded"}},
        {"kidoz",
         unset(2),
         "load_video",
         {},
         "show_video",
         {},
         true,
         {"KidozEvent rewardedVideo/loaded", "KidozEvent rewardedVideo/displayed",
          "KidozEvent rewardedVideo/reward", "KidozEvent rewardedVideo/closed"}},
        {"kidoz",
         unset(2),
         "load_interstitial",
         {},
         "show_interstitial",
         {},
         false,
         {"KidozEvent interstitial/loaded", "KidozEvent interstitial/displayed",
          "KidozEvent interstitial/closed"}},
        {"kidoz",
         unset(2),
         "load_video",
         {},
         "show_video",
         {},
         false,
         {"KidozEvent rewardedVideo/loaded", "KidozEvent rewardedVideo/displayed",
          "KidozEvent rewardedVideo/closed"}},
        {"mobvista",
         unset(4),
         "load_skippable_video",
         unset(1),
         "show_skippable_video",
         {},
         true,
         {"MobvistaEvent interstitial/loaded", "MobvistaEvent interstitial/opened",
          "MobvistaEvent interstitial/closed"}},
        {"mytarget",
         unset(2),
         "load_video",
         unset(1),
         "show_video",
         {},
         true,
         {"MyTargetEvent rewardedVideo/loaded", "MyTargetEvent rewardedVideo/show_video_started",
          "MyTargetEvent rewardedVideo/show_video_finished"}},
        {"onemobile",
         unset(1),
         "load_interstitial",
         unset(2),
         "show_interstitial",
         {},
         true,
         {"OnemobileEvent interstitial/loaded", "OnemobileEvent interstitial/opened",
          "OnemobileEvent interstitial/closed"}},
        {"smaato",
         unset(1),
         "load_skippable_video",
         unset(2),
         "show_skippable_video",
         {},
         true,
         {"SmaatoEvent interstitial/loaded", "SmaatoEvent interstitial/opened",
          "SmaatoEvent interstitial/closed"}},
        {"startapp",
         unset(1),
         "load_video",
         {},
         "show_video",
         {},
         true,
         {"StartAppEvent rewardedVideo/loaded", "StartAppEvent rewardedVideo/show_video_started",
          "StartAppEvent rewardedVideo/show_video_finished"}},
        {"superawesome",
         {},
         "load_interstitial",
         texts({"p"}),
         "show_interstitial",
         texts({"p"}),
         true,
         {"SuperawesomeEvent interstitial/loaded", "SuperawesomeEvent interstitial/displayed",
          "SuperawesomeEvent interstitial/closed"}},
        {"superawesome",
         {},
         "load_video",
         texts({"p"}),
         "show_video",
         texts({"p"}),
         false,
         {"SuperawesomeEvent rewardedVideo/loaded", "SuperawesomeEvent rewardedVideo/show_video_started",
          "SuperawesomeEvent rewardedVideo/show_video_error"}},
        {"unityads",
         unset(4),
         "load_skippable_video",
         texts({"s"}),
         "show_skippable_video",
         texts({"s"}),
         true,
         {"UnityAdsEvent interstitial/loaded", "UnityAdsEvent interstitial/displayed",
          "UnityAdsEvent interstitial/finished"}},
        {"unityads",
         unset(4),
         "load_video",
         texts({"s"}),
         "show_video",
         texts({"s"}),
         false,
         {"UnityAdsEvent rewardedVideo/loaded", "UnityAdsEvent rewardedVideo/show_video_started",
          "UnityAdsEvent rewardedVideo/show_video_aborted"}},
        {"vungle",
         unset(4),
         "load_interstitial",
         texts({"s"}),
         "show_interstitial",
         texts({"s"}),
         true,
         {"VungleEvent interstitial/loaded", "VungleEvent interstitial/opened",
          "VungleEvent interstitial/closed"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.provider + " " + row.loadOp + (row.watchedToEnd ? " watched" : " left early"));
        PluginRig rig;
        rig.host.setShowScript({1000, row.watchedToEnd});
        auto plugin = rig.host.load(findAdNetwork(rig.host.networks(), row.provider)->moduleName);
        ASSERT_NE(plugin, nullptr);
        rig.listen(findAdNetwork(rig.host.networks(), row.provider)->eventName);
        const AdNetwork& net = rig.host.simulatedAd(row.provider)->network();
        plugin->call("init", wellKinded(net, "init", row.initArgs));
        rig.advance(500);
        if (!row.loadOp.empty()) {
            plugin->call(row.loadOp, wellKinded(net, row.loadOp, row.loadArgs));
            rig.advance(500);
        }
        plugin->call(row.showOp, wellKinded(net, row.showOp, row.showArgs));
        rig.advance(1500);
        EXPECT_THAT(rig.heard, ElementsAreArray(row.expected));
        EXPECT_FALSE(rig.host.simulatedAd(row.provider)->shownAd());
        for (const auto& call : rig.host.simulatedAd(row.provider)->calls())
            EXPECT_TRUE(call.argsOk) << call.operation;
    }
}

TEST_F(PluginFixture, PublishedPluginTellsItsListenerAndCachesByItself) {
    auto plugin = host.load("plugin.appodeal");
    ASSERT_NE(plugin, nullptr);
    host.setShowScript({1000, true});
    plugin->call("initialize", {listener("listener"), std::string("key"), false, true, kUnset});
    EXPECT_EQ(resultBool(plugin->call("isLoaded", texts({"interstitial"}))), false);
    advance(500);
    EXPECT_THAT(heard, ElementsAre("listener interstitial/loaded", "listener rewardedVideo/loaded",
                                   "listener banner/loaded"));
    EXPECT_EQ(resultBool(plugin->call("isLoaded", texts({"rewardedVideo"}))), true);
    EXPECT_EQ(resultBool(plugin->call("isLoaded", texts({"panel"}))), false);
    heard.clear();
    plugin->call("show", texts({"rewardedVideo"}));
    EXPECT_EQ(resultBool(plugin->call("isLoaded", texts({"rewardedVideo"}))), false);
    advance(1500);
    EXPECT_THAT(heard,
                ElementsAre("listener rewardedVideo/playbackBegan", "listener rewardedVideo/playbackEnded",
                            "listener rewardedVideo/closed", "listener rewardedVideo/loaded"));
    plugin->call("show", texts({"banner", "bottom"}));
    EXPECT_TRUE(host.simulatedAd("appodeal")->banner().visible);
    EXPECT_EQ(host.simulatedAd("appodeal")->banner().yAlign, "bottom");
    plugin->call("hide", texts({"banner"}));
    EXPECT_FALSE(host.simulatedAd("appodeal")->banner().visible);
}

struct TimingRow {
    std::string name;
    LoadOutcome outcome;
    bool initFirst;
    bool heardInsideCall;
    std::optional<double> heardAtMs;  // nullopt: never heard
    std::string status;
    std::string info;
};

TEST(SimAdPluginTiming, LoadsAnswerAsScripted) {
    const std::vector<TimingRow> rows = {
        {"after its delay", LoadOutcome::after(300), true, false, 300, "loaded", ""},
        {"failure after a delay", LoadOutcome::failure(1000, "timeout"), true, false, 1000, "noads",
         "timeout"},
        {"inside the call", LoadOutcome::insideCall(), true, true, 0, "loaded", ""},
        {"failure inside the call", LoadOutcome::insideCall(false), true, true, 0, "noads", "no fill"},
        {"never", LoadOutcome::never(), true, false, std::nullopt, "", ""},
        {"before the network started", LoadOutcome::after(300), false, false, 300, "noads", "not started"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PluginRig rig;
        rig.listen("AdmobEvent");
        SimAdPlugin* sim = rig.host.simulatedAd("admob");
        sim->queueLoadOutcome(AdKind::Interstitial, row.outcome);
        if (row.initFirst) sim->call("init", unset(3));
        const double start = rig.clock.nowMs();
        sim->call("load_interstitial", unset(4));
        EXPECT_EQ(rig.heard.size(), row.heardInsideCall ? 1u : 0u);
        std::optional<double> heardAt = row.heardInsideCall ? std::optional<double>(0) : std::nullopt;
        while (!heardAt && rig.clock.nowMs() - start < 60000) {
            rig.frame();
            if (!rig.heard.empty()) heardAt = rig.clock.nowMs() - start;
        }
        if (!row.heardAtMs) {
            EXPECT_THAT(rig.heard, IsEmpty());
            continue;
        }
        ASSERT_EQ(rig.heard.size(), 1u);
        EXPECT_GE(*heardAt, *row.heardAtMs - 1e-6);
        EXPECT_LE(*heardAt, *row.heardAtMs + kFrameMs + 1e-6);
        EXPECT_EQ(rig.heard[0], "AdmobEvent interstitial/" + row.status);
        EXPECT_EQ(getString(rig.heardEvents[0], "provider"), "admob");
        if (row.info.empty())
            EXPECT_FALSE(rig.heardEvents[0].contains("info"));
        else
            EXPECT_EQ(getString(rig.heardEvents[0], "info"), row.info);
        EXPECT_EQ(sim->isLoaded(AdKind::Interstitial), row.status == "loaded");
    }
}

TEST_F(PluginFixture, QueuedOutcomesAreUsedInOrderThenTheDefault) {
    listen("KidozEvent");
    SimAdPlugin* sim = host.simulatedAd("kidoz");
    sim->call("init", unset(2));
    sim->queueLoadOutcome(AdKind::RewardedVideo, LoadOutcome::failure(100, "x"));
    sim->setDefaultLoadOutcome(LoadOutcome::after(50));
    sim->call("load_video", {});
    advance(200);
    sim->call("load_video", {});
    advance(200);
    EXPECT_THAT(heard, ElementsAre("KidozEvent rewardedVideo/failed", "KidozEvent rewardedVideo/loaded"));
}

TEST_F(PluginFixture, ALackingOperationIsAbsentAndCallingItDoesNothing) {
    SimAdPlugin* sim = host.simulatedAd("chartboost");
    sim->lackOperation("load_video");
    auto plugin = host.load("plugin.tamiro.lib_ads.chartboost");
    listen("ChartboostEvent");
    plugin->call("init", texts({"app", "sig"}));
    EXPECT_FALSE(plugin->has("load_video"));
    EXPECT_TRUE(plugin->has("load"));
    EXPECT_FALSE(plugin->has("no_such_operation"));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(plugin->call("load_video", {})));
    advance(1000);
    EXPECT_THAT(heard, IsEmpty());
    EXPECT_EQ(sim->callCount("load_video"), 0u);
    EXPECT_TRUE(log.capturedContains("no operation load_video()"));
}

TEST_F(PluginFixture, CallsAreRecordedWithTheirArguments) {
    SimAdPlugin* sim = host.simulatedAd("admob");
    sim->call("SetDebugMode", {true});
    sim->call("init", {std::string("app-1"), false, true});
    sim->call("set_test_devices", {std::vector<std::string>{"A1", "B2"}});
    sim->call("load_interstitial", {std::string("pid"), true, kUnset, 1.5});  // a number for a flag
    sim->call("is_interstitial_loaded", {PluginCallback([](const Value&) {})});
    sim->call("load_video", texts({"pid"}));  // wrong arity: recorded and reported
    EXPECT_THAT(sim->callLog(), ElementsAre("SetDebugMode(true)", "init(\"app-1\", false, true)",
                                            "set_test_devices([\"A1\",\"B2\"])",
                                            "load_interstitial(\"pid\", true, unset, 1.5)",
                                            "is_interstitial_loaded(<callback>)", "load_video(\"pid\")"));
    EXPECT_TRUE(sim->debugMode());
    EXPECT_TRUE(sim->started());
    EXPECT_TRUE(sim->calls()[2].argsOk);
    EXPECT_FALSE(sim->calls()[3].argsOk);
    EXPECT_TRUE(sim->calls()[4].argsOk);
    EXPECT_FALSE(sim->calls()[5].argsOk);
    EXPECT_THAT(
        sim->misuses(),
        ElementsAre("plugin.tamiro.lib_ads.admob: load_interstitial(\"pid\", true, unset, 1.5): argument "
                    "4 takes a boolean or nothing, got number",
                    "plugin.tamiro.lib_ads.admob: load_video(\"pid\"): takes 4 arguments, got 1"));
}

// A real plugin rejects an argument of another kind than it takes; the simulated one reports it.
TEST_F(PluginFixture, AnArgumentOfAnotherKindIsAMisuse) {
    using V = std::vector<std::string>;
    struct Case {
        std::string provider, op;
        PluginArgs args;
        std::string misuse;  // the end of the report; empty: the call is taken
    };
    const PluginCallback cb = [](const Value&) {};
    const std::vector<Case> cases = {
        {"adcolony", "init", {std::string("app"), V{"z"}, false, false}, ""},
        {"adcolony",
         "init",
         {std::string("app"), std::string("z"), false, false},
         "argument 2 (sid) takes a table, got text"},
        {"admob", "is_interstitial_loaded", {cb}, ""},
        {"admob", "is_interstitial_loaded", {true}, "argument 1 takes a callback, got boolean"},
        {"admob",
         "load_interstitial",
         {kUnset, false, kUnset, false},
         "argument 1 (pid) takes a text, got nothing"},
        {"admob",
         "load_interstitial",
         {std::string("u"), std::string("test"), kUnset, false},
         "argument 2 takes a boolean or nothing, got text"},
        {"inmobi", "init", {std::string("account"), false, 1.0}, ""},
        {"inmobi", "init", {std::string("account"), false, true}, "argument 3 takes a number, got boolean"},
        {"applovin", "load_interstitial", {}, ""},
        {"applovin", "load_interstitial", {kUnset}, ""},
        {"appodeal", "initialize", {cb, std::string("key"), false, true}, ""},
        {"appodeal",
         "initialize",
         {std::string("key"), cb, false, true},
         "argument 1 takes a callback, got text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.provider + " " + formatCall(c.op, c.args));
        PluginRig rig;
        SimAdPlugin* sim = rig.host.simulatedAd(c.provider);
        sim->call(c.op, c.args);
        if (c.misuse.empty()) {
            EXPECT_THAT(sim->misuses(), IsEmpty());
        } else {
            ASSERT_EQ(sim->misuses().size(), 1u);
            EXPECT_THAT(sim->misuses()[0], ::testing::EndsWith(c.misuse));
        }
    }
}

TEST_F(PluginFixture, NumbersAreKeptForTheirGetter) {
    SimAdPlugin* sim = host.simulatedAd("vungle");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(sim->call("get_gdpr_status", {})));
    sim->call("set_gdpr_status", {4.0});
    EXPECT_EQ(resultNumber(sim->call("get_gdpr_status", {})), 4.0);
}

TEST_F(PluginFixture, ReadinessCallbacksAnswerLaterUnlessToldOtherwise) {
    SimAdPlugin* sim = host.simulatedAd("admob");
    sim->call("init", unset(3));
    std::vector<std::string> answers;
    auto cb = [&](const Value& v) { answers.push_back(v.dump()); };
    sim->call("is_interstitial_loaded", {PluginCallback(cb)});
    EXPECT_THAT(answers, IsEmpty());  // never inside the asking call
    frame();
    EXPECT_THAT(answers, ElementsAre("false"));

    sim->call("load_interstitial", unset(4));
    advance(400);
    sim->call("is_interstitial_loaded", {PluginCallback(cb)});
    sim->call("is_interstitial_loaded",
              {PluginCallback([](const Value&) { throw std::runtime_error("x"); })});
    sim->call("is_interstitial_loaded", {PluginCallback(cb)});
    frame();
    EXPECT_THAT(answers, ElementsAre("false", "true", "true"));  // a throwing callback stops nobody
    EXPECT_EQ(guard.errorCount(), 1);

    sim->setCallbacksInsideCall(true);
    sim->call("is_video_loaded", {PluginCallback(cb)});
    EXPECT_THAT(answers, ElementsAre("false", "true", "true", "false"));
}

TEST_F(PluginFixture, AShownAdClosesAfterItsScriptedTime) {
    host.setShowScript({3000, true});
    listen("AdmobEvent");
    SimAdPlugin* sim = host.simulatedAd("admob");
    sim->call("init", unset(3));
    sim->call("show_interstitial", {});  // nothing loaded: nothing shows
    EXPECT_FALSE(sim->shownAd());
    sim->call("load_interstitial", unset(4));
    advance(400);
    heard.clear();

    sim->call("show_interstitial", {});
    const double shownAt = clock.nowMs();
    ASSERT_TRUE(sim->shownAd());
    EXPECT_EQ(sim->shownAd()->kind, AdKind::Interstitial);
    EXPECT_EQ(host.shownAd(), sim);
    EXPECT_FALSE(sim->isLoaded(AdKind::Interstitial));
    EXPECT_THAT(heard, IsEmpty());
    frame();
    EXPECT_THAT(heard, ElementsAre("AdmobEvent interstitial/opened"));
    sim->call("show_interstitial", {});  // a second show finds nothing loaded
    while (clock.nowMs() - shownAt < 3000 - kFrameMs) frame();
    EXPECT_TRUE(sim->shownAd());
    EXPECT_EQ(heard.size(), 1u);
    advance(2 * kFrameMs);
    EXPECT_THAT(heard, ElementsAre("AdmobEvent interstitial/opened", "AdmobEvent interstitial/closed"));
    EXPECT_FALSE(sim->shownAd());
    EXPECT_EQ(host.shownAd(), nullptr);
}

TEST_F(PluginFixture, TheFrontEndClosesAnAdThatHasNoScriptedEnd) {
    host.setShowScript({std::nullopt, true});
    listen("KidozEvent");
    SimAdPlugin* sim = host.simulatedAd("kidoz");
    sim->call("init", unset(2));
    sim->call("load_video", {});
    advance(400);
    sim->call("show_video", {});
    advance(60000);
    ASSERT_EQ(host.shownAd(), sim);
    EXPECT_TRUE(sim->close(false));  // skipped: no reward
    EXPECT_FALSE(sim->close());
    frame();
    EXPECT_THAT(heard, ElementsAre("KidozEvent rewardedVideo/loaded", "KidozEvent rewardedVideo/displayed",
                                   "KidozEvent rewardedVideo/closed"));
}

TEST_F(PluginFixture, EventsPostedWhileDeliveringWaitForTheNextUpdate) {
    SimAdPlugin* sim = host.simulatedAd("admob");
    std::vector<std::string> order;
    bus.addEventListener(
        "AdmobEvent",
        [&](const Value& e) {
            order.push_back(getString(e, "status") + "@" + std::to_string(static_cast<int>(clock.nowMs())));
            if (getString(e, "status") == "loaded") sim->call("show_interstitial", {});
            return false;
        },
        engine::kNoOwner);
    sim->call("init", unset(3));
    sim->queueLoadOutcome(AdKind::Interstitial, LoadOutcome::after(0));
    sim->call("load_interstitial", unset(4));
    frame();
    ASSERT_THAT(order, ElementsAre("loaded@16"));
    frame();
    EXPECT_THAT(order, ElementsAre("loaded@16", "opened@33"));

    // A load answered inside its call, from inside a listener, is heard inside that listener's dispatch.
    order.clear();
    sim->queueLoadOutcome(AdKind::RewardedVideo, LoadOutcome::insideCall());
    sim->emit({{"type", "interstitial"}, {"status", "clicked"}, {"provider", "admob"}});
    bus.addEventListener(
        "AdmobEvent",
        [&](const Value& e) {
            if (getString(e, "status") == "clicked") sim->call("load_video", unset(4));
            return false;
        },
        engine::kNoOwner);
    frame();
    EXPECT_THAT(order, ElementsAre("clicked@50", "loaded@50"));
}

TEST_F(PluginFixture, RawEventsChooseTheirRuntimeEvent) {
    listen("KidozEvent");
    listen("OtherEvent");
    SimAdPlugin* sim = host.simulatedAd("kidoz");
    sim->emit({{"provider", "someone"}, {"type", "banner"}, {"status", "loaded"}});
    sim->emit({{"name", "OtherEvent"}, {"provider", "kidoz"}, {"type", "panelView"}, {"status", "failed"}});
    EXPECT_THAT(heard, IsEmpty());
    frame();
    EXPECT_THAT(heard, ElementsAre("KidozEvent banner/loaded", "OtherEvent panelView/failed"));
    EXPECT_EQ(getString(heardEvents[0], "provider"), "someone");
}

TEST_F(PluginFixture, ABannerShowsWhereItsLoadAskedAndHidesAndGoes) {
    listen("FyberEvent");
    SimAdPlugin* sim = host.simulatedAd("fyber");
    sim->call("init", unset(2));
    sim->call("load_banner", texts({"bottom", "portrait"}));
    EXPECT_FALSE(sim->banner().visible);
    advance(400);
    EXPECT_THAT(heard, ElementsAre("FyberEvent banner/loaded"));
    EXPECT_TRUE(sim->banner().visible);
    EXPECT_EQ(sim->banner().yAlign, "bottom");
    sim->call("hide_banner", {});
    EXPECT_FALSE(sim->banner().visible);
    sim->call("show_banner", {});
    EXPECT_TRUE(sim->banner().visible);
    sim->call("destroy_banner", {});
    sim->call("show_banner", {});
    EXPECT_FALSE(sim->banner().visible);
    EXPECT_FALSE(sim->banner().loaded);

    sim->queueLoadOutcome(AdKind::Banner, LoadOutcome::failure(100, "none"));
    sim->call("load_banner", texts({"top", "portrait"}));
    advance(200);
    EXPECT_EQ(heard.back(), "FyberEvent banner/noads");
    EXPECT_FALSE(sim->banner().visible);
}

}  // namespace
}  // namespace engine::testing
