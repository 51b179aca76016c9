// Cross-promotion end to end against a loopback list service: the list and its icons stored in the
// documents folder, the screen opened by the title's button, the weekly refresh, the shipped list when
// nothing arrives, hostile icon names, icons that are not images, and the store links.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/device/url_opener.h"
#include "engine/display/display.h"
#include "engine/widgets/scroll_view.h"
#include "services/lib_crosspromo_v3.h"
#include "services/parental_gate.h"
#include "tests/services/service_fixture.h"

namespace wendlow {
namespace {

// Answers are registered under this bare path, while the targets read back with targetsOf(kList)
// carry their query, such as "?store=play&app=wendlow&version=0".
constexpr const char* kList = "/cooking_games/list.php";
constexpr const char* kListFile = "crosspromo_v3.json";
constexpr const char* kVersionFile = "crosspromo_v3_version_local.json";
// Ages of stored lists are given in seconds. Seven of these days already make a list stale, as the
// weekly refresh test relies on.
constexpr long long kDay = 86400;

class CrosspromoTest : public testing::ServiceFixture {
  protected:
    // The icon file of a game: the screen in tests draws "-hd" images.
    std::string icon(const std::string& game) const {
        return game + (rt->display().useHdImages() ? "-hd" : "") + ".png";
    }
    engine::Value entry(const std::string& game) const {
        return {{"app_name", "Game " + game},
                {"url_icon", server.host() + "/icons/" + game + ".png"},
                {"url_icon_hd", server.host() + "/icons/" + game + "-hd.png"},
                {"url_icon_xhd", server.host() + "/icons/" + game + "-xhd.png"},
                {"url_store", "store.example/" + game}};
    }
    engine::Value games(const std::vector<std::string>& names) const {
        engine::Value list = engine::Value::array();
        for (const auto& name : names) list.push_back(entry(name));
        return list;
    }
    void answerList(const engine::Value& version, const std::vector<std::string>& names) {
        server.answerJson(kList, engine::encodeJson({{"version", version}, {"games", games(names)}}));
    }
    // With `held`, the icon answers wait for server.release(). A test that uses it calls
    // server.hold() first, so that it can look at the module while a download is under way.
    void serveIcons(const std::vector<std::string>& names, bool held = false) {
        for (const auto& name : names) server.answerPng("/new_icons/" + icon(name), held);
    }
    // A list stored by an earlier run, with its icons, stored `age` seconds ago.
    void storeList(const std::vector<std::string>& names, long long age, int version = 2) {
        writeDocument(kListFile, engine::encodeJson(games(names)));
        for (const auto& name : names) writeDocument(icon(name), testing::kPngBytes);
        // The age is taken off the game's own clock, so 0 gives a fresh list and 8 * kDay one that
        // is asked for again. The version written here is the one the next list request sends.
        writeDocument(kVersionFile,
                      engine::encodeJson({{"version", version}, {"last_update", app.nowSeconds() - age}}));
    }
    // A name left out of `withIcons` is listed without its image file, which gives a cell that has
    // a badge but no picture.
    void shipList(const std::vector<std::string>& names, const std::vector<std::string>& withIcons) {
        writeResource("cross_v3/crosspromo_v3_play.json", engine::encodeJson(games(names)));
        for (const auto& name : withIcons) writeResource("cross_v3/" + icon(name), testing::kPngBytes);
    }
    // Loading may already ask for the list, so server answers, stored files and shipped files have
    // to be in place before this call. The tweak runs last and can override any setting made here.
    void startWithButton(const std::function<void(engine::Value&)>& tweak = {}) {
        start([&](engine::Value& s) {
            s["more_tamiro_games"] = true;
            if (tweak) tweak(s);
        });
    }

