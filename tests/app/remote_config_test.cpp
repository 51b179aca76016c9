/*
 * Runs the remote switches through real HTTP exchanges with a loopback server, checking the
 * request's URL, what an answer does to the app's settings and which events it sends. A test first
 * scripts the server, then makeApp builds an app and a RemoteConfig pointed at it, and fetch sends
 * a request and pumps until it has ended. The server, the captured log and the list of received
 * events belong to the fixture and outlast a rebuilt app, so tests that loop over cases clear them
 * or compare with an earlier count.
 */
#include "app/lib_remote_config.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/settings.h"
#include "engine/core/event_bus.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/net/http.h"
#include "tests/support/loopback_http.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

using engine::Value;

class RemoteConfigTest : public testing::RuntimeFixture {
  protected:
    RemoteConfigTest() {
        // Both texts hold characters that would break a query string if sent raw, such as a space,
        // an ampersand, a hash and an equals sign.
        rt->system().profile().appVersionString = "1.39 (beta & co)";
        rt->system().profile().build = "2026.1 #7=x";
        listener_ = rt->events().addEventListener(
            "remote_config_event",
            [this](const Value& e) {
                // Stores the whole event, including its name field, which comparisons have to
                // strip.
                events.push_back(e);
                return false;
            },
            engine::kNoOwner);
    }

    // A fresh app whose services point at the loopback server.
    void makeApp(bool debug = false, std::string host = "") {
        // The RemoteConfig was made from *app, so it goes first; the other order would leave it
        // for a moment with a destroyed app.
        remote.reset();
        app.reset();
        ServiceConfig config;
        // An empty host means the loopback server; a test passes its own to reach a dead address.
        config.remoteConfigHost = host.empty() ? server.host() : host;
        // Differs from the remote host, so the URL alone shows which mode is in use.
        config.remoteConfigLocalHost = "127.0.0.1:1";
        config.schemeOverride = "http://";
        app = std::make_unique<App>(*rt, config);
        app->tamiro_settings = buildSettings({"play", debug}, config);
        remote = std::make_shared<RemoteConfig>(*app);
    }

    // Sends the request and waits for its answer.
    void fetch() {
        // A failed ASSERT here returns from fetch only, and the calling test carries on.
        remote->get_config();
        ASSERT_TRUE(remote->hasPendingRequest());
        // A request that fails also stops being pending, so this wait serves error cases too. The
        // limit keeps a lost answer from hanging the test.
        ASSERT_TRUE(rt->http().pumpUntil([&] { return !remote->hasPendingRequest(); }, 400));
    }

    // Waits for requests to reach the server, not for their answers, which is what a test with
    // held answers needs. The count runs from the start of the test, so a second request is
    // awaited with 2.
    bool pumpUntilArrivals(size_t n) {
        return rt->http().pumpUntil([&] { return server.targets().size() >= n; }, 400);
    }

    // The maker's web server on 127.0.0.1, at the switch path.
    testing::LoopbackEndpoint server{"/c/tamiro_rc.php"};
    // Declared before remote, so it is destroyed after it, in the same order as makeApp uses.
    std::unique_ptr<App> app;
    std::shared_ptr<RemoteConfig> remote;
    std::vector<Value> events;
    engine::ListenerHandle listener_;
};

// The as key is 1 when the session's coppa is false or the text "false"; a missing value, true and
// the number 0 give 0. The v key carries just the part of the version before the space, while vs
// carries it whole.
TEST_F(RemoteConfigTest, RequestCarriesTheQueryKeysInOrderEncoded) {
    struct Case {
        Value coppa;  // session value; null: absent
        const char* as;
    };
    for (const Case& c :
         {Case{nullptr, "0"}, Case{false, "1"}, Case{"false", "1"}, Case{true, "0"}, Case{0, "0"}}) {
        SCOPED_TRACE(c.coppa.dump());
        makeApp();
        if (!c.coppa.is_null()) app->session["coppa"] = c.coppa;
        // The server remembers targets from earlier cases, so the check is for one more than
        // before.
        size_t before = server.targets().size();
        fetch();
        ASSERT_EQ(server.targets().size(), before + 1);
        EXPECT_EQ(server.targets().back(),
                  "/c/tamiro_rc.php?a=wendlow&s=play&v=1.39&vs=1.39%20%28beta%20%26%20co%29"
                  "&b=2026.1%20%237%3Dx&as=" +
                      std::string(c.as));
    }

    // The app id comes from the settings when the object is made; empty when there is none.
    app->tamiro_settings->erase("more_games_app_id");
    // A new object is needed because the existing one took its id when it was made.
    RemoteConfig noId(*app);
    EXPECT_EQ(noId.app_id(), "");
    // rfind with position 0 can match just at the start, so this is a prefix test.
    EXPECT_EQ(noId.get_url().rfind("http://" + server.host() + "/c/tamiro_rc.php?a=&s=play&", 0), 0u);
}

