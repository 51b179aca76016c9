/*
 * Drives the analytics service on a headless runtime and reads back what two services, app
 * analytics and web analytics, recorded. Build settings and the device environment decide what may
 * start; events and screens are then checked, shortened and passed on; errors thrown in engine
 * callbacks become error records and, in a debug build, red console lines. The App carries the
 * shared state: the settings, which have to be in place before a service starts, and the console
 * that handleErrors fills.
 */
#include "app/analytics.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "app/app.h"
#include "app/console.h"
#include "app/settings.h"
#include "engine/core/log.h"
#include "engine/device/analytics.h"
#include "engine/device/system_info.h"
#include "engine/display/text.h"
#include "engine/time/timers.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

using engine::Value;

// The service works on app, so app is declared first: it is built before analytics, and the
// fixture lets go of analytics before app is destroyed.
struct AnalyticsFixture : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};
    std::shared_ptr<Analytics> analytics = std::make_shared<Analytics>(app);

    // The "play" build on a device, where the app-analytics service starts.
    void startPlay(bool debug = false) {
        // Both conditions are needed before the start: the right target with the simulator, or a
        // device with the wrong target, makes init_firebase_analytics return false.
        app.tamiro_settings = buildSettings({"play", debug}, ServiceConfig{});
        rt->system().profile().environment = "device";
        ASSERT_TRUE(analytics->init_firebase_analytics());
    }
    const engine::History<engine::AnalyticsRecord>& appRecords() { return rt->appAnalytics().records(); }
    // Throws from a timer, as game code would inside any engine callback.
    void throwFromTimer(const std::string& message) {
        // A zero delay makes the timer due on the next frame, so the throw happens inside the
        // engine's timer callback and not in the test's own call.
        rt->timers().performWithDelay(
            0, [message](const engine::TimerEvent&) { throw std::runtime_error(message); }, engine::kNoOwner);
        rt->frame();
    }
};

TEST_F(AnalyticsFixture, ServicesStartOnlyWhereConfigured) {
    app.tamiro_settings = buildSettings({"play"}, ServiceConfig{});
    // Every delivered target turns web analytics off; the simulator never starts app analytics.
    EXPECT_FALSE(analytics->init_google_analytics());
    EXPECT_FALSE(analytics->init_firebase_analytics());
    EXPECT_FALSE(rt->appAnalytics().started());

    // The environment is now a device, so the refusals for amazon and ostrevi come from the
    // target's settings alone.
    app.tamiro_settings = buildSettings({"amazon"}, ServiceConfig{});
    rt->system().profile().environment = "device";
    EXPECT_FALSE(analytics->init_firebase_analytics());
    app.tamiro_settings = buildSettings({"ostrevi"}, ServiceConfig{});
    EXPECT_FALSE(analytics->init_firebase_analytics());
    EXPECT_FALSE(rt->appAnalytics().started());

    app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{});
    app.tamiro_settings["google_analytics"] = true;
    app.tamiro_settings["gaId"] = "";
    // The switch alone is not enough: an empty property id still refuses the start.
    EXPECT_FALSE(analytics->init_google_analytics());
    app.tamiro_settings["gaId"] = "UA-1-2";
    EXPECT_TRUE(analytics->init_google_analytics());
    EXPECT_EQ(rt->webAnalytics().records().at(0).data,
              (Value{{"appName", "Wendlow"}, {"propertyId", "UA-1-2"}}));
    EXPECT_TRUE(analytics->init_firebase_analytics());
    EXPECT_TRUE(rt->appAnalytics().debug());  // follows the build's debug switch
    EXPECT_TRUE(rt->log().capturedContains("UTILS ("));
}

