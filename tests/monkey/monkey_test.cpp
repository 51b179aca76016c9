// The monkey over every scene: a short seeded run from each (CI size, also under the sanitizers), the
// runs that once failed, replayed, a run through the program's session against the services stand-in
// that meets every service's screen, and the long run of scripts/monkey.sh (through the session too).

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/event_bus.h"
#include "engine/core/signal.h"
#include "engine/display/display.h"
#include "engine/time/timers.h"
#include "game/rotation.h"
#include "tests/devserver/served_game.h"
#include "tests/monkey/monkey.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {

namespace {

struct MonkeyCase {
    uint64_t seed;
    std::string scene;
    long long events;
    std::string target = "play";  // the store target the game is built for
    bool debug = false;           // a debug build: its overlays and developer panels show
};

std::string caseName(const ::testing::TestParamInfo<MonkeyCase>& info) {
    return info.param.scene + "_seed" + std::to_string(info.param.seed) + "_" + info.param.target +
           (info.param.debug ? "_debug" : "");
}

void play(const MonkeyCase& c, long long progressEvery = 0) {
    monkey::installCrashReport();
    GameHarness game;
    game.start({}, c.target, c.debug);
    monkey::Options options;
    options.seed = c.seed;
    options.startScene = c.scene;
    options.events = c.events;
    options.progressEvery = progressEvery;
    options.replayFlags = "--offline --target " + c.target + (c.debug ? " --debug" : "");
    monkey::Report report = monkey::run(game.driver, options);
    std::cout << monkey::summary(options, report) << std::endl;
    if (report.failure) FAIL() << monkey::describe(options, *report.failure);
    EXPECT_EQ(report.events, c.events);
}

// Every scene the game registers, each the start of its own run.
std::vector<MonkeyCase> everyScene() {
    std::vector<MonkeyCase> cases{{1, "menu", 4000}, {2, "playroom", 3000}, {3, "scene_exit", 600}};
    uint64_t seed = 10;
    for (std::string_view name : minigame_list) cases.push_back({seed++, std::string(name), 800});
    // The other store targets build other settings (no ads, no outside services).
    for (const char* target : {"itunes", "amazon", "windows", "ostrevi"})
        cases.push_back({seed++, "menu", 1500, target});
    // A debug build adds its overlays, console and developer panels.
    cases.push_back({seed++, "menu", 2000, "play", true});
    cases.push_back({seed++, "playroom", 1500, "play", true});
    return cases;
}

// The monkey's input through the session's routing: dialogs, then a shown full-screen ad, then the game.
class SessionInput : public monkey::Input {
  public:
    explicit SessionInput(ServedGame& game) : game_(game) {}
    void touch(engine::TouchPhase phase, double x, double y, int id) override {
        game_.touch(phase, x, y, id);
    }
    void key(std::string_view name, std::string_view phase) override { game_.key(name, phase); }

  private:
    ServedGame& game_;
};

// Through the session the heap settles over tens of thousands of events (the drawn images' cache fills
// its budget, the timer wheel reaches its peak): one seed measured 11 bytes per event over 20,000 events
// and 2 over 60,000. A long run checks the heap from this length on.
constexpr long long kServedHeapCheckEvents = 60000;

// The program as a player runs it: on a device of the store (ads on), every service served by the stand-in.
ServedGameOptions servedOptions(const MonkeyCase& c) {
    return {
        .profile = c.target == "itunes" ? "iphone" : "android-device", .target = c.target, .debug = c.debug};
}

// A run on a served game that may have run before.
monkey::Report runServed(ServedGame& game, const MonkeyCase& c, long long progressEvery = 0,
                         const std::function<void(monkey::Options&)>& tune = {}) {
    monkey::installCrashReport();
    SessionInput input(game);
    monkey::Options options;
    options.seed = c.seed;
    options.startScene = c.scene;
    options.events = c.events;
    options.progressEvery = progressEvery;
    options.input = &input;
    options.replayFlags = "--target " + c.target + (c.debug ? " --debug" : "");
    options.heapCheckEvents = kServedHeapCheckEvents;
    // The drawn images' cache fills and empties within its budget with what each scene shows.
    options.cachedBytes = [&game] {
        return static_cast<long long>(game.session().renderer().heldImageBytes());
    };
    options.clearHistories = [&game] { game.standin().clearRequests(); };
    if (tune) tune(options);
    monkey::Report report = monkey::run(game.driver(), options);
    std::cout << monkey::summary(options, report) << std::endl;
    if (report.failure) {
        // What the screen showed when the run failed.
        const std::string shot =
            ::testing::TempDir() + "monkey-failure-seed" + std::to_string(c.seed) + ".png";
        const bool saved = desktop::saveRendererPng(game.canvas().renderer(), shot);
        ADD_FAILURE() << monkey::describe(options, *report.failure)
                      << (saved ? "\n  the screen: " + shot : "");
    }
    EXPECT_EQ(report.events, c.events);
    return report;
}

monkey::Report playServed(const MonkeyCase& c, long long progressEvery = 0) {
    ServedGame game(servedOptions(c));
    game.driver().settle();
    return runServed(game, c, progressEvery);
}

class MonkeyRun : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyRun, NeverCrashesErrsLosesTheHubOrGrows) {
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryScene, MonkeyRun, ::testing::ValuesIn(everyScene()), caseName);

