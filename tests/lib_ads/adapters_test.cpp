// Every network's adapter through its simulated plugin: loads that succeed and fail, shows, closes and
// the end of a rewarded playback, the analytics each step logs, and plugins that lack the operation a load
// needs. The networks and what each needs come from its plugin's description (what the network takes),
// never from the adapter's own calls, so an adapter that sends the wrong thing shows here.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lib_ads/adapters/network_entry.h"
#include "lib_ads/adapters/network_plugins.h"
#include "lib_ads/adapters/table_adapter.h"
#include "tests/lib_ads/adapter_fixture.h"

namespace wendlow {
namespace {

using engine::AdKind;
using engine::AdOpRole;
using engine::LoadOutcome;
using engine::Value;

const AdKind I = AdKind::Interstitial, S = AdKind::SkippableVideo, R = AdKind::RewardedVideo,
             B = AdKind::Banner;

struct Kind {
    AdKind kind;
    std::string loadOp;           // the plugin operation a load needs (or the readiness a load answers from)
    bool answersInCall = false;   // a load answers from what the network holds, not from a plugin load
    std::set<std::string> needs;  // the record fields its plugin calls cannot do without
};

struct Network {
    std::string provider;
    const engine::AdNetwork* plugin;
    std::vector<Kind> kinds;
};

const std::vector<engine::AdNetwork>& pluginTable() {
    static const std::vector<engine::AdNetwork> table = adapters::simulatedAdNetworks();
    return table;
}

// The ids a network's calls of that kind take without a stand-in.
std::set<std::string> needsOf(const engine::AdNetwork& net, AdKind kind) {
    std::set<std::string> out;
    for (const auto& op : net.operations) {
        if (op.kind != kind || op.role == AdOpRole::Record || op.role == AdOpRole::Init) continue;
        for (int i = 0; i < op.minArgs(); ++i) {
            const auto& rule = op.args[static_cast<size_t>(i)];
            if (!rule.orUnset && (rule.field == "pid" || rule.field == "sid" || rule.field == "tid"))
                out.insert(rule.field);
        }
    }
    return out;
}

const std::vector<Network>& networks() {
    static const std::vector<Network> list = [] {
        std::vector<Network> out;
        for (const auto& net : pluginTable()) {
            Network n{net.provider, &net, {}};
            for (AdKind kind : {I, S, R, B}) {
                if (!net.words(kind)) continue;
                Kind k{kind, "", false, needsOf(net, kind)};
                for (const auto& op : net.operations)
                    if (op.role == AdOpRole::Load && op.kind == kind) k.loadOp = op.name;
                if (k.loadOp.empty()) {
                    k.answersInCall = true;
                    for (const auto& op : net.operations)
                        if ((op.role == AdOpRole::IsLoaded && op.kind == kind) ||
                            op.role == AdOpRole::IsLoadedByType)
                            k.loadOp = op.name;
                }
                n.kinds.push_back(k);
            }
            out.push_back(n);
        }
        return out;
    }();
    return list;
}

const Network& network(const std::string& provider) {
    for (const auto& n : networks())
        if (n.provider == provider) return n;
    throw std::runtime_error("no network " + provider);
}

const char* eventOf(AdKind k) {
    return k == R ? "video_event" : k == B ? "banner_event" : "interstitial_event";
}

// The analytics word of a kind's own load and show calls.
std::string callPrefix(const std::string& provider, AdKind k) {
    if (k == S) return provider == "superawesome" || provider == "unityads" ? "interstitial" : "video";
    return k == R ? "rewarded" : k == B ? "banner" : "interstitial";
}
// The analytics word of what the network reports of a kind, by the type it reports under.
std::string reportPrefix(const engine::AdNetwork& net, AdKind k) {
    const std::string type = net.words(k)->type;
    return type == "rewardedVideo" ? "rewarded" : type;
}

Value initParams(const std::string& p) {
    Value v = {{"pid", p + "-app"}, {"sid", p + "-secret"}, {"tid", p + "-tid"}};
    if (p == "adcolony" || p == "vungle") v["sid"] = Value::array({p + "-zone"});
    if (p == "appodeal") v.update({{"interstitial", true}, {"banner", true}, {"rewarded_video", true}});
    return v;
}

// A hook with only what the network needs for the kind: a wrong need, or an id sent from the wrong
// field, then shows as a call that never goes out or carries another value.
Value hookOf(const std::string& p, const Kind& k) {
    Value h = {{"p", p}};
    for (const auto& field : k.needs) h[field] = p + "-" + field;
    if (k.kind == B) h["yAlign"] = "bottom";
    return h;
}

class AdaptersTest : public testing::AdapterFixture {
  protected:
    void load(AdKind k, const Value& hook) {
        if (k == I) adapter->load_interstitial(hook);
        if (k == S) adapter->load_video(hook);
        if (k == R) adapter->load_rewarded_video(hook);
        if (k == B) adapter->load_banner(hook);
    }
    void show(AdKind k, const Value& hook) {
        if (k == I) adapter->show_interstitial(hook);
        if (k == S) adapter->show_video(hook);
        if (k == R) adapter->show_rewarded_video(hook);
    }
    void start(const Network& n, std::optional<LoadOutcome> outcome = std::nullopt) {
        makeAdapterOn(n.provider);
        ASSERT_NE(adapter, nullptr);
        if (outcome) plugin(n.provider).setDefaultLoadOutcome(*outcome);
        adapter->init(initParams(n.provider));
        expectFieldsFrom(n, initParams(n.provider));
        advanceSeconds(1);  // the networks that cache by themselves have done so
        take();
        takeAnalytics(n.provider);
    }
    engine::SimAdPlugin& plugin(const std::string& p) {
        return *rt->plugins().simulatedAd(p == "appodeal" ? "plugin.appodeal" : p);
    }
    static const Kind& kindOf(const Network& n, AdKind k) {
        for (const auto& kind : n.kinds)
            if (kind.kind == k) return kind;
        throw std::runtime_error(n.provider + " has no " + engine::adKindName(k));
    }
    // Every call since the last check carries the record's ids where its plugin takes them, and nothing
    // where the record has none.
    void expectFieldsFrom(const Network& n, const Value& record) {
        engine::SimAdPlugin& sim = plugin(n.provider);
        for (const auto& call : sim.calls()) {
            const engine::AdOperation* op = n.plugin->operation(call.operation);
            if (!op) continue;
            for (size_t i = 0; i < call.args.size() && i < op->args.size(); ++i) {
                const std::string& field = op->args[i].field;
                if (field.empty()) continue;
                SCOPED_TRACE(engine::formatCall(call.operation, call.args) + " argument " +
                             std::to_string(i + 1));
                const engine::PluginArg& arg = call.args[i];
                if (field == "yAlign") {
                    EXPECT_EQ(engine::argToValue(arg),
                              Value(std::string(engine::getString(record, "yAlign") == "bottom" ? "bottom"
                                                                                                : "top")));
                } else if (op->args[i].kind == engine::ArgKind::Table) {
                    EXPECT_EQ(engine::argToValue(arg),
                              Value(adapters::idList(engine::getField(record, field))));
                } else if (auto id = adapters::idText(record, field)) {
                    EXPECT_EQ(engine::argToValue(arg), Value(*id));
                } else {
                    EXPECT_TRUE(engine::isUnset(arg));
                }
            }
        }
        sim.clearCalls();
    }
    // The one load result of the kind: success, failure, or nothing.
    std::optional<bool> loadResult(const Network& n, const Kind& k, const Value& hook) {
        load(k.kind, hook);
        expectFieldsFrom(n, hook);
        if (!k.answersInCall) advanceSeconds(1);
        auto got = take();
        if (got.empty()) return std::nullopt;
        EXPECT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, eventOf(k.kind));
        EXPECT_EQ(got[0].action, k.kind == B ? "show" : "preload");
        EXPECT_EQ(got[0].provider, n.provider);
        return got[0].success;
    }
    std::optional<bool> loadResult(const Network& n, const Kind& k) {
        return loadResult(n, k, hookOf(n.provider, k));
    }
    // The analytics of the last step hold these actions.
    void expectAnalytics(const Network& n, std::vector<std::string> actions) {
        const auto got = takeAnalytics(n.provider);
        for (const auto& a : actions)
            EXPECT_NE(std::find(got.begin(), got.end(), a), got.end())
                << "no analytics " << a << " in " << ::testing::PrintToString(got);
    }
};

TEST_F(AdaptersTest, EveryNetworkLoadsShowsAndEndsEachShownAdWithAnEventAndAnalyticsOfItsOwn) {
    for (const Network& n : networks()) {
        for (const Kind& k : n.kinds) {
            SCOPED_TRACE(n.provider + " " + engine::adKindName(k.kind));
            start(n);
            const Value hook = hookOf(n.provider, k);
            const std::string calls = callPrefix(n.provider, k.kind),
                              reports = reportPrefix(*n.plugin, k.kind);
            const bool cachedBefore = k.answersInCall && n.plugin->words(k.kind)->autoCache;
            // Rewarded videos are shown twice: watched to the end, and left early.
            for (bool watched : {true, false}) {
                ASSERT_EQ(loadResult(n, k), std::optional<bool>(true));
                expectAnalytics(n, cachedBefore
                                       ? std::vector<std::string>{calls + "_load"}
                                       : std::vector<std::string>{calls + "_load", reports + "_loaded"});
                if (k.kind == B) {
                    EXPECT_TRUE(plugin(n.provider).banner().visible);
                    adapter->hide_banner(hook);
                    EXPECT_FALSE(plugin(n.provider).banner().visible);
                    break;
                }
                show(k.kind, hook);
                expectFieldsFrom(n, hook);
                advanceSeconds(0.5);
                ASSERT_TRUE(plugin(n.provider).shownAd().has_value());
                auto opened = take();
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_EQ(opened[0].name, eventOf(k.kind));
                EXPECT_EQ(opened[0].action, "displayed");
                expectAnalytics(n, {calls + "_show", reports + "_displayed"});
                plugin(n.provider).close(watched);
                advanceSeconds(0.5);
                auto ended = take();
                ASSERT_FALSE(ended.empty()) << "a shown ad ended without an adapter event";
                for (const auto& e : ended) EXPECT_EQ(e.provider, n.provider);
                if (k.kind != R) {
                    EXPECT_EQ(ended.back().action, "closed");
                    expectAnalytics(n, {reports + "_closed"});
                    break;
                }
                // The reward is earned only by a playback watched to its end.
                bool earned = false;
                for (const auto& e : ended) earned |= e.action == "playback_ended" && e.success == true;
                EXPECT_EQ(earned, watched);
                const std::string aborted = n.plugin->words(R)->aborted;
                if (watched)
                    expectAnalytics(n, {"rewarded_finished"});
                else if (aborted == "show_video_aborted")
                    expectAnalytics(n, {"rewarded_aborted"});
                else if (aborted == "show_video_error")
                    expectAnalytics(n, {"rewarded_error"});
                advanceSeconds(1);  // a network that caches by itself loads the next one
                take();
                takeAnalytics(n.provider);
            }
        }
    }
}

TEST_F(AdaptersTest, EveryNetworkReportsAFailedLoadAndSurvivesAPluginWithoutTheOperation) {
    for (const Network& n : networks()) {
        for (const Kind& k : n.kinds) {
            SCOPED_TRACE(n.provider + " " + engine::adKindName(k.kind));
            start(n, LoadOutcome::failure(300, "no fill"));
            EXPECT_EQ(loadResult(n, k), std::optional<bool>(false));
            const bool cachedBefore = k.answersInCall && n.plugin->words(k.kind)->autoCache;
            const std::string loadWord = callPrefix(n.provider, k.kind) + "_load";
            expectAnalytics(n, cachedBefore ? std::vector<std::string>{loadWord}
                                            : std::vector<std::string>{
                                                  loadWord, reportPrefix(*n.plugin, k.kind) + "_noads"});

            start(n);
            plugin(n.provider).lackOperation(k.loadOp);
            // Only a load that answers by itself (from what the network holds, or Chartboost's own word
            // for a rewarded load it cannot make) says anything: a failure inside the call.
            const bool answersAnyway = k.answersInCall || (n.provider == "chartboost" && k.kind == R);
            EXPECT_EQ(loadResult(n, k), answersAnyway ? std::optional<bool>(false) : std::nullopt);
            advanceSeconds(20);
            EXPECT_TRUE(take().empty());
        }
    }
}

// Each id a kind's calls need, left out of the hook, stops the call that needs it: nothing goes to the
// network and nothing is reported.
TEST_F(AdaptersTest, AHookWithoutAnIdItsNetworkNeedsCallsNothing) {
    for (const Network& n : networks()) {
        for (const Kind& k : n.kinds) {
            for (const std::string& missing : k.needs) {
                SCOPED_TRACE(n.provider + " " + engine::adKindName(k.kind) + " without " + missing);
                start(n);
                Value hook = hookOf(n.provider, k);
                hook.erase(missing);
                const engine::AdOperation* loadOp = n.plugin->operation(k.loadOp);
                const bool loadNeedsIt =
                    loadOp && needsOf(*n.plugin, k.kind).contains(missing) &&
                    std::any_of(loadOp->args.begin(), loadOp->args.end(),
                                [&](const auto& a) { return a.field == missing && !a.orUnset; });
                if (loadNeedsIt) {
                    EXPECT_EQ(loadResult(n, k, hook), std::nullopt);
                    EXPECT_EQ(plugin(n.provider).callCount(k.loadOp), 0u);
                    continue;
                }
                // Only the show needs it.
                ASSERT_EQ(loadResult(n, k), std::optional<bool>(true));
                show(k.kind, hook);
                advanceSeconds(0.5);
                EXPECT_FALSE(plugin(n.provider).shownAd().has_value());
                EXPECT_TRUE(take().empty());
            }
        }
    }
}

TEST_F(AdaptersTest, WithoutPluginsEveryOperationIsHarmlessAndOnlyAppodealAnswers) {
    for (const Network& n : networks()) {
        SCOPED_TRACE(n.provider);
        makeAdapterOn(n.provider, "ostrevi");
        rt->plugins().setAdPluginsAvailable(false);
        rt->plugins().setAvailable("plugin.appodeal", false);
        adapter = makeAdapter(*app, *utils, n.provider, config);
        adapter->init(initParams(n.provider));
        for (const Kind& k : n.kinds) {
            load(k.kind, hookOf(n.provider, k));
            show(k.kind, hookOf(n.provider, k));
        }
        EXPECT_FALSE(adapter->is_rewarded_video_ready(hookOf(n.provider, n.kinds.front())));
        adapter->hide_banner(Value::object());
        adapter->onSystemEvent({{"type", "applicationExit"}});
        advanceSeconds(20);
        auto got = take();
        if (n.provider == "appodeal") {
            // Nothing is ever ready without its plugin: each load fails at once.
            ASSERT_EQ(got.size(), n.kinds.size());
            for (const auto& e : got) EXPECT_EQ(e.success, false);
        } else if (n.provider == "chartboost") {
            ASSERT_EQ(got.size(), 1u);  // its own answer to a rewarded load it cannot make
            EXPECT_EQ(got[0].success, false);
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

// Whether a network's show asks it first: rewarded shows do, but for the few that trust a record or
// nothing; interstitial shows trust the load's answer, but for the few that ask.
bool showAsksFirst(const std::string& p, AdKind k) {
    static const std::set<std::string> trustedRewarded{"admob", "fyber", "mytarget", "smaato"};
    static const std::set<std::string> askingInterstitial{"admob", "appodeal", "avocarrot", "chartboost",
                                                          "ironsource"};
    if (k == R) return !trustedRewarded.contains(p);
    if (k == S) return p == "unityads";
    return askingInterstitial.contains(p);
}

TEST_F(AdaptersTest, AShowTheNetworkCannotServeIsNotHandedOver) {
    for (const Network& n : networks()) {
        for (const Kind& k : n.kinds) {
            if (k.kind == B || !showAsksFirst(n.provider, k.kind)) continue;
            SCOPED_TRACE(n.provider + " " + engine::adKindName(k.kind));
            start(n);
            ASSERT_EQ(loadResult(n, k), std::optional<bool>(true));
            plugin(n.provider).dropLoaded(k.kind);  // the loaded ad expired at the network
            const AdapterOp op = k.kind == I   ? AdapterOp::ShowInterstitial
                                 : k.kind == S ? AdapterOp::ShowVideo
                                               : AdapterOp::ShowRewardedVideo;
            std::optional<bool> handed;
            adapter->hand_over(op, hookOf(n.provider, k), [&](bool h) { handed = h; });
            advanceSeconds(0.5);
            EXPECT_EQ(handed, std::optional<bool>(false));
            EXPECT_FALSE(plugin(n.provider).shownAd().has_value());
        }
    }
}

// What an init asks of its network besides the start, and the "init" it logs once.
TEST_F(AdaptersTest, InitStartsTheNetworkWithItsExtras) {
    struct Case {
        const char* provider;
        const char* target;
        Value settings;                  // added to the app's settings
        std::vector<std::string> calls;  // after a second, SetDebugMode left out
    };
    const Case cases[] = {
        {"adcolony",
         "play",
         {{"ads_test_mode", false}},
         {R"(init("adcolony-app", ["adcolony-zone"], false, false))", "set_test_mode(false)",
          "set_test_mode(false)"}},  // again when the network reports its start
        {"adcolony",
         "itunes",
         {{"ads_test_mode", true}},
         {R"(init("adcolony-app", ["adcolony-zone"], false, false))", "set_test_mode(true)"}},
        {"applovin", "play", {{"ads_test_mode", true}}, {"init(false, false)", "set_test_mode(true)"}},
        {"superawesome",
         "play",
         {{"ads_test_mode", false}, {"parental_gate", false}},
         {"init()", "set_test_mode(false)"}},
        {"superawesome",
         "play",
         {{"parental_gate", true}},
         {"init()", "set_test_mode(true)", "set_parental_gate_mode(true)"}},
        {"chartboost", "play", Value::object(), {R"(init("chartboost-app", "chartboost-secret"))"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.provider) + " on " + c.target + " " + c.settings.dump());
        makeAdapterOn(c.provider, c.target);
        app->tamiro_settings->update(c.settings);
        adapter->init(initParams(c.provider));
        adapter->init(initParams(c.provider));  // a second init adds nothing
        advanceSeconds(1);
        std::vector<std::string> calls;
        for (const auto& line : plugin(c.provider).callLog())
            if (!line.starts_with("SetDebugMode")) calls.push_back(line);
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(takeAnalytics(c.provider), std::vector<std::string>{"init"});
    }
    // AdMob hands the store's test devices to its network.
    makeAdapterOn("admob");
    adapter->init(initParams("admob"));
    const auto log = plugin("admob").callLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_TRUE(log[2].starts_with("set_test_devices([\"")) << log[2];
}

TEST_F(AdaptersTest, NetworkIdsAreSentInTheFormTheCallTakes) {
    struct Case {
        Value sid;
        std::optional<std::string> sent;  // the first argument of AdMob's init; nullopt: no start
    };
    const Case cases[] = {
        {Value(12345678901234567ULL), "12345678901234567"},  // 17 digits, not 1.2345678901235e+16
        {Value(1.0e16), "10000000000000000"},
        {Value("ca-app-1"), "ca-app-1"},
        {Value::array({"ca-app-1"}), std::nullopt},  // a list where one id is sent counts as none
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::encodeJson(c.sid));
        makeAdapterOn("admob");
        adapter->init({{"sid", c.sid}});
        auto& admob = plugin("admob");
        EXPECT_EQ(admob.started(), c.sent.has_value());
        if (c.sent) {
            ASSERT_EQ(admob.callCount("init"), 1u);
            for (const auto& call : admob.calls())
                if (call.operation == "init") {
                    EXPECT_EQ(std::get<std::string>(call.args.at(0)), *c.sent);
                }
        }
    }
    // AdColony takes its zones as a list: there a list counts.
    makeAdapterOn("adcolony");
    adapter->init({{"pid", "app"}, {"sid", Value::array({"zone-1", 98765432109876543ULL})}});
    ASSERT_TRUE(plugin("adcolony").started());
    bool fullZone = false;
    for (const auto& line : plugin("adcolony").callLog())
        fullZone |= line.find("98765432109876543") != std::string::npos;
    EXPECT_TRUE(fullZone);
    EXPECT_FALSE(logged("Convert zones to table"));
    // A text of zones is split, and says so.
    makeAdapterOn("adcolony");
    adapter->init({{"pid", "app"}, {"sid", "zone-1,zone-2"}});
    EXPECT_TRUE(logged("Convert zones to table"));
    const auto log = plugin("adcolony").callLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.starts_with("init(") && line.find(R"(["zone-1","zone-2"])") != std::string::npos;
    })) << ::testing::PrintToString(log);
}