    LibCrosspromo& module() const { return *app.crosspromo; }
    std::shared_ptr<CrosspromoScreen> screen() const { return app.crosspromo->crosspromo_obj(); }
    // A tap on the title's button, its bounce and the screen's fade-in.
    std::shared_ptr<CrosspromoScreen> openScreen() {
        tapOn(*menu()->crosspromoButton()->item("button"));
        rt->advance(700);
        return screen();
    }
    // Cells count from 1 in list order. A missing cell gives null rather than a failure, so tests
    // can also assert that an entry was left out.
    std::shared_ptr<engine::Group> cell(size_t i) const {
        auto it = screen()->groups.find("icon_" + std::to_string(i));
        return it == screen()->groups.end() ? nullptr : it->second;
    }
    // The file the cell's icon image draws, or "" when it has none.
    std::string cellImage(size_t i) const {
        // The group "icon_N" and the image item "icon_N" are looked up separately, because a cell
        // can exist without an image.
        auto image = screen()->item("icon_" + std::to_string(i));
        return image ? static_cast<const engine::ImageRect&>(*image).source : "";
    }
    std::string documentPath(const std::string& name) const {
        return rt->files().pathForFile(name)->string();
    }
    // A file that cannot be loaded reads as null, so the result can be passed to getNumber without
    // a check first.
    engine::Value versionFile() const { return loadTable(rt->files(), kVersionFile).value_or(nullptr); }
    // Tests only that the files exist, in the image size the display uses. A test that cares about
    // the content has to compare the bytes itself.
    bool iconsStored(const std::vector<std::string>& names) {
        for (const auto& name : names)
            if (!documentExists(icon(name))) return false;
        return true;
    }
};

TEST_F(CrosspromoTest, FirstRunStoresTheListAndIconsAndTheScreenShowsThemAtOnce) {
    // Five games are one more than a row holds, so the fifth checks the step to the second row.
    const std::vector<std::string> names = {"a", "b", "c", "d", "e"};
    answerList(3, names);
    serveIcons(names);
    startWithButton();
    ASSERT_TRUE(pumpUntil([&] { return iconsStored(names); }));
    // With no stored version file the request reports version 0.
    EXPECT_EQ(server.targetsOf(kList),
              std::vector<std::string>{"/cooking_games/list.php?store=play&app=wendlow&version=0"});
    for (const auto& name : names) EXPECT_EQ(server.targetsOf("/new_icons/" + icon(name)).size(), 1u) << name;
    EXPECT_EQ(engine::getNumber(versionFile(), "version"), 3);
    // The tolerance of two seconds allows the clock to move on between the write of the file and
    // this check.
    EXPECT_NEAR(engine::getNumber(versionFile(), "last_update"), static_cast<double>(app.nowSeconds()), 2);

    auto shown = openScreen();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(app.KEY_EVENT_BLOCKED);
    EXPECT_TRUE(shown->enabled);
    EXPECT_EQ(server.targetsOf(kList).size(), 1u);  // a fresh, complete list asks nothing
    EXPECT_EQ(shown->item("loading_image"), nullptr);

    // Four columns of 60 x 81.25 icons under the 48-unit top bar, in the list's order.
    const engine::ScreenMetrics& metrics = rt->display().screen();
    const engine::Point scrollTopLeft{metrics.screenOriginX(), metrics.screenOriginY() + 48};
    for (size_t i = 1; i <= names.size(); ++i) {
        SCOPED_TRACE(i);
        auto c = cell(i);
        ASSERT_NE(c, nullptr);
        // The column is the remainder and the row the whole quotient of i - 1. For i = 4 this
        // gives x = 47.5 + 225 = 272.5 and y = 105.625; for i = 5 it gives x = 47.5 and y =
        // 196.875. The division must stay an integer one, or the icons of one row would be
        // expected at different heights.
        const double x = 47.5 + 75 * static_cast<double>((i - 1) % 4);
        const double y = 105.625 + 91.25 * static_cast<double>((i - 1) / 4);
        const engine::Point onScreen = c->localToContent({0, 0});
        EXPECT_NEAR(onScreen.x, scrollTopLeft.x + x, 1e-9);
        EXPECT_NEAR(onScreen.y, scrollTopLeft.y + y, 1e-9);
        EXPECT_EQ(cellImage(i), documentPath(icon(names[i - 1])));
        const engine::Bounds box = shown->item("icon_" + std::to_string(i))->contentBounds();
        EXPECT_NEAR(box.width(), 60, 1e-9);
        EXPECT_NEAR(box.height(), 81.25, 1e-9);
        EXPECT_NE(shown->item("icon_download_" + std::to_string(i)), nullptr);
    }
    EXPECT_TRUE(shown->scrollView()->isLocked(engine::ScrollLock::Vertical));  // two rows fit
}

TEST_F(CrosspromoTest, WithoutAConnectionTheScreenWaitsThenShowsTheShippedList) {
    app.config.crossPromoHost = testing::kNoConnection;
    shipList({"f", "g"}, {"f"});
    startWithButton();
    auto shown = openScreen();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->item("loading_image"), nullptr);
    // Together with the 700 ms openScreen runs, this stays below the ten seconds of waiting, so
    // the shipped list must not show yet. The checks come every 500 ms, twenty in all.
    rt->advance(9000);
    EXPECT_EQ(cell(1), nullptr);
    EXPECT_NE(shown->item("loading_image"), nullptr);
    rt->advance(1500);  // the twentieth check, ten seconds after the screen opened
    EXPECT_EQ(shown->item("loading_image"), nullptr);
    ASSERT_NE(cell(1), nullptr);
    EXPECT_EQ(cellImage(1), "cross_v3/" + icon("f"));
    ASSERT_NE(cell(2), nullptr);  // its image is missing: the badge alone still answers a tap
    EXPECT_EQ(cellImage(2), "");
    EXPECT_NE(shown->item("icon_download_2"), nullptr);
    EXPECT_FALSE(module().checkRunning());
}

TEST_F(CrosspromoTest, AStaleCompleteListIsAskedForOncePerOpeningAndShownMeanwhile) {
    storeList({"a", "b"}, 8 * kDay);
    shipList({"f"}, {"f"});
    // A failed answer renews nothing, so the list stays stale and every opening asks again. That
    // gives the counts below: one request at load, a second at the first opening, a third at the
    // next.
    server.answer(kList, {500, "oops", "text/plain"});
    startWithButton();
    // The request made at load has to be in before the screen opens; otherwise the two could not
    // be told apart by their count.
    ASSERT_TRUE(pumpUntil([&] { return server.targetsOf(kList).size() == 1; }));  // the refresh at load

    auto shown = openScreen();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->item("loading_image"), nullptr);  // the refresh of this opening runs
    rt->advance(300);                                  // the first check finds the stored icons complete
    EXPECT_EQ(cellImage(1), documentPath(icon("a")));
    EXPECT_EQ(shown->item("loading_image"), nullptr);
    // Goes past the ten seconds after which a screen without icons falls back to the shipped list,
    // to show that a screen filled from the stored list is left alone.
    rt->advance(11000);
    rt->http().pumpFor(20);
    EXPECT_EQ(server.targetsOf(kList).size(), 2u);
    EXPECT_EQ(cellImage(1), documentPath(icon("a")));  // the shipped list never replaces it
    EXPECT_EQ(cell(3), nullptr);

