// The developer test panels: one column of themed buttons that call the adapter's own operations with
// the test records of the configuration.

#include <gtest/gtest.h>

#include "driver/player.h"
#include "engine/widgets/button.h"
#include "lib_ads/adapters/appodeal_adapter.h"
#include "lib_ads/adapters/network_entry.h"
#include "lib_ads/adapters/table_adapter.h"
#include "tests/lib_ads/adapter_fixture.h"

namespace wendlow {
namespace {

// Builds a network's panel on a fresh app, finds its buttons by label, taps them through a Player
// and reads the simulated plugin's calls to see what arrived. Each build() goes through
// makeAdapterOn, which replaces the runtime, the app and the adapter, so a Player or plugin
// reference taken earlier belongs to the previous game and has to be taken again. The config
// member outlives those rebuilds, so test records written to it stay for the rest of the test.
class AdapterPanelTest : public testing::AdapterFixture {
  protected:
    // Appends to labels and ys without clearing them, so a caller that reuses the vectors empties
    // them first. Both follow the order of the panel's children and skip children that are not
    // buttons, so index i in one matches index i in the other.
    std::shared_ptr<engine::Group> build(const std::string& provider, std::vector<std::string>& labels,
                                         std::vector<double>& ys) {
        makeAdapterOn(provider);
        auto* table = dynamic_cast<adapters::TableAdapter*>(adapter.get());
        EXPECT_NE(table, nullptr);
        auto panel = table->test(10, 20);
        for (const auto& child : panel->children())
            if (auto* b = dynamic_cast<engine::Button*>(child.get())) {
                labels.push_back(b->label());
                ys.push_back(b->y);
            }
        return panel;
    }
    // The first button with exactly this label, or null. The pointer is owned by the panel, so the
    // caller keeps the panel alive while using it.
    engine::Button* find(const engine::Group& panel, const std::string& label) {
        for (const auto& child : panel.children())
            if (auto* b = dynamic_cast<engine::Button*>(child.get()); b && b->label() == label) return b;
        return nullptr;
    }
};

TEST_F(AdapterPanelTest, ButtonsStandInGroupsAndCallTheAdapterWithTheTestRecords) {
    std::vector<std::string> labels;
    std::vector<double> ys;
    auto panel = build("admob", labels, ys);
    EXPECT_EQ(panel->x, 10);
    EXPECT_EQ(panel->y, 20);
    EXPECT_EQ(labels, (std::vector<std::string>{"Init", "Show banner", "Hide banner", "Load interstitial",
                                                "Show interstitial", "Load Rewarded", "Show Rewarded",
                                                "Rewarded Ready", "Set Test Devices", "List Test Devices",
                                                "Clear Test Devices"}));
    // Positions count from the panel's own origin, so the y of 20 given to test() does not appear
    // in them. Buttons of a group stand 25 apart and a new group starts 50 below the last button:
    // Init at 15, the banner pair at 65 and 90, the interstitial pair at 140 and 165.
    EXPECT_EQ(ys, (std::vector<double>{15, 65, 90, 140, 165, 215, 240, 265, 315, 340, 365}));

    Player driver(*app);
    driver.tapOn(*find(*panel, "Init"));
    driver.tapOn(*find(*panel, "Load interstitial"));
    driver.tapOn(*find(*panel, "Clear Test Devices"));
    auto& admob = *rt->plugins().simulatedAd("admob");
    const auto log = admob.callLog();
    // Read from the configuration, so the expected call follows the id in ads.json.
    const std::string unit = config.testSettings["play"]["admob"]["interstitial_params"]["pid"];
    EXPECT_NE(std::find(log.begin(), log.end(), "load_interstitial(\"" + unit + "\", true, true, false)"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "set_test_devices([])"), log.end());

    // Kidoz's groups stand one and a half steps apart; Vungle's start at the top.
    labels.clear();
    ys.clear();
    build("kidoz", labels, ys);
    EXPECT_EQ(ys, (std::vector<double>{15, 52.5, 77.5, 102.5, 140, 165, 190}));
    labels.clear();
    ys.clear();
    auto vungle = build("vungle", labels, ys);
    EXPECT_EQ(ys.front(), 0);
    Player again(*app);
    again.tapOn(*find(*vungle, "Logging toggle"));
    // Looked up again by its new text, since the tap relabels the toggle.
    EXPECT_NE(find(*vungle, "Turn SDK logging OFF"), nullptr);
}

TEST_F(AdapterPanelTest, AppodealsPanelStartsItWithTheTestKey) {
    makeAdapterOn("appodeal");
    auto* appodeal = dynamic_cast<adapters::AppodealAdapter*>(adapter.get());
    ASSERT_NE(appodeal, nullptr);
    auto panel = appodeal->test();
    EXPECT_EQ(panel->numChildren(), 11u);
    Player driver(*app);
    driver.tapOn(*find(*panel, "Init"));
    EXPECT_TRUE(adapter->initialized);
    EXPECT_EQ(rt->plugins().simulatedAd("plugin.appodeal")->callCount("initialize"), 1u);
}

TEST_F(AdapterPanelTest, EveryNetworkHasAPanel) {
    for (const auto& entry : adapters::networkEntries()) {
        SCOPED_TRACE(entry.provider);
        std::vector<std::string> labels;
        std::vector<double> ys;
        build(entry.provider, labels, ys);
        ASSERT_FALSE(labels.empty());
        // Only part of the label has to match, so a longer text containing Init passes too.
        EXPECT_NE(labels.front().find("Init"), std::string::npos);
    }
}

// With a test record for every record a panel reads, each of its load buttons reaches its network.
TEST_F(AdapterPanelTest, EveryPanelsLoadButtonsLoadFromItsNetwork) {
    using P = adapters::PanelAction;
    for (const auto& entry : adapters::networkEntries()) {
        SCOPED_TRACE(entry.provider);
        std::vector<std::string> labels;
        std::vector<double> ys;
        auto panel = build(entry.provider, labels, ys);
        const std::string& p = entry.provider;
        // Buttons that name no record are skipped. The ids carry the provider's name, so "admob"
        // would get the pid "admob-pid".
        for (const auto& b : entry.panel.buttons)
            if (!b.params.empty())
                config.testSettings["play"][p][b.params] = {
                    {"pid", p + "-pid"}, {"sid", p + "-sid"}, {"tid", p + "-tid"}, {"yAlign", "bottom"}};
        Player driver(*app);
        auto& sim = *rt->plugins().simulatedAd(p);
        for (const auto& b : entry.panel.buttons) {
            engine::AdKind kind;
            // Checked right after the tap with no time advanced, so the start has to reach the
            // plugin within the call.
            if (b.action == P::Init) {
                driver.tapOn(*find(*panel, b.label));
                EXPECT_TRUE(sim.started()) << b.label;
                continue;
            }
            if (b.action == P::LoadInterstitial)
                kind = engine::AdKind::Interstitial;
            else if (b.action == P::LoadVideo)
                kind = engine::AdKind::SkippableVideo;
            else if (b.action == P::LoadRewardedVideo)
                kind = engine::AdKind::RewardedVideo;
            else if (b.action == P::LoadBanner)
                kind = engine::AdKind::Banner;
            else
                continue;
            // The network's own load of the kind, or the readiness a load answers from.
            std::string asked;
            // A Load operation replaces a readiness check found earlier, and a readiness check is
            // taken only while nothing is chosen. With IsLoaded listed before Load the result is
            // Load, and in the opposite order it stays Load.
            for (const auto& op : sim.network().operations)
                if (op.kind == kind && (op.role == engine::AdOpRole::Load ||
                                        (asked.empty() && op.role == engine::AdOpRole::IsLoaded)))
                    asked = op.name;
            ASSERT_FALSE(asked.empty()) << b.label;
            // Earlier taps may already have called the same operation, so only a rise over this
            // count proves that this button reached the network.
            const size_t before = sim.callCount(asked);
            driver.tapOn(*find(*panel, b.label));
            EXPECT_GT(sim.callCount(asked), before) << b.label << " did not reach " << asked;
        }
    }
}

}  // namespace
}  // namespace wendlow
