// What single adapters print and keep where they differ from the common pattern: the readiness answer
// in a show's own line, the order of a load's lines and its check, the panels' answer lines and dumps,
// and the rewarded flag on the Windows path.

#include <gtest/gtest.h>

#include "driver/player.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/widgets/button.h"
#include "lib_ads/adapters/table_adapter.h"
#include "tests/lib_ads/adapter_fixture.h"

namespace wendlow {
namespace {

using engine::Value;

class AdapterLinesTest : public testing::AdapterFixture {
  protected:
    // The messages of the debug lines under a tag, in order, without tag and time.
    std::vector<std::string> messages(const std::string& tag) const {
        std::vector<std::string> out;
        for (const auto& line : rt->log().captured()) {
            if (line.rfind(tag + " (", 0) != 0) continue;
            const size_t at = line.find("): ");
            if (at != std::string::npos) out.push_back(line.substr(at + 3));
        }
        return out;
    }
    std::vector<std::string> only(const std::vector<std::string>& lines,
                                  const std::vector<std::string>& keep) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            if (std::find(keep.begin(), keep.end(), l) != keep.end()) out.push_back(l);
        return out;
    }
    adapters::TableAdapter& table() { return dynamic_cast<adapters::TableAdapter&>(*adapter); }
    void tap(const engine::Group& panel, const std::string& label) {
        for (const auto& child : panel.children())
            if (auto* b = dynamic_cast<engine::Button*>(child.get()); b && b->label() == label) {
                Player(*app).tapOn(*b);
                return;
            }
        ADD_FAILURE() << "no button " << label;
    }
};

TEST_F(AdapterLinesTest, ChartboostsShowLineCarriesTheNetworksLoadedAnswer) {
    makeAdapterOn("chartboost");
    adapter->init({{"pid", "app"}, {"sid", "signature"}});
    auto& plugin = *rt->plugins().simulatedAd("chartboost");
    adapter->show_interstitial({});
    adapter->load_interstitial({});
    advanceSeconds(1);
    adapter->show_interstitial({});
    const auto shows = only(messages("LIB_ADS_CHARTBOOST"),
                            {"show_interstitial", "show_interstitial false", "show_interstitial true"});
    EXPECT_EQ(shows, (std::vector<std::string>{"show_interstitial false", "show_interstitial true"}));
    EXPECT_EQ(plugin.callCount("isLoaded"), 2u);  // asked once per show
    EXPECT_EQ(plugin.callCount("show"), 1u);
    EXPECT_EQ(loggedCount("[action] => interstitial_show"), 2u);  // sent in every case

    // Without a plugin the answer is false, and the line still says so.
    makeAdapterOn("chartboost", "ostrevi");
    adapter->show_interstitial({});
    EXPECT_EQ(only(messages("LIB_ADS_CHARTBOOST"), {"show_interstitial", "show_interstitial false"}),
              (std::vector<std::string>{"show_interstitial false"}));
}

TEST_F(AdapterLinesTest, VungleOnItunesPrintsTheLoadBeforeItsCheck) {
    makeAdapterOn("vungle", "itunes");
    adapter->init({{"pid", "app"}, {"sid", Value::array({"placement"})}});
    const Value hook = {{"sid", "placement"}};
    adapter->load_interstitial(hook);
    adapter->load_interstitial(hook);
    adapter->load_rewarded_video(hook);
    EXPECT_EQ(only(messages("LIB_ADS_VUNGLE"),
                   {"load_interstitial", "load_rewarded_video", "start timer interstitial placement",
                    "cancel timer interstitial", "start timer rewardedVideo placement"}),
              (std::vector<std::string>{"load_interstitial", "start timer interstitial placement",
                                        "load_interstitial", "cancel timer interstitial",
                                        "start timer interstitial placement", "load_rewarded_video",
                                        "start timer rewardedVideo placement"}));
    // A load that stops at its needs arms no check.
    adapter->load_interstitial({});
    EXPECT_EQ(loggedCount("start timer"), 3u);
}

TEST_F(AdapterLinesTest, SuperAwesomesRewardedReadyButtonPrintsTheBareAnswer) {
    makeAdapterOn("superawesome");
    auto panel = table().test();
    tap(*panel, "Rewarded ready");
    const auto lines = messages("LIB_ADS_SUPERAWESOME");
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], "is_rewarded_video_ready: false");
    EXPECT_EQ(lines.back(), "false");
    // Networks whose readiness line already shows the answer print nothing more.
    makeAdapterOn("applovin");
    auto other = table().test();
    tap(*other, "is Rewarded Ready");
    EXPECT_EQ(messages("LIB_ADS_APPLOVIN").back(), "is_rewarded_video_ready: false");
}

TEST_F(AdapterLinesTest, ThreePanelsDumpTheirTestRecordsWhenBuilt) {
    const std::pair<const char*, bool> cases[] = {
        {"mobvista", true}, {"onemobile", true}, {"smaato", true}, {"inmobi", false}, {"mytarget", false}};
    for (const auto& [provider, dumps] : cases) {
        SCOPED_TRACE(provider);
        const std::string pid = std::string("panel-pid-") + provider;
        config.testSettings["play"][provider] = {{"interstitial_params", {{"pid", pid}}}};
        makeAdapterOn(provider);
        table().test();
        EXPECT_EQ(logged(pid), dumps);
    }
}

TEST_F(AdapterLinesTest, AdmobsBridgePathClearsTheRewardedFlagBeforeALoad) {
    const Value loaded = {{"provider", "admob"}, {"type", "rewardedVideo"}, {"status", "loaded"}};
    makeAdapterOn("admob", "windows");
    adapter->init({{"sid", "app"}});
    rt->events().dispatch("AdmobEvent", loaded);
    EXPECT_TRUE(adapter->is_rewarded_video_ready({}));
    adapter->load_rewarded_video({});  // without pid the load does nothing at all
    EXPECT_TRUE(adapter->is_rewarded_video_ready({}));
    adapter->load_rewarded_video({{"pid", "unit"}});
    EXPECT_FALSE(adapter->is_rewarded_video_ready({}));

    // With the plugin a load leaves the flag to the network's answers.
    makeAdapterOn("admob", "play");
    adapter->init({{"sid", "app"}});
    adapter->load_rewarded_video({{"pid", "unit"}});
    advanceSeconds(1);
    ASSERT_TRUE(adapter->is_rewarded_video_ready({}));
    adapter->load_rewarded_video({{"pid", "unit"}});
    EXPECT_TRUE(adapter->is_rewarded_video_ready({}));
}

}  // namespace
}  // namespace wendlow
