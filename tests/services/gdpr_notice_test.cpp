// The consent notice end to end against a loopback consent service: the request, the strip for users in
// the EU over the title scene, the banner while it shows, the reports, "gdpr_notice.json", and its removal
// when the title scene hides.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/signal.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "services/lib_gdpr_notice.h"
#include "services/parental_gate.h"
#include "tests/services/service_fixture.h"

namespace wendlow {
namespace {

constexpr const char* kConsent = "/get_gdpr_config.php";
constexpr const char* kSeen = "gdpr_notice.json";
constexpr const char* kThreeLines = R"({"t":"Line one\\nLine two\\nLine three","ttc":0,"y":0,"n":1})";

class GdprNoticeTest : public testing::ServiceFixture {
  protected:
    // Starts the game with the consent answer held, so the recording ad manager is in place before the
    // answer can build a strip; then lets the answer through and waits for it.
    std::shared_ptr<testing::RecordingAds> startWith(const std::string& answer,
                                                     const std::function<void(engine::Value&)>& tweak = {}) {
        server.hold();
        server.answerJson(kConsent, answer, true);
        start(tweak);
        auto ads = recordAds();
        server.release();
        EXPECT_TRUE(pumpUntil([&] { return notice() && !notice()->hasPendingRequest(); }));
        return ads;
    }
    GdprNotice* notice() const { return app.gdpr_notice.get(); }
    std::shared_ptr<GdprStrip> strip() const { return notice() ? notice()->notice() : nullptr; }
    std::string baseTarget() const {
        return std::string(kConsent) + "?store=play&app=wendlow&bid=" + rt->system().profile().bundleId +
               "&fv=0";
    }
    double visibleTop() const { return rt->display().screen().screenOriginY(); }
    double visibleWidth() const { return 320 - 2 * rt->display().screen().screenOriginX(); }
    ParentalGate& gate() const { return dynamic_cast<ParentalGate&>(*app.parental_gate); }
};

TEST_F(GdprNoticeTest, EuUserSeesTheStripOnceWithReportsAndTheBannerHidden) {
    auto ads = startWith(kThreeLines);
    auto shown = strip();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(ads->bannerHides, 1);
    EXPECT_EQ(ads->bannerShows, 0);
    EXPECT_EQ(server.targetsOf(kConsent), std::vector<std::string>{baseTarget()});

    // A dark strip across the visible width, its top on the visible top, 3 lines x 13 + 10 high.
    const engine::Bounds bg = shown->item("bg")->contentBounds();
    EXPECT_NEAR(bg.yMin, visibleTop(), 1e-9);
    EXPECT_NEAR(bg.height(), 49, 1e-9);
    EXPECT_NEAR(bg.width(), visibleWidth(), 1e-9);
    EXPECT_NEAR(shown->item("text_2")->localToContent({0, 0}).y, visibleTop() + 49.0 / 2 - 1.5, 1e-9);
    EXPECT_EQ(shown->item("text_3")->isVisible, true);
    EXPECT_EQ(shown->item("text_4"), nullptr);
    const engine::Point close = shown->item("close_button")->localToContent({0, 0});
    EXPECT_NEAR(close.x, 160 + visibleWidth() / 2 - 13, 1e-9);
    EXPECT_NEAR(close.y, visibleTop() + 13, 1e-9);

    // The open report goes out when the 50 ms fade has ended; its answer makes the notice seen.
    server.answerJson(kConsent, "{}");
    EXPECT_FALSE(documentExists(kSeen));
    rt->advance(100);
    EXPECT_EQ(shown->group().alpha, 1);
    ASSERT_TRUE(pumpUntil([&] { return documentExists(kSeen); }));
    EXPECT_EQ(loadTable(rt->files(), kSeen), (engine::Value{{"seen", true}}));
    EXPECT_EQ(server.targetsOf(kConsent).back(), baseTarget() + "&action=open");

    // The close button fades the strip out; the banner returns and the close report goes out.
    const size_t frameListeners = rt->enterFrame().size();
    tapOn(*shown->item("close_button"));
    rt->advance(100);
    EXPECT_EQ(strip(), nullptr);
    EXPECT_TRUE(shown->group().isRemoved());
    EXPECT_EQ(ads->bannerShows, 1);
    EXPECT_EQ(rt->enterFrame().size(), frameListeners - 1);
    ASSERT_TRUE(pumpUntil([&] { return server.targetsOf(kConsent).size() == 3; }));
    EXPECT_EQ(server.targetsOf(kConsent).back(), baseTarget() + "&action=close");
}

TEST_F(GdprNoticeTest, StripLayoutFollowsTheAnswer) {
    const std::string wide(120, 'W');
    struct Case {
        const char* name;
        std::string text;
        double y;
        size_t lines;
        double height;
        double firstLineY;  // from the strip's top edge
        double shownY;      // the strip's top below the visible top; kBottom: resting on the visible bottom
    };
    constexpr double kBottom = -1;
    const Case cases[] = {
        {"one line is centred", "Hello", 0, 1, 23, 23.0 / 2, 0},
        {"empty pieces count", "a\\n\\nb", 0, 3, 49, 49.0 / 2 - 14.5, 0},
        {"offset below the top", "Hello", 30, 1, 23, 23.0 / 2, 30},
        {"a wide line scales every line", wide + "\\nshort", 0, 2, 36, 36.0 / 2 - 8, 0},
        // A notice that counts as seen once shown must be where it can be read.
        {"above the screen is held at its top", "Hello", -40, 1, 23, 23.0 / 2, 0},
        {"below the screen is held at its bottom", "Hello", 5000, 1, 23, 23.0 / 2, kBottom},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::GameHarness game;
        testing::aimServices(game.app, server.host());
        engine::Value answer = {{"t", c.text}, {"y", c.y}};
        server.answerJson(kConsent, engine::encodeJson(answer));
        game.start();
        ASSERT_TRUE(
            game.rt->http().pumpUntil([&] { return game.app.gdpr_notice->notice() != nullptr; }, 400));
        auto shown = game.app.gdpr_notice->notice();
        const engine::ScreenMetrics& screen = game.rt->display().screen();
        const double top =
            c.shownY == kBottom ? 480 - screen.screenOriginY() - c.height : screen.screenOriginY() + c.shownY;
        EXPECT_EQ(shown->lineCount, c.lines);
        const engine::Bounds bg = shown->item("bg")->contentBounds();
        EXPECT_NEAR(bg.yMin, top, 1e-9);
        EXPECT_NEAR(bg.height(), c.height, 1e-9);
        EXPECT_NEAR(shown->item("text_1")->localToContent({0, 0}).y, top + c.firstLineY, 1e-9);
        EXPECT_NEAR(shown->item("text_1")->localToContent({0, 0}).x, 160, 1e-9);
        double widest = 0;
        for (size_t i = 1; i <= c.lines; ++i) {
            const auto& line = *shown->item("text_" + std::to_string(i));
            widest = std::max(widest, line.contentBounds().width());
            EXPECT_EQ(line.xScale, shown->item("text_1")->xScale);
        }
        EXPECT_LE(widest, visibleWidth() - 30 + 1e-6);
    }
}

TEST_F(GdprNoticeTest, AnswersThatShowNothing) {
    struct Case {
        const char* name;
        std::string host;  // empty: the loopback server
        std::string body;
        bool seen;  // "gdpr_notice.json" written
    };
    const Case cases[] = {
        {"not in the EU", "", R"({"t":"e"})", true},
        {"no connection", testing::kNoConnection, "", false},
        {"not JSON", "", "<html>oops</html>", false},
        {"not an object", "", R"(["t","e"])", false},
        {"no text", "", R"({"ttc":0,"n":1})", false},
        {"a text that is not text", "", R"({"t":42})", false},
        {"an empty text", "", R"({"t":"","ttc":0,"n":1})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::GameHarness game;
        testing::aimServices(game.app, server.host());
        if (!c.host.empty()) game.app.config.consentHost = c.host;
        server.hold();
        server.answerJson(kConsent, c.body, true);
        game.start();
        auto ads = std::make_shared<testing::RecordingAds>();
        game.app.lib_ads = ads;
        server.release();
        ASSERT_TRUE(
            game.rt->http().pumpUntil([&] { return !game.app.gdpr_notice->hasPendingRequest(); }, 400));
        game.rt->advance(200);
        EXPECT_EQ(game.app.gdpr_notice->notice(), nullptr);
        EXPECT_EQ(game.rt->files().exists(kSeen), c.seen);
        EXPECT_EQ(ads->bannerHides + ads->bannerShows, 0);
    }
}

TEST_F(GdprNoticeTest, SeenFileMeansNoRequest) {
    writeDocument(kSeen, R"({"seen":true})");
    start();
    // The remote switches are asked at start-up, before the title scene: once they have arrived, a
    // consent request sent at the title's show would have arrived too.
    ASSERT_TRUE(pumpUntil([&] { return !server.targetsOf("/c/tamiro_rc.php").empty(); }));
    rt->http().pumpFor(10);
    ASSERT_NE(notice(), nullptr);
    EXPECT_TRUE(server.targetsOf(kConsent).empty());
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(GdprNoticeTest, ClosesItselfAfterItsTime) {
    startWith(R"({"t":"Hello","ttc":"5000"})");
    ASSERT_NE(strip(), nullptr);
    rt->advance(4900);
    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(strip()->group().alpha, 1);
    rt->advance(200);
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(GdprNoticeTest, WithoutATimeItStaysAndIsWrittenAtOnceWithoutReports) {
    startWith(R"({"t":"Hello"})");
    rt->advance(100);
    EXPECT_TRUE(documentExists(kSeen));  // no report asked for: written when the fade ends
    rt->advance(60000);
    ASSERT_NE(strip(), nullptr);
    EXPECT_EQ(server.targetsOf(kConsent).size(), 1u);
}

TEST_F(GdprNoticeTest, LeavingTheTitleWhileAskingDropsTheLateAnswer) {
    server.hold();
    server.answerJson(kConsent, kThreeLines, true);
    start();
    ASSERT_NE(notice(), nullptr);
    const GdprNotice& module = *app.gdpr_notice;
    ASSERT_TRUE(module.hasPendingRequest());
    // The request has reached the server (which holds its answer) before the title is left.
    ASSERT_TRUE(pumpUntil([&] { return server.targetsOf(kConsent).size() == 1; }));
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    EXPECT_FALSE(module.initialized());
    EXPECT_FALSE(module.hasPendingRequest());
    server.release();
    rt->http().pumpFor(20);
    rt->advance(500);
    EXPECT_EQ(strip(), nullptr);
    EXPECT_FALSE(documentExists(kSeen));

    // The module loads once a run: the title scene shown again asks nothing.
    pressNavigation(NavButton::home_button);
    ASSERT_EQ(current(), "menu");
    rt->http().pumpFor(20);
    EXPECT_EQ(server.targetsOf(kConsent).size(), 1u);
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(GdprNoticeTest, LeavingTheTitleRemovesTheStripAtOnceWithTheCloseReport) {
    auto ads = startWith(kThreeLines);
    auto shown = strip();
    ASSERT_NE(shown, nullptr);
    server.answerJson(kConsent, "{}");
    tapOn(*menu()->playButton());
    rt->advance(350);  // the press bounce, then the scene change starts
    EXPECT_TRUE(shown->group().isRemoved());
    EXPECT_EQ(strip(), nullptr);
    EXPECT_EQ(ads->bannerShows, 1);
    // The open report of the strip's fade-in may still be on its way: the two can reach the server in
    // either order.
    ASSERT_TRUE(pumpUntil(
        [&] { return std::ranges::count(server.targetsOf(kConsent), baseTarget() + "&action=close") == 1; }));
}

TEST_F(GdprNoticeTest, TapOnTheStripGoesThroughTheGateAndStaysInFront) {
    startWith(R"({"t":"Hello","pp":"https://privacy.example.org/"})");
    auto shown = strip();
    ASSERT_NE(shown, nullptr);
    rt->advance(100);
    tapOn(*shown->item("bg"));
    ASSERT_NE(gate().dialog(), nullptr);
    EXPECT_TRUE(rt->alerts().openAlerts().empty());

    // The gate's backdrop was drawn later; the strip comes back in front of it on the next frame.
    rt->frame();
    EXPECT_EQ(rt->display().stage().children().back(), shown->view());
    tapOn(*shown->item("bg"));  // a gate is open already: nothing more
    EXPECT_TRUE(rt->alerts().openAlerts().empty());
    tapOn(*shown->item("close_button"));  // still works over the gate
    rt->advance(100);
    EXPECT_EQ(strip(), nullptr);
}

TEST_F(GdprNoticeTest, WithoutTheGateTheAlertOpensTheServicesPrivacyPage) {
    struct Case {
        const char* name;
        const char* pp;
        bool own;  // the service's link, else the default privacy page
    };
    for (const Case& c : {Case{"the service's link", "https://privacy.example.org/consent", true},
                          Case{"no link", nullptr, false},
                          Case{"a link that is not a web page", "javascript:alert(1)", false}}) {
        SCOPED_TRACE(c.name);
        testing::GameHarness game;
        testing::aimServices(game.app, server.host());
        engine::Value answer = {{"t", "Hello"}};
        if (c.pp) answer["pp"] = c.pp;
        server.answerJson(kConsent, engine::encodeJson(answer));
        game.start([](engine::Value& s) { s["parental_gate"] = false; });
        game.app.parental_gate = std::make_shared<ParentalGate>(game.app);  // reads the switch when made
        ASSERT_TRUE(
            game.rt->http().pumpUntil([&] { return game.app.gdpr_notice->notice() != nullptr; }, 400));
        game.rt->advance(100);
        game.tapOn(*game.app.gdpr_notice->notice()->item("bg"));
        const engine::AlertInfo* alert = game.rt->alerts().topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title, "Confirm");
        game.rt->alerts().answer(alert->handle, 2);
        game.rt->frame();
        EXPECT_THAT(game.rt->urls().opened(),
                    ::testing::ElementsAre(c.own ? std::string(c.pp) : game.app.config.privacyUrl));
    }
}

TEST_F(GdprNoticeTest, ClosePressedThenATapOnTheFadingStripDoesNothing) {
    startWith(R"({"t":"Hello"})");
    auto shown = strip();
    rt->advance(100);
    tapOn(*shown->item("close_button"));
    EXPECT_TRUE(shown->clicked);
    tapOn(*shown->item("bg"));
    EXPECT_EQ(gate().dialog(), nullptr);
    rt->advance(100);
    EXPECT_EQ(strip(), nullptr);
}

TEST(MySplit, PiecesInOrderWithEmptyOnes) {
    EXPECT_EQ(my_split("a\\nb", "\\n"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(my_split("\\na\\n", "\\n"), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(my_split("plain", "\\n"), std::vector<std::string>{"plain"});
    EXPECT_EQ(my_split("b,c", ",", {"a"}), (std::vector<std::string>{"a", "b", "c"}));
}

}  // namespace
}  // namespace wendlow
