/*
 * Runs the ads manager through its life on a virtual clock: refused starts, the wait for an
 * advertising id, the settings download and cache, consent, long pauses, exit, and the muting of
 * sound on iOS. A test builds the app, writes whatever cached files the case needs, creates the
 * manager, then moves the clock and reads what came out: manager events, the log, stored files and
 * recorded adapter calls. Order matters, since the manager starts about five seconds after it is
 * created: cached settings, a stored id and a replacement adapter factory have to be in place
 * before that moment.
 */
#include <gtest/gtest.h>

#include "app/sounds.h"
#include "engine/core/clock.h"
#include "engine/core/value_json.h"
#include "engine/device/native_utils.h"
#include "engine/net/http.h"
#include "engine/plugins/plugin_host.h"
#include "lib_ads/ad_settings.h"
#include "tests/lib_ads/ads_fixture.h"
#include "tests/lib_ads/recording_adapter.h"
#include "tests/support/loopback_http.h"
#include "tests/support/sound_files.h"

namespace wendlow {
namespace {

using ads::AdUnit;
using engine::Value;

class AdLifecycleTest : public testing::AdsFixture {
  protected:
    // Lists the direct entries of the documents folder in no defined order, so a caller can check
    // for emptiness but should not compare a sequence.
    std::vector<std::string> documents() const {
        std::vector<std::string> names;
        for (const auto& e :
             std::filesystem::directory_iterator(rt->files().root(engine::BaseDir::Documents)))
            names.push_back(e.path().filename().string());
        return names;
    }
    // Gives the providers in the order of the road map's hooks. An absent map and a map without
    // hooks both come back as an empty vector, so a test that must tell them apart asks road_map
    // itself.
    std::vector<std::string> interstitialProviders() const {
        std::vector<std::string> out;
        if (const auto* map = ads->road_map(AdUnit::Interstitial))
            for (const auto& h : map->hooks) out.push_back(h.provider());
        return out;
    }
    std::vector<double> initializedAt() const {
        std::vector<double> out;
        for (const auto& e : managerEvents)
            if (e["result"] == "initialized") out.push_back(e.value("at", -1.0));
        return out;
    }
    // Registers on the bus of the current runtime, so it has to be called again after
    // freshRuntime, and before the start that is to be timed. The listener is not tied to one
    // manager: it also notes the start of a second one loaded on the same runtime.
    void noteTimes() {
        times_ = rt->events().addEventListener(
            "lib_ads_v2_event",
            [this](const Value& e) {
                if (e["result"] == "initialized") startedAtMs.push_back(rt->nowMs());
                return false;
            },
            engine::kNoOwner);
    }
    // Adapters that record what they are asked, for every provider.
    std::map<std::string, std::shared_ptr<testing::RecordingAdapter>> recorders;
    // Replaces the factory of an existing manager, so it comes after loadAds and before the clock
    // reaches the start. The map shares ownership of the adapters, which keeps their counts
    // readable; a second adapter for the same provider would take the first one's place.
    void useRecorders() {
        ads->setAdapterFactory([this](const std::string& p) {
            auto a = std::make_shared<testing::RecordingAdapter>(
                p, rt->events(),
                std::set<AdapterOp>{AdapterOp::Init, AdapterOp::LoadInterstitial, AdapterOp::ShowInterstitial,
                                    AdapterOp::OnSystemEvent});
            recorders[p] = a;
            return a;
        });
    }

