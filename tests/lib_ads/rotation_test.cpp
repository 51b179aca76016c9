#include "lib_ads/rotation.h"

#include <gtest/gtest.h>

#include <set>

#include "tests/lib_ads/ads_fixture.h"

namespace wendlow {
namespace {

using engine::Value;
using namespace ads;

const RotationConstants kRules;  // retry 60 s, pass end 45 s, quick 5 s / 3 s, caps 1

RoadMap roadMap(std::vector<Value> hooks) {
    RoadMap map;
    for (auto& h : hooks) map.hooks.push_back(Hook{std::move(h)});
    return map;
}

Value hook(const std::string& p, const Value& extra = Value::object()) {
    return testing::adHook(p, "interstitial", 1, extra);
}

// Every provider ready and able to load, except those named.
HookReadiness ready(std::set<std::string> notReady = {}, std::set<std::string> cannotLoad = {}) {
    HookReadiness r;
    r.providerReady = [notReady](const Hook& h) { return !notReady.contains(h.provider()); };
    r.canLoad = [cannotLoad](const Hook& h) { return !cannotLoad.contains(h.provider()); };
    return r;
}

// What a sequence of steps did, each step answered by the outcome the script gives its provider.
struct Trace {
    std::vector<std::string> loads;  // providers asked to load, in order
    double wait = -1;                // the wait of the pass end that stopped the run
};

// Runs steps until a load succeeds or the pass ends; failures are reported at once, as an adapter
// answering inside its call would.
Trace runPass(RoadMap& map, long long now, const std::set<std::string>& failing,
              AdUnit unit = AdUnit::Interstitial, const HookReadiness& r = ready()) {
    Trace t;
    for (int guard = 0; guard < 50; ++guard) {
        Step s = loading_step(map, unit, now, kRules, r);
        if (s.kind == Step::Kind::PassEnd) {
            t.wait = s.wait;
            return t;
        }
        if (s.kind == Step::Kind::Stalled) return t;
        const std::string p = map.at(s.index)->provider();
        t.loads.push_back(p);
        EXPECT_EQ(map.listen_to, p);  // awaited before the adapter is asked
        const bool ok = !failing.contains(p);
        EXPECT_EQ(take_load_result(map, p, ok, now, true), LoadResult::Counted);
        if (ok) return t;
    }
    ADD_FAILURE() << "the rotation never stopped";
    return t;
}

using Loads = std::vector<std::string>;

TEST(Rotation, APassTriesEachHookOnceThenWaits) {
    RoadMap map = roadMap({hook("x"), hook("y"), hook("z")});
    Trace t = runPass(map, 1000, {"x", "y", "z"});
    EXPECT_EQ(t.loads, (Loads{"x", "y", "z"}));
    EXPECT_EQ(t.wait, 45);  // nothing at its cap
    EXPECT_EQ(map.counter, 0);
    EXPECT_FALSE(map.starting_id);

    // The next pass, within the retry time, passes over all three failed hooks.
    Trace again = runPass(map, 1059, {});
    EXPECT_TRUE(again.loads.empty());
    EXPECT_EQ(again.wait, 45);
    // Once it is over they are tried again; the first that loads ends the pass.
    Trace later = runPass(map, 1060, {"x"});
    EXPECT_EQ(later.loads, (Loads{"x", "y"}));
    EXPECT_EQ(later.wait, -1);
    EXPECT_EQ(map.counter, 2);
    EXPECT_EQ(map.current()->success, true);
    EXPECT_FALSE(map.starting_id);
}

TEST(Rotation, ShowRuleCasesAndTheirSideEffects) {
    struct Case {
        const char* name;
        bool triedBefore;
        std::optional<long long> lastShown;
        Value s;
        bool allowed;
    };
    const long long now = 10'000;
    const Case cases[] = {
        {"first try, s 0", false, now - 30, 0, false},
        {"first try, s 1", false, now - 30, 1, true},
        {"first try, s as text 1", false, now - 30, "1", true},
        {"later try too soon", true, now - 119, 1, false},
        {"later try in time", true, now - 120, 0, true},
        {"clock went back", true, now + 200, 0, true},
        {"never shown", true, std::nullopt, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShowRuleState state{c.triedBefore, c.lastShown};
        Hook h{hook("x", {{"s", c.s}})};
        EXPECT_EQ(should_show_interstitial(state, h, now, 120), c.allowed);
        EXPECT_TRUE(state.was_tried_before);
        EXPECT_EQ(state.global_last_ad_shown, c.allowed ? std::optional<long long>(now) : c.lastShown);
    }
}

TEST(Rotation, AShownHookAtItsCapIsPassedOverAndTheShortWaitResetsTheCounts) {
    RoadMap map = roadMap({hook("x", {{"cap", "1"}}), hook("y", {{"cap", "2"}})});
    ASSERT_EQ(runPass(map, 100, {}).loads, Loads{"x"});
    record_show(map, map.counter);
    EXPECT_EQ(map.counter, 0);
    EXPECT_EQ(map.last_provider_shown, "x");

    Trace t = runPass(map, 110, {"y"});
    EXPECT_EQ(t.loads, Loads{"y"});  // x is at its cap
    EXPECT_EQ(t.wait, 5);            // and that makes the wait short
    EXPECT_EQ(map.hooks[0].displayed, 0);

    // A cap that is not a number counts as one show.
    RoadMap odd = roadMap({hook("x", {{"cap", "many"}})});
    ASSERT_EQ(runPass(odd, 100, {}).loads, Loads{"x"});
    record_show(odd, odd.counter);
    EXPECT_EQ(runPass(odd, 100, {}).wait, 5);
}

TEST(Rotation, SameProviderHoldBack) {
    struct Case {
        const char* name;
        Value capA, fpeA;
        std::set<std::string> failing;
        Loads loads;
        double wait;  // -1: a load succeeded
    };
    const Case cases[] = {
        {"held back, the other loads", "2", 1, {}, {"y"}, -1},
        {"held back and tried last", "2", 1, {"y"}, {"y", "x"}, -1},
        {"held back, both fail", "2", 1, {"x", "y"}, {"y", "x"}, 45},
        {"at its cap: not held back", "1", 1, {"y"}, {"y"}, 5},
        {"fpe as text is not honoured", "2", "1", {}, {"x"}, -1},
        {"no fpe", "2", 0, {}, {"x"}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RoadMap map = roadMap({hook("x", {{"cap", c.capA}, {"fpe", c.fpeA}}), hook("y")});
        ASSERT_EQ(runPass(map, 100, {}).loads, Loads{"x"});
        record_show(map, map.counter);
        Trace t = runPass(map, 200, c.failing);
        EXPECT_EQ(t.loads, c.loads);
        EXPECT_EQ(t.wait, c.wait);
    }
}

TEST(Rotation, AShowFromAHeldBackHookEndsTheNextPassAtOnce) {
    RoadMap map = roadMap({hook("x", {{"cap", "2"}, {"fpe", 1}}), hook("y")});
    ASSERT_EQ(runPass(map, 100, {}).loads, Loads{"x"});
    record_show(map, map.counter);
    ASSERT_EQ(runPass(map, 200, {"y"}).loads, (Loads{"y", "x"}));
    EXPECT_TRUE(map.skippedMode);
    record_show(map, map.counter);
    EXPECT_TRUE(map.skippedMode);  // a show in the held-back round keeps the mode
    Trace t = runPass(map, 300, {});
    EXPECT_TRUE(t.loads.empty());
    EXPECT_EQ(t.wait, 5);  // x has reached its cap of 2
    EXPECT_FALSE(map.skippedMode);
}

TEST(Rotation, HooksOfOneMidShareTheirShownCount) {
    struct Case {
        Value midA, midB;
        bool shared;
    };
    const Case cases[] = {{7, 7, true},  {7, 7.0, true},   {"7", 7, false},
                          {0, 0, false}, {"0", "0", true}, {Value(), Value(), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.midA.dump() + " " + c.midB.dump());
        RoadMap map = roadMap({hook("x", {{"mid", c.midA}}), hook("y", {{"mid", c.midB}})});
        if (c.midA.is_null()) map.hooks[0].record.erase("mid"), map.hooks[1].record.erase("mid");
        ASSERT_EQ(runPass(map, 100, {}).loads, Loads{"x"});
        record_show(map, map.counter);
        EXPECT_EQ(map.hooks[1].displayed, c.shared ? 1 : 0);
        Trace t = runPass(map, 200, {});
        EXPECT_EQ(t.loads, c.shared ? Loads{} : Loads{"y"});
    }
}

TEST(Rotation, HooksWhoseAdapterIsNotReadyArePassedOverAndAMissingLoadStalls) {
    RoadMap map = roadMap({hook("x"), hook("y"), hook("z")});
    Trace t = runPass(map, 100, {}, AdUnit::Interstitial, ready({"x"}, {}));
    EXPECT_EQ(t.loads, Loads{"y"});

    RoadMap stalls = roadMap({hook("x"), hook("y")});
    Step s = loading_step(stalls, AdUnit::Interstitial, 100, kRules, ready({}, {"x"}));
    EXPECT_EQ(s.kind, Step::Kind::Stalled);
    EXPECT_EQ(stalls.counter, 1);
    EXPECT_FALSE(stalls.listen_to);  // nothing is awaited from it
    // The next trigger moves on to the following hook.
    s = loading_step(stalls, AdUnit::Interstitial, 101, kRules, ready({}, {"x"}));
    EXPECT_EQ(s.kind, Step::Kind::Load);
    EXPECT_EQ(s.index, 2);
}

TEST(Rotation, LoadResultsCountOnlyFromTheAwaitedProvider) {
    RoadMap map = roadMap({hook("x"), hook("y")});
    EXPECT_EQ(take_load_result(map, "x", true, 50, true), LoadResult::NoCurrentHook);

    ASSERT_EQ(loading_step(map, AdUnit::Interstitial, 100, kRules, ready()).kind, Step::Kind::Load);
    EXPECT_EQ(take_load_result(map, "y", true, 101, true), LoadResult::OtherProvider);
    EXPECT_FALSE(map.current()->success);
    EXPECT_EQ(map.listen_to, "x");
    EXPECT_TRUE(map.starting_id);

    EXPECT_EQ(take_load_result(map, "x", true, 102, true), LoadResult::Counted);
    EXPECT_EQ(map.current()->success, true);
    EXPECT_EQ(map.current()->last_try, 102);
    EXPECT_FALSE(map.listen_to);
    EXPECT_FALSE(map.starting_id);
    // A second answer is no longer awaited.
    EXPECT_EQ(take_load_result(map, "x", false, 103, true), LoadResult::OtherProvider);
    EXPECT_EQ(map.current()->success, true);
    // Banner and panel results count from anyone.
    EXPECT_EQ(take_load_result(map, "z", false, 104, false), LoadResult::Counted);
    EXPECT_EQ(map.current()->success, false);
}

TEST(Rotation, VideosUseTheirOwnShortWait) {
    RoadMap map = roadMap({testing::adHook("x", "rewarded_video", 1)});
    ASSERT_EQ(runPass(map, 100, {}, AdUnit::Video).loads, Loads{"x"});
    record_show(map, map.counter);
    EXPECT_EQ(runPass(map, 100, {}, AdUnit::Video).wait, 3);
}

TEST(Rotation, BannerStepsReloadTheCurrentHookOrMoveOnUntilThePassEnds) {
    RoadMap map = roadMap({testing::adHook("x", "banner", 1), testing::adHook("y", "banner", 2)});
    Step s = showing_step(map, AdUnit::Banner, false, 100, kRules, ready());
    EXPECT_EQ(s.kind, Step::Kind::Load);  // no current hook: the first one
    EXPECT_EQ(s.index, 1);
    take_load_result(map, "x", true, 100, false);
    s = showing_step(map, AdUnit::Banner, false, 200, kRules, ready());
    EXPECT_EQ(s.index, 1);  // without next: the same hook again

    take_load_result(map, "x", false, 200, false);
    s = showing_step(map, AdUnit::Banner, true, 201, kRules, ready());
    EXPECT_EQ(s.index, 2);
    take_load_result(map, "y", false, 201, false);
    s = showing_step(map, AdUnit::Banner, true, 202, kRules, ready());
    EXPECT_EQ(s.kind, Step::Kind::PassEnd);  // both failed a moment ago
    EXPECT_EQ(s.wait, 45);
    EXPECT_FALSE(map.starting_id);

    // A hook its adapter cannot load sends the step on to the next one.
    RoadMap other = roadMap({testing::adHook("x", "banner", 1), testing::adHook("y", "banner", 2)});
    s = showing_step(other, AdUnit::Banner, false, 100, kRules, ready({}, {"x"}));
    EXPECT_EQ(s.index, 2);
}

}  // namespace
}  // namespace wendlow