// The runs that once found a fault, replayed as they failed.
const std::vector<MonkeyCase> kReplays = {};

class MonkeyReplay : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyReplay, RunsCleanNow) {
    play(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Found, MonkeyReplay, ::testing::ValuesIn(kReplays), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MonkeyReplay);

// Through the program's session against the stand-in, a short run from the title meets the consent strip,
// the cross-promotion screen, a house ad and a network ad, its touches and keys taken by what covers the
// game, and every frame drawn.
TEST(MonkeyServed, MeetsEveryServiceScreenThroughTheFrontEnd) {
    for (const MonkeyCase& c : {MonkeyCase{21, "menu", 600, "play"}, MonkeyCase{26, "menu", 600, "itunes"}}) {
        SCOPED_TRACE(c.target);
        const monkey::Report report = playServed(c);
        EXPECT_GE(report.met.consentStrip, 1);
        EXPECT_GE(report.met.crossPromotion, 1);
        EXPECT_GE(report.met.houseAds, 1);
        EXPECT_GE(report.met.networkAds, 1);
    }
}

// The checks themselves: a planted fault of each kind ends the run with the event that showed it.
struct TrapScene : engine::Scene {
    bool hasBackButtonHook() const override { return true; }
    void onBackButtonPressed() override {}
};

TEST(MonkeyChecks, EachPlantedFaultEndsTheRunAtItsEvent) {
    struct Plant {
        const char* name;
        std::function<void(GameHarness&)> plant;
        const char* startScene;
        const char* reported;
    };
    auto throwOnTouch = [](GameHarness& game) {
        auto touches = std::make_shared<int>(0);
        game.rt->touch().addListener(
            game.rt->display().stage().shared_from_this(),
            [touches](engine::TouchEvent&) -> bool {
                if (++*touches == 300) throw std::runtime_error("planted");
                return false;
            },
            engine::kNoOwner);
    };
    auto trap = [](GameHarness& game) {
        game.rt->scenes().registerScene(
            "trap", [] { return std::make_shared<TrapScene>(); }, engine::kNoOwner);
    };
    auto leakTimerPerVisit = [](GameHarness& game) {
        engine::Runtime* rt = game.rt.get();
        auto last = std::make_shared<std::string>();
        rt->enterFrame().add(
            [rt, last](const engine::FrameEvent&) {
                const std::string& now = rt->scenes().currentName();
                if (now == "playroom" && *last != now)
                    for (int i = 0; i < 5; ++i)
                        rt->timers().performWithDelay(
                            1000, [](const engine::TimerEvent&) {}, 0, engine::kNoOwner);
                *last = now;
                return false;
            },
            engine::kNoOwner);
    };
    const Plant plants[] = {
        {"an exception in a touch listener", throwOnTouch, "menu", "an error reached the error handler"},
        {"a scene without a way home", trap, "trap", "the hub was not reached"},
        {"timers left behind by every visit", leakTimerPerVisit, "menu", "timers grew to"},
    };
    for (const Plant& p : plants) {
        GameHarness game;
        game.start();
        p.plant(game);
        monkey::Options options;
        options.seed = 4;
        options.startScene = p.startScene;
        options.events = 3000;
        monkey::Report report = monkey::run(game.driver, options);
        ASSERT_TRUE(report.failure) << p.name;
        EXPECT_NE(report.failure->what.find(p.reported), std::string::npos)
            << p.name << ": " << report.failure->what;
        EXPECT_LT(report.failure->event, report.events) << p.name;
        EXPECT_NE(
            monkey::describe(options, *report.failure).find("--seed 4 --scene " + std::string(p.startScene)),
            std::string::npos);
    }
}

// A failure replays from its seed: the same seed plays the same run, frame for frame.
TEST(MonkeyChecks, TheSameSeedPlaysTheSameRun) {
    auto once = [] {
        GameHarness game;
        game.start();
        monkey::Options options;
        options.seed = 6;
        options.events = 1500;
        return monkey::run(game.driver, options);
    };
    monkey::Report first = once(), second = once();
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.hubReturns, second.hubReturns);
    EXPECT_EQ(first.eventsPerScene, second.eventsPerScene);
    EXPECT_EQ(first.peak.describe(), second.peak.describe());
}