    std::vector<double> startedAtMs;
    engine::ListenerHandle times_;
};

TEST_F(AdLifecycleTest, RunsWithoutAdsSaySoOnceAndEveryCallStaysHarmless) {
    struct Case {
        const char* target;
        const char* profile;
        bool dropProviderMode;
        const char* info;
        const char* line;
    };
    const Case cases[] = {
        {"amazon", "android-device", false, "ads_disabled", "ads are off in this build"},
        {"ostrevi", "android-device", false, "ads_disabled", "ads are off in this build"},
        {"play", "android-simulator", false, "is_simulator",
         "WARNING: LIB_ADS NOT AVAILABLE ON SIMULATOR! EXITING ..."},
        {"play", "android-device", true, "no_provider_mode", "no ad provider mode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " " + c.profile);
        freshRuntime();
        makeApp(c.target, c.profile);
        // Erased before the manager is created, so the start finds the key missing on a target and
        // device that would otherwise run ads.
        if (c.dropProviderMode) app->tamiro_settings->erase("ads_provider_mode");
        LibAds& a = loadAds();
        // 4900 ms is just short of the five-second start delay and the next 200 ms pass it, so the
        // two checks pin both the moment and the single event.
        rt->advance(4900);
        EXPECT_TRUE(managerEvents.empty());
        rt->advance(200);
        ASSERT_EQ(managerEvents.size(), 1u);
        EXPECT_EQ(managerEvents[0], Value({{"name", "lib_ads_v2_event"},
                                           {"phase", "init"},
                                           {"result", "ads_disabled"},
                                           {"info", c.info}}));
        EXPECT_EQ(loggedCount(c.line), 1u);

        EXPECT_FALSE(a.show_interstitial("game_restart"));
        EXPECT_FALSE(a.show_panel());
        a.hide_panel();
        EXPECT_FALSE(a.show_banner());
        a.hide_banner(true);
        a.panel_disabled_on_next_show = true;
        EXPECT_FALSE(a.show_panel());
        rt->queueSystemEvent("applicationSuspend");
        rt->frame();
        // Two hours is well past the one-hour pause that restarts a running manager, so this shows
        // that a refused manager stays idle even then.
        rt->virtualClock()->advanceWallSeconds(7200);
        rt->queueSystemEvent("applicationResume");
        advanceSeconds(60);
        EXPECT_EQ(managerEvents.size(), 1u);  // no second start after the long pause
        EXPECT_EQ(loggedCount(c.line), 1u);
        EXPECT_TRUE(documents().empty());
        EXPECT_TRUE(rt->plugins().loadRequests().empty());
    }
}

TEST_F(AdLifecycleTest, TheAdvertisingIdIsAskedForOnceAndKeptForLaterRuns) {
    struct Case {
        const char* name;
        engine::NativeUtilsPlugin::AdvertisingIdScript script;
        Value stored;  // adid.json afterwards; a null adid: a random UUID
        double startedAtMs;
    };
    using Script = engine::NativeUtilsPlugin::AdvertisingIdScript;
    // The start is due at 5000 ms and the id is polled about once a second from there. An id at
    // the third poll gives 5000 + 3 * 1000 = 8000 ms. Without one the wait ends after ten seconds,
    // at 15000 ms, and a random UUID is stored instead.
    const Case cases[] = {
        {"at the third poll",
         Script{Script::When::AfterReads, 3, "device-id"},
         {{"adid", "device-id"}, {"uuid", false}},
         8000},
        {"never", Script{Script::When::Never, 0, ""}, {{"adid", nullptr}, {"uuid", true}}, 15000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshRuntime();
        startedAtMs.clear();
        makeApp("play");
        noteTimes();
        cacheSettings(testing::adSettings({testing::adHook("admob", "interstitial", 1)}));
        rt->nativeUtils().setAdvertisingIdScript(c.script);
        loadAds();
        advanceSeconds(20);
        ASSERT_EQ(startedAtMs.size(), 1u);
        EXPECT_NEAR(startedAtMs[0], c.startedAtMs, 50);
        auto stored = loadTable(rt->files(), "adid.json");
        ASSERT_TRUE(stored);
        EXPECT_EQ((*stored)["uuid"], c.stored["uuid"]);
        // A random id differs from run to run, so its length is checked: 32 hex digits and 4
        // hyphens make 36.
        if (c.stored["adid"].is_null())
            EXPECT_EQ(engine::getString(*stored, "adid").size(), 36u);
        else
            EXPECT_EQ((*stored)["adid"], c.stored["adid"]);
        EXPECT_EQ(ads->utils().ADID, engine::getString(*stored, "adid"));
        // Polling waits for the answer to one request and does not ask again, so even the
        // ten-second wait counts as one.
        EXPECT_EQ(rt->nativeUtils().requestCount(), 1);

        // The next run uses the stored id without asking the device.
        startedAtMs.clear();
        // The same runtime keeps adid.json and the request counter. Six seconds suffice because a
        // stored id removes the polling and leaves the five-second delay alone.
        loadAds();
        advanceSeconds(6);
        EXPECT_EQ(rt->nativeUtils().requestCount(), 1);
        ASSERT_EQ(startedAtMs.size(), 1u);
        EXPECT_EQ(ads->utils().ADID, engine::getString(*stored, "adid"));
    }
}

TEST_F(AdLifecycleTest, SettingsAreDownloadedCachedAndRefreshedByAge) {
    testing::LoopbackEndpoint server{LibAds::kSettingsPath};
    services.adsHost = server.host();
    services.schemeOverride = "http://";
    rt->system().setProfile(*engine::findDeviceProfile("android-device"));
    makeApp("play");
    // Sent raw, the ampersand, hash and equals sign would break up the query. The expected target
    // below has them percent-encoded, while app_version carries just the leading 1.39.
    rt->system().profile().appVersionString = "1.39 (beta & co)";
    rt->system().profile().build = "2026.1 #7=x";
    app->session["coppa"] = false;
    Value answer =
        testing::adSettings({testing::adHook("kidoz", "interstitial", 2, {{"pr", "2"}, {"v", "44"}}),
                             testing::adHook("admob", "interstitial", 1)},
                            {{"uh", "2"}});
    server.answer(200, answer.dump());
    startAds();
    ASSERT_TRUE(ads->hasPendingSettingsRequest());
    // The exchange with the loopback server is real traffic that moving the virtual clock does not
    // complete, so the HTTP client is pumped until the request is settled.
    ASSERT_TRUE(rt->http().pumpUntil([&] { return !ads->hasPendingSettingsRequest(); }, 400));

    // The reference binds to a temporary string and extends its life to the end of the test.
    const auto& api = std::to_string(rt->system().profile().androidApiLevel);
    ASSERT_EQ(server.targets().size(), 1u);
    EXPECT_EQ(server.targets()[0],
              "/ads/get_settings_v3.php?app=wendlow&store=play&version=30&app_version=1.39"
              "&app_version_string=1.39%20%28beta%20%26%20co%29&build=2026.1%20%237%3Dx&api=" +
                  api + "&as=1");
    auto cached = loadTable(rt->files(), LibAds::kSettingsFile);
    ASSERT_TRUE(cached);
    EXPECT_EQ((*cached)["s"]["play"][0]["pr"], 2);  // stored as a number
    EXPECT_EQ(engine::getNumber(*loadTable(rt->files(), LibAds::kDataFile), "last_update"),
              app->nowSeconds());
    // The answer lists kidoz with "pr" 2 ahead of admob with 1; the road map puts the lower number
    // first.
    EXPECT_EQ(interstitialProviders(), (std::vector<std::string>{"admob", "kidoz"}));
    ASSERT_EQ(managerEvents.size(), 1u);
    EXPECT_EQ(managerEvents[0]["result"], "initialized");

    // Within two hours the cache serves; after them the next start asks again, with the cached version.
    for (double hours : {1.9, 0.2}) {
        // Counted from the download, the first pass reaches 1.9 * 3600 = 6840 s, under the limit
        // of 7200, and sends nothing. The second adds 720 s, which makes 7560, and sends the
        // second request.
        rt->virtualClock()->advanceWallSeconds(hours * 3600);
        loadAds();
        advanceSeconds(5);
        // The result is not checked because nothing is pending in the first pass; the number of
        // requests after the loop decides.
        rt->http().pumpUntil([&] { return !ads->hasPendingSettingsRequest(); }, 400);
    }
    ASSERT_EQ(server.targets().size(), 2u);
    // 44 is the "v" of the kidoz hook in the cached answer; the first request, made without a
    // cache, said 30.
    EXPECT_NE(server.targets()[1].find("&version=44&"), std::string::npos);
}

// The scheme override takes effect for the two loopback hosts alone. The public host gets https
// even when the override or network_mode asks for http.
TEST_F(AdLifecycleTest, SettingsTravelOverHttpsExceptToTheLoopbackTestServer) {
    struct Case {
        const char* host;
        const char* networkMode;
        const char* schemeOverride;
        const char* url;
    };
    const Case cases[] = {
        {"ads.wendlow.example", "http://", "", "https://ads.wendlow.example/ads/get_settings_v3.php?"},
        {"ads.wendlow.example", "https://", "http://",
         "https://ads.wendlow.example/ads/get_settings_v3.php?"},
        {"127.0.0.1:1", "https://", "http://", "http://127.0.0.1:1/ads/get_settings_v3.php?"},
        {"localhost:1", "https://", "http://", "http://localhost:1/ads/get_settings_v3.php?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.host + std::string(" ") + c.schemeOverride);
        freshRuntime();
        services.adsHost = c.host;
        services.schemeOverride = c.schemeOverride;
        makeApp("play", "android-device", true);
        app->tamiro_settings["network_mode"] = c.networkMode;
        startAds();
        EXPECT_TRUE(ads->hasPendingSettingsRequest());
        // The logged address is what counts here, so the request can stay unanswered.
        EXPECT_TRUE(logged(std::string("Download url: ") + c.url));
    }
}

// Each case begins with a valid cache and must end with the same bytes on disk, the cached hook in
// the road map and a normal start. What varies is whether last_update gets written.
TEST_F(AdLifecycleTest, BadAnswersOfTheEndpointLeaveTheCachedSettingsInForce) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        bool answered;  // an answer postpones the next download; a network error does not
        bool slow = false;
        bool unreachable = false;
    };
    const std::string wrongTypes =
        R"({"a":"wendlow","s":{"play":[{"p":"kidoz","pid":"k","pr":"first","ty":"interstitial"}]}})";
    const std::string otherApp =
        testing::adSettings({testing::adHook("kidoz", "interstitial", 1)}, {{"a", "other"}}).dump();
    // The padding alone is 300 * 1024 = 307200 bytes. Such a download is dropped and counts like a
    // network error, not like an answer.
    const std::string huge = testing::adSettings({testing::adHook("kidoz", "interstitial", 1,
                                                                  {{"pad", std::string(300 * 1024, 'x')}})})
                                 .dump();
    // The server error carries a body with well-formed settings, so the status alone has to refuse
    // it.
    const Case cases[] = {
        {"not JSON", 200, "<html>busy</html>", true},
        {"wrong types", 200, wrongTypes, true},
        {"list of the wrong shape", 200, R"({"a":"wendlow","s":{"play":{"p":"kidoz"}}})", true},
        {"other app", 200, otherApp, true},
        {"JSON but not a record", 200, "[1,2]", true},
        {"server error", 500, testing::adSettings({testing::adHook("kidoz", "interstitial", 1)}).dump(),
         true},
        {"huge", 200, huge, false},
        {"slow", 200, "{}", false, true},
        {"unreachable", 200, "", false, false, true},
    };
    const Value inForce = testing::adSettings({testing::adHook("admob", "interstitial", 1)}, {{"uh", "1"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshRuntime();
        testing::LoopbackEndpoint server{LibAds::kSettingsPath};
        services.adsHost = c.unreachable ? "127.0.0.1:1" : server.host();
        services.schemeOverride = "http://";
        makeApp("play");
        // Saved without a last_update stamp beside it, so the start asks the server although a
        // cache exists, and a stamp found afterwards can only come from this run.
        ASSERT_TRUE(saveTable(rt->files(), inForce, LibAds::kSettingsFile));
        const std::string cacheBefore = *rt->files().read(LibAds::kSettingsFile);
        server.answer(c.status, c.body);
        if (c.slow) server.hold(1);
        // With an id stored there is no polling, so the request is already out after five seconds.
        storeAdid();
        // The short timeout ends the request that the server holds back in the slow case. It is
        // set before the clock moves, ahead of the request.
        loadAds().setSettingsTimeoutMs(300);
        advanceSeconds(5);
        ASSERT_TRUE(ads->hasPendingSettingsRequest());
        ASSERT_TRUE(rt->http().pumpUntil([&] { return !ads->hasPendingSettingsRequest(); }, 400));
        server.release();

        EXPECT_EQ(*rt->files().read(LibAds::kSettingsFile), cacheBefore);
        EXPECT_EQ(interstitialProviders(), std::vector<std::string>{"admob"});
        ASSERT_EQ(managerEvents.size(), 1u);
        EXPECT_EQ(managerEvents[0]["result"], "initialized");
        auto data = loadTable(rt->files(), LibAds::kDataFile);
        ASSERT_TRUE(data);
        EXPECT_EQ(data->contains("last_update"), c.answered);
    }
}

TEST_F(AdLifecycleTest, SettingsThatFailValidationStartNothing) {
    services.adsHost = "127.0.0.1:1";  // nothing answers: the defaults apply, and they have no amazon list
    services.schemeOverride = "http://";
    makeApp("amazon");
    // These two settings carry an amazon build past the ads_disabled exit seen in the first test,
    // so that the start gets as far as the settings.
    app->tamiro_settings["force_show_rewarded"] = true;
    app->tamiro_settings["ads_provider_mode"] = "config";
    startAds();
    // The request is still pending here, so the recording factory is in time to catch any adapter
    // created after it fails.
    useRecorders();
    ASSERT_TRUE(rt->http().pumpUntil([&] { return !ads->hasPendingSettingsRequest(); }, 400));
    advanceSeconds(60);
    // Failed validation is silent: unlike a refused start, it does not even send an ads_disabled
    // event.
    EXPECT_TRUE(managerEvents.empty());
    EXPECT_TRUE(recorders.empty());
    EXPECT_EQ(rt->events().listenerCount("interstitial_event"), 0u);
    EXPECT_FALSE(ads->road_map(AdUnit::Interstitial));
}

TEST_F(AdLifecycleTest, ConsentFlagIsSetBeforeAnyAdapterStarts) {
    for (const char* eu : {"1", "0"}) {
        SCOPED_TRACE(eu);
        makeApp("play");
        cacheSettings(testing::adSettings({testing::adHook("admob", "interstitial", 1)}, {{"eu", eu}}));
        storeAdid();
        loadAds();
        useRecorders();
        std::optional<bool> seen;
        // Takes the place of the factory set by useRecorders, because onInit has to be attached
        // before the manager calls init.
        ads->setAdapterFactory([&](const std::string& p) {
            auto a = std::make_shared<testing::RecordingAdapter>(p, rt->events(),
                                                                 std::set<AdapterOp>{AdapterOp::Init});
            a->onInit = [&] { seen = ads->utils().gdpr_request; };
            recorders[p] = a;
            return a;
        });
        advanceSeconds(5);
        // The flag is read inside init itself. If init did not run, seen stays empty and equals
        // neither true nor false, so the check fails.
        EXPECT_EQ(seen, std::string(eu) == "1");
        // Comparing the whole vector also proves that init ran exactly once.
        EXPECT_EQ(recorders["admob"]->initParams,
                  (std::vector<Value>{{{"pid", "admob-unit"}, {"sid", "admob-app"}, {"tid", ""}}}));
    }
}

TEST_F(AdLifecycleTest, ALongSuspensionRestartsTheManager) {
    struct Case {
        bool debug;
        double pausedSeconds;
        bool restarts;
    };
    // A pause restarts the manager past 3600 s in a release build and past 600 s in a debug build;
    // the pairs stand one second to either side.
    const Case cases[] = {{false, 3601, true}, {false, 3599, false}, {true, 601, true}, {true, 599, false}};
    // A debug build downloads at every start; nothing answers here, so the cache applies.
    services.adsHost = "127.0.0.1:1";
    services.schemeOverride = "http://";
    // A failed ASSERT inside the lambda ends the lambda, not the test around it.
    auto settle = [&] {
        ASSERT_TRUE(rt->http().pumpUntil([&] { return !ads->hasPendingSettingsRequest(); }, 400));
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.pausedSeconds) + (c.debug ? " debug" : ""));
        makeApp("play", "android-device", c.debug);
        // The runtime is not renewed in this loop, so the events and recorders of the previous
        // case are dropped by hand.
        managerEvents.clear();
        recorders.clear();
        // With "uh" at 100 hours, a pause of about an hour does not make the cache stale, so the
        // release cases run without a download.
        cacheSettings(testing::adSettings({testing::adHook("admob", "interstitial", 1)}, {{"uh", "100"}}));
        storeAdid();
        loadAds();
        useRecorders();
        advanceSeconds(5);
        settle();
        advanceSeconds(25);  // loaded
        // Held across the pause: a restart calls init again on this same adapter, which is why its
        // count reaches 2 below.
        auto& admob = *recorders.at("admob");
        ASSERT_EQ(admob.count("load_interstitial"), 1u);
        EXPECT_FALSE(ads->show_interstitial("game_restart"));  // the first try is refused...
        EXPECT_TRUE(ads->was_tried_before());                  // ...and remembered

        rt->queueSystemEvent("applicationSuspend");
        rt->frame();
        rt->virtualClock()->advanceWallSeconds(c.pausedSeconds);
        rt->queueSystemEvent("applicationResume");
        rt->frame();
        settle();
        EXPECT_EQ(admob.count("system:applicationSuspend"), 1u);
        EXPECT_EQ(admob.count("system:applicationResume"), 1u);
        EXPECT_EQ(admob.count("init"), c.restarts ? 2u : 1u);
        // The restart follows the resume directly, without another five-second delay.
        EXPECT_EQ(managerEvents.size(), c.restarts ? 2u : 1u);
        // A restart starts the rotation afresh: the loaded hook is forgotten and loads again.
        advanceSeconds(18);
        EXPECT_EQ(admob.count("load_interstitial"), c.restarts ? 2u : 1u);
        EXPECT_TRUE(ads->was_tried_before());
        // The show rule then counts from the restart.
        EXPECT_EQ(ads->show_interstitial("game_restart"), !c.restarts);
    }
}

TEST_F(AdLifecycleTest, ExitCancelsEveryTimer) {
    makeApp("play");
    cacheSettings(testing::adSettings({testing::adHook("admob", "interstitial", 1)}));
    storeAdid();
    loadAds();
    useRecorders();
    advanceSeconds(5);
    rt->queueSystemEvent("applicationExit");
    advanceSeconds(60);
    // Without the exit a load would have come by now: the suspension test sees one within 30
    // seconds of loading the manager. The lookup with at also requires that the adapter was
    // created before the exit.
    EXPECT_EQ(recorders.at("admob")->count("load_interstitial"), 0u);
}

class IosAudioTest : public testing::AdsFixture {};

TEST_F(IosAudioTest, FullScreenAdsMuteTheAppAndTheMusicStaysOffWhenSwitchedOff) {
    makeApp("itunes", "iphone");
    const auto resources = rt->files().root(engine::BaseDir::Resource);
    app->session["music"] = false;
    for (const char* file : {"sounds/snd_generic.caf", "sounds/bg_music.caf"})
        testing::writeSoundFile(resources / file, testing::wavOfMs(4000));
    app->sounds = std::make_shared<Sounds>(*app);
    auto channel = app->sounds->bgMusic("bg_music", 0.4);
    ASSERT_TRUE(channel);
    Value settings = testing::adSettings({testing::adHook("admob", "interstitial", 1, {{"s", 1}})});
    // adSettings fills the play list, while this build reads the list of its own store, so the
    // list is copied.
    settings["s"]["itunes"] = settings["s"]["play"];
    cacheSettings(settings);
    rt->plugins().setShowScript({std::nullopt, true});  // the ad stays until closed
    startAds();
    advanceSeconds(20);
    auto& audio = rt->audio();
    ASSERT_TRUE(ads->show_interstitial("game_restart"));
    rt->frame();
    rt->frame();
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.0001);

    // A second ad within the second after a close keeps the app silent.
    ASSERT_TRUE(sim("admob").close());
    // The close starts a one-second wait before the sound returns. The next ad opens halfway
    // through and cancels it, so 1500 ms after the close the app is still silent.
    rt->advance(500);
    ads->on_ios_ads_event({{"mode", false}});
    rt->advance(1000);
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.0001);

    ads->on_ios_ads_event({{"mode", true}});
    // 900 ms is short of the one-second wait and 1100 ms is past it, which brackets the return to
    // full volume.
    rt->advance(900);
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 0.0001);
    rt->advance(200);
    EXPECT_DOUBLE_EQ(audio.masterVolume(), 1);
    EXPECT_TRUE(audio.isChannelPaused(*channel));  // music is off: paused again at once
}

// The same event that mutes the itunes build changes nothing on play. It is handled directly by a
// manager that has not started.
TEST_F(IosAudioTest, OtherStoresLeaveTheAudioAlone) {
    makeApp("play");
    ads = std::make_shared<LibAds>(*app, AdsConfig{});
    ads->on_ios_ads_event({{"mode", false}});
    EXPECT_DOUBLE_EQ(rt->audio().masterVolume(), 1);
}

}  // namespace
}  // namespace wendlow
