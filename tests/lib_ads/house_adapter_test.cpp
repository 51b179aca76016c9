#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/saved_files.h"
#include "engine/device/url_opener.h"
#include "engine/display/display_object.h"
#include "engine/net/url_encoding.h"
#include "lib_ads/ads_config.h"
#include "lib_ads/house/house_cipher.h"
#include "tests/lib_ads/house_fixture.h"

namespace wendlow {
namespace {

using engine::Value;
using ::testing::ElementsAre;

class HouseAdTest : public testing::HouseFixture {
  protected:
    // Tapping the gate's keys with the right sum, then its continue button.
    void solveGate() {
        // A failed ASSERT returns from this helper only, not from the calling test, so the test
        // checks for the open dialog itself before calling.
        ASSERT_TRUE(gate->dialog());
        ParentalGateDialog& d = *gate->dialog();
        // The total is entered digit by digit from the left: 12 would be key 1, then key 2.
        for (char c : std::to_string(d.challenge().total)) tapAt(centre(*d.key(std::string(1, c))->group));
        tapAt(centre(*d.item("continue")));
    }
    house::HouseInterstitial& ad() { return *adapter->interstitial(); }
};

TEST_F(HouseAdTest, PreloadShowTapThroughTheGateAndClose) {
    initAdapter(/*gateOn=*/true);
    // Something of the game under the ad, which must never hear a touch while the ad is open.
    auto under = rt->display().newRect(160, 240, 320, 480);
    int underTouches = 0;
    rt->touch().addListener(
        under, [&](engine::TouchEvent&) { return ++underTouches, true; }, engine::kNoOwner);

    Value preload = load();
    EXPECT_EQ(engine::getString(preload, "provider"), "tamiro");
    EXPECT_TRUE(engine::isTrue(preload, "success")) << preload.dump();
    EXPECT_TRUE(ad().is_ready());
    EXPECT_THAT(documentFiles(),
                ElementsAre("lab_ref.json", "xpcache/bg.png", "xpcache/btn.png", "xpcache/t1"));
    // The creative request carries the fixed query in order; the template and images follow.
    const auto targets = server.targets();
    const std::string aaid = engine::percentEncode(adapter->aaid());
    EXPECT_EQ(server.count({"/tamiro_xp.php?o=portrait&s=play&aaid=" + aaid +
                            "&w=320&h=480&a=house-1&q=&app_version="}),
              3u);  // creative, template and the loaded ping
    EXPECT_EQ(server.count({"&api="}), 3u);
    EXPECT_EQ(server.count({"&tpl=t1"}), 1u);
    EXPECT_EQ(server.count({"/xp/bg.png"}), 1u);
    EXPECT_EQ(server.count({"&cn=loaded&rid=r1"}), 1u);
    EXPECT_EQ(server.count({"ref=ref&asku=" + engine::percentEncode(adapter->referrerAsku())}), 1u);

    adapter->show_interstitial(hook());
    ASSERT_TRUE(ad().view);
    EXPECT_TRUE(ad().view->view()->isOnDisplay());
    EXPECT_TRUE(app->KEY_EVENT_BLOCKED);
    EXPECT_EQ(actions("displayed").size(), 1u);
    EXPECT_FALSE(ad().is_ready());
    EXPECT_TRUE(ad().creative_data.is_null());
    // The view stands centred, the backdrop covers the screen behind it.
    EXPECT_EQ(ad().view->group().x, 160);
    EXPECT_EQ(ad().view->group().y, 240);
    const auto& stage = rt->display().stage();
    EXPECT_EQ(stage.children().back(), ad().view->view());
    EXPECT_EQ(stage.children()[stage.numChildren() - 2], ad().bg_overlay);

    // A touch outside every touch item goes nowhere; the game below stays still.
    tapAt({5, 470});
    EXPECT_EQ(underTouches, 0);

    engine::ObjectPtr action = viewItem(2);
    ASSERT_TRUE(action);
    tapAt(centre(*action));
    ASSERT_TRUE(gate->dialog());
    EXPECT_TRUE(rt->urls().opened().empty());
    solveGate();
    rt->advance(1100);
    rt->http().pumpFor(40);
    EXPECT_THAT(rt->urls().opened(), ElementsAre("https://store.example/other"));
    EXPECT_FALSE(ad().view);
    EXPECT_FALSE(ad().bg_overlay);
    EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
    ASSERT_EQ(actions("clicked").size(), 1u);
    ASSERT_EQ(actions("closed").size(), 1u);
    EXPECT_EQ(server.count({"&cn=clicked&rid=r1&asku=" +
                            engine::percentEncode(adapter->clickAsku("com.example.other"))}),
              1u);
    EXPECT_EQ(underTouches, 0);
}

// The ad manager with a house-ad hook in its settings reaches the house-ad server, preloads the ad and
// shows it at the game's moment; the back key closes it.
TEST_F(HouseAdTest, TheManagerPreloadsAndShowsTheHouseAd) {
    // These values let the very first show request succeed. With the defaults of adSettings and
    // adHook, s at 0 and tba at 120, the manager would turn it down.
    cacheSettings(testing::adSettings(
        {testing::adHook("tamiro", "interstitial", 1, {{"pid", "house-7"}, {"s", 1}})}, {{"tba", "0"}}));
    app->parental_gate = gate = std::make_shared<ParentalGate>(*app);
    startAds();
    ASSERT_TRUE(ads->adapter("tamiro"));
    // startAds has already run the first 5000 ms, so this brings virtual time to 22500 ms before
    // the preload is awaited.
    rt->advance(17500);
    ASSERT_TRUE(pumpUntil([&] { return !preloads().empty(); }));
    EXPECT_TRUE(engine::isTrue(preloads().back(), "success"));
    // The loaded ping carries the same a value, but pumping stops at the preload event, before
    // that third request is counted.
    EXPECT_EQ(server.count({"a=house-7"}), 2u);  // the creative and the template
    EXPECT_TRUE(rt->files().exists("xpcache/bg.png"));

    EXPECT_TRUE(ads->show_interstitial("game_restart"));
    EXPECT_EQ(actions("displayed").size(), 1u);
    EXPECT_TRUE(app->KEY_EVENT_BLOCKED);
    // Waits out the first second of the showing, in which the back key is ignored.
    rt->advance(1000);
    pressKey("back");
    EXPECT_EQ(actions("closed").size(), 1u);
    EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
}

TEST_F(HouseAdTest, TheBackKeyWaitsASecondAndCloseGivesNoClick) {
    initAdapter();
    load();
    adapter->show_interstitial(hook());
    ASSERT_TRUE(ad().view);
    pressKey("back");
    EXPECT_TRUE(ad().view);
    rt->advance(1000);
    pressKey("back");
    // Gives a wrongly sent click request time to arrive, so that the zero count below means
    // something.
    rt->http().pumpFor(40);
    EXPECT_FALSE(ad().view);
    EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
    EXPECT_EQ(actions("closed").size(), 1u);
    EXPECT_TRUE(actions("clicked").empty());
    EXPECT_EQ(server.count({"&cn=clicked"}), 0u);

    // The close control closes a second showing at once.
    load();
    adapter->show_interstitial(hook());
    ASSERT_TRUE(ad().view);
    // No time is advanced here: the one-second wait applies to the back key, not to the close
    // control.
    tapAt(centre(*viewItem(3)));
    EXPECT_FALSE(ad().view);
    // Events add up over the test, so this is one close from each showing.
    EXPECT_EQ(actions("closed").size(), 2u);
}

TEST_F(HouseAdTest, AGateOverTheAdTakesTheBackKeyFirstAndLeavesTheAdBlocking) {
    initAdapter(/*gateOn=*/true);
    load();
    adapter->show_interstitial(hook());
    // The ad's own second is over before the gate opens, so a back key that reached the ad would
    // close it and fail the test.
    rt->advance(1000);
    tapAt(centre(*viewItem(2)));
    ASSERT_TRUE(gate->dialog());
    // The flag is a count of holders, here the ad and the gate. Closing the gate takes it from 2
    // to 1, which still blocks; a plain boolean would have released the game's keys under the open
    // ad.
    EXPECT_EQ(app->KEY_EVENT_BLOCKED.count(), 2);
    pressKey("back");  // closes the gate only
    EXPECT_FALSE(gate->dialog());
    EXPECT_TRUE(ad().view);
    EXPECT_TRUE(app->KEY_EVENT_BLOCKED);
    pressKey("back");
    EXPECT_FALSE(ad().view);
    EXPECT_FALSE(app->KEY_EVENT_BLOCKED);
    EXPECT_TRUE(rt->urls().opened().empty());
    EXPECT_TRUE(actions("clicked").empty());
}

TEST_F(HouseAdTest, ANonHttpsStoreLinkIsRefusedAndCountsNoClick) {
    // No gate is installed in this test, so the tap goes straight to the link and the refusal
    // comes from the link's scheme alone.
    server.answer("creative", {200, creativeJson({{"url", "file:///etc/passwd"}})});
    initAdapter();
    load();
    adapter->show_interstitial(hook());
    tapAt(centre(*viewItem(2)));
    rt->http().pumpFor(40);
    EXPECT_TRUE(rt->urls().opened().empty());
    // A refused link still ends the showing: the ad closes with a closed event, but neither a
    // clicked event nor an opened URL.
    EXPECT_FALSE(ad().view);
    EXPECT_TRUE(actions("clicked").empty());
    EXPECT_EQ(actions("closed").size(), 1u);
}

TEST_F(HouseAdTest, LoadRulesBeforeAndAfterInit) {
    // This adapter has been made but not initialised; the failure is raised inside the call, with
    // no pumping needed.
    makeAdapter().load_interstitial(hook());
    ASSERT_EQ(preloads().size(), 1u);
    EXPECT_EQ(engine::getString(preloads()[0], "info"), "not initialized");
    EXPECT_TRUE(engine::isFalse(preloads()[0], "success"));

    initAdapter();
    adapter->load_interstitial({{"p", "tamiro"}});  // no pid: nothing at all
    rt->http().pumpFor(20);
    EXPECT_EQ(preloads().size(), 1u);
    // Together with the unchanged preload count, this shows that a hook without a pid causes
    // neither an event nor a request.
    EXPECT_EQ(server.count({"a=house-1"}), 0u);

    load();
    // Only one ad is held at a time. Even a hook with another pid is answered from the ad already
    // loaded, without a request.
    load(hook("other"));
    EXPECT_EQ(engine::getString(preloads().back(), "info"), "already loaded");
    EXPECT_EQ(server.count({"a=other"}), 0u);
    // Showing while not ready does nothing and says nothing.
    adapter->show_interstitial(hook());
    rt->advance(1000);
    pressKey("back");
    // Taken after the close, so any further event would have to come from the second show call.
    const size_t events = adEvents.size();
    adapter->show_interstitial(hook());
    EXPECT_EQ(adEvents.size(), events);
}

TEST_F(HouseAdTest, CachedTemplateAndImagesAreNotFetchedAgain) {
    initAdapter();
    load();
    // Showing frees the loaded slot; otherwise the next load would answer "already loaded" and
    // send nothing, and the zero counts below would prove nothing. The ad may stay on screen while
    // the next one loads.
    adapter->show_interstitial(hook());
    // Drops the first load's requests, so the counts below cover the second load alone.
    server.clearTargets();
    load();
    EXPECT_TRUE(ad().is_ready());
    EXPECT_EQ(server.count({"tpl="}), 0u);
    EXPECT_EQ(server.count({"/xp/"}), 0u);

    // A newer template version, and a version that is not a number, fetch the template.
    for (const Value& version : {Value(3), Value("new")}) {
        SCOPED_TRACE(version.dump());
        server.answer("creative", {200, creativeJson({{"tpl_version", version}})});
        // Uses up the ad of the previous load, so that this pass really loads again.
        adapter->show_interstitial(hook());
        server.clearTargets();
        load();
        EXPECT_EQ(server.count({"tpl=t1"}), 1u);
    }
}

// Each broken answer ends the load with one failed preload naming why, and leaves nothing outside the
// cache folder (and nothing half-made inside it).
TEST_F(HouseAdTest, FailuresAreOneFailedPreloadAndLeaveNoStrayFile) {
    const std::string h = server.host();
    struct Case {
        const char* what;
        std::function<void()> serve;
        std::string info;    // the start of the info text
        std::string absent;  // a cached image that must not be there
    };
    const std::string longName(300, 'a');
    const std::vector<Case> cases = {
        {"creative 500",
         [&] {
             server.answer("creative", {500, "{}"});
         },
         "creative status: 500"},
        {"creative refused",
         [&] {
             server.answer("creative", {200, R"({"success":false,"info":"none"})"});
         },
         "Creative request failed"},
        {"creative not JSON",
         [&] {
             server.answer("creative", {200, "<html>"});
         },
         "Creative request failed"},
        {"template climbing out",
         [&] {
             server.answer("creative", {200, creativeJson({{"template", "../session.dat"}})});
         },
         "Error: template failed"},
        {"template in a folder",
         [&] {
             server.answer("creative", {200, creativeJson({{"template", "a/b.png"}})});
         },
         "Error: template failed"},
        {"template control character",
         [&] {
             server.answer("creative", {200, creativeJson({{"template", "t\x01"}})});
         },
         "Error: template failed"},
        {"template 404",
         [&] {
             server.answer("template", {404, ""});
         },
         "template status: 404"},
        {"template without layout object",
         [&] {
             server.answer("template", {200, R"({"success":true,"template":"x"})"});
         },
         "Error: layout template failed"},
        {"asset ending in a slash",
         [&] {
             server.answer("creative", {200, creativeJson({{"assets", {{"bg", h + "/xp/"}}}})});
         },
         "Error: bad asset data"},
        {"asset named like the session",
         [&] {
             server.answer("creative", {200, creativeJson({{"assets", {{"bg", h + "/xp/session.dat"}}}})});
         },
         "Error: bad asset data"},
        {"asset climbing out",
         [&] {
             server.answer("creative",
                           {200, creativeJson({{"assets", {{"bg", h + "/xp/..%2F..%2Fa.png"}}}})});
         },
         "Error: bad asset data"},
        {"asset name too long",
         [&] {
             server.answer("creative",
                           {200, creativeJson({{"assets", {{"bg", h + "/xp/" + longName + ".png"}}}})});
         },
         "Error: bad asset data"},
        {"asset control character",
         [&] {
             server.answer("creative", {200, creativeJson({{"assets", {{"bg", h + "/xp/a\nb.png"}}}})});
         },
         "Error: bad asset data"},
        {"asset not a text",
         [&] {
             server.answer("creative", {200, creativeJson({{"assets", {{"bg", 7}}}})});
         },
         "Error: bad asset data"},
        {"image as HTML",
         [&] {
             server.answer("/xp/bg.png", {200, "<html>", "text/html"});
         },
         "asset content_type error: text/html", "bg.png"},
        {"HTML served as a PNG",
         [&] {
             server.answer("/xp/bg.png", {200, "<html>busy</html>", "image/png"});
         },
         "asset image error: not an image", "bg.png"},
        {"JPEG served as a PNG",
         [&] {
             server.answer("/xp/bg.png",
                           {200, std::string("\xFF\xD8\xFF\xC0\0\x11\x08\0\x10\0\x10", 11), "image/png"});
         },
         "asset image error: not a PNG image", "bg.png"},
        {"PNG far larger than a screen",
         [&] {
             server.answer("/xp/bg.png", {200, testing::pngHeaderBytes(20000, 20000), "image/png"});
         },
         "asset image error: 20000x20000 pixels", "bg.png"},
        {"image 404",
         [&] {
             server.answer("/xp/bg.png", {404, "missing", "image/png"});
         },
         "asset status: 404", "bg.png"},
        {"image 500",
         [&] {
             server.answer("/xp/btn.png", {500, "oops", "image/png"});
         },
         "asset status: 500", "btn.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshApp();
        ASSERT_TRUE(saveTable(rt->files(), {{"music", true}}, "session.dat"));
        c.serve();
        initAdapter();
        Value result = load();
        EXPECT_EQ(preloads().size(), 1u);
        EXPECT_TRUE(engine::isFalse(result, "success"));
        EXPECT_EQ(engine::getString(result, "info").rfind(c.info, 0), 0u)
            << engine::getString(result, "info");
        EXPECT_FALSE(ad().is_ready());
        for (const std::string& file : documentFiles()) {
            const bool allowed = file == "session.dat" || file == "lab_ref.json" || file == "xpcache/t1" ||
                                 file == "xpcache/bg.png" || file == "xpcache/btn.png";
            EXPECT_TRUE(allowed) << file;
        }
        EXPECT_EQ(loadTable(rt->files(), "session.dat"), Value({{"music", true}}));
        // A failed image never takes its name, so the next load fetches it again.
        if (!c.absent.empty()) {
            EXPECT_FALSE(rt->files().exists("xpcache/" + c.absent));
        }
    }
}

// An image an earlier version kept without looking at it is fetched again instead of counting as cached.
TEST_F(HouseAdTest, AKeptImageThatIsNoScreenImageIsFetchedAgain) {
    for (const std::string& kept : {testing::pngHeaderBytes(20000, 20000), std::string("<html>")}) {
        freshApp();
        server.clearTargets();
        putCached("bg.png", kept);
        initAdapter();
        EXPECT_TRUE(engine::isTrue(load(), "success"));
        EXPECT_EQ(server.count({"/xp/bg.png"}), 1u);
        EXPECT_EQ(rt->files().read("xpcache/bg.png"), testing::kPng);
    }
}

// A newer template that could not make a close, or is no layout at all, is a failed template: the cached
// one stays as it was.
TEST_F(HouseAdTest, ATemplateWithoutAUsableCloseNeverReplacesTheCachedOne) {
    Value noClose = defaultTemplate();
    noClose["version"] = 3;
    noClose["layout"]["items"].erase("close");
    Value closeOnMissingAsset = noClose;
    closeOnMissingAsset["layout"]["items"]["close"] = {{"z", 3}, {"asset", "nope"}, {"touch_id", "close"}};
    Value zeroSized = noClose;
    zeroSized["layout"]["items"]["close"] = {{"z", 3}, {"type", "rect"}, {"w", 0}, {"touch_id", "close"}};
    const Value wrongShape = {{"version", 3}, {"anything", true}};
    for (const Value& bad : {noClose, closeOnMissingAsset, zeroSized, wrongShape}) {
        SCOPED_TRACE(bad.dump());
        freshApp();
        initAdapter();
        ASSERT_TRUE(engine::isTrue(load(), "success"));
        adapter->show_interstitial(hook());
        const auto cached = rt->files().read("xpcache/t1");

        server.answer("creative", {200, creativeJson({{"tpl_version", 3}})});
        server.answer("template", {200, engine::encodeJson({{"success", true}, {"template", bad}})});
        Value result = load();
        EXPECT_TRUE(engine::isFalse(result, "success"));
        EXPECT_EQ(engine::getString(result, "info"), "Error: layout template failed");
        EXPECT_EQ(rt->files().read("xpcache/t1"), cached);
        serveDefaultAd();
    }
}

TEST_F(HouseAdTest, ContentTypeIsReadWhateverTheHeaderCase) {
    // Both the header name and the media type differ in case from the usual spelling, and a
    // parameter follows the type; none of this may turn the image down.
    server.answer("/xp/bg.png", {200, testing::kPng, "Image/PNG; charset=binary", "content-type"});
    initAdapter();
    EXPECT_TRUE(engine::isTrue(load(), "success"));
    EXPECT_TRUE(rt->files().exists("xpcache/bg.png"));
}

TEST_F(HouseAdTest, HdScreensFetchAndDrawTheSuffixedImages) {
    // At 1280 by 1920 pixels for 320 by 480 units, each unit covers 4 pixels. The size is set
    // before init, after which the suffix is checked.
    rt->display().screen().setPixelSize(1280, 1920);
    server.png("/xp/bg-hd.png");
    server.png("/xp/btn-hd.png");
    initAdapter();
    ASSERT_EQ(adapter->suffix(), "-hd");
    EXPECT_TRUE(engine::isTrue(load(), "success"));
    EXPECT_EQ(server.count({"/xp/bg-hd.png"}), 1u);
    EXPECT_TRUE(rt->files().exists("xpcache/bg-hd.png"));
    // The suffix is part of the cached name, so images of different resolutions do not replace
    // each other.
    EXPECT_FALSE(rt->files().exists("xpcache/bg.png"));
    adapter->show_interstitial(hook());
    auto image = std::dynamic_pointer_cast<engine::ImageRect>(viewItem(1));
    ASSERT_TRUE(image);
    // Only the end is compared, because the path begins with a documents folder that depends on
    // the run.
    EXPECT_TRUE(image->source.ends_with("xpcache/bg-hd.png")) << image->source;
}

TEST_F(HouseAdTest, InitNeedsAUsableCacheFolder) {
    std::vector<Value> initEvents;
    rt->events().addEventListener(
        "lib_ads_event",
        [&](const Value& e) {
            initEvents.push_back(e);
            return false;
        },
        engine::kNoOwner);
    // A file where the cache folder belongs.
    ASSERT_TRUE(rt->files().write("xpcache", "x"));
    initAdapter();
    EXPECT_FALSE(adapter->initialized);
    ASSERT_EQ(initEvents.size(), 1u);
    EXPECT_EQ(engine::getString(initEvents[0], "info"), "Cache directory error");
    EXPECT_TRUE(engine::isFalse(initEvents[0], "success"));
    EXPECT_EQ(engine::getString(load(), "info"), "not initialized");

    // No documents folder at all: not initialised either.
    rt->files().setRoot(engine::BaseDir::Documents, documents() / "missing");
    initEvents.clear();
    initAdapter();
    EXPECT_FALSE(adapter->initialized);
    EXPECT_EQ(engine::getString(initEvents.at(0), "info"), "Documents directory error");
    EXPECT_TRUE(engine::isFalse(initEvents.at(0), "success"));

    // A second init of an initialised adapter changes nothing.
    rt->files().setRoot(engine::BaseDir::Documents, documents().parent_path());
    rt->files().remove("xpcache");
    initEvents.clear();
    initAdapter();
    ASSERT_TRUE(adapter->initialized);
    adapter->init({{"pid", "house-1"}});
    EXPECT_EQ(engine::getString(initEvents.at(1), "info"), "Already inititalized");
    EXPECT_TRUE(engine::isTrue(initEvents.at(1), "success"));
}

TEST_F(HouseAdTest, TheReferrerIsAskedUntilItSucceedsOnce) {
    server.answer("ref", {200, R"({"success":false})"});
    initAdapter();
    rt->http().pumpFor(40);
    EXPECT_FALSE(rt->files().exists("lab_ref.json"));
    server.answer("ref", {200, R"({"success":true})"});
    initAdapter();
    rt->http().pumpFor(40);
    EXPECT_EQ(loadTable(rt->files(), "lab_ref.json"), Value({{"checked", true}}));
    initAdapter();
    rt->http().pumpFor(40);
    // Three inits make two requests: the first is refused and leaves no file, the second succeeds
    // and writes lab_ref.json, and the third finds that file and does not ask.
    EXPECT_EQ(server.count({"ref=ref"}), 2u);
}

TEST_F(HouseAdTest, AnEmptyAdvertisingIdEnciphersTheZeroId) {
    utils->ADID = "";
    initAdapter();
    EXPECT_EQ(adapter->adid(), house::kZeroAdid);
    EXPECT_FALSE(adapter->aaid().empty());
    // Deciphering with the zero id returns the zero id, so the adapter used it both as the text
    // and as the source of the key.
    EXPECT_EQ(house::decipherFromServer(adapter->aaid(), house::kZeroAdid, ""), house::kZeroAdid);
    // The cipher functions give no result for an empty id, so the adapter has to put the zero id
    // in its place before it enciphers.
    EXPECT_FALSE(house::deriveCipherKey("", ""));
    EXPECT_FALSE(house::encipherForServer("text", "", ""));
}

TEST_F(HouseAdTest, TheCipherIvIsConfigurationAndDebugShowsWhatWasSent) {
    // 32 hex digits become 16 bytes. The expected string needs its explicit length, since its
    // first byte is zero and would otherwise end it at once.
    EXPECT_EQ(AdsConfig::fromValue({{"house_ads", {{"cipher_iv", "000102030405060708090a0b0c0d0e0f"}}}})
                  .houseAdCipherIv,
              std::string("\x00\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f", 16));
    // The first is too short; the second has the right 32 characters but starts with two that are
    // not hex digits. Either leaves the setting empty.
    for (const char* bad : {"00", "zz0102030405060708090a0b0c0d0e0f"})
        EXPECT_TRUE(AdsConfig::fromValue({{"house_ads", {{"cipher_iv", bad}}}}).houseAdCipherIv.empty())
            << bad;

    // Set before init, so that it is already in force when the adapter enciphers its id and writes
    // the log line checked below.
    app->tamiro_settings["debug"] = true;
    initAdapter();
    EXPECT_EQ(house::encipherForServer(adapter->adid(), adapter->adid(), std::string(16, '\0')),
              adapter->aaid());
    EXPECT_TRUE(logged("AAID decrypted: " + adapter->adid()));
}

}  // namespace
}  // namespace wendlow
