// What the manager reports for a show, and which network events it believes: a show is true only when
// the adapter handed the ad to its network; an ad that did not show lets the unit load again; events that
// fit no handed-over ad change nothing, and the volume lowered for an ad always comes back.

#include <gtest/gtest.h>

#include "engine/audio/audio.h"
#include "engine/plugins/plugin_host.h"
#include "lib_ads/adapters/table_adapter.h"
#include "tests/lib_ads/ads_fixture.h"

namespace wendlow {
namespace {

using ads::AdUnit;
using engine::AdKind;
using engine::Value;

class ShowHandoverTest : public testing::AdsFixture {
  protected:
    void start(const std::string& provider, const std::string& target = "play",
               const std::string& profile = "android-device", const std::string& type = "interstitial") {
        freshRuntime();
        makeApp(target, profile);
        engine::Value settings = testing::adSettings({testing::adHook(provider, type, 1, {{"s", 1}})});
        if (target != "play") settings["s"] = {{target, settings["s"]["play"]}};
        cacheSettings(settings);
        rt->plugins().setShowScript({std::nullopt, true});  // ads stay up until the test closes them
        startAds();
        advanceSeconds(20);  // the first preload (17 s in) has loaded
    }
    // Sends a raw status word of the network's interstitials, as a stray plugin event.
    void stray(const std::string& provider, const std::string engine::AdKindWords::*word) {
        const engine::AdKindWords* w = sim(provider).network().words(AdKind::Interstitial);
        ASSERT_NE(w, nullptr);
        sim(provider).emit({{"provider", provider}, {"type", w->type}, {"status", (*w).*word}});
        rt->frame();
        rt->frame();
    }
};

TEST_F(ShowHandoverTest, AShowTheNetworkRefusesIsNotReportedAndTheUnitLoadsAgain) {
    struct Case {
        const char* provider;
        const char* type;
        AdKind kind;
        const char* loadOp;
        bool answersLater;  // the readiness answer comes through a callback
    };
    for (const Case c :
         {Case{"unityads", "interstitial_video", AdKind::SkippableVideo, "load_skippable_video", false},
          Case{"admob", "interstitial", AdKind::Interstitial, "load_interstitial", true}}) {
        SCOPED_TRACE(c.provider);
        start(c.provider, "play", "android-device", c.type);
        ASSERT_TRUE(sim(c.provider).isLoaded(c.kind));
        const size_t loadsBefore = sim(c.provider).callCount(c.loadOp);
        sim(c.provider).dropLoaded(c.kind);  // the loaded ad expired at the network
        const auto lastShown = ads->global_last_ad_shown();
        const bool reported = ads->show_interstitial("game_restart");
        if (c.answersLater) {
            EXPECT_TRUE(reported);  // asked of the network; its no comes later
            advanceSeconds(0.5);
        } else {
            EXPECT_FALSE(reported);
        }
        EXPECT_FALSE(sim(c.provider).shownAd().has_value());
        EXPECT_EQ(ads->global_last_ad_shown(), lastShown);  // nothing covered the game
        advanceSeconds(3);
        EXPECT_EQ(sim(c.provider).callCount(c.loadOp), loadsBefore + 1);
        EXPECT_TRUE(sim(c.provider).isLoaded(c.kind));
        // 128 s after the start and 108 s after the refused show: its interval never started.
        advanceSeconds(105);
        EXPECT_TRUE(ads->show_interstitial("game_restart"));
        advanceSeconds(0.5);
        EXPECT_TRUE(sim(c.provider).shownAd().has_value());
    }
}

TEST_F(ShowHandoverTest, AReadinessAnswerThatNeverComesGivesTheAdUp) {
    start("admob");
    sim("admob").setAnswersReadiness(false);
    EXPECT_TRUE(ads->show_interstitial("game_restart"));
    advanceSeconds(adapters::TableAdapter::kReadyAnswerTimeoutMs / 1000 + 3);
    EXPECT_EQ(sim("admob").callCount("show_interstitial"), 0u);
    EXPECT_EQ(sim("admob").callCount("load_interstitial"), 2u);  // loading again, not after 300 s
}

TEST_F(ShowHandoverTest, EventsThatFitNoShownAdAreIgnored) {
    start("admob");
    // A close before any show would start the interval between ads again.
    const auto startedAt = ads->global_last_ad_shown();
    advanceSeconds(5);
    stray("admob", &engine::AdKindWords::closed);
    EXPECT_EQ(ads->global_last_ad_shown(), startedAt);

    ASSERT_TRUE(ads->show_interstitial("game_restart"));
    advanceSeconds(0.5);
    ASSERT_TRUE(sim("admob").close());
    advanceSeconds(0.5);
    const auto closedAt = ads->global_last_ad_shown();
    ASSERT_TRUE(closedAt.has_value());
    // The same close again, after the ad has gone, moves nothing.
    advanceSeconds(10);
    stray("admob", &engine::AdKindWords::closed);
    EXPECT_EQ(ads->global_last_ad_shown(), closedAt);
}

TEST_F(ShowHandoverTest, TheVolumeLoweredForAnAdComesBackOnItunes) {
    start("admob", "itunes", "iphone");
    auto& audio = rt->audio();
    // A stray "displayed" silences nothing.
    stray("admob", &engine::AdKindWords::displayed);
    EXPECT_EQ(audio.masterVolume(), 1.0);

    // A real show lowers it, and its close brings it back.
    ASSERT_TRUE(ads->show_interstitial("game_restart"));
    advanceSeconds(0.5);
    EXPECT_LT(audio.masterVolume(), 0.01);
    sim("admob").close();
    advanceSeconds(1.5);
    EXPECT_EQ(audio.masterVolume(), 1.0);

    // A show that fails after it covered the game brings it back too.
    advanceSeconds(200);
    ASSERT_TRUE(ads->show_interstitial("game_restart"));
    advanceSeconds(0.5);
    EXPECT_LT(audio.masterVolume(), 0.01);
    stray("admob", &engine::AdKindWords::failed);
    advanceSeconds(1.5);
    EXPECT_EQ(audio.masterVolume(), 1.0);
}

}  // namespace
}  // namespace wendlow