    rt->dispatchKey("back");
    rt->advance(300);
    ASSERT_EQ(screen(), nullptr);
    openScreen();
    rt->http().pumpFor(20);
    EXPECT_EQ(server.targetsOf(kList).size(), 3u);
    EXPECT_EQ(module().refresh_count(), 3);
}

TEST_F(CrosspromoTest, AWeeklyRefreshBringsTheNewListAndItsIcons) {
    // Exactly seven days old, the boundary at which a list is already refreshed. Version 1 is what
    // the request must then report.
    storeList({"a"}, 7 * kDay, 1);
    answerList(4, {"a", "z"});
    serveIcons({"a", "z"});
    startWithButton();
    // Waits for both the new icon and the new version, since the opening below asks nothing only
    // when the stored list is fresh and complete.
    ASSERT_TRUE(
        pumpUntil([&] { return iconsStored({"z"}) && engine::getNumber(versionFile(), "version") == 4; }));
    EXPECT_EQ(server.targetsOf(kList),
              std::vector<std::string>{"/cooking_games/list.php?store=play&app=wendlow&version=1"});
    EXPECT_TRUE(server.targetsOf("/new_icons/" + icon("a")).empty());  // already stored

    openScreen();
    EXPECT_EQ(server.targetsOf(kList).size(), 1u);
    EXPECT_EQ(cellImage(2), documentPath(icon("z")));
}

