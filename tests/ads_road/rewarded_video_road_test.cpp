// A rewarded video on its whole road, as the program runs it headless against the services stand-in: the
// stand-in's settings with a rewarded hook of the simulated AdMob network added, the ad manager's developer
// panel on the screen, its "Load video" button tapped through the front end's touch routing, the video
// shown and watched to its end, and the panel thanking the viewer in a dialog drawn over the game. The
// network has no fill at first, so the video the panel shows is the one its button loaded.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "app/app.h"
#include "desktop/sim_ads_overlay.h"
#include "engine/device/analytics.h"
#include "engine/display/display.h"
#include "engine/plugins/plugin_host.h"
#include "engine/widgets/button.h"
#include "lib_ads/lib_ads_v2.h"
#include "tests/devserver/served_game.h"
#include "tests/support/temp_dir.h"

namespace wendlow {
namespace {

using engine::Value;

// The shipped samples, with a rewarded hook of AdMob after the play target's interstitials.
std::filesystem::path samplesWithARewardedHook(const testing::TempDir& dir) {
    const std::filesystem::path shipped = WENDLOW_STANDIN_SAMPLES;
    std::filesystem::copy(shipped, dir.path());
    std::ifstream in(shipped / "ad_settings.json");
    Value settings = Value::parse(in);
    settings["s"]["play"].push_back({{"p", "admob"},
                                     {"pid", "ca-app-pub-0000000000000000/1000000002"},
                                     {"sid", "ca-app-pub-0000000000000000~1000000000"},
                                     {"tid", ""},
                                     {"t", "60"},
                                     {"s", 1},
                                     {"f", 0},
                                     {"pr", 3},
                                     {"we", "1"},
                                     {"v", "1"},
                                     {"par", ""},
                                     {"ty", "rewarded_video"},
                                     {"cap", "5"},
                                     {"mid", 0},
                                     {"fpe", 0}});
    std::ofstream(dir.path() / "ad_settings.json") << settings.dump(2);
    return dir.path();
}

class RewardedVideoRoadTest : public ::testing::Test {
  protected:
    RewardedVideoRoadTest() : game({.debug = true, .samples = samplesWithARewardedHook(samples)}) {}

    void SetUp() override {
        game.rt().plugins().setShowScript({std::nullopt, true});
        admob = game.rt().plugins().simulatedAd("admob");
        admob->setDefaultLoadOutcome(engine::LoadOutcome::failure(300, "no fill"));
        game.driver().settle();
        panel = manager().test(20, 40);
        listener = game.rt().events().addEventListener(
            "rewarded_video_event",
            [this](const Value& e) {
                heard.push_back(e);
                return false;
            },
            engine::kNoOwner);
        game.runFor(30000);  // the manager has started and tried its units
    }
    void TearDown() override { game.rt().events().removeEventListener(listener); }

    LibAds& manager() { return dynamic_cast<LibAds&>(*game.app().lib_ads); }
    const engine::Button* button(const std::string& label) const {
        for (const auto& child : panel->children())
            if (auto* b = dynamic_cast<const engine::Button*>(child.get()); b && b->label() == label)
                return b;
        return nullptr;
    }
    void tapButton(const std::string& label) {
        const engine::Button* b = button(label);
        ASSERT_NE(b, nullptr) << label;
        const engine::Point at = GameDriver::centreOf(*b);
        game.tap(at.x, at.y);
    }
    std::vector<std::string> admobAnalytics() {
        std::vector<std::string> out;
        for (const auto& record : game.rt().appAnalytics().records())
            if (record.kind == "event" && engine::getString(record.data, "name") == "ads_admob")
                for (const auto& [action, label] : record.data["params"].items()) out.push_back(action);
        return out;
    }

    testing::TempDir samples;
    testing::ServedGame game;
    engine::SimAdPlugin* admob = nullptr;
    std::shared_ptr<engine::Group> panel;
    std::vector<Value> heard;
    engine::ListenerHandle listener;
};

TEST_F(RewardedVideoRoadTest, APanelLoadThenAWatchedVideoThanksTheViewer) {
    // The manager's own tries found no video.
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(),
              (Value{{"name", "rewarded_video_event"}, {"action", "preload"}, {"success", false}}));
    ASSERT_NE(button("Video not available"), nullptr);
    EXPECT_FALSE(admob->isLoaded(engine::AdKind::RewardedVideo));

    // Now the network fills. Once the hook's time between tries has passed (its "t", 60 s), and before the
    // manager's next pass, the panel's button loads one and says so.
    admob->setDefaultLoadOutcome(engine::LoadOutcome::after(300));
    game.runFor(60000);
    heard.clear();
    const size_t loadsBefore = admob->callCount("load_video");
    tapButton("Load video");
    EXPECT_EQ(admob->callCount("load_video"), loadsBefore + 1);
    game.runFor(1000);
    EXPECT_TRUE(admob->isLoaded(engine::AdKind::RewardedVideo));
    EXPECT_NE(button("Show video"), nullptr) << "the panel did not hear the load";
    EXPECT_TRUE(manager().check_is_video_ready("hookname_1"));

    // Shown and watched to its end; the player then closes it by its close control.
    manager().show_video("hookname_1");
    game.runFor(500);
    ASSERT_TRUE(admob->shownAd());
    EXPECT_EQ(admob->shownAd()->kind, engine::AdKind::RewardedVideo);
    const SDL_FRect box = desktop::SimAdsOverlay::closeBox(game.rt().display().screen());
    game.tap(box.x + box.w / 2, box.y + box.h / 2);
    game.runFor(500);
    EXPECT_FALSE(admob->shownAd());
    EXPECT_TRUE(admob->misuses().empty()) << ::testing::PrintToString(admob->misuses());

    // The dialog drawn over the game thanks the viewer; its button answers it.
    const desktop::ModalDialogs::Shown* shown = game.session().dialogs().shown();
    ASSERT_NE(shown, nullptr) << "no dialog";
    EXPECT_EQ(shown->title, "Thanks");
    EXPECT_EQ(shown->message, "Thanks for watching.");
    EXPECT_EQ(shown->buttons, std::vector<std::string>{"No Problem"});
    auto answer = game.session().dialogs().buttonBox(1);
    ASSERT_TRUE(answer);
    game.tap((answer->xMin + answer->xMax) / 2, (answer->yMin + answer->yMax) / 2);
    EXPECT_FALSE(game.session().dialogs().active());
    // The one loaded video was used: the button says none is ready.
    EXPECT_NE(button("Video not available"), nullptr);

    EXPECT_EQ(heard,
              (std::vector<Value>{
                  {{"name", "rewarded_video_event"}, {"action", "preload"}, {"success", true}},
                  {{"name", "rewarded_video_event"}, {"action", "playback_ended"}, {"success", true}}}));
    // The view is kept under its placement name, and the adapter's analytics heard the whole road.
    const Value data = Value::parse(*game.rt().files().read("lib_ads_data.json"));
    EXPECT_EQ(data["hookname_1"].size(), 1u) << data.dump();
    const std::vector<std::string> analytics = admobAnalytics();
    for (const char* action : {"rewarded_load", "rewarded_loaded", "rewarded_displayed", "rewarded_finished"})
        EXPECT_NE(std::find(analytics.begin(), analytics.end(), action), analytics.end())
            << action << "\n"
            << ::testing::PrintToString(analytics);
}

}  // namespace
}  // namespace wendlow
