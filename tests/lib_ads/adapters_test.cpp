// Every network's adapter through its simulated plugin: loads that succeed and fail, shows, closes and
// the end of a rewarded playback, and plugins that lack the operation a load needs. The expectations are
// written here from the networks' own behaviour, not read from the adapters' tables.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "lib_ads/adapters/network_entry.h"
#include "lib_ads/adapters/table_adapter.h"
#include "tests/lib_ads/adapter_fixture.h"

namespace wendlow {
namespace {

using engine::AdKind;
using engine::LoadOutcome;
using engine::Value;

struct Kind {
    AdKind kind;
    const char* loadOp;  // the plugin operation a load needs (or the readiness a load answers from)
    // What a load answers when its plugin lacks loadOp: nullopt nothing, else a failure inside the call.
    std::optional<bool> withoutOp = std::nullopt;
};

struct Network {
    const char* provider;
    std::vector<Kind> kinds;
    // The load answers inside the call (from what the network holds), not later from the plugin.
    bool answersInCall = false;
};

const AdKind I = AdKind::Interstitial, S = AdKind::SkippableVideo, R = AdKind::RewardedVideo,
             B = AdKind::Banner;

const std::vector<Network> kNetworks = {
    {"adcolony", {{I, "load_interstitial"}, {R, "load_video"}}},
    {"admob", {{I, "load_interstitial"}, {B, "load_banner"}, {R, "load_video"}}},
    {"applovin", {{I, "load_interstitial"}, {R, "load_video"}}},
    {"appodeal", {{I, "isLoaded", false}, {B, "isLoaded", false}, {R, "isLoaded", false}}, true},
    {"avocarrot", {{I, "load_interstitial"}, {B, "load_banner"}, {R, "load_video"}}},
    {"chartboost", {{I, "load"}, {R, "load_video", false}}},
    {"fyber", {{I, "load_interstitial"}, {B, "load_banner"}, {R, "load_video"}}},
    {"inmobi", {{I, "load_interstitial"}, {B, "load_banner"}, {R, "load_video"}}},
    {"ironsource", {{I, "load_interstitial"}, {R, "is_video_loaded", false}}},
    {"kidoz", {{I, "load_interstitial"}, {R, "load_video"}}},
    {"mobvista", {{I, "load_interstitial"}, {S, "load_skippable_video"}, {R, "load_video"}}},
    {"mytarget", {{I, "load_interstitial"}, {B, "load_banner"}, {R, "load_video"}}},
    {"onemobile", {{I, "load_interstitial"}, {B, "load_banner"}}},
    {"smaato",
     {{I, "load_interstitial"}, {S, "load_skippable_video"}, {B, "load_banner"}, {R, "load_video"}}},
    {"startapp", {{I, "load_interstitial"}, {B, "load_banner"}, {R, "load_video"}}},
    {"superawesome", {{I, "load_interstitial"}, {S, "load_skippable_video"}, {R, "load_video"}}},
    {"unityads", {{S, "load_skippable_video"}, {R, "load_video"}}},
    {"vungle", {{I, "load_interstitial"}, {R, "load_video"}}},
};

const char* eventOf(AdKind k) {
    return k == R ? "video_event" : k == B ? "banner_event" : "interstitial_event";
}

Value initParams(const std::string& p) {
    Value v = {{"pid", p + "-app"}, {"sid", p + "-secret"}, {"tid", p + "-tid"}};
    if (p == "adcolony" || p == "vungle") v["sid"] = Value::array({p + "-unit"});
    if (p == "appodeal") v.update({{"interstitial", true}, {"banner", true}, {"rewarded_video", true}});
    return v;
}

Value hookOf(const std::string& p) {
    return {{"p", p}, {"pid", p + "-unit"}, {"sid", p + "-unit"}, {"tid", p + "-tid"}, {"yAlign", "bottom"}};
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
    void start(const Network& n, bool withPlugin = true) {
        makeAdapterOn(n.provider);
        if (!withPlugin) rt->plugins().setAdPluginsAvailable(false);
        ASSERT_NE(adapter, nullptr);
        adapter->init(initParams(n.provider));
        advanceSeconds(1);  // the networks that cache by themselves have done so
        take();
    }
    engine::SimAdPlugin& plugin(const std::string& p) {
        return *rt->plugins().simulatedAd(p == "appodeal" ? "plugin.appodeal" : p);
    }
    // The one load result of the kind: success, failure, or nothing.
    std::optional<bool> loadResult(const Network& n, AdKind k) {
        load(k, hookOf(n.provider));
        if (!n.answersInCall && !(n.provider == std::string("ironsource") && k == R)) advanceSeconds(1);
        auto got = take();
        if (got.empty()) return std::nullopt;
        EXPECT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].name, eventOf(k));
        EXPECT_EQ(got[0].action, k == B ? "show" : "preload");
        EXPECT_EQ(got[0].provider, n.provider);
        return got[0].success;
    }
};