TEST_F(CrosspromoTest, AnAnswerWithoutGamesKeepsTheListAndStoresItsVersion) {
    storeList({"a"}, 8 * kDay, 1);
    // Taken before the start, because the refresh at load is what could replace the file.
    const std::string before = *rt->files().read(kListFile);
    server.answerJson(kList, R"({"version":9,"games":[]})");
    startWithButton();
    ASSERT_TRUE(pumpUntil([&] { return engine::getNumber(versionFile(), "version") == 9; }));
    EXPECT_EQ(*rt->files().read(kListFile), before);
    openScreen();
    EXPECT_EQ(cellImage(1), documentPath(icon("a")));
}

TEST_F(CrosspromoTest, HostileIconNamesNeverBecomeFiles) {
    engine::Value list = games({"good"});
    for (const char* name :
         {"session.dat", "..", "", "a b.png", ".hidden.png", "x.png?y=1", "lib_ads_data.json"}) {
        engine::Value bad = entry("bad");
        // Both sizes the tests can draw get the bad name, so the entry is unusable whichever one
        // the display picks. The names cover files the game itself keeps, a parent folder, an
        // empty name, a space, a hidden file and a query.
        bad["url_icon"] = bad["url_icon_hd"] = server.host() + "/icons/" + name;
        list.push_back(bad);
    }
    engine::Value noIcon = {{"app_name", "none"}, {"url_store", "store.example/none"}};
    list.push_back(noIcon);
    // An element that is not an object at all must be skipped like the others, without losing the
    // rest of the list.
    list.push_back("not an entry");
    server.answerJson(kList, engine::encodeJson({{"version", 2}, {"games", list}}));
    serveIcons({"good"});
    startWithButton();
    // Read after the start, which may itself write the session; from here on only an icon download
    // could change it.
    const std::string session = *rt->files().read("session.dat");
    ASSERT_TRUE(pumpUntil([&] { return iconsStored({"good"}); }));
    // Gives requests for the bad names time to reach the server, so that the loop over its targets
    // would see them.
    rt->http().pumpFor(20);

    auto stored = engine::decodeJson(*rt->files().read(kListFile));
    ASSERT_TRUE(stored && stored->is_array());
    EXPECT_EQ(*stored, games({"good"}));
    EXPECT_EQ(*rt->files().read("session.dat"), session);
    for (const std::string& target : server.targets())
        if (target.starts_with("/new_icons/")) {
            EXPECT_EQ(target, "/new_icons/" + icon("good"));
        }

    openScreen();
    EXPECT_EQ(cellImage(1), documentPath(icon("good")));
    EXPECT_EQ(cell(2), nullptr);
}

TEST_F(CrosspromoTest, AStoredListWithAHostileEntryIsShownWithoutIt) {
    storeList({"a"}, 0);
    engine::Value list = games({"a"});
    engine::Value bad = entry("bad");
    bad["url_icon"] = bad["url_icon_hd"] = "host/icons/session.dat";
    // Placed first on purpose: the good entry must move up into cell 1 instead of leaving a gap
    // where the bad one was.
    list.insert(list.begin(), bad);
    writeDocument(kListFile, engine::encodeJson(list));
    startWithButton();
    openScreen();
    EXPECT_EQ(cellImage(1), documentPath(icon("a")));
    EXPECT_EQ(cell(2), nullptr);
    EXPECT_TRUE(server.targetsOf(kList).empty());  // complete and fresh: nothing is asked
}

// An icon an earlier version kept without looking at it counts as missing: it is fetched again.
TEST_F(CrosspromoTest, AKeptIconFarLargerThanAnIconIsFetchedAgain) {
    storeList({"a"}, 0);
    // The file exists and starts like a PNG, but its header declares 20000 x 20000 pixels. Since
    // existence proves nothing here, the wait below compares the bytes.
    writeDocument(icon("a"), testing::pngHeaderBytes(20000, 20000));
    answerList(2, {"a"});
    serveIcons({"a"});
    startWithButton();
    openScreen();
    ASSERT_TRUE(pumpUntil([&] { return rt->files().read(icon("a")) == testing::kPngBytes; }));
    EXPECT_EQ(server.targetsOf("/new_icons/" + icon("a")).size(), 1u);
}

