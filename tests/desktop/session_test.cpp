// The game through the front end's session, headless: the letterbox after the window changes size, the
// screen shape of a device profile, and the native dialogs drawn over the game and answered with the mouse,
// the keys and the play-through.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "desktop/screen_shape.h"
#include "desktop/screenshots.h"
#include "engine/display/display.h"
#include "engine/plugins/plugin_host.h"
#include "engine/scene/scene_manager.h"
#include "tests/desktop/headless_game.h"
#include "tests/desktop/test_images.h"

namespace {

using desktop::PixelSize;
using desktop::Rgba8;
using desktop::testing::HeadlessGame;
using desktop::testing::isBlack;

// Checks where the picture sits in the window as its size changes. At 800 x 960 the scale is 2, so
// 160 of the 800 pixels are spare, 80 on each side. The origin of -20 units lets the game draw
// into 40 of those, which leaves a black bar of 40 pixels: x = 20 is bar, x = 50 is content. At
// 640 x 1200 the margin is 120 pixels, of which 45 units, or 90 pixels, are drawn and 30 stay
// black.
TEST(SessionLetterbox, OriginAndBarsFollowEveryResize) {
    HeadlessGame game({.size = PixelSize{1000, 1200}});
    game.frames(10);
    // Content reaching far beyond the design area, under every scene.
    auto under = std::make_shared<engine::Rect>(2000, 2000);
    under->x = 160, under->y = 240;
    // Red, so that a drawn margin can be told from a black bar even where the scene itself paints
    // nothing.
    under->fill = engine::Color{1, 0, 0, 1};
    game.rt().display().stage().insert(0, under);

    struct Case {
        PixelSize size;
        double originX, originY;
        std::vector<std::pair<int, int>> barPixels, contentPixels;
    };
    // The last case returns to the first size, so anything left over from the two barred sizes
    // would show.
    const Case cases[] = {
        {{640, 960}, 0, 0, {}, {{2, 480}, {637, 480}, {320, 2}}},
        {{800, 960}, -20, 0, {{20, 480}, {780, 480}}, {{50, 480}, {750, 480}}},     // bars beside
        {{640, 1200}, 0, -45, {{320, 10}, {320, 1190}}, {{320, 40}, {320, 1160}}},  // above and below
        {{640, 960}, 0, 0, {}, {{2, 480}, {320, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height));
        game.session->setScreenSize(c.size);
        // The pixels are read from the canvas, so a frame has to be drawn at the new size first.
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
    // The smaller ratio decides: 500 / 2048 is less than 500 / 1536, so the width becomes 1536 x
    // 500 / 2048 = 375. The next check shows that a size is also enlarged to fit: 100 x 50 grows
    // by 10, not by 20.
    EXPECT_EQ(desktop::scaledToFit({1536, 2048}, {500, 500}), (PixelSize{375, 500}));
    EXPECT_EQ(desktop::scaledToFit({100, 50}, {1000, 1000}), (PixelSize{1000, 500}));
}

// --- native dialogs

struct Answer {
    engine::AlertAnswer::Action action;
    // Counts from 1 in the order of the buttons; 0 comes with a dialog closed without a button.
    int index;
};

// Opens a dialog in a game the test owns and keeps what its callback reports. The game is a local
// of the test body, so it is gone before the fixture that the callback writes to.
class SessionDialogs : public ::testing::Test {
  protected:
    void open(HeadlessGame& game, std::vector<std::string> buttons = {"One", "Two", "Three"}) {
        // A test may open several dialogs in turn; an answer to an earlier one must not pass for
        // an answer to this one.
        answer.reset();
        game.rt().alerts().show(
            "Choose", "A question with three answers.", std::move(buttons),
            [this](const engine::AlertAnswer& a) {
                answer = Answer{a.action, a.index};
            },
            engine::kNoOwner);
        // Lets the dialog come up and be drawn before the test looks at it or sends input.
        game.frames(1);
    }
    // In content units, as the button boxes and the clicks are, not in canvas pixels.
    static engine::Point centre(const engine::Bounds& b) {
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // Empty until the callback runs, which is how the tests see that an input answered nothing.
    std::optional<Answer> answer;
};

TEST_F(SessionDialogs, AClickOnADrawnButtonAnswersWithItsIndex) {
    HeadlessGame game;
    game.frames(30);
    // Taken before the dialog opens, as the measure for both the dimming and its removal. It must
    // not be black, or the check for a darker corner could not hold.
    const Rgba8 cornerBefore = game.canvas().pixel(4, 4);
    open(game);
    ASSERT_TRUE(game.dialogs().active());
    EXPECT_EQ(game.dialogs().shown()->title, "Choose");

    // The buttons are drawn where they answer, over the dimmed game; the screenshot shows the same.
    auto box = game.dialogs().buttonBox(2);
    ASSERT_TRUE(box);
    const double faceX = box->xMin + 3, faceY = (box->yMin + box->yMax) / 2;  // beside the label
    Rgba8 face = game.pixelAtContent(faceX, faceY);
    // The darkest channel is above 200, so the face is nearly white and not merely bright in one
    // colour.
    EXPECT_GT(std::min({face.r, face.g, face.b}), 200);
    const Rgba8 cornerDimmed = game.canvas().pixel(4, 4);
    EXPECT_LT(cornerDimmed.r + cornerDimmed.g + cornerDimmed.b,
              (cornerBefore.r + cornerBefore.g + cornerBefore.b) * 0.7);

    desktop::Screenshots shots(game.dir() / "shots", 0);
    ASSERT_TRUE(shots.prepare());
    ASSERT_TRUE(shots.take(game.canvas().renderer(), game.rt().frameCount()));
    char name[32];
    // The name carries the frame count padded to six digits: frame 31 is frame_000031.png.
    std::snprintf(name, sizeof name, "frame_%06lld.png", game.rt().frameCount());
    SDL_Surface* png = IMG_Load((game.dir() / "shots" / name).string().c_str());
    ASSERT_NE(png, nullptr);
    // Fixes the layout at four bytes a pixel in the order red, green, blue, alpha, whatever format
    // the file was loaded in; the pointer arithmetic below relies on it.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
    const auto* p =
        static_cast<const Uint8*>(rgba->pixels) + game.pixelY(faceY) * rgba->pitch + game.pixelX(faceX) * 4;
    EXPECT_GT(std::min({p[0], p[1], p[2]}), 200);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(png);

    // A click elsewhere answers nothing; a click on the button answers with its index.
    game.click(box->xMin - 30, box->yMin - 60);
    // The frame gives the click time to take effect, so an empty answer afterwards means that it
    // hit no button.
    game.frames(1);
    EXPECT_FALSE(answer);
    engine::Point c = centre(*box);
    game.click(c.x, c.y);
    game.frames(1);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->action, engine::AlertAnswer::Action::Clicked);
    EXPECT_EQ(answer->index, 2);
    EXPECT_FALSE(game.dialogs().active());
    // The sum of the channels is back within 12 of the earlier one, so the dimming went away with
    // the dialog.
    const Rgba8 cornerAfter = game.canvas().pixel(4, 4);
    EXPECT_NEAR(cornerAfter.r + cornerAfter.g + cornerAfter.b,
                cornerBefore.r + cornerBefore.g + cornerBefore.b, 12);
}

TEST_F(SessionDialogs, KeysAnswerTheShownDialog) {
    struct Case {
        const char* profile;
        SDL_Keycode key;
        std::optional<Answer> expected;  // nullopt: the dialog stays open
    };
    using Action = engine::AlertAnswer::Action;
    // Enter takes the first button, a digit the button of that number.
    const Case cases[] = {
        {"android-simulator", SDLK_RETURN, Answer{Action::Clicked, 1}},
        {"android-simulator", SDLK_KP_ENTER, Answer{Action::Clicked, 1}},
        {"android-simulator", SDLK_3, Answer{Action::Clicked, 3}},
        {"android-simulator", SDLK_KP_2, Answer{Action::Clicked, 2}},
        {"android-simulator", SDLK_4, std::nullopt},  // there are three buttons
        {"android-simulator", SDLK_ESCAPE, Answer{Action::Closed, 0}},
        {"iphone", SDLK_ESCAPE, std::nullopt},  // an iOS alert has no way out but its buttons
        {"iphone", SDLK_1, Answer{Action::Clicked, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.profile) + " key " + SDL_GetKeyName(c.key));
        // A new game for each case, since the profile is chosen when the game is made and decides
        // whether Escape closes the dialog.
        HeadlessGame game({.profile = c.profile});
        game.frames(5);
        open(game);
        game.pressKey(c.key);
        game.frames(1);
        EXPECT_EQ(answer.has_value(), c.expected.has_value());
        // A missing or unexpected answer is already reported above; the values are compared only
        // when both exist.
        if (answer && c.expected) {
            EXPECT_EQ(answer->action, c.expected->action);
            EXPECT_EQ(answer->index, c.expected->index);
        }
        // The dialog stays up exactly when no answer is expected.
        EXPECT_EQ(game.dialogs().active(), !c.expected.has_value());
    }
}

TEST_F(SessionDialogs, TheGameHearsNoKeysWhileADialogIsShown) {
    HeadlessGame game;
    game.frames(30);
    // In this scene the back key leads to the menu, so a key that got through would show as a
    // change of scene.
    game.rt().scenes().gotoScene("playroom", {"", 0, {}});
    game.frames(30);
    ASSERT_EQ(game.rt().scenes().currentName(), "playroom");
    open(game);
    // The order matters: q has to leave the dialog open. If q closed it, Escape would reach the
    // game and the scene check of the second pass would fail.
    for (SDL_Keycode key : {SDLK_q, SDLK_ESCAPE}) {  // both are the back key of the simulator
        game.pressKey(key);
        game.frames(30);
        EXPECT_EQ(game.rt().scenes().currentName(), "playroom") << SDL_GetKeyName(key);
    }
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->action, engine::AlertAnswer::Action::Closed);
    // With the dialog gone the back key reaches the game again.
    game.pressKey(SDLK_ESCAPE);
    // Leaves time for the change of scene before its name is read.
    game.frames(30);
    EXPECT_EQ(game.rt().scenes().currentName(), "menu");
}

// A network's full-screen ad covers the game: no key reaches the game under it, and the back key closes
// it where the device has one.
TEST(SessionAds, KeysUnderAFullScreenAdNeverReachTheGame) {
    for (const char* profile : {"android-simulator", "iphone"}) {
        SCOPED_TRACE(profile);
        const bool hasBackKey = std::string(profile) != "iphone";
        HeadlessGame game({.profile = profile});
        game.frames(30);
        game.rt().scenes().gotoScene("playroom", {"", 0, {}});
        game.frames(30);
        engine::SimAdPlugin* ad = game.rt().plugins().simulatedAd("admob");
        ad->setShowScript({std::nullopt, true});
        ad->call("init", {"app", false, false});
        ad->call("load_interstitial", {"unit", false, true, false});
        game.frames(40);
        ad->call("show_interstitial", {});
        // Without an ad on screen the checks below would say nothing about keys under one.
        ASSERT_TRUE(ad->shownAd());

        game.pressKey(SDLK_ESCAPE);
        game.frames(30);
        EXPECT_EQ(game.rt().scenes().currentName(), "playroom");
        // The ad is gone after Escape only on the profile with a back key; on the other it still
        // covers the game.
        EXPECT_EQ(!ad->shownAd().has_value(), hasBackKey);
        // The ad is still up here, so a second Escape could not reach the game.
        if (!hasBackKey) continue;
        game.pressKey(SDLK_ESCAPE);
        game.frames(30);
        EXPECT_EQ(game.rt().scenes().currentName(), "menu");
    }
}

// A documents folder given relative to the working directory still draws the images downloaded into it.
TEST(SessionFolders, ADownloadedImageDrawsWithARelativeDocumentsFolder) {
    HeadlessGame game({.relativeDocuments = true});
    desktop::testing::writePng(game.dir() / "xpcache/red.png", 4, 4, [](int, int) {
        return desktop::Rgba8{255, 0, 0, 255};
    });
    const auto path = game.rt().files().pathForFile("xpcache/red.png");
    ASSERT_TRUE(path);
    // The folder was given as a relative path, but the path handed to the image has to be
    // absolute.
    EXPECT_TRUE(path->is_absolute());
    auto image = game.rt().display().newImageRect(path->string(), 320, 480);
    image->x = 160, image->y = 240;
    game.frames(1);
    // The 4 x 4 image is stretched over the whole 320 x 480 design area, so its centre must be red
    // if it was found and drawn.
    const desktop::Rgba8 drawn = game.pixelAtContent(160, 240);
    EXPECT_GT(drawn.r, 240);
    EXPECT_LT(drawn.g, 16);
}

TEST_F(SessionDialogs, PermissionRequestsAreAllowedOrDenied) {
    HeadlessGame game;
    game.frames(5);
    const std::string permission = "android.permission.CAMERA";
    // One entry for each answer, so the count also shows that no request was answered twice; an
    // empty entry means that nothing was granted.
    std::vector<std::vector<std::string>> granted;
    auto request = [&] {
        engine::PermissionRequest r;
        r.appPermission = permission;
        r.rationaleTitle = "Camera";
        game.rt().permissions().request(
            r, [&](const engine::PermissionAnswer& a) { granted.push_back(a.grantedAppPermissions); });
        game.frames(1);
    };
    request();
    ASSERT_TRUE(game.dialogs().active());
    EXPECT_EQ(game.dialogs().shown()->buttons, (std::vector<std::string>{"Allow", "Deny"}));
    // Buttons count from 1, so this is "Allow".
    engine::Point allow = centre(*game.dialogs().buttonBox(1));
    game.click(allow.x, allow.y);
    game.frames(1);
    request();
    // Closing the request without a button counts as a refusal.
    game.pressKey(SDLK_ESCAPE);
    game.frames(1);
    // Stops the test here if an answer is missing, since both entries are indexed below.
    ASSERT_EQ(granted.size(), 2u);
    EXPECT_EQ(granted[0], (std::vector<std::string>{permission}));
    EXPECT_TRUE(granted[1].empty());
    EXPECT_FALSE(game.dialogs().active());
}

// The play-through takes the first button whatever it says: here "No", with index 1. One frame
// passes in open() and two more below, so the answer has to come within three.
TEST_F(SessionDialogs, AutoplayAnswersAnOpenDialog) {
    HeadlessGame game({.autoplay = true});
    open(game, {"No", "Yes"});
    game.frames(2);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->action, engine::AlertAnswer::Action::Clicked);
    EXPECT_EQ(answer->index, 1);
    // The log line names both the dialog's title and the label of the button taken.
    EXPECT_NE(game.out.str().find("autoplay: dialog \"Choose\" answered \"No\""), std::string::npos)
        << game.out.str();
}

}  // namespace
