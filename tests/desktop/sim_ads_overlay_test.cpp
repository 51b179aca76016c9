// The simulated networks' ads as the window shows them: a full-screen ad over everything with its close
// control, which takes every touch while it is up, and a banner strip where its load put it.

#include "desktop/sim_ads_overlay.h"

#include <gtest/gtest.h>

#include "desktop/offscreen.h"
#include "engine/core/log.h"
#include "engine/display/display.h"
#include "engine/plugins/plugin_host.h"
#include "engine/runtime.h"
#include "lib_ads/adapters/network_plugins.h"
#include "tests/support/temp_dir.h"

namespace {

using engine::AdKind;
using engine::TouchPhase;

class SimAdsOverlayTest : public ::testing::Test {
  protected:
    SimAdsOverlayTest()
        : canvas(320, 480), overlay(canvas.renderer(), WENDLOW_RESOURCE_DIR "/OpenSans-Bold.ttf") {
        engine::RuntimeConfig config;
        config.roots = {dir.path(), dir.path(), dir.path(), dir.path()};
        rt = std::make_unique<engine::Runtime>(config);
        rt->log().setSink(nullptr);
        rt->display().screen().setPixelSize(320, 480);  // one pixel per content unit
        rt->plugins().setAdNetworks(wendlow::adapters::simulatedAdNetworks());
        admob = rt->plugins().simulatedAd("admob");
        admob->setShowScript({std::nullopt, true});
        admob->call("init", {"app", false, false});
    }

    desktop::Rgba8 drawnAt(int x, int y) {
        SDL_SetRenderDrawColor(canvas.renderer(), 0, 0, 0, 255);
        SDL_RenderClear(canvas.renderer());
        overlay.draw(rt->plugins(), rt->display().screen());
        return canvas.pixel(x, y);
    }
    void showInterstitial() {
        admob->call("load_interstitial", {"unit", false, true, false});
        rt->advance(500);
        admob->call("show_interstitial", {});
        ASSERT_TRUE(admob->shownAd());
    }

    wendlow::testing::TempDir dir;
    std::unique_ptr<engine::Runtime> rt;
    desktop::OffscreenCanvas canvas;
    desktop::SimAdsOverlay overlay;
    engine::SimAdPlugin* admob = nullptr;
};

TEST_F(SimAdsOverlayTest, AFullScreenAdCoversTheWindowUntilItsCloseControlIsTapped) {
    EXPECT_EQ(drawnAt(20, 240).r, 0);  // nothing shown: nothing drawn
    EXPECT_FALSE(overlay.takeTouch(rt->plugins(), rt->display().screen(), TouchPhase::Began, 160, 240));

    showInterstitial();
    const desktop::Rgba8 ad = drawnAt(20, 400);
    EXPECT_EQ(ad.r, 38);
    EXPECT_EQ(ad.g, 50);
    const SDL_FRect box = desktop::SimAdsOverlay::closeBox(rt->display().screen());
    EXPECT_GT(drawnAt(static_cast<int>(box.x) + 2, static_cast<int>(box.y) + 2).r, 200);
    EXPECT_GT(box.x, 250);  // near the top right corner
    EXPECT_LT(box.y, 20);

    // Touches on the ad go nowhere else; one that ends on the close control closes it.
    const auto& screen = rt->display().screen();
    EXPECT_TRUE(overlay.takeTouch(rt->plugins(), screen, TouchPhase::Ended, 160, 240));
    EXPECT_TRUE(admob->shownAd());
    EXPECT_TRUE(overlay.takeTouch(rt->plugins(), screen, TouchPhase::Began, box.x + 5, box.y + 5));
    EXPECT_TRUE(overlay.takeTouch(rt->plugins(), screen, TouchPhase::Ended, box.x + 5, box.y + 5));
    EXPECT_FALSE(admob->shownAd());
    rt->frame();
    EXPECT_EQ(drawnAt(20, 400).r, 0);
}

TEST_F(SimAdsOverlayTest, APlayerClosesTheAdAfterAWhile) {
    showInterstitial();
    overlay.closeAfter(rt->plugins(), rt->nowMs(), 1500);
    EXPECT_TRUE(admob->shownAd());
    rt->advance(1500);
    overlay.closeAfter(rt->plugins(), rt->nowMs(), 1500);
    EXPECT_FALSE(admob->shownAd());
}

TEST_F(SimAdsOverlayTest, BannersShowAsAStripAtTheirEdge) {
    admob->call("load_banner", {"unit", false, true, false, "bottom", "portrait"});
    rt->advance(500);
    ASSERT_TRUE(admob->banner().visible);
    EXPECT_EQ(drawnAt(5, 470).r, 236);  // the bottom strip
    EXPECT_EQ(drawnAt(5, 200).r, 0);
    admob->call("hide_banner", {});
    EXPECT_EQ(drawnAt(5, 470).r, 0);
}

}  // namespace