TEST_F(CrosspromoTest, OnlyWholeImagesCountAsIcons) {
    // Each name fails differently: a page sent as HTML, no answer registered, an empty body, a
    // page labelled as PNG, and a PNG header with enormous dimensions. Neither the status nor the
    // content type is enough to accept an icon.
    const std::vector<std::string> refused = {"html", "missing", "empty", "fake", "bomb"};
    std::vector<std::string> all = refused;
    all.push_back("ok");
    answerList(2, all);
    server.answer("/new_icons/" + icon("html"), {200, "<html>error</html>", "text/html"});
    server.answer("/new_icons/" + icon("empty"), {200, "", "image/png"});
    server.answer("/new_icons/" + icon("fake"), {200, "<html>error</html>", "image/png"});
    server.answer("/new_icons/" + icon("bomb"), {200, testing::pngHeaderBytes(20000, 20000), "image/png"});
    serveIcons({"ok"});
    startWithButton();
    // Every refused icon must have been asked for and nothing may be pending. Without that, the
    // files could be absent merely because their downloads had not happened yet.
    ASSERT_TRUE(pumpUntil([&] {
        if (!iconsStored({"ok"}) || rt->http().pendingCount() != 0) return false;
        for (const auto& name : refused)
            if (server.targetsOf("/new_icons/" + icon(name)).empty()) return false;
        return true;
    }));
    for (const auto& name : refused) {
        EXPECT_FALSE(documentExists(icon(name))) << name;
        EXPECT_FALSE(documentExists(icon(name) + ".download")) << name;
    }
}

// Icons download a few at a time, so a long list stores every icon it keeps even when the process may hold
// few descriptors, and a save in the middle of the downloads still finds one. A list asks for no more than
// the games it keeps.
TEST_F(CrosspromoTest, ALongListDownloadsItsIconsAFewAtATime) {
    std::vector<std::string> names;
    for (size_t i = 0; i < kMaxListGames + 50; ++i) names.push_back("g" + std::to_string(i));
    const std::vector<std::string> keptNames(names.begin(), names.begin() + kMaxListGames);
    answerList(2, names);
    serveIcons(names);

    // Room for what is open now, a few downloads and a save; not for a hundred downloads at once.
    size_t open = 0;
    // The count includes the descriptor the iterator itself holds open on the folder.
    for ([[maybe_unused]] const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) ++open;
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise the
    // soft one back afterwards.
    low.rlim_cur = open + 40;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
    // Restores the limit when the test ends, also when an ASSERT returns early; otherwise later
    // tests in the same process would run with too few descriptors.
    struct Restore {
        rlimit limit;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &limit); }
    } restore{saved};

    auto iconRequests = [&] {
        const auto targets = server.targets();
        return std::count_if(targets.begin(), targets.end(),
                             [](const std::string& t) { return t.rfind("/new_icons/", 0) == 0; });
    };
    startWithButton();
    // The save below must fall in the middle of the downloads, so it waits until the first icon
    // request has arrived.
    ASSERT_TRUE(pumpUntil([&] { return iconRequests() > 0; }));
    EXPECT_TRUE(rt->files().write("session.dat", "{}"));
    ASSERT_TRUE(rt->http().pumpUntil([&] { return iconsStored(keptNames) && rt->http().pendingCount() == 0; },
                                     20000));
    EXPECT_FALSE(documentExists(icon(names.back())));
    // One request for each kept game: the 50 games past the limit are never asked for, and no icon
    // is fetched twice.
    EXPECT_EQ(iconRequests(), static_cast<long>(kMaxListGames));
    auto stored = rt->files().read(kListFile);
    ASSERT_TRUE(stored);
    EXPECT_EQ(engine::decodeJson(*stored)->size(), kMaxListGames);
}

