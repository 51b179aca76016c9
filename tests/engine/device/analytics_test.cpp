/*
 * Tests the two analytics services, which keep their records in memory and can also append them to
 * a log file. Neither records anything before init(), and init() itself becomes the first record.
 * After that each call adds one record with a kind, a time and its data. A file that cannot be
 * written must not disturb the records in memory.
 */
#include "engine/device/analytics.h"

#include <gmock/gmock.h>

#include <fstream>

#include "engine/core/clock.h"
#include "engine/core/log.h"
#include "tests/support/temp_dir.h"

namespace engine {
namespace {

using ::testing::IsEmpty;

struct AnalyticsFixture : ::testing::Test {
    Log log;
    VirtualClock clock;
    wendlow::testing::TempDir tmp;
    AnalyticsFixture() {
        log.setSink(nullptr);
        log.startCapture();
    }
    // Reads the file back as one value per line. A line that does not decode is kept as a text, so
    // the line count still holds and a failing check can show what was there.
    std::vector<Value> fileLines(const std::filesystem::path& path) {
        std::vector<Value> out;
        std::ifstream in(path);
        std::string line;
        while (std::getline(in, line)) out.push_back(decodeJson(line).value_or(Value("not json: " + line)));
        return out;
    }
};

TEST_F(AnalyticsFixture, WebAnalyticsKeepsEventsAndScreensOnlyOnceStarted) {
    WebAnalytics web{clock, log};
    web.event("ads_admob", "init", "");
    web.screen("menu");
    EXPECT_THAT(web.records(), IsEmpty());
    EXPECT_FALSE(web.started());

    web.init("Wendlow", "UA-0000");
    web.init("Other", "UA-1111");  // a service starts once
    // Moves the clock on, so the records that follow carry a later time than init.
    clock.beginFrame();
    web.event("errors", "errorMessage: x", "stackTrace: y");
    web.screen("playroom");
    // init, the event and the screen make three; the second init and the calls before the start
    // left nothing.
    ASSERT_EQ(web.records().size(), 3u);
    EXPECT_EQ(web.records()[0].kind, "init");
    EXPECT_EQ(web.records()[0].data, (Value{{"appName", "Wendlow"}, {"propertyId", "UA-0000"}}));
    EXPECT_EQ(web.records()[1].data,
              (Value{{"category", "errors"}, {"action", "errorMessage: x"}, {"label", "stackTrace: y"}}));
    EXPECT_DOUBLE_EQ(web.records()[1].timeMs, kFrameMs);
    EXPECT_EQ(web.records()[2].kind, "screen");
    EXPECT_EQ(web.records()[2].data, (Value{{"name", "playroom"}}));
}

TEST_F(AnalyticsFixture, AppAnalyticsKeepsParameterTypes) {
    AppAnalytics app{clock, log};
    app.event("lost", {{"x", true}});
    app.setDebug(true);
    EXPECT_THAT(app.records(), IsEmpty());

    app.init();
    app.setDebug(true);
    app.event("ads_admob", {{"flag", true}, {"count", 3.0}, {"text", std::string("a b")}});
    app.error("errorMessage: boom stackTrace: here");
    app.screen("menu");
    // Turning debug on is a record too: init is at 0, the debug switch at 1, and the event at 2.
    ASSERT_EQ(app.records().size(), 5u);
    EXPECT_TRUE(app.debug());
    const Value& params = app.records()[2].data["params"];
    EXPECT_TRUE(params["flag"].is_boolean());
    EXPECT_TRUE(params["count"].is_number());
    // The number was given as 3.0 and compares equal to the integer 3.
    EXPECT_EQ(params["count"], 3);
    EXPECT_EQ(params["text"], "a b");
    EXPECT_EQ(app.records()[2].data["name"], "ads_admob");
    EXPECT_EQ(app.records()[3].kind, "error");
    EXPECT_EQ(app.records()[3].data["text"], "errorMessage: boom stackTrace: here");
    EXPECT_EQ(app.records()[4].kind, "screen");
}

TEST_F(AnalyticsFixture, LogFileGetsOneJsonLinePerRecordFromBothServices) {
    const auto path = tmp.path() / "analytics.jsonl";
    WebAnalytics web{clock, log};
    AppAnalytics app{clock, log};
    web.setLogFile(path);
    // Both services write to the same path, so each has to append and leave the other's lines in
    // place.
    app.setLogFile(path);
    web.event("before", "init", "");  // not started: nothing to write
    web.init("Wendlow", "UA-0000");
    app.init();
    // The line break in this text must be escaped in the JSON, or the record would spread over two
    // lines.
    app.event("tap", {{"where", std::string("line\nbreak \"quoted\"")}});
    web.screen("menu");

    // Both services are still alive here, so their lines must reach the file without waiting for a
    // destructor.
    auto lines = fileLines(path);
    // In call order: web init, app init, the app's event and the web screen.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["service"], "web");
    EXPECT_EQ(lines[0]["kind"], "init");
    EXPECT_EQ(lines[1]["service"], "app");
    EXPECT_EQ(lines[2]["data"]["params"]["where"], "line\nbreak \"quoted\"");
    EXPECT_EQ(lines[3]["data"]["name"], "menu");
    EXPECT_TRUE(lines[3]["wallSeconds"].is_number());
}

TEST_F(AnalyticsFixture, AnUnwritableLogFileIsReportedOnceAndRecordsGoOn) {
    WebAnalytics web{clock, log};
    // The directory is not created, so the file cannot be opened.
    web.setLogFile(tmp.path() / "missing-dir" / "analytics.jsonl");
    web.init("Wendlow", "UA-0000");
    web.screen("a");
    web.screen("b");
    EXPECT_EQ(web.records().size(), 3u);
    // Three records meet the same failure, yet only one message is logged.
    EXPECT_EQ(std::count_if(log.captured().begin(), log.captured().end(),
                            [](const std::string& l) { return l.find("not writable") != std::string::npos; }),
              1);
}

}  // namespace
}  // namespace engine