// Against the stand-in too: each frame waits for the answers to what it asked, so they land in the same
// frames however fast the server answers.
TEST(MonkeyChecks, TheSameSeedPlaysTheSameServedRun) {
    const MonkeyCase c{7, "menu", 300};
    monkey::Report first = playServed(c), second = playServed(c);
    EXPECT_EQ(first.frames, second.frames);
    EXPECT_EQ(first.eventsPerScene, second.eventsPerScene);
    EXPECT_EQ(first.met.describe(), second.met.describe());
    EXPECT_GE(first.met.houseAds + first.met.crossPromotion, 1) << "the run met none of the services";
}

// Memory once every scene has been met: after a warm-up run, a second run from the hub must leave the heap
// in use and the resident size at the hub flat, as a straight line through all its returns: at most
// kFlatHeap bytes per event of heap (the timers' wheel and the pools still settle by a few) and kFlatResident
// of resident size (whole pages). A history kept for every touch is some 50 bytes per event.
constexpr double kFlatHeap = 8, kFlatResident = 64;
// Under the address sanitizer freed memory waits in its quarantine and every allocation has shadow pages,
// which move both figures by more than the growth these checks look for: they run in the other builds.
#if defined(__SANITIZE_ADDRESS__)
#define WENDLOW_ADDRESS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WENDLOW_ADDRESS_SANITIZED 1
#endif
#endif
#ifdef WENDLOW_ADDRESS_SANITIZED
constexpr bool kAddressSanitized = true;
#else
constexpr bool kAddressSanitized = false;
#endif
// Drawn, the run is some thirty times slower: shorter, with a smaller budget for the drawn images so that
// their cache is full within the warm-up. Besides that cache, what the hub holds still moves by some 50 kB
// from one return to the next (what it shows, the services' answers in flight), so over so few returns a
// flat run fits within about a hundred bytes per event either way (measured over 900 events, five seeds
// and both compilers: heap at most 110, resident at most 320). kServedFlatHeap and kServedFlatResident
// allow twice that: the stand-in hears some 30 requests in those events, so what is kept per request is
// caught from about 8 kB (a decoded picture, a whole answer with its creative); a history of every touch
// (some 50 bytes per event) is left to the offline check above.
constexpr long long kServedWarmEvents = 600, kServedEvents = 900;
constexpr size_t kServedImageBudget = 4u << 20;
constexpr double kServedFlatHeap = 256, kServedFlatResident = 768;

void measureFlat(monkey::Options& options) {
    options.startScene = "playroom";
    options.heapCheckEvents = 0;
    options.heapSettled = 0;
    options.heapBytesPerEvent = kFlatHeap;
    options.residentBytesPerEvent = kFlatResident;
}

// Anonymous pages, written so that they are resident, unmapped when the run's game ends.
struct MappedPages {
    std::vector<void*> pages;
    void mapOne() {
        void* page = mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (page == MAP_FAILED) return;
        std::memset(page, 1, kPage);
        pages.push_back(page);
    }
    ~MappedPages() {
        for (void* page : pages) munmap(page, kPage);
    }
    static constexpr size_t kPage = 4096;
};