TEST_F(CrosspromoTest, AnIconIsNeverDownloadedTwiceAtOnce) {
    answerList(2, {"a"});
    // Must come before the icon is asked for, so that its download is still open when the screen
    // requests the list a second time.
    server.hold();
    serveIcons({"a"}, true);
    startWithButton();
    ASSERT_TRUE(pumpUntil([&] { return server.targetsOf("/new_icons/" + icon("a")).size() == 1; }));

    // The icon is still on its way: the screen asks for the list again, and its answer finds the icon
    // downloading.
    openScreen();
    // A pending count of 1 means the second list answer has been handled and only the held icon is
    // left. A second download of the same icon would make it 2.
    ASSERT_TRUE(
        pumpUntil([&] { return server.targetsOf(kList).size() == 2 && rt->http().pendingCount() == 1; }));
    server.release();
    ASSERT_TRUE(pumpUntil([&] { return iconsStored({"a"}); }));
    EXPECT_EQ(server.targetsOf("/new_icons/" + icon("a")).size(), 1u);
    // Longer than one 500 ms step, so at least one check runs after the icon arrived and fills the
    // cell.
    rt->advance(600);
    EXPECT_EQ(cellImage(1), documentPath(icon("a")));
}

TEST_F(CrosspromoTest, IconsCompletedByTheLastCheckWinOverTheShippedList) {
    answerList(2, {"a"});
    shipList({"f"}, {"f"});
    server.hold();
    serveIcons({"a"}, true);
    startWithButton();
    auto shown = openScreen();
    // The last check is still to come, so the cell is empty. The icon released now has to be found
    // by that check before it turns to the shipped list.
    rt->advance(9000);
    ASSERT_EQ(cell(1), nullptr);
    server.release();
    ASSERT_TRUE(pumpUntil([&] { return iconsStored({"a"}); }));
    rt->advance(1500);
    EXPECT_EQ(cellImage(1), documentPath(icon("a")));
}

TEST_F(CrosspromoTest, AListTallerThanTheScreenScrolls) {
    std::vector<std::string> names;
    // At four columns, 24 games make six rows. With a row step of 91.25 that is 547.5 units, more
    // than the 480 of a portrait screen.
    for (int i = 1; i <= 24; ++i) names.push_back("g" + std::to_string(i));
    storeList(names, 0);
    // The gate is off so that a tap wrongly taken from the drag would show up as an opened page
    // instead of being held back by the gate.
    startWithButton([](engine::Value& s) { s["parental_gate"] = false; });
    auto shown = openScreen();
    auto scroll = shown->scrollView();
    ASSERT_NE(scroll, nullptr);
    EXPECT_FALSE(scroll->isLocked(engine::ScrollLock::Vertical));
    EXPECT_NEAR(scroll->scrollHeight(), scroll->content()->contentBox().height() + 35, 1e-9);

    // A finger moving up on an icon scrolls the grid and opens nothing.
    const double before = cell(1)->localToContent({0, 0}).y;
    const engine::Point from = GameDriver::centreOf(*cell(9));
    driver.drag({from, {from.x, from.y - 20}, {from.x, from.y - 60}, {from.x, from.y - 100}});
    rt->advance(1000);
    EXPECT_LT(cell(1)->localToContent({0, 0}).y, before - 50);
    EXPECT_TRUE(rt->urls().opened().empty());
}

TEST_F(CrosspromoTest, AnIconTapOpensItsStorePageOnceAndReportsIt) {
    storeList({"a", "b"}, 0);
    startWithButton([](engine::Value& s) {
        s["parental_gate"] = false;
        s["debug"] = true;  // the analytics call shows in the debug log
    });
    openScreen();
    // Drops the sounds made while opening the screen, so the count below covers the icon taps
    // alone.
    rt->simulatedMixer()->clearPlayed();
    tapOn(*cell(1));
    rt->advance(100);
    tapOn(*cell(2));  // while the first tap is handled
    rt->advance(400);
    EXPECT_THAT(rt->urls().opened(),
                ::testing::ElementsAreArray(std::vector<std::string>{"https://store.example/a"}));
    EXPECT_EQ(playedCount("snd_generic"), 1);
    EXPECT_TRUE(driver.logged("logEvent analytics category : crosspromo_v3"));
    // The flag that made the second tap count for nothing must be cleared again, or no icon could
    // be tapped until the screen is reopened.
    EXPECT_FALSE(screen()->game_selected);

    // A finger that moves on an icon hands the touch to the scroll view: no tap.
    const engine::Point from = GameDriver::centreOf(*cell(2));
    driver.drag({from, {from.x, from.y + 15}, {from.x, from.y + 30}});
    rt->advance(400);
    EXPECT_EQ(rt->urls().opened().size(), 1u);
    // The same icon still answers a plain tap, so the drag before it left no touch state behind.
    tapOn(*cell(2));
    rt->advance(400);
    EXPECT_EQ(rt->urls().opened().size(), 2u);
    EXPECT_EQ(rt->urls().opened().back(), "https://store.example/b");
}