// An answer needs status 200 and a record whose success is neither missing, null nor false. A
// switch then turns on for 1, 1.0 or "1" and off for other values, even true. With rd missing or
// null, rateDialog keeps its value but is still in the event; a missing mg is left out of it.
TEST_F(RemoteConfigTest, AnswersSetTheSwitchesOnlyWhenAccepted) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool rateBefore;
        Value event;  // null: no event, and the settings stay as they were
        const char* line;
    };
    const Value on = {{"status", "refresh"}, {"rateDialog", true}, {"more_tamiro_games", true}};
    // The status and the body are refused at different points: 404 is stopped by its code despite
    // a valid body, while 304 gets past that check and fails on its empty body. The deeply nested
    // body is refused whole, although its success and rd come first.
    const Case cases[] = {
        {"number and text 1", 200, R"({"success":true,"rd":1,"mg":"1"})", false, on,
         "parse_config: new setting for rateDialog = true"},
        {"float 1", 200, R"({"success":true,"rd":1.0,"mg":1})", false, on, nullptr},
        {"text 0 and 2",
         200,
         R"({"success":true,"rd":"0","mg":2})",
         true,
         {{"status", "refresh"}, {"rateDialog", false}, {"more_tamiro_games", false}},
         "parse_config: new setting for more_tamiro_games = false"},
        {"true is off",
         200,
         R"({"success":true,"rd":true,"mg":"true"})",
         true,
         {{"status", "refresh"}, {"rateDialog", false}, {"more_tamiro_games", false}},
         nullptr},
        {"success 1 counts",
         200,
         R"({"success":1,"rd":"1"})",
         false,
         {{"status", "refresh"}, {"rateDialog", true}},
         "parse_config: no setting for more_tamiro_games"},
        {"neither key",
         200,
         R"({"success":true,"other":1})",
         false,
         {{"status", "refresh"}, {"rateDialog", false}},
         "parse_config: no setting for rateDialog"},
        {"neither key keeps on",
         200,
         R"({"success":"yes","rd":null})",
         true,
         {{"status", "refresh"}, {"rateDialog", true}},
         nullptr},
        {"no success", 200, R"({"rd":1,"mg":1})", false, nullptr,
         "on_config_request: unsuccessful config response"},
        {"success false", 200, R"({"success":false,"rd":1})", false, nullptr, nullptr},
        {"success null", 200, R"({"success":null,"rd":1})", false, nullptr, nullptr},
        {"404 with a valid body", 404, R"({"success":true,"rd":1,"mg":1})", false, nullptr,
         "on_config_request bad response code: 404"},
        {"304 without a body", 304, "", false, nullptr, "on_config_request: unsuccessful config response"},
        {"500", 500, R"({"success":true,"rd":1})", true, nullptr, nullptr},
        {"list", 200, "[1]", false, nullptr, "on_config_request: unsuccessful config response"},
        {"text", 200, R"("ok")", false, nullptr, "on_config_request: unsuccessful config response"},
        {"not json", 200, "ok", false, nullptr, "on_config_request: unsuccessful config response"},
        {"empty", 200, "", false, nullptr, "on_config_request: unsuccessful config response"},
        {"nested without end", 200,
         R"({"success":true,"rd":1,"x":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false,
         nullptr, "on_config_request: unsuccessful config response"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeApp(true);
        // The starting value tells a kept switch from one that was set: with no rd in the answer,
        // false stays false and true stays true.
        app->tamiro_settings["rateDialog"] = c.rateBefore;
        const Value before = app->tamiro_settings;
        events.clear();
        // Cleared for each case, so an expected line cannot come from an earlier one.
        rt->log().clearCaptured();
        server.answer(c.status, c.body);
        fetch();
        if (c.event.is_null()) {
            EXPECT_TRUE(events.empty());
            EXPECT_EQ(app->tamiro_settings, before);
        } else {
            ASSERT_EQ(events.size(), 1u);
            Value got = events[0];
            got.erase("name");
            EXPECT_EQ(got, c.event);
            EXPECT_EQ(app->tamiro_settings["rateDialog"], engine::getField(c.event, "rateDialog"));
            // Read with getField because the key may be absent from both the settings and the
            // expected event.
            EXPECT_EQ(engine::getField(app->tamiro_settings, "more_tamiro_games"),
                      engine::getField(c.event, "more_tamiro_games"));
        }
        if (c.line) {
            EXPECT_TRUE(rt->log().capturedContains(c.line)) << c.line;
        }
    }
}

