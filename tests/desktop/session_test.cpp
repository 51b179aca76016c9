// The game through the front end's session, headless: the letterbox after the window changes size, the
// screen shape of a device profile.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/screen_shape.h"
#include "desktop/screenshots.h"
#include "tests/desktop/headless_game.h"

namespace {

using desktop::PixelSize;
using desktop::Rgba8;
using desktop::testing::HeadlessGame;
using desktop::testing::isBlack;

TEST(SessionLetterbox, OriginAndBarsFollowEveryResize) {
    HeadlessGame game({.size = PixelSize{1000, 1200}});
    game.frames(10);
    // Content reaching far beyond the design area, under every scene.
    auto under = std::make_shared<engine::Rect>(2000, 2000);
    under->x = 160, under->y = 240;
    under->fill = engine::Color{1, 0, 0, 1};
    game.rt().display().stage().insert(0, under);

    struct Case {
        PixelSize size;
        double originX, originY;
        std::vector<std::pair<int, int>> barPixels, contentPixels;
    };
    const Case cases[] = {
        {{640, 960}, 0, 0, {}, {{2, 480}, {637, 480}, {320, 2}}},
        {{800, 960}, -20, 0, {{20, 480}, {780, 480}}, {{50, 480}, {750, 480}}},     // bars beside
        {{640, 1200}, 0, -45, {{320, 10}, {320, 1190}}, {{320, 40}, {320, 1160}}},  // above and below
        {{640, 960}, 0, 0, {}, {{2, 480}, {320, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        game.session->setScreenSize(c.size);
        game.frames(1);
        const engine::ScreenMetrics& screen = game.rt().display().screen();
        EXPECT_NEAR(screen.screenOriginX(), c.originX, 1e-9);
        EXPECT_NEAR(screen.screenOriginY(), c.originY, 1e-9);
        for (auto [x, y] : c.barPixels) EXPECT_TRUE(isBlack(game.canvas().pixel(x, y))) << x << ", " << y;
        for (auto [x, y] : c.contentPixels)
            EXPECT_FALSE(isBlack(game.canvas().pixel(x, y))) << x << ", " << y;
    }
}

TEST(SessionScreen, ProfilesGiveTheirScreenShape) {
    struct Case {
        const char* profile;
        PixelSize size;
    };
    for (const Case& c :
         {Case{"android-simulator", {640, 960}}, Case{"android-device", {540, 960}},
          Case{"iphone", {444, 960}}, Case{"ipad", {720, 960}}, Case{"winphone", {540, 960}}}) {
        EXPECT_EQ(desktop::targetSizeFor(*engine::findDeviceProfile(c.profile)), c.size) << c.profile;
    }
    EXPECT_EQ(desktop::scaledToFit({1536, 2048}, {500, 500}), (PixelSize{375, 500}));
    EXPECT_EQ(desktop::scaledToFit({100, 50}, {1000, 1000}), (PixelSize{1000, 500}));
}

}  // namespace