TEST(MonkeyMemory, FlatAfterAWarmUpAndEachPlantedLeakCaught) {
    if (kAddressSanitized) GTEST_SKIP() << "memory figures under the address sanitizer are its own";
    // A history nobody reads: some 32 bytes for each touch the stage hears, about 50 bytes per event.
    auto keepEveryTouch = [](GameHarness& game) {
        auto seen = std::make_shared<std::forward_list<engine::Point>>();
        game.rt->touch().addListener(
            game.rt->display().stage().shared_from_this(),
            [seen](engine::TouchEvent& e) -> bool {
                seen->push_front({e.x, e.y});
                return false;
            },
            engine::kNoOwner);
    };
    // Pages mapped past the allocator, which only the resident size shows: one every 256 frames, about
    // 500 bytes per event.
    auto mapPages = [](GameHarness& game) {
        auto pages = std::make_shared<MappedPages>();
        engine::Runtime* rt = game.rt.get();
        rt->enterFrame().add(
            [rt, pages](const engine::FrameEvent&) {
                if (rt->frameCount() % 256 == 0) pages->mapOne();
                return false;
            },
            engine::kNoOwner);
    };
    const struct {
        const char* name;
        std::function<void(GameHarness&)> plant;
        const char* reported;  // nullptr: the run stays flat
    } cases[] = {
        {"nothing planted", nullptr, nullptr},
        {"every touch kept", keepEveryTouch, "the heap at the hub grew by"},
        {"pages mapped and kept", mapPages, "the resident size at the hub grew by"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness game;
        game.start();
        monkey::Options warm;
        warm.seed = 31;
        warm.events = 10000;
        ASSERT_FALSE(monkey::run(game.driver, warm).failure);
        if (c.plant) c.plant(game);
        monkey::Options options;
        options.seed = 32;
        options.events = 10000;
        measureFlat(options);
        const monkey::Report report = monkey::run(game.driver, options);
        std::cout << monkey::summary(options, report) << std::endl;
        if (!c.reported) {
            EXPECT_FALSE(report.failure) << monkey::describe(options, *report.failure);
            continue;
        }
        ASSERT_TRUE(report.failure);
        EXPECT_NE(report.failure->what.find(c.reported), std::string::npos) << report.failure->what;
    }
}

// The same through the program's session against the stand-in: the drawn images' cache is left out (it
// keeps to its own budget), the stand-in's request log is emptied at every return.
TEST(MonkeyMemory, FlatAfterAWarmUpAgainstTheServices) {
    if (kAddressSanitized) GTEST_SKIP() << "memory figures under the address sanitizer are its own";
    const MonkeyCase warm{33, "menu", kServedWarmEvents}, measured{34, "playroom", kServedEvents};
    ServedGameOptions setup = servedOptions(warm);
    setup.imageBudgetBytes = kServedImageBudget;
    ServedGame game(setup);
    game.driver().settle();
    ASSERT_FALSE(runServed(game, warm).failure);
    runServed(game, measured, 0, [](monkey::Options& options) {
        measureFlat(options);
        options.heapBytesPerEvent = kServedFlatHeap;
        options.residentBytesPerEvent = kServedFlatResident;
    });
}

// scripts/monkey.sh: a run as long as asked, from the environment. Only a long run checks the heap: the
// recorded histories of the stand-ins fill up to their bounds over the first tens of thousands of events.
TEST(Monkey, LongRun) {
    const char* events = std::getenv("WENDLOW_MONKEY_EVENTS");
    if (!events) GTEST_SKIP() << "set WENDLOW_MONKEY_EVENTS (scripts/monkey.sh does)";
    const char* seed = std::getenv("WENDLOW_MONKEY_SEED");
    const char* scene = std::getenv("WENDLOW_MONKEY_SCENE");
    const char* target = std::getenv("WENDLOW_MONKEY_TARGET");
    MonkeyCase c{seed ? std::strtoull(seed, nullptr, 10) : 1, scene && *scene ? scene : "menu",
                 std::strtoll(events, nullptr, 10), target && *target ? target : "play",
                 std::getenv("WENDLOW_MONKEY_DEBUG") != nullptr};
    if (std::getenv("WENDLOW_MONKEY_OFFLINE"))
        play(c, 100000);
    else
        playServed(c, 100000);
}

}  // namespace

}  // namespace wendlow::testing