TEST_F(CrosspromoTest, StoreLinksLeaveOnlyAsWebPages) {
    struct Case {
        const char* url_store;
        const char* opened;  // nullptr: nothing opens
    };
    const Case cases[] = {
        {"store.example/a", "https://store.example/a"},
        {"https://store.example/b", "https://store.example/b"},  // no second scheme
        {"http://store.example/c", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    // All entries share the icon of game "a", so one stored file makes the whole list complete and
    // every case gets a cell, including those whose link does not open.
    engine::Value list = engine::Value::array();
    for (const Case& c : cases) {
        engine::Value e = entry("a");
        e["url_store"] = c.url_store;
        list.push_back(e);
    }
    storeList({"a"}, 0);
    // Replaces the one-entry list storeList has just written, but keeps its icon and its fresh
    // version file.
    writeDocument(kListFile, engine::encodeJson(list));
    startWithButton([](engine::Value& s) { s["parental_gate"] = false; });
    openScreen();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].url_store);
        // The opened links add up over the loop, so each case compares with the count just before
        // its own tap.
        const size_t before = rt->urls().opened().size();
        tapOn(*cell(i + 1));
        rt->advance(400);
        if (cases[i].opened) {
            ASSERT_EQ(rt->urls().opened().size(), before + 1);
            EXPECT_EQ(rt->urls().opened().back(), cases[i].opened);
        } else {
            EXPECT_EQ(rt->urls().opened().size(), before);
        }
    }
}

TEST_F(CrosspromoTest, WithTheGateOnAStorePageWaitsForTheGate) {
    storeList({"a"}, 0);
    startWithButton();
    ASSERT_TRUE(engine::isTrue(app.tamiro_settings, "parental_gate"));
    openScreen();
    tapOn(*cell(1));
    rt->advance(400);
    EXPECT_TRUE(rt->urls().opened().empty());
    EXPECT_NE(dynamic_cast<ParentalGate&>(*app.parental_gate).dialog(), nullptr);
}

TEST_F(CrosspromoTest, TheBackKeyAndTheCloseButtonCloseOnlyTheScreen) {
    storeList({"a"}, 0);
    startWithButton();
    auto shown = openScreen();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(rt->dispatchKey("back"));
    // The screen stops taking input at once, but it is removed only after its closing time.
    // Holding `shown` lets the test look at the screen object after the module has let go of it.
    EXPECT_FALSE(shown->enabled);
    rt->advance(300);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(shown->group().isRemoved());
    EXPECT_FALSE(app.KEY_EVENT_BLOCKED);
    EXPECT_EQ(current(), "menu");

    shown = openScreen();
    tapOn(*shown->item("top_close"));
    rt->advance(300);
    EXPECT_NE(screen(), nullptr);  // the press bounce runs first
    rt->advance(500);
    EXPECT_EQ(screen(), nullptr);
    EXPECT_FALSE(app.KEY_EVENT_BLOCKED);
    EXPECT_EQ(rt->touch().focusOf(), nullptr);
}

TEST_F(CrosspromoTest, LeavingTheTitleClosesTheScreenAndStopsTheCheck) {
    app.config.crossPromoHost = testing::kNoConnection;
    shipList({"f"}, {"f"});
    startWithButton();
    auto shown = openScreen();
    ASSERT_TRUE(module().checkRunning());
    rt->scenes().gotoScene("playroom", {"crossFade", 200, {}});
    settle();
    EXPECT_EQ(screen(), nullptr);
    EXPECT_TRUE(shown->isDestroyed());
    EXPECT_FALSE(module().checkRunning());
    EXPECT_FALSE(app.KEY_EVENT_BLOCKED);
    // Runs past the ten seconds of checks, so a check that survived the scene change would have
    // had time to act on the closed screen.
    rt->advance(11000);
    EXPECT_EQ(screen(), nullptr);
}

