#include <gtest/gtest.h>

#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/net/http.h"
#include "engine/plugins/plugin_host.h"
#include "tests/lib_ads/ads_fixture.h"
#include "tests/lib_ads/recording_adapter.h"

namespace wendlow {
namespace {

using ads::AdUnit;
using engine::AdKind;
using engine::LoadOutcome;
using engine::Value;

// The manager on an Android device of the "play" store, its settings in the cache, its networks the
// simulated plugins behind the stand-in adapters. Times are seconds after the manager's start (5 s in).
class ShowRulesTest : public testing::AdsFixture {
  protected:
    void start(const Value& settings, const std::function<void()>& beforeLoad = {},
               LibAds::AdapterFactory factory = {}) {
        freshRuntime();
        makeApp("play");
        if (beforeLoad) beforeLoad();
        cacheSettings(settings);
        storeAdid();
        loadAds();
        if (factory) ads->setAdapterFactory(std::move(factory));
        rt->advance(LibAds::kStartDelayMs);
        startMs_ = rt->nowMs();
    }
    // Runs frames until `seconds` after the manager's start.
    void at(double seconds) {
        const double target = startMs_ + seconds * 1000;
        if (rt->nowMs() < target) rt->advance(target - rt->nowMs());
    }
    double since() const { return (rt->nowMs() - startMs_) / 1000; }
    // When the plugin was asked for an operation, in seconds after the start.
    std::vector<double> callTimes(const std::string& provider, const std::string& op) {
        std::vector<double> out;
        for (const auto& c : sim(provider).calls())
            if (c.operation == op) out.push_back((c.timeMs - startMs_) / 1000);
        return out;
    }
    bool showing(const std::string& provider) { return sim(provider).shownAd().has_value(); }

    double startMs_ = 0;
};

TEST_F(ShowRulesTest, InterstitialsShowWhenTheRulesAllow) {
    start(testing::adSettings({testing::adHook("admob", "interstitial", 1)}));
    rt->plugins().setShowScript({2000, true});  // a player closes each ad after two seconds
    struct Step {
        double at;
        const char* hook;
        bool shown;
        const char* why;
    };
    const Step steps[] = {
        {10, "game_restart", false, "the unit serves only from its first preload, 17 s in"},
        {25, "play_button", false, "not a placement of the settings"},
        {30, "game_restart", false, "the first try, and the hook's s is 0"},
        {90, "game_restart", false, "less than 120 s since the start"},
        {130, "game_restart", true, "120 s since the start"},
        {200, "game_restart", false, "less than 120 s since the last ad ended"},
        {252, "game_restart", true, "120 s since the end of the last ad"},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.why) + " at " + std::to_string(s.at));
        at(s.at);
        if (s.at == 25) {
            EXPECT_FALSE(ads->was_tried_before());
        }
        EXPECT_EQ(ads->show_interstitial(s.hook), s.shown);
        rt->frame();  // the network shows once its plugin has answered that the ad is loaded
        EXPECT_EQ(showing("admob"), s.shown);
        advanceSeconds(0.5);
    }
    EXPECT_EQ(sim("admob").callCount("show_interstitial"), 2u);

    // After a close the unit waits 5 s, finds its only hook at its cap, waits 5 s more and loads.
    const auto loads = callTimes("admob", "load_interstitial");
    ASSERT_GE(loads.size(), 2u);
    EXPECT_NEAR(loads[0], 17, 0.05);
    EXPECT_NEAR(loads[1], 130 + 2 + 10, 0.1);
}

TEST_F(ShowRulesTest, AHookWithSOneMayShowAtTheFirstTryAndForceSkipsTheRule) {
    start(testing::adSettings({testing::adHook("admob", "interstitial", 1, {{"s", 1}}),
                               testing::adHook("kidoz", "interstitial", 2)}));
    at(20);
    EXPECT_TRUE(ads->show_interstitial("game_restart"));

    // Forced: no rule, but a loaded ad is still needed.
    start(testing::adSettings({testing::adHook("admob", "interstitial", 1)}));
    at(10);  // the unit does not serve before its first preload
    EXPECT_FALSE(ads->show_interstitial("game_restart", true));
    at(20);
    EXPECT_FALSE(ads->was_tried_before());
    EXPECT_TRUE(ads->show_interstitial("game_restart", true, true));
    EXPECT_EQ(ads->panel_disabled_on_next_show, std::optional<bool>(true));  // panel_off passed on
}

