// The ad manager with real adapters over three simulated networks: its interstitial rotation moves from
// network to network as loads fail, shows the one that loaded, and starts over after the close.

#include <gtest/gtest.h>

#include "engine/plugins/plugin_host.h"
#include "tests/lib_ads/ads_fixture.h"

namespace wendlow {
namespace {

using engine::AdKind;
using engine::LoadOutcome;
using engine::Value;

class AdapterRotationTest : public testing::AdsFixture {};

TEST_F(AdapterRotationTest, TheManagerRotatesAcrossThreeNetworksThroughTheirAdapters) {
    freshRuntime();
    makeApp("play");
    cacheSettings(testing::adSettings({testing::adHook("admob", "interstitial", 1),
                                       testing::adHook("mytarget", "interstitial", 2),
                                       testing::adHook("superawesome2", "interstitial", 3)}));
    // AdMob and myTarget have nothing for the first pass; SuperAwesome fills (its hooks say "superawesome2").
    sim("admob").queueLoadOutcome(AdKind::Interstitial, LoadOutcome::failure(300, "no fill"));
    sim("mytarget").queueLoadOutcome(AdKind::Interstitial, LoadOutcome::failure(300, "no fill"));
    rt->plugins().setShowScript({2000, true});
    startAds();
    advanceSeconds(30);
    for (const char* p : {"admob", "mytarget", "superawesome"}) {
        SCOPED_TRACE(p);
        EXPECT_TRUE(sim(p).started());
        EXPECT_EQ(sim(p).callCount("load_interstitial"), 1u);
    }
    const double admobAt = sim("admob").calls().back().timeMs;
    const double mytargetAt = sim("mytarget").calls().back().timeMs;
    const double superawesomeAt = sim("superawesome").calls().back().timeMs;
    EXPECT_LT(admobAt, mytargetAt);
    EXPECT_LT(mytargetAt, superawesomeAt);
    EXPECT_TRUE(sim("superawesome").isLoaded(AdKind::Interstitial));

    EXPECT_FALSE(ads->show_interstitial("game_restart"));  // the first try, and the hook's s is 0
    advanceSeconds(100);                                   // 120 s since the start
    EXPECT_TRUE(ads->show_interstitial("game_restart"));
    advanceSeconds(0.5);
    ASSERT_TRUE(sim("superawesome").shownAd().has_value());
    EXPECT_EQ(sim("superawesome").callLog().back(), R"(show_interstitial("superawesome2-unit"))");

    // After the close the rotation starts over from the first network, which now fills.
    advanceSeconds(30);
    EXPECT_FALSE(sim("superawesome").shownAd().has_value());
    EXPECT_EQ(sim("admob").callCount("load_interstitial"), 2u);
    EXPECT_TRUE(sim("admob").isLoaded(AdKind::Interstitial));
}

}  // namespace
}  // namespace wendlow