TEST_F(RemoteConfigTest, FailedRequestChangesNothing) {
    makeApp(true, "127.0.0.1:1");  // nothing listens there
    const Value before = app->tamiro_settings;
    // fetch still succeeds here, since it waits for the request to end and not for a good answer.
    fetch();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(app->tamiro_settings, before);
    EXPECT_TRUE(rt->log().capturedContains("LIB_REMOTE_CONFIG"));
    EXPECT_TRUE(rt->log().capturedContains("on_config_request error: "));
}

// Covers two ways to drop a request in flight: an explicit cancel, and destroying the object that
// sent it.
TEST_F(RemoteConfigTest, CancelledOrDestroyedRequestNeverAnswers) {
    server.hold(2, R"({"success":true,"rd":1})");  // a stale answer that got through would show
    makeApp();
    const Value before = app->tamiro_settings;
    remote->get_config();
    // The request must have reached the server before the cancel; otherwise the test would not
    // show what happens to one already under way.
    ASSERT_TRUE(pumpUntilArrivals(1));
    remote->cancel_request();
    EXPECT_FALSE(remote->hasPendingRequest());
    EXPECT_EQ(rt->http().pendingCount(), 0u);

    // The object goes away with its request in flight.
    remote->get_config();
    ASSERT_TRUE(pumpUntilArrivals(2));
    remote.reset();
    EXPECT_EQ(rt->http().pendingCount(), 0u);
    // Both held answers are let go only now, when nobody should be left to receive them.
    server.release();
    // Anything still in flight would be delivered here.
    rt->http().pumpFor(400);
    rt->advance(100);

    EXPECT_TRUE(events.empty());
    EXPECT_EQ(app->tamiro_settings, before);
}

// The two answers set different switches, so the single event shows whose answer arrived: the held
// first one would turn on rateDialog, the second turns on more_tamiro_games.
TEST_F(RemoteConfigTest, SecondRequestReplacesTheFirst) {
    server.hold(1, R"({"success":true,"rd":1})");
    server.answer(200, R"({"success":true,"mg":1})");
    makeApp();
    remote->get_config();
    ASSERT_TRUE(pumpUntilArrivals(1));
    // get_config runs here while the first request is still held, and must replace it without an
    // explicit cancel.
    fetch();
    server.release();
    // Anything still in flight would be delivered here.
    rt->http().pumpFor(400);
    rt->advance(100);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["more_tamiro_games"], true);
    // rateDialog is reported although the second answer lacks rd; false is its unchanged setting,
    // so the first answer had no effect.
    EXPECT_EQ(events[0]["rateDialog"], false);
    EXPECT_EQ(app->tamiro_settings["rateDialog"], false);
    EXPECT_EQ(app->tamiro_settings["more_tamiro_games"], true);
}

// Outside a debug build, asking for local leaves the mode at remote, so the URL keeps the normal
// host.
TEST_F(RemoteConfigTest, LocalModeOnlyInADebugBuild) {
    makeApp(false);
    remote->set_mode("local");
    EXPECT_EQ(remote->mode(), "remote");
    EXPECT_EQ(remote->get_url().rfind("http://" + server.host() + "/c/tamiro_rc.php?", 0), 0u);

    makeApp(true);
    remote->set_mode("local");
    EXPECT_EQ(remote->mode(), "local");
    EXPECT_EQ(remote->get_url().rfind("http://127.0.0.1:1/c/tamiro_rc.php?", 0), 0u);
    EXPECT_TRUE(rt->log().capturedContains("mode set to: local"));
    // An unknown name falls back to remote even in a debug build, and replaces the local mode set
    // before.
    remote->set_mode("staging");
    EXPECT_EQ(remote->mode(), "remote");
}

TEST_F(RemoteConfigTest, NoHostNoRequest) {
    makeApp(true);
    // Cleared after remote was made and still effective: the host is looked up when the URL is
    // built, unlike the app id, which is read at construction.
    app->config.remoteConfigHost = "";
    remote->get_config();
    EXPECT_FALSE(remote->hasPendingRequest());
    EXPECT_EQ(rt->http().pendingCount(), 0u);
    EXPECT_TRUE(rt->log().capturedContains("FATAL ERROR: bad mode"));
    EXPECT_TRUE(rt->log().capturedContains("get_config: missing url"));
}

TEST_F(RemoteConfigTest, ParseConfigRefusesWhatIsNotARecord) {
    makeApp(true);
    const Value before = app->tamiro_settings;
    // Calls parse_config directly with a list, a text, a number and null; none may send an event
    // or touch the settings.
    for (const Value& data : {Value::array({1}), Value("ok"), Value(5), Value()}) {
        remote->parse_config(data);
        EXPECT_TRUE(rt->log().capturedContains("parse_config: bad config data"));
    }
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(app->tamiro_settings, before);

    // notify keeps its own status over a field of the same name.
    remote->notify("refresh", {{"status", "other"}, {"x", 1}});
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["status"], "refresh");
    EXPECT_EQ(events[0]["x"], 1);
}

}  // namespace
}  // namespace wendlow