TEST_F(AdaptersTest, AvocarrotRefreshesItsRewardedFlagFromThePluginAsAdmobDoes) {
    for (const char* p : {"admob", "avocarrot"}) {
        SCOPED_TRACE(p);
        const Network& n = network(p);
        start(n);
        ASSERT_EQ(loadResult(n, kindOf(n, R)), std::optional<bool>(true));
        adapter->rewarded_video_preloaded = false;
        auto* table = dynamic_cast<adapters::TableAdapter*>(adapter.get());
        ASSERT_NE(table, nullptr);
        table->is_rewarded_video_ready_check_async();
        advanceSeconds(0.1);
        EXPECT_EQ(adapter->rewarded_video_preloaded, std::optional<bool>(true));
        EXPECT_TRUE(logged("is_rewarded_video_ready_check_native: true"));
    }
}

TEST_F(AdaptersTest, FybersBannerDestroySaysItsOwnName) {
    const Network& fyber = network("fyber");
    start(fyber);
    ASSERT_EQ(loadResult(fyber, kindOf(fyber, B)), std::optional<bool>(true));
    adapter->destroy_banner(Value());
    EXPECT_TRUE(logged("destroy_fyber_banner"));
    EXPECT_FALSE(plugin("fyber").banner().loaded);
}

}  // namespace
}  // namespace wendlow