TEST_F(AnalyticsFixture, LogEventRefusesAndForwardsAsTheRulesSay) {
    startPlay();
    // Each text is longer than its limit: 45 bytes against 40 for a parameter name, 120 against
    // 100 for a value.
    const std::string name45(45, 'n');
    const std::string text120(120, 'v');
    // 39 ASCII bytes and a two-byte character across the 40-byte limit; 99 bytes and a three-byte one.
    const std::string nameAcross = std::string(39, 'a') + "\xC3\xA9";
    // 99 + 3 bytes make 102, so a plain cut at 100 would leave one stray byte of the last
    // character.
    const std::string valueAcross = std::string(99, 'b') + "\xE2\x82\xAC";

    struct Case {
        const char* what;
        Value category, action, label;
        bool accepted;
        const char* kind;  // the app-analytics record kind, "" for none
        Value data;
    };
    // In an ordinary event the action becomes the parameter name and the label its value. A record
    // given as the action supplies the parameters itself, so its missing label adds no not_set.
    // Carriage return and line feed are replaced one by one, which is why the pair yields two
    // spaces. The errors category leaves the event path and joins action and label into one text.
    const Case cases[] = {
        {"no action", "ads_admob", nullptr, "x", false, "", nullptr},
        {"no category", nullptr, "loaded", "x", false, "", nullptr},
        {"label not set",
         "ads_admob",
         "loaded",
         nullptr,
         true,
         "event",
         {{"name", "ads_admob"}, {"params", {{"loaded", "not_set"}}}}},
        {"name cut to 40",
         "ads_admob",
         name45,
         "v",
         true,
         "event",
         {{"name", "ads_admob"}, {"params", {{std::string(40, 'n'), "v"}}}}},
        {"line breaks",
         "ads_admob",
         "a\nb\rc",
         "d\r\ne",
         true,
         "event",
         {{"name", "ads_admob"}, {"params", {{"a b c", "d  e"}}}}},
        {"whole UTF-8 characters",
         "ads_admob",
         nameAcross,
         valueAcross,
         true,
         "event",
         {{"name", "ads_admob"}, {"params", {{std::string(39, 'a'), std::string(99, 'b')}}}}},
        {"record",
         "crosspromo_v3",
         Value{{"n", 5}, {"ok", true}, {"t", text120}},
         nullptr,
         true,
         "event",
         {{"name", "crosspromo_v3"}, {"params", {{"n", 5}, {"ok", true}, {"t", std::string(100, 'v')}}}}},
        {"errors with label",
         "errors",
         "errorMessage: boom",
         "stackTrace: timer",
         true,
         "error",
         {{"text", "errorMessage: boom stackTrace: timer"}}},
        {"errors without label",
         "errors",
         "errorMessage: boom",
         nullptr,
         true,
         "error",
         {{"text", "errorMessage: boom"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The history is live and already holds the service's own start, so each row is measured
        // against the size it began with.
        const size_t before = appRecords().size();
        EXPECT_EQ(analytics->logEvent(c.category, c.action, c.label), c.accepted);
        if (std::string(c.kind).empty()) {
            EXPECT_EQ(appRecords().size(), before);
            continue;
        }
        ASSERT_EQ(appRecords().size(), before + 1);
        EXPECT_EQ(appRecords().back().kind, c.kind);
        EXPECT_EQ(appRecords().back().data, c.data);
    }
    // Numbers and booleans of a record arrive typed, not as texts.
    EXPECT_TRUE(appRecords()[appRecords().size() - 3].data["params"]["n"].is_number());
}

TEST_F(AnalyticsFixture, BuildsWithoutAdsReportNothing) {
    app.tamiro_settings = buildSettings({"amazon"}, ServiceConfig{});
    // Starts the service directly, past the check in init_firebase_analytics, so the refusals
    // below can only come from logEvent and logScreen.
    rt->appAnalytics().init();  // even a running service hears nothing
    EXPECT_FALSE(analytics->logEvent("ads_admob", "loaded", "x"));
    EXPECT_FALSE(analytics->logScreen("menu"));
    EXPECT_EQ(appRecords().size(), 1u);  // its own init only
}

TEST_F(AnalyticsFixture, ScreensGoToEveryStartedService) {
    startPlay();
    EXPECT_FALSE(analytics->logScreen(nullptr));
    EXPECT_TRUE(analytics->logScreen("playroom"));
    EXPECT_EQ(appRecords().back().kind, "screen");
    EXPECT_EQ(appRecords().back().data["name"], "playroom");
    EXPECT_TRUE(rt->webAnalytics().records().empty());  // never started on a delivered target

    app.tamiro_settings["google_analytics"] = true;
    ASSERT_TRUE(analytics->init_google_analytics());
    EXPECT_TRUE(analytics->logEvent("crosspromo_v3", Value{{"app_name", "x"}}));
    // Here the record is sent as compact JSON text in the action, and the missing label is an
    // empty string, not the not_set used for app analytics.
    EXPECT_EQ(rt->webAnalytics().records().back().data,
              (Value{{"category", "crosspromo_v3"}, {"action", R"({"app_name":"x"})"}, {"label", ""}}));
}

TEST_F(AnalyticsFixture, ReleaseBuildSwallowsEveryErrorAndShowsNothing) {
    startPlay(false);
    analytics->handleErrors();
    ASSERT_TRUE(app.console);
    EXPECT_TRUE(app.console->enabled);
    EXPECT_EQ(app.console->font_size, 6);

    // Twelve is more than the ten errors a debug build handles itself, which shows that a release
    // build has no such limit and leaves the counter alone.
    for (int i = 0; i < 12; ++i) throwFromTimer("boom " + std::to_string(i));
    EXPECT_TRUE(app.console->lines.empty());
    EXPECT_FALSE(rt->log().capturedContains("Runtime error"));
    EXPECT_EQ(analytics->errorCounter(), Analytics::kErrorCounterStart);
    // Nothing is shown, yet the errors are still reported: the last of the twelve, numbered from
    // 0, is boom 11.
    EXPECT_EQ(appRecords().back().data["text"], "errorMessage: boom 11 stackTrace: timer");

    // The game goes on: later callbacks still run.
    bool ran = false;
    rt->timers().performWithDelay(
        0, [&](const engine::TimerEvent&) { ran = true; }, engine::kNoOwner);
    rt->frame();
    EXPECT_TRUE(ran);
}

TEST_F(AnalyticsFixture, DebugBuildShowsTenErrorsInRedAndLeavesTheEleventhToTheEngine) {
    startPlay(true);
    analytics->handleErrors();
    auto console = app.console;

    throwFromTimer("first");
    ASSERT_EQ(console->lines.size(), 4u);
    // The number falls by one with each error: the first shows 9, the tenth shows 0, and the
    // counter then stands at -1.
    EXPECT_EQ(console->lines[0]->text(),
              "> -- RUNTIME ERROR ( 9 ) -------------------------------------------");
    EXPECT_EQ(console->lines[1]->text(), "> first");
    EXPECT_EQ(console->lines[2]->text(), "> timer");
    EXPECT_EQ(console->lines[3]->text(), "> ---------------------------------------------------------------");
    for (const auto& line : console->lines) EXPECT_EQ(line->fill, (engine::Color{1, 0, 0, 1}));
    EXPECT_EQ(appRecords().back().kind, "error");

    for (int i = 2; i <= 10; ++i) throwFromTimer("error " + std::to_string(i));
    EXPECT_FALSE(rt->log().capturedContains("Runtime error"));
    EXPECT_EQ(analytics->errorCounter(), -1);

    throwFromTimer("eleventh");
    // Each error prints a block of four lines, so the last block starts at size - 4. The eleventh
    // error is still shown, but it also goes on to the engine, and the counter sinks no further.
    EXPECT_EQ(console->lines[console->lines.size() - 4]->text(),
              "> -- RUNTIME ERROR ( -1 ) -------------------------------------------");
    EXPECT_TRUE(rt->log().capturedContains("Runtime error in timer: eleventh"));
    throwFromTimer("twelfth");
    EXPECT_TRUE(rt->log().capturedContains("Runtime error in timer: twelfth"));
    EXPECT_EQ(analytics->errorCounter(), -1);
}

TEST_F(AnalyticsFixture, RemovedHandlerLeavesErrorsToTheEngineAndKeepsTheConsole) {
    startPlay(false);
    analytics->handleErrors();
    auto console = app.console;
    // The argument true takes the handler away; a release build with the handler would have
    // swallowed the error thrown below.
    analytics->handleErrors(true);
    EXPECT_EQ(app.console, console);
    throwFromTimer("after removal");
    EXPECT_TRUE(rt->log().capturedContains("Runtime error in timer: after removal"));
}

TEST(AnalyticsParamText, CutsBytesAtWholeCharacters) {
    // The accented letter fills bytes 2 and 3, so a limit of 2 drops it whole and a limit of 3
    // keeps it.
    EXPECT_EQ(analyticsParamText("h\xC3\xA9llo", 2), "h");
    EXPECT_EQ(analyticsParamText("h\xC3\xA9llo", 3), "h\xC3\xA9");
    // A first character of four bytes cannot fit in three, so nothing is left; the x behind it
    // does not move up.
    EXPECT_EQ(analyticsParamText("\xF0\x9F\x98\x80x", 3), "");
    EXPECT_EQ(analyticsParamText(12.5, 100), "12.5");
    EXPECT_EQ(analyticsParamText("short", 100), "short");
}

}  // namespace
}  // namespace wendlow