TEST_F(AdaptersTest, EveryNetworkLoadsShowsAndEndsEachShownAdWithAnEventOfItsOwn) {
    for (const Network& n : kNetworks) {
        for (const Kind& k : n.kinds) {
            SCOPED_TRACE(std::string(n.provider) + " " + engine::adKindName(k.kind));
            start(n);
            // Rewarded videos are shown twice: watched to the end, and left early.
            for (bool watched : {true, false}) {
                ASSERT_EQ(loadResult(n, k.kind), std::optional<bool>(true));
                if (k.kind == B) {
                    EXPECT_TRUE(plugin(n.provider).banner().visible);
                    adapter->hide_banner(hookOf(n.provider));
                    EXPECT_FALSE(plugin(n.provider).banner().visible);
                    break;
                }
                show(k.kind, hookOf(n.provider));
                advanceSeconds(0.5);
                ASSERT_TRUE(plugin(n.provider).shownAd().has_value());
                auto opened = take();
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_EQ(opened[0].name, eventOf(k.kind));
                EXPECT_EQ(opened[0].action, "displayed");
                plugin(n.provider).close(watched);
                advanceSeconds(0.5);
                auto ended = take();
                ASSERT_FALSE(ended.empty()) << "a shown ad ended without an adapter event";
                for (const auto& e : ended) EXPECT_EQ(e.provider, n.provider);
                if (k.kind != R) {
                    EXPECT_EQ(ended.back().action, "closed");
                    break;
                }
                // The reward is earned only by a playback watched to its end.
                bool earned = false;
                for (const auto& e : ended) earned |= e.action == "playback_ended" && e.success == true;
                EXPECT_EQ(earned, watched);
                advanceSeconds(1);  // a network that caches by itself loads the next one
                take();
            }
        }
    }
}

TEST_F(AdaptersTest, EveryNetworkReportsAFailedLoadAndSurvivesAPluginWithoutTheOperation) {
    for (const Network& n : kNetworks) {
        for (const Kind& k : n.kinds) {
            SCOPED_TRACE(std::string(n.provider) + " " + engine::adKindName(k.kind));
            makeAdapterOn(n.provider);
            plugin(n.provider).setDefaultLoadOutcome(LoadOutcome::failure(300, "no fill"));
            adapter->init(initParams(n.provider));
            advanceSeconds(1);
            take();
            EXPECT_EQ(loadResult(n, k.kind), std::optional<bool>(false));

            start(n);
            plugin(n.provider).lackOperation(k.loadOp);
            EXPECT_EQ(loadResult(n, k.kind), k.withoutOp);
            advanceSeconds(20);
            EXPECT_TRUE(take().empty());
        }
    }
}

TEST_F(AdaptersTest, WithoutPluginsEveryOperationIsHarmlessAndOnlyAppodealAnswers) {
    for (const Network& n : kNetworks) {
        SCOPED_TRACE(n.provider);
        makeAdapterOn(n.provider, "ostrevi");
        rt->plugins().setAdPluginsAvailable(false);
        rt->plugins().setAvailable("plugin.appodeal", false);
        adapter = makeAdapter(*app, *utils, n.provider, config);
        adapter->init(initParams(n.provider));
        for (const Kind& k : n.kinds) {
            load(k.kind, hookOf(n.provider));
            show(k.kind, hookOf(n.provider));
        }
        EXPECT_FALSE(adapter->is_rewarded_video_ready(hookOf(n.provider)));
        adapter->hide_banner(hookOf(n.provider));
        adapter->onSystemEvent({{"type", "applicationExit"}});
        advanceSeconds(20);
        auto got = take();
        if (n.provider == std::string("appodeal")) {
            // Nothing is ever ready without its plugin: each load fails at once.
            ASSERT_EQ(got.size(), n.kinds.size());
            for (const auto& e : got) EXPECT_EQ(e.success, false);
        } else if (n.provider == std::string("chartboost")) {
            ASSERT_EQ(got.size(), 1u);  // its own answer to a rewarded load it cannot make
            EXPECT_EQ(got[0].success, false);
        } else {
            EXPECT_TRUE(got.empty());
        }
    }
}

TEST_F(AdaptersTest, AShowTheNetworkCannotServeIsNotHandedOver) {
    for (const Network& n : kNetworks) {
        const adapters::NetworkEntry* entry = adapters::findNetworkEntry(n.provider);
        for (const Kind& k : n.kinds) {
            if (k.kind == B) continue;
            const adapters::Slot slot = k.kind == I   ? adapters::Slot::ShowInterstitial
                                        : k.kind == S ? adapters::Slot::ShowVideo
                                                      : adapters::Slot::ShowRewardedVideo;
            // Only a show that asks the network first can find the ad gone; the others trust a record.
            const adapters::Gate gate = entry ? entry->op(slot).gate : adapters::Gate::Plugin;
            if (gate == adapters::Gate::None || gate == adapters::Gate::Flag ||
                (gate == adapters::Gate::Ready && entry->ready.fromFlag))
                continue;
            SCOPED_TRACE(std::string(n.provider) + " " + engine::adKindName(k.kind));
            start(n);
            ASSERT_EQ(loadResult(n, k.kind), std::optional<bool>(true));
            plugin(n.provider).dropLoaded(k.kind);  // the loaded ad expired at the network
            const AdapterOp op = k.kind == I   ? AdapterOp::ShowInterstitial
                                 : k.kind == S ? AdapterOp::ShowVideo
                                               : AdapterOp::ShowRewardedVideo;
            std::optional<bool> handed;
            adapter->hand_over(op, hookOf(n.provider), [&](bool h) { handed = h; });
            advanceSeconds(0.5);
            EXPECT_EQ(handed, std::optional<bool>(false));
            EXPECT_FALSE(plugin(n.provider).shownAd().has_value());
        }
    }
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
        const Network n{p, {}};
        start(n);
        ASSERT_EQ(loadResult(n, R), std::optional<bool>(true));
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
    start(Network{"fyber", {}});
    ASSERT_EQ(loadResult(Network{"fyber", {}}, B), std::optional<bool>(true));
    adapter->destroy_banner(Value());
    EXPECT_TRUE(logged("destroy_fyber_banner"));
    EXPECT_FALSE(plugin("fyber").banner().loaded);
}

}  // namespace
}  // namespace wendlow
