// The ad manager's developer panel: its column of buttons, what a tap does to the manager, and how the
// rewarded video's preloads and playback ends relabel it and answer with an alert.

#include <gtest/gtest.h>

#include "driver/player.h"
#include "engine/device/alerts.h"
#include "engine/plugins/plugin_host.h"
#include "engine/widgets/button.h"
#include "tests/lib_ads/ads_fixture.h"

namespace wendlow {
namespace {

using engine::AdKind;

// Opens the panel on a running manager that has one interstitial and one rewarded video hook.
// Settings are cached before the start, and the panel is made last because the manager builds it.
class ManagerPanelTest : public testing::AdsFixture {
  protected:
    void SetUp() override {
        freshRuntime();
        makeApp("play");
        cacheSettings(testing::adSettings({testing::adHook("admob", "interstitial", 1, {{"s", 1}}),
                                           testing::adHook("admob", "rewarded_video", 2)},
                                          {{"h", "game_restart,change_scene"}}));
        // Under this script a shown ad stays up until the test closes it.
        rt->plugins().setShowScript({std::nullopt, true});
        startAds();
        panel = ads->test(10, 20);
    }
    // Finds a button by its exact label and returns null if there is none. Taps and events change
    // labels, so look a button up again under its new label after either.
    engine::Button* button(const std::string& label) const {
        for (const auto& child : panel->children())
            if (auto* b = dynamic_cast<engine::Button*>(child.get()); b && b->label() == label) return b;
        return nullptr;
    }
    // A failed ASSERT ends this helper only; the calling test runs on.
    void tap(const std::string& label) {
        engine::Button* b = button(label);
        ASSERT_NE(b, nullptr) << label;
        Player(*app).tapOn(*b);
    }
    const engine::AlertInfo* alert() const { return rt->alerts().topAlert(); }

    std::shared_ptr<engine::Group> panel;
};

TEST_F(ManagerPanelTest, ButtonsStandInGroupsTenUnitsApart) {
    std::vector<std::string> labels;
    std::vector<double> ys;
    for (const auto& child : panel->children())
        if (auto* b = dynamic_cast<engine::Button*>(child.get())) {
            labels.push_back(b->label());
            ys.push_back(b->y);
        }
    EXPECT_EQ(panel->x, 10);
    EXPECT_EQ(panel->y, 20);
    EXPECT_EQ(labels, (std::vector<std::string>{
                          "Init", "Preload interstitial", "Show interstitial", "Interstitial BAD HOOK",
                          "Show banner", "Hide banner", "Show NEXT banner", "Keep banner hidden nil",
                          "Show Panel", "Hide Panel", "Load video", "Video not available", "Is video ready",
                          "Change scene", "Reset times", "Print roadmap", "Download settings"}));
    // Neighbours in a group are 25 units apart and a new group adds ten: "Init" at 15 is followed
    // by 15 + 35 = 50, then 75 and 100, and the banner group begins at 135.
    EXPECT_EQ(ys, (std::vector<double>{15, 50, 75, 100, 135, 160, 185, 210, 245, 270, 305, 330, 355, 390, 415,
                                       440, 465}));
}

TEST_F(ManagerPanelTest, TapsDriveTheManager) {
    advanceSeconds(20);  // the interstitial has loaded
    tap("Keep banner hidden nil");
    EXPECT_TRUE(ads->bannerKeptHidden());
    EXPECT_NE(button("Keep banner hidden true"), nullptr);

    // The bad hook must leave the screen empty, so the ad seen after the next tap comes from "Show
    // interstitial".
    tap("Interstitial BAD HOOK");
    EXPECT_FALSE(sim("admob").shownAd().has_value());
    tap("Show interstitial");
    advanceSeconds(0.5);
    ASSERT_TRUE(sim("admob").shownAd().has_value());
    sim("admob").close();
    advanceSeconds(0.5);
    EXPECT_NE(ads->global_last_ad_shown(), std::optional<long long>(0));
    tap("Reset times");
    // Comparing with an optional that holds 0 demands a stored zero; an emptied optional would
    // fail.
    EXPECT_EQ(ads->global_last_ad_shown(), std::optional<long long>(0));
}

TEST_F(ManagerPanelTest, RewardedEventsRelabelTheVideoButtonAndThankTheViewer) {
    // Dispatches straight on the bus, so no video has to load or play. The label changes at once,
    // whereas the alert is looked for after a frame.
    auto send = [&](const char* action, bool success) {
        rt->events().dispatch("rewarded_video_event", {{"action", action}, {"success", success}});
    };
    send("preload", true);
    ASSERT_NE(button("Show video"), nullptr);
    send("preload", false);
    ASSERT_NE(button("Video not available"), nullptr);

    // Watched to the end: thanks; left early: no prize. Then the button says whether a video is ready,
    // and none is.
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched);
        // Sets the label to "Show video" first, so finding "Video not available" at the end proves
        // that the end of playback relabelled the button.
        send("preload", true);
        send("playback_ended", watched);
        rt->frame();
        ASSERT_NE(alert(), nullptr);
        EXPECT_EQ(alert()->title, watched ? "Thanks" : "Huh");
        EXPECT_EQ(alert()->message, watched ? "Thanks for watching." : "No prize for you");
        EXPECT_EQ(alert()->buttons, std::vector<std::string>{watched ? "No Problem" : "Some other time"});
        // The alert has a single button, and 1 selects it.
        rt->alerts().answer(alert()->handle, 1);
        rt->frame();
        EXPECT_EQ(alert(), nullptr);
        EXPECT_NE(button("Video not available"), nullptr);
    }
}

}  // namespace
}  // namespace wendlow