TEST_F(ShowRulesTest, OnlyTheAwaitedProviderAnswersForTheInterstitialUnit) {
    start(testing::adSettings(
              {testing::adHook("admob", "interstitial", 1), testing::adHook("kidoz", "interstitial", 2)}),
          [&] { sim("admob").queueLoadOutcome(AdKind::Interstitial, LoadOutcome::never()); });
    at(18);
    // A result from a provider that was not asked changes nothing.
    sim("kidoz").emit({{"provider", "kidoz"}, {"type", "interstitial"}, {"status", "loaded"}});
    at(19);
    EXPECT_EQ(ads->road_map(AdUnit::Interstitial)->listen_to, "admob");
    EXPECT_FALSE(ads->road_map(AdUnit::Interstitial)->current()->success);

    // Asking with nothing loaded moves the rotation on, although the admob load is still pending.
    EXPECT_FALSE(ads->show_interstitial("game_restart"));
    EXPECT_EQ(callTimes("kidoz", "load_interstitial").size(), 1u);
    at(20);
    EXPECT_FALSE(ads->show_interstitial("game_restart"));  // the first try
    at(130);
    EXPECT_TRUE(ads->show_interstitial("game_restart"));
    EXPECT_TRUE(showing("kidoz"));
}

TEST_F(ShowRulesTest, TheHouseAdHookFailsWithoutItsServerAndAdMobServesMeanwhile) {
    // The default settings' shape: the house ad first, AdMob second; nothing answers at the house-ad host.
    services.houseAdsHost = "127.0.0.1:1";
    services.schemeOverride = "http://";
    start(testing::adSettings({testing::adHook("chartboost", "interstitial", 1, {{"tid", "27"}}),
                               testing::adHook("admob", "interstitial", 2)}));
    ASSERT_EQ(ads->road_map(AdUnit::Interstitial)->hooks[0].provider(), "tamiro");
    ASSERT_NE(ads->adapter("tamiro"), nullptr);
    at(17.5);
    rt->http().pumpUntil([&] { return rt->http().pendingCount() == 0; }, 200);
    at(20);
    EXPECT_EQ(callTimes("admob", "load_interstitial").size(), 1u);
    at(130);
    EXPECT_FALSE(ads->show_interstitial("game_restart"));
    at(131);
    EXPECT_TRUE(ads->show_interstitial("game_restart"));
}

TEST_F(ShowRulesTest, PanelsFollowTheKeptHiddenMarkAndTheFlagOfTheNextShow) {
    std::shared_ptr<testing::RecordingAdapter> panel;
    start(testing::adSettings({testing::adHook("kidoz", "panel", 1)}), {}, [&](const std::string& p) {
        panel = std::make_shared<testing::RecordingAdapter>(
            p, rt->events(),
            std::set<AdapterOp>{AdapterOp::Init, AdapterOp::LoadPanel, AdapterOp::ShowPanel,
                                AdapterOp::HidePanel});
        return panel;
    });
    at(5.1);
    ASSERT_TRUE(panel);
    // Loaded at its first preload; kept hidden since the manager loaded, so nothing shows by itself.
    EXPECT_EQ(panel->count("load_panel"), 1u);
    EXPECT_EQ(panel->count("show_panel"), 0u);

    struct Step {
        const char* call;
        std::optional<bool> flagBefore;
        size_t shows;  // show_panel calls of the adapter so far
        std::optional<bool> flagAfter;
        bool keptHidden;
    };
    const Step steps[] = {
        {"show_panel()", std::nullopt, 1, std::nullopt, false},
        {"hide_panel()", std::nullopt, 1, std::nullopt, true},
        {"show_panel(true)", true, 1, true, true},  // the hub after a full-screen ad
        {"show_panel()", true, 1, false, false},    // the flag is spent instead of a show
        {"show_panel()", false, 2, false, false},
        {"show_panel(nil, keep)", std::nullopt, 3, std::nullopt, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.call);
        ads->panel_disabled_on_next_show = s.flagBefore;
        const std::string call = s.call;
        if (call == "show_panel()") ads->show_panel();
        if (call == "hide_panel()") ads->hide_panel();
        if (call == "show_panel(true)") ads->show_panel(true);
        if (call == "show_panel(nil, keep)") ads->show_panel(std::nullopt, true);
        EXPECT_EQ(panel->count("show_panel"), s.shows);
        EXPECT_EQ(ads->panel_disabled_on_next_show, s.flagAfter);
        EXPECT_EQ(ads->panelKeptHidden(), s.keptHidden);
    }
    EXPECT_EQ(panel->count("hide_panel"), 1u);

    // Kept hidden, a show with keep is refused before it would load anything.
    ads->hide_panel();
    ads->show_panel(std::nullopt, true);
    EXPECT_EQ(panel->count("load_panel"), 1u);
    EXPECT_EQ(panel->count("show_panel"), 3u);
}

