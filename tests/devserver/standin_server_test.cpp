// The services stand-in answers every path the app asks of the maker's services with its samples, names
// itself in them, and serves only plain file names out of its image folders.

#define CPPHTTPLIB_OPENSSL_SUPPORT
#define CPPHTTPLIB_ZLIB_SUPPORT
#define CPPHTTPLIB_BROTLI_SUPPORT
#include <httplib.h>

#include <gtest/gtest.h>

#include "devserver/standin_server.h"
#include "engine/core/value.h"
#include "engine/core/value_json.h"

namespace {

using wendlow::standin::StandinServer;

class StandinServerTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << server.error(); }
    httplib::Result get(const std::string& target) {
        httplib::Client client("127.0.0.1", server.port());
        return client.Get(target);
    }
    StandinServer server{{WENDLOW_STANDIN_SAMPLES, WENDLOW_RESOURCE_DIR}};
};

TEST_F(StandinServerTest, AnswersEveryServiceOfTheApp) {
    struct Case {
        const char* target;
        const char* type;
        const char* needs;  // a field (JSON) or the start of the body
    };
    const Case cases[] = {
        {"/ads/get_settings_v3.php?app=wendlow&store=play&version=0", "application/json", "s"},
        {"/get_gdpr_config.php?store=play&app=wendlow", "application/json", "t"},
        {"/cooking_games/list.php?store=play&app=wendlow&version=0", "application/json", "games"},
        {"/c/tamiro_rc.php?a=wendlow&s=play", "application/json", "mg"},
        {"/tamiro_xp.php?o=portrait&s=play&a=standin-house", "application/json", "assets"},
        {"/tamiro_xp.php?o=portrait&s=play&a=standin-house&tpl=standin", "application/json", "template"},
        {"/tamiro_xp.php?ref=ref&asku=x", "application/json", "success"},
        {"/tamiro_xp.php?cn=1&a=standin-house", "text/plain", "ok"},
        {"/xp/house_ad_bg-hd.png", "image/png", "\x89PNG"},
        {"/xp/house_ad_button.png", "image/png", "\x89PNG"},
        {"/new_icons/bakery-hd.png", "image/png", "\x89PNG"},
        {"/icons/pizza.png", "image/png", "\x89PNG"},
        {"/", "text/plain", "ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        auto res = get(c.target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.type);
        if (std::string(c.type) == "application/json") {
            auto record = engine::decodeJson(res->body);
            ASSERT_TRUE(record && record->is_object());
            EXPECT_TRUE(record->contains(c.needs));
        } else {
            EXPECT_TRUE(res->body.starts_with(c.needs));
        }
    }
}

TEST_F(StandinServerTest, SamplesNameTheServerItself) {
    auto list = get("/cooking_games/list.php?store=play");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->body.find("{{HOST}}"), std::string::npos);
    auto record = engine::decodeJson(list->body);
    ASSERT_TRUE(record);
    const std::string icon = (*record)["games"][0]["url_icon"];
    EXPECT_TRUE(icon.starts_with(server.host() + "/icons/")) << icon;
    // The icon the list names is served.
    auto image = get(icon.substr(server.host().size()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->status, 200);
}

TEST_F(StandinServerTest, UnknownPathsAndNamesOutsideTheImageFoldersAreNotFound) {
    for (const char* target : {"/xp/..%2Fconfig%2Fservices.json", "/icons/.generated", "/icons/missing.png",
                               "/xp/", "/ads/other.php", "/icons/a%2Fb.png"}) {
        SCOPED_TRACE(target);
        auto res = get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
    }
    EXPECT_FALSE(server.requests().empty());
}

TEST(StandinServer, ABusyPortIsReportedNotServed) {
    StandinServer first({WENDLOW_STANDIN_SAMPLES, WENDLOW_RESOURCE_DIR});
    ASSERT_TRUE(first.start());
    StandinServer second({WENDLOW_STANDIN_SAMPLES, WENDLOW_RESOURCE_DIR, first.port()});
    EXPECT_FALSE(second.start());
    EXPECT_NE(second.error().find(std::to_string(first.port())), std::string::npos);
}

}  // namespace
