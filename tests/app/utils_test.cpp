/*
 * Calls the helpers of app.utils on an App built over the fixture's runtime. Most tests first set
 * the state a helper reads, such as the screen's pixel size, tamiro_settings or the hub's fields,
 * and then check the returned value, the captured log lines or the changed records. The connection
 * test also runs a local HTTP server on a second thread and pumps the runtime's HTTP client until
 * the answer arrives.
 */
#include "app/utils.h"

// Debian's libcpp-httplib is built with these options; its header has to see the same ones.
#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "app/app.h"
#include "engine/core/log.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/net/http.h"
#include "tests/support/runtime_fixture.h"
#include "ui/lib_overlay.h"

namespace wendlow {
namespace {

using engine::Value;

class UtilsTest : public testing::RuntimeFixture {
  protected:
    App app{*rt, ServiceConfig{}};
};

TEST_F(UtilsTest, SuffixFollowsThePixelsPerUnit) {
    struct Case {
        double pixelW, pixelH;
        const char* suffix;
        double sizeMultiply, scale;
    };
    // The scale is pixels per unit on a base of 320 by 480. At 560 / 320 = 1.75 the `-hd` images
    // are chosen, and at 556.8 / 320 = 1.74 they are not, so the limit itself belongs to `-hd`.
    // sizeMultiply goes with the suffix and not with the exact scale.
    const Case cases[] = {
        {320, 480, "", 1, 1},
        {640, 960, "-hd", 0.5, 2},
        {560, 840, "-hd", 0.5, 1.75},
        {556.8, 835.2, "", 1, 1.74},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        rt->display().screen().setPixelSize(c.pixelW, c.pixelH);
        SuffixInfo info = app.utils->getSuffix();
        EXPECT_EQ(info.suffix, c.suffix);
        EXPECT_EQ(info.sizeMultiply, c.sizeMultiply);
        EXPECT_DOUBLE_EQ(info.scale, c.scale);
    }
}

TEST_F(UtilsTest, VerticalPlacesUseTheClampedOrigin) {
    struct Case {
        double pixelH;
        double y, top, bottomY, bottom;
    };
    // The origin is minus half the height beyond 480. For 540 that is -30, so 7 becomes -23 at the
    // top and 450 becomes 480 at the bottom. For 693 half the excess is 106.5, but the clamp at 45
    // gives 7 - 45 = -38 and 450 + 45 = 495.
    const Case cases[] = {
        {540, 7, -23, 450, 480},  // origin -30
        {693, 7, -38, 450, 495},  // a longer screen: origin clamped to -45
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pixelH);
        rt->display().screen().setPixelSize(320, c.pixelH);
        LetterboxOverlay overlay(app);
        EXPECT_NEAR(app.utils->calcY(c.y), c.top, 1e-9);
        EXPECT_NEAR(app.utils->calcYBottom(c.bottomY), c.bottom, 1e-9);
    }
    // With ads shown and no offset set, the banner's 50 is kept free.
    app.tamiro_settings = {{"showAds", true}};
    // The screen still has the last size of the loop, so the origin is -45 and the result is 12.
    EXPECT_NEAR(app.utils->calcY(7), 7 - 45 + 50, 1e-9);
}

TEST_F(UtilsTest, SmallValueHelpers) {
    // Channels are divided by 255 and an alpha of 1 is added when three are given; a null value
    // gives opaque white.
    EXPECT_EQ(Utils::rgb2float(Value::array({255, 0, 128})), (std::array<double, 4>{1, 0, 128 / 255.0, 1}));
    EXPECT_EQ(Utils::rgb2float(Value()), (std::array<double, 4>{1, 1, 1, 1}));
    // 3725 is 1 * 3600 + 2 * 60 + 5. Minutes and seconds are padded to two digits, the hour is
    // not.
    EXPECT_EQ(Utils::formatTime(3725), "1:02:05");
}

TEST_F(UtilsTest, PrintRDumpsNestedRecordsIndentedOnlyInADebugBuild) {
    const Value v = {{"a", 1}, {"b", {{"c", "x"}, {"d", Value::array({true})}}}};
    struct Case {
        const char* prefix;
        std::vector<std::string> lines;
    };
    // Each level adds four spaces and array items are numbered from 1. A prefix that is not empty
    // stands before every line and pushes the whole dump in by one more level.
    const Case cases[] = {
        {"", {"[a] => 1", "[b] => {", "    [c] => x", "    [d] => {", "        [1] => true", "    }", "}"}},
        {"P:",
         {"P:    [a] => 1", "P:    [b] => {", "P:        [c] => x", "P:        [d] => {",
          "P:            [1] => true", "P:        }", "P:    }"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        app.tamiro_settings = {{"debug", true}};
        rt->log().clearCaptured();
        app.utils->print_r(v, c.prefix);
        EXPECT_EQ(std::vector<std::string>(rt->log().captured().begin(), rt->log().captured().end()),
                  c.lines);
        app.tamiro_settings = {{"debug", false}};
        rt->log().clearCaptured();
        app.utils->print_r(v, c.prefix);
        EXPECT_TRUE(rt->log().captured().empty());
    }
    app.utils->print_r(Value(5));
}

TEST_F(UtilsTest, PrintRStopsAtADepth) {
    // A record nested far deeper than any the app keeps prints a bounded dump instead of recursing.
    Value deep = 1;
    // The move keeps a round from copying all that is nested so far, which would add up to about
    // 200 million nodes over 20000 rounds.
    for (int i = 0; i < 20000; ++i) deep = Value{{"k", std::move(deep)}};
    app.tamiro_settings = {{"debug", true}};
    rt->log().clearCaptured();
    app.utils->print_r(deep);
    const auto& lines = rt->log().captured();
    EXPECT_LT(lines.size(), 200u);
    EXPECT_TRUE(rt->log().capturedContains("[k] => {...}"));
    EXPECT_EQ(lines.front(), "[k] => {");
    // Records opened before the cut are still closed, so the dump ends with the outermost brace.
    EXPECT_EQ(lines.back(), "}");
}

TEST_F(UtilsTest, NetworkTestAsksTheServiceHost) {
    httplib::Server server;
    std::atomic<int> hits{0};
    server.Get(".*", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.status = 404;  // any answer at all shows the network works
    });
    // One request per connection, so that no idle connection holds up the shutdown below.
    server.set_keep_alive_max_count(1);
    // Binding ahead of the thread makes the port known before the first case needs it.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });

    struct Case {
        std::string host;
        bool connected;
    };
    // The second host is port 1 on the same machine, where no server is expected, so the
    // connection fails.
    for (const Case& c : {Case{"127.0.0.1:" + std::to_string(port), true}, Case{"127.0.0.1:1", false}}) {
        SCOPED_TRACE(c.host);
        ServiceConfig config;
        config.remoteConfigHost = c.host;
        // httplib::Server speaks plain HTTP, so the scheme has to be overridden for the request to
        // reach it.
        config.schemeOverride = "http://";
        App local(*rt, config);
        std::optional<bool> answer;
        local.utils->testNetworkConnection([&](bool connected) { answer = connected; });
        EXPECT_FALSE(answer);  // never inside the call
        ASSERT_TRUE(rt->http().pumpUntil([&] { return answer.has_value(); }, 400));
        EXPECT_EQ(*answer, c.connected);
    }
    // Only the first case reaches the server, and it asks once.
    EXPECT_EQ(hits.load(), 1);

    while (!server.is_running()) std::this_thread::yield();
    // A stop() before the thread has begun to listen could be lost and leave join() waiting, hence
    // the wait above.
    server.stop();
    thread.join();
}

TEST_F(UtilsTest, ResetCharacterDressKeepsTheSelectedAndTheOutsideBaby) {
    struct Case {
        const char* button;
        std::optional<int> selected;
        std::vector<int> keepDress, keepOutside;
    };
    // The selected baby keeps its outside dress after both buttons, but its normal dress only
    // after button_next. Baby 4 keeps the outside dress through its place in the hub, even with no
    // baby selected; babies 1 and 3 are listed there too and lose theirs.
    const Case cases[] = {
        {"button_next", 2, {2}, {2, 4}},
        {"playroom_button", 2, {}, {2, 4}},
        {"button_next", std::nullopt, {}, {4}},
    };
    const Value garment = {{"pants", {{"id", 3}}}};
    auto contains = [](const std::vector<int>& ids, int id) {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + std::to_string(c.selected.value_or(0)));
        // Each case starts from reset records, as the one before has emptied some garments.
        app.utils->reset_character_data();
        ASSERT_EQ(app.character_data->size(), 5u);
        for (auto& record : *app.character_data) {
            record["dress"] = garment;
            record["outside_dress"] = garment;
        }
        // Place 3 asks for the outside activity for baby 4.
        app.hub.states_array = {{1, 2}, {3, 5}, {4, 7}};
        app.hub.selected_baby_id = c.selected;
        app.last_button_pressed = c.button;
        app.utils->reset_character_dress();
        for (int id = 1; id <= 5; ++id) {
            // Baby ids start at 1 and the records at 0.
            const Value& record = app.character_data[static_cast<size_t>(id - 1)];
            // A removed garment leaves an empty object, not null or a missing key.
            EXPECT_EQ(record["dress"], contains(c.keepDress, id) ? garment : Value::object()) << id;
            EXPECT_EQ(record["outside_dress"], contains(c.keepOutside, id) ? garment : Value::object()) << id;
        }
    }
}

}  // namespace
}  // namespace wendlow