TEST_F(ShowRulesTest, BannersLoadAtTheirFirstPreloadAndFollowHideAndShow) {
    struct Case {
        const char* yAlign;
        double rotation;
        double y;
    };
    const auto& screen = rt->display().screen();
    for (const Case& c :
         {Case{"bottom", 180, 480 - screen.screenOriginY()}, Case{"top", 0, screen.screenOriginY()}}) {
        SCOPED_TRACE(c.yAlign);
        start(testing::adSettings(
                  {testing::adHook("admob", "banner", 1, {{"par", Value({{"yAlign", c.yAlign}}).dump()}}),
                   testing::adHook("admob", "interstitial", 2, {{"s", 1}})}),
              [&] { app->tamiro_settings["banners_disabled"] = false; });
        at(1.5);
        auto& admob = sim("admob");
        EXPECT_TRUE(admob.banner().visible);
        EXPECT_EQ(admob.banner().yAlign, c.yAlign);
        auto border = ads->banner_bg();
        ASSERT_TRUE(border);
        EXPECT_TRUE(border->isVisible);
        EXPECT_EQ(border->rotation, c.rotation);
        EXPECT_EQ(border->y, c.y);
        EXPECT_EQ(border->x, 160);

        ads->hide_banner();
        EXPECT_FALSE(admob.banner().visible);
        EXPECT_FALSE(border->isVisible);
        EXPECT_TRUE(ads->bannerKeptHidden());
        EXPECT_FALSE(
            ads->show_banner(std::nullopt, true));  // kept hidden: the manager's own timer is refused

        EXPECT_TRUE(ads->show_banner());
        at(2);
        EXPECT_TRUE(admob.banner().visible);
        EXPECT_EQ(admob.callCount("load_banner"), 2u);

        // A full-screen ad hides the banner for its time only; it comes back a second after the close.
        at(20);
        rt->plugins().setShowScript({2000, true});
        ASSERT_TRUE(ads->show_interstitial("game_restart"));
        EXPECT_FALSE(admob.banner().visible);
        EXPECT_FALSE(ads->bannerKeptHidden());
        at(23.5);
        EXPECT_TRUE(admob.banner().visible);

        // Destroying: AdMob has no destroy operation, so its banner is hidden; the border goes.
        ads->hide_banner(true);
        EXPECT_FALSE(admob.banner().visible);
        EXPECT_FALSE(ads->banner_bg());
        EXPECT_EQ(admob.callCount("destroy_banner"), 0u);
    }
}