TEST(CrosspromoGrid, FollowsTheVisibleAreaAndTheSafeArea) {
    const CrosspromoGrid portrait = CrosspromoGrid::compute(320, 480, 320);
    EXPECT_EQ(portrait.columns, 4);
    EXPECT_DOUBLE_EQ(portrait.iconWidth, 60);
    EXPECT_DOUBLE_EQ(portrait.iconHeight, 81.25);
    // The scale follows from the 96 x 130 size of the icon images: 96 * 0.625 = 60 and 130 * 0.625
    // = 81.25.
    EXPECT_DOUBLE_EQ(portrait.iconScale, 0.625);
    EXPECT_DOUBLE_EQ(portrait.columnStep, 75);
    EXPECT_DOUBLE_EQ(portrait.rowStep, 91.25);
    EXPECT_DOUBLE_EQ(portrait.firstX, 47.5);
    EXPECT_DOUBLE_EQ(portrait.firstY, 105.625);

    // The safe width is 40 units less than the visible 570, and the expected margin is half of
    // that, 20. The icon width comes to (530 - 90 - 20) / 6 = 70.
    const CrosspromoGrid landscape = CrosspromoGrid::compute(570, 320, 530);
    EXPECT_EQ(landscape.columns, 6);
    EXPECT_DOUBLE_EQ(landscape.margin, 20);
    EXPECT_DOUBLE_EQ(landscape.iconWidth, (530.0 - 90 - 20) / 6);
    EXPECT_DOUBLE_EQ(landscape.firstX, landscape.columnStep / 2 + 30);
}

TEST(CrosspromoIconNames, OnlyPlainImageFileNames) {
    for (const char* good : {"a.png", "Game_2-hd.png", "icon.v2.jpg"})
        EXPECT_TRUE(isIconFileName(good)) << good;
    // The rule is narrower than "ends in an image type": a name may not begin with a dot or a
    // dash, a path separator or query is refused, and the extension must be in lower case.
    for (const char* bad : {"", ".png", "..", ".hidden.png", "-a.png", "a b.png", "a/b.png", "a\\b.png",
                            "a.png?x", "session.dat", "crosspromo_v3.json", "a.gif", "a.PNG"})
        EXPECT_FALSE(isIconFileName(bad)) << bad;
}

// The lists shipped in assets/: every entry usable on both image sizes, its icons declared in the
// manifest and its store link a web page.
TEST(CrosspromoShippedLists, EveryTargetWithTheButtonHasAUsableList) {
    const std::filesystem::path assets = std::filesystem::path(WENDLOW_SOURCE_DIR) / "assets";
    std::ifstream manifestFile(assets / "manifest/services.txt");
    std::stringstream manifest;
    manifest << manifestFile.rdbuf();
    for (const char* target : {"play", "itunes", "amazon", "windows"}) {
        SCOPED_TRACE(target);
        std::ifstream file(assets / ("cross_v3/crosspromo_v3_" + std::string(target) + ".json"));
        std::stringstream text;
        text << file.rdbuf();
        auto list = engine::decodeJson(text.str());
        // A list file that is missing leaves the text empty, which is no JSON array, so the test
        // stops here for that target.
        ASSERT_TRUE(list && list->is_array() && !list->empty());
        for (const engine::Value& e : *list) {
            for (const char* suffix : {"", "-hd"}) {
                auto game = readGame(e, suffix);
                ASSERT_TRUE(game) << e.dump();
                std::string base = game->icon;
                // The manifest names only the base image. The 7 characters cut off are "-hd.png",
                // so "a-hd.png" becomes "a" and then "a.png".
                if (std::string(suffix) == "-hd") base = base.substr(0, base.size() - 7) + ".png";
                EXPECT_NE(manifest.str().find("image cross_v3/" + base + " 96x130"), std::string::npos)
                    << base;
                EXPECT_TRUE(engine::isOpenableUrl("https://" + game->url_store)) << game->url_store;
            }
        }
    }
}

}  // namespace
}  // namespace wendlow