TEST_F(ShowRulesTest, FailedLoadsMoveOnAtOnceAndAFailedPassWaits) {
    struct Case {
        const char* name;
        const char* ty;
        const char* second;  // the provider of the second hook; the first is admob
        LoadOutcome firstOutcome;
        std::vector<double> firstLoads, secondLoads;  // seconds after the start
    };
    const Case cases[] = {
        // 17 s: admob fails inside its call and kidoz is asked in the same frame; kidoz fails 0.3 s later
        // and the pass ends. 45 s on, both failed less than 60 s before: another 45 s, then both again.
        {"interstitials",
         "interstitial",
         "kidoz",
         LoadOutcome::insideCall(false),
         {17, 107.3, 197.6},
         {17, 107.3, 197.6}},
        // 1 s: admob fails after 0.3 s, then mytarget; the pass ends at 1.6 s. The second pass, 45 s on,
        // finds both within the retry time; the third starts again from the hook the last one stopped at.
        {"banners", "banner", "mytarget", LoadOutcome::failure(300, "no fill"), {1, 91.9}, {1.3, 91.6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start(testing::adSettings({testing::adHook("admob", c.ty, 1), testing::adHook(c.second, c.ty, 2)}),
              [&] {
                  app->tamiro_settings["banners_disabled"] = false;
                  sim("admob").setDefaultLoadOutcome(c.firstOutcome);
                  sim(c.second).setDefaultLoadOutcome(LoadOutcome::failure(300, "no fill"));
              });
        at(200);
        const std::string op = std::string("load_") + c.ty;
        auto near = [](const std::vector<double>& got, const std::vector<double>& expected) {
            ASSERT_GE(got.size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 0.05) << i;
        };
        near(callTimes("admob", op), c.firstLoads);
        near(callTimes(c.second, op), c.secondLoads);
    }
}

TEST_F(ShowRulesTest, ADestroyedBannerUsesTheNetworksDestroyWhereItHasOne) {
    start(testing::adSettings({testing::adHook("fyber", "banner", 1)}), [&] {
        app->tamiro_settings["banners_disabled"] = false;
        app->tamiro_settings["ads_provider_mode"] = "fyber";
    });
    at(2);
    ASSERT_TRUE(sim("fyber").banner().visible);
    ads->hide_banner(true);
    EXPECT_EQ(sim("fyber").callCount("destroy_banner"), 1u);
    EXPECT_EQ(sim("fyber").callCount("hide_banner"), 0u);
    EXPECT_FALSE(sim("fyber").banner().loaded);
}

TEST_F(ShowRulesTest, RewardedVideosHonourThePlacementsViewLimits) {
    struct Case {
        const char* name;
        Value limits;
        Value views;  // seconds ago; a non-list stands for a broken file
        bool ready;
    };
    const Case cases[] = {
        {"hourly limit reached", {{"shows_per_hour", 2}}, {600, 700}, false},
        {"one view an hour ago", {{"shows_per_hour", 2}}, {600, 4000}, true},
        {"daily limit reached", {{"shows_per_day", "2"}}, {600, 4000}, false},
        {"only a daily limit", {{"shows_per_day", 5}}, {600, 700}, true},
        {"views older than a day fall away", {{"shows_per_day", 2}}, {600, 90000, 100000}, true},
        {"switched off", {{"shows_per_day", 0}}, Value::array(), false},
        {"no limits", Value::object(), {1, 2, 3}, true},
        {"broken view list", {{"shows_per_hour", 1}}, "x", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value par = {{"hookname_1", c.limits}};
        start(testing::adSettings({testing::adHook("admob", "rewarded_video", 1, {{"par", par.dump()}})}));
        at(21);
        ASSERT_TRUE(ads->is_video_ready());
        Value views = c.views;
        if (views.is_array())
            for (auto& v : views) v = app->nowSeconds() - v.get<long long>();
        Value data = ads->data();
        data["hookname_1"] = views;
        ASSERT_TRUE(saveTable(rt->files(), data, LibAds::kDataFile));
        // A restart reads the data file again.
        loadAds();
        advanceSeconds(5 + 21);
        EXPECT_EQ(ads->is_video_ready("hookname_1"), c.ready);
        if (views.is_array() && c.limits.contains("shows_per_day") &&
            engine::getNumber(c.limits, "shows_per_day") > 0) {
            const Value kept = ads->data()["hookname_1"];
            for (const auto& v : kept) EXPECT_GE(v.get<long long>(), app->nowSeconds() - 86400);
        }
    }
}

TEST_F(ShowRulesTest, ARewardedViewIsRecordedAndEndsWithItsPlaybackEvent) {
    start(testing::adSettings({testing::adHook("admob", "rewarded_video", 1)}));
    std::vector<Value> events;
    rt->events().addEventListener(
        "rewarded_video_event",
        [&](const Value& e) {
            events.push_back(e);
            return false;
        },
        engine::kNoOwner);
    at(21);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], Value({{"name", "rewarded_video_event"}, {"action", "preload"}, {"success", true}}));
    ASSERT_TRUE(ads->is_video_ready("hookname_1"));
    rt->plugins().setShowScript({2000, true});
    ads->show_video("hookname_1");
    EXPECT_EQ(ads->data()["hookname_1"].size(), 1u);
    EXPECT_EQ((*loadTable(rt->files(), LibAds::kDataFile))["hookname_1"].size(), 1u);
    at(24);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[1]["action"], "playback_ended");
    EXPECT_EQ(events[1]["success"], true);
    at(30);  // 3 s after the end its only hook is at its cap; 3 s more and it loads
    EXPECT_EQ(sim("admob").callCount("load_video"), 2u);
    EXPECT_TRUE(ads->is_video_ready());

    // Data keys of the manager are never taken for placement names.
    ads->show_video("last_update");
    EXPECT_TRUE(ads->data()["last_update"].is_number());
}

}  // namespace
}  // namespace wendlow
