/*
 * Runs the choice of babies and requests on its own, without scenes, by calling the rotation
 * functions on an App and checking its hub state. A round goes through record_visit, which notes
 * the visited place and ages the others, then a button name stored in the app, then
 * request_rotation, which rebuilds the places and returns the kind of visit and a sound. From that
 * result place_look derives how the baby at a place is to appear. All of this works on the shared
 * app.hub, so the tap has to come before the return. Tests start either from a cleared state with
 * a fixed seed or from places set by hand.
 */
#include "game/rotation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include "app/app.h"
#include "app/settings.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/value_json.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

// Ids of the activities that the hand-made states use. They match the table in the dressing test
// at the end, where 1 is bath and 3 is dressup; those two appear only as plain numbers.
constexpr int kCare = 2, kFeed = 4, kSleep = 5, kToys = 6, kOutside = 7;

struct RotationTest : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};

    void SetUp() override { app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{}); }

    // Uses the checked at(), so a wrong place throws instead of reading past the end. Place 0
    // throws as well, because 0 - 1 turns into a huge index.
    Place& at(int p) { return app.hub.states_array.at(static_cast<size_t>(p - 1)); }

    // The tap on the baby standing at p.
    void tap(int p) { record_visit(app, p, at(p).baby_id); }

    // The button name must be stored before the rotation runs, since request_rotation receives
    // only the app and reads the button from there.
    RotationResult back(const std::string& button) {
        app.last_button_pressed = button;
        return request_rotation(app);
    }

    // The places come out in ascending order, so tests can take index 0 as the lower and index 1
    // as the higher requesting place.
    std::vector<int> requestPlaces() const {
        std::vector<int> out;
        for (int p = 1; p <= kPlaceCount; ++p)
            if (app.hub.states_array[static_cast<size_t>(p - 1)].game_id) out.push_back(p);
        return out;
    }

    // An empty game_id compares unequal to any number, so places without a request are skipped
    // without a separate check.
    std::optional<int> placeRequesting(int game_id) const {
        for (int p = 1; p <= kPlaceCount; ++p)
            if (app.hub.states_array[static_cast<size_t>(p - 1)].game_id == game_id) return p;
        return std::nullopt;
    }

    // What holds after every build.
    void expectInvariants() {
        const HubState& hub = app.hub;
        ASSERT_EQ(hub.states_array.size(), 4u);
        std::set<int> babies, games;
        for (const Place& place : hub.states_array) {
            EXPECT_GE(place.baby_id, 1);
            // There are five babies for four places, so exactly one is absent after each build.
            EXPECT_LE(place.baby_id, 5);
            babies.insert(place.baby_id);
            // A count that reached 2 during a visit must be gone after the rebuild, as that place
            // gets a new record with count 0.
            EXPECT_LT(place.old_count, 2);
            if (place.game_id) {
                EXPECT_GE(*place.game_id, 1);
                EXPECT_LE(*place.game_id, 7);
                games.insert(*place.game_id);
            }
        }
        EXPECT_EQ(babies.size(), 4u) << "four different babies";
        EXPECT_EQ(requestPlaces().size(), 2u) << "two requests stand";
        EXPECT_EQ(games.size(), 2u) << "for two different activities";
        std::set<int> pool(hub.minigame_choose_array.begin(), hub.minigame_choose_array.end());
        EXPECT_EQ(pool.size(), hub.minigame_choose_array.size()) << "each activity once in the pool";
        // An activity that is already requested must not wait in the pool too, or it could be
        // drawn a second time and stand at two places.
        for (int g : games) EXPECT_FALSE(pool.contains(g)) << "pool holds requested activity " << g;
    }

    // Starts from a fresh HubState, so current_done and selected_baby_id are empty until a tap
    // sets them. The order of the pool matters, because new requests are drawn from its front.
    void setPlaces(std::vector<Place> places, std::optional<int> isOld, std::vector<int> pool) {
        app.hub = HubState{};
        app.hub.states_array = std::move(places);
        app.hub.isOld = isOld;
        app.hub.minigame_choose_array = std::move(pool);
    }
};

// Tells whether a sound is the prefix followed by a number from lo to hi. With "random_happy", 1
// and 8, "random_happy8" passes, while "random_happy9" and a bare "random_happy" fail. The digits
// are checked before std::stoi, which would throw on other text.
bool startsWithNumber(const std::string& sound, const std::string& prefix, int lo, int hi) {
    if (sound.rfind(prefix, 0) != 0) return false;
    const std::string rest = sound.substr(prefix.size());
    if (rest.empty() ||
        !std::all_of(rest.begin(), rest.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const int n = std::stoi(rest);
    return n >= lo && n <= hi;
}

TEST_F(RotationTest, EntryFromTitlePlacesFourBabiesAndTwoRequestsAtRandom) {
    // These sets collect what turned up over all seeds. The checks after the loop show that the
    // choice varies, which a single build could not prove.
    std::set<int> absentBabies, requestedPlaces, requestedGames;
    for (uint64_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // Each seed is fixed, so a failure can be repeated from the number in the trace.
        rt->random().seed(seed);
        app.hub = HubState{};
        // Whatever the last button was: a cleared state is an entry.
        RotationResult r = back("playroom_button");
        EXPECT_EQ(r.visit, Visit::Entry);
        EXPECT_EQ(r.sound, "") << "no sound on entry";
        expectInvariants();
        EXPECT_TRUE(app.hub.minigame_choose_array.empty()) << "the first return rebuilds the pool";
        EXPECT_FALSE(app.hub.current_done);
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(at(p).old_count, 0);
            PlaceLook look = place_look(app.hub, r.visit, p);
            // On an entry there is no visited place, so no baby may look sad or happy about a
            // visit.
            EXPECT_FALSE(look.set_back_cry || look.step_done_expression);
            EXPECT_EQ(look.dialog, at(p).game_id ? minigame_name(*at(p).game_id) : "");
        }
        std::set<int> standing;
        for (const Place& place : app.hub.states_array) standing.insert(place.baby_id);
        // Four of the ids 1 to 5 stand, so this adds the one left out. With babies 1, 2, 4 and 5
        // standing it adds 3.
        for (int b = 1; b <= 5; ++b)
            if (!standing.contains(b)) absentBabies.insert(b);
        for (int p : requestPlaces()) {
            requestedPlaces.insert(p);
            requestedGames.insert(*at(p).game_id);
        }
    }
    EXPECT_EQ(absentBabies.size(), 5u) << "any baby may be the one left out";
    EXPECT_EQ(requestedPlaces.size(), 4u) << "requests at random places";
    EXPECT_EQ(requestedGames.size(), 7u) << "every activity can be asked for";
}

TEST_F(RotationTest, FinishedVisitLeavesTheServedBabyHappyWithoutRequest) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        rt->random().seed(seed);
        app.hub = HubState{};
        request_rotation(app);
        const std::vector<int> requests = requestPlaces();
        const int v = requests[0], other = requests[1];
        // Copied by value, because the return rebuilds the places and a reference would show the
        // new contents.
        const Place otherBefore = at(other);
        const int servedBaby = at(v).baby_id;
        tap(v);

        RotationResult r = back("button_next");
        EXPECT_EQ(r.visit, Visit::Finished);
        EXPECT_TRUE(startsWithNumber(r.sound, "random_happy", 1, 8)) << r.sound;
        expectInvariants();
        EXPECT_EQ(at(v).baby_id, servedBaby);
        EXPECT_FALSE(at(v).game_id);
        EXPECT_EQ(at(v).old_count, 0);
        // The other request's count is 1 after one visit elsewhere: it stays.
        EXPECT_EQ(at(other).baby_id, otherBefore.baby_id);
        EXPECT_EQ(at(other).game_id, otherBefore.game_id);
        EXPECT_EQ(at(other).old_count, 1);
        // isOld was empty after the entry, so the tap set it to v, and a finished visit leaves it
        // alone.
        EXPECT_EQ(app.hub.isOld, v);
        // Seven activities less the one still requested at the other place make six. One of them
        // becomes the new request, leaving five. The activity just served is among the six.
        EXPECT_EQ(app.hub.minigame_choose_array.size(), 5u)
            << "rebuilt from the six not requested, one taken";

        PlaceLook look = place_look(app.hub, r.visit, v);
        EXPECT_TRUE(look.step_done_expression);
        EXPECT_FALSE(look.set_back_cry);
        EXPECT_EQ(look.dialog, "");
    }
}

TEST_F(RotationTest, AbandoningTheFirstVisitKeepsEverythingAndIsSilent) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        rt->random().seed(seed);
        app.hub = HubState{};
        request_rotation(app);
        const int v = requestPlaces()[1];
        tap(v);
        // Taken after the tap, which has already raised the counts at the three other places. The
        // return itself must change nothing more.
        const std::vector<Place> afterTap = app.hub.states_array;

        RotationResult r = back("playroom_button");
        EXPECT_EQ(r.visit, Visit::Abandoned);
        EXPECT_TRUE(startsWithNumber(r.sound, "random_sad", 1, 4)) << r.sound;
        expectInvariants();
        for (int p = 1; p <= 4; ++p) {
            EXPECT_EQ(at(p).baby_id, afterTap[static_cast<size_t>(p - 1)].baby_id);
            EXPECT_EQ(at(p).game_id, afterTap[static_cast<size_t>(p - 1)].game_id) << "no request withdrawn";
            EXPECT_EQ(at(p).old_count, afterTap[static_cast<size_t>(p - 1)].old_count);
        }
        // The tap set isOld to v because it was empty. The abandoned place therefore equals isOld,
        // which is the case in which no request is withdrawn.
        EXPECT_EQ(app.hub.isOld, v);
        PlaceLook look = place_look(app.hub, r.visit, v);
        EXPECT_TRUE(look.set_back_cry);
        EXPECT_FALSE(look.step_done_expression);
        EXPECT_EQ(look.dialog, minigame_name(*at(v).game_id)) << "keeps its cloud";
    }
}

TEST_F(RotationTest, AbandoningAwayFromIsOldWithdrawsTheOtherRequestOnce) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        rt->random().seed(seed);
        // isOld is 2 and the visit goes to 3, so abandoning it withdraws the other request, care
        // at place 1. Babies 2, 3 and 4 remain, which leaves 1 or 5 for the emptied place.
        setPlaces({{1, kCare, 0}, {2, std::nullopt, 0}, {3, kFeed, 0}, {4, std::nullopt, 0}}, 2,
                  {kSleep, kToys, kOutside});
        tap(3);
        RotationResult r = back("playroom_button");
        expectInvariants();
        EXPECT_EQ(app.hub.isOld, 3);
        EXPECT_EQ(at(3).baby_id, 3);
        EXPECT_EQ(at(3).game_id, kFeed);
        EXPECT_FALSE(placeRequesting(kCare)) << "the care request left with its baby";
        EXPECT_TRUE(at(1).baby_id == 1 || at(1).baby_id == 5) << "a baby who stands nowhere else";
        const auto fresh = placeRequesting(kSleep);
        ASSERT_TRUE(fresh) << "one new request from the front of the pool";
        // The new request may land at place 1, 2 or 4, but not at the place just visited.
        EXPECT_NE(*fresh, 3);
        EXPECT_EQ(at(*fresh).old_count, 0);
        EXPECT_EQ(app.hub.minigame_choose_array, (std::vector<int>{kToys, kOutside}));
        EXPECT_TRUE(place_look(app.hub, r.visit, 3).set_back_cry);

        // Abandoning the same place again withdraws nothing.
        const std::vector<int> before = requestPlaces();
        const Place otherBefore = at(*fresh);
        // isOld is now 3, the same as the visited place, so the requests stay. A place without a
        // request may reach count 2 on this second tap and change its baby, so only the requesting
        // places are compared.
        tap(3);
        back("playroom_button");
        expectInvariants();
        EXPECT_EQ(requestPlaces(), before);
        EXPECT_EQ(at(*fresh).baby_id, otherBefore.baby_id);
        EXPECT_EQ(at(*fresh).game_id, kSleep);
    }
}

// Two visits started elsewhere since a place's record was made: it gets a new baby without request.
TEST_F(RotationTest, PlacesWhoseCountReachesTwoGetANewBaby) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        rt->random().seed(seed);
        // The tap on 3 brings places 1 and 2 from count 1 to 2 and place 4 from 0 to 1. Both 1 and
        // 2 are therefore refilled, and care disappears with place 1.
        setPlaces({{1, kCare, 1}, {2, std::nullopt, 1}, {3, kFeed, 0}, {4, std::nullopt, 0}}, 1,
                  {kSleep, kToys, kOutside});
        tap(3);
        back("button_next");
        expectInvariants();
        EXPECT_EQ(at(3).baby_id, 3);
        EXPECT_FALSE(at(3).game_id);
        EXPECT_EQ(at(4).baby_id, 4) << "count 1: stays";
        // Place 4 keeps its baby either way. Its count is 1 after the tap, unless one of the two
        // new requests lands there and sets it back to 0.
        EXPECT_EQ(at(4).old_count, at(4).game_id ? 0 : 1) << "a new request makes a new count";
        EXPECT_FALSE(placeRequesting(kCare)) << "a request goes too once its count reached 2";
        std::set<int> newcomers{at(1).baby_id, at(2).baby_id};
        EXPECT_EQ(newcomers.size(), 2u);
        // Babies 3 and 4 still stand, so only 1, 2 and 5 are free for the two refilled places. A
        // baby that just left may return.
        for (int b : newcomers) EXPECT_TRUE(b == 1 || b == 2 || b == 5) << b;
        // No request stood: both new ones come from the pool, at places other than the visited one.
        EXPECT_TRUE(placeRequesting(kSleep) && placeRequesting(kToys));
        EXPECT_EQ(app.hub.minigame_choose_array, (std::vector<int>{kOutside}));
        for (int p : requestPlaces()) {
            EXPECT_NE(p, 3);
            EXPECT_EQ(at(p).old_count, 0);
        }
    }
}

TEST_F(RotationTest, AnAbandonedRequestKeepsItsCountAndGoesAfterTwoVisitsElsewhere) {
    rt->random().seed(7);
    // The tap on 1 leaves its own count at 1, and isOld is 1 as well, so abandoning withdraws
    // nothing. Place 4 goes from 1 to 2 and is the one refilled in this round.
    setPlaces({{1, kCare, 1}, {2, std::nullopt, 0}, {3, kFeed, 0}, {4, std::nullopt, 1}}, 1,
              {kSleep, kToys, kOutside});
    tap(1);
    back("playroom_button");
    EXPECT_EQ(at(1).game_id, kCare);
    EXPECT_EQ(at(1).old_count, 1) << "the visited place's count is kept";
    EXPECT_EQ(at(1).baby_id, 1);

    // This is a visit elsewhere for place 1, whose kept count goes from 1 to 2, so its request
    // leaves although nobody served it. The pool does not contain care, so it cannot be drawn
    // again at once.
    tap(3);
    back("button_next");
    expectInvariants();
    EXPECT_FALSE(placeRequesting(kCare));
    EXPECT_EQ(at(1).old_count, 0);
}

TEST_F(RotationTest, APoolOfOneIsRebuiltFromTheActivitiesNotRequested) {
    for (uint64_t seed = 1; seed <= 50; ++seed) {
        SCOPED_TRACE(seed);
        rt->random().seed(seed);
        // Place 1 reaches only count 1, so care stays and a single new request is needed. The pool
        // holds one entry, which is not handed out as it is: the pool is first built anew from the
        // six activities other than care.
        setPlaces({{1, kCare, 0}, {2, std::nullopt, 0}, {3, kFeed, 0}, {4, std::nullopt, 0}}, 1, {kOutside});
        tap(3);
        back("button_next");
        expectInvariants();
        EXPECT_EQ(app.hub.minigame_choose_array.size(), 5u);
        std::set<int> offered(app.hub.minigame_choose_array.begin(), app.hub.minigame_choose_array.end());
        const std::vector<int> requests = requestPlaces();
        // Puts the freshly drawn request back beside the remaining five, which restores the full
        // set the pool was built from. Care is left out as it was not drawn in this round.
        for (int p : requests)
            if (*at(p).game_id != kCare) offered.insert(*at(p).game_id);
        EXPECT_EQ(offered, (std::set<int>{1, 3, 4, 5, 6, 7})) << "the dropped entry may come back";
    }
}

TEST_F(RotationTest, TheVisitIsRecordedAtTheTap) {
    // isOld starts empty here, so the first visit can show it being set and the second can show it
    // being kept.
    setPlaces({{1, kCare, 0}, {2, std::nullopt, 1}, {3, kFeed, 0}, {4, std::nullopt, 0}}, std::nullopt, {});
    record_visit(app, 2, 2);
    EXPECT_EQ(app.hub.current_done, 2);
    EXPECT_EQ(app.hub.selected_baby_id, 2);
    EXPECT_EQ(app.hub.isOld, 2);
    // Only the three places not visited are raised, from 0 to 1. Place 2 had 1 before and still
    // has 1.
    EXPECT_EQ(at(1).old_count, 1);
    EXPECT_EQ(at(2).old_count, 1) << "the visited place's count is unchanged";
    EXPECT_EQ(at(3).old_count, 1);
    EXPECT_EQ(at(4).old_count, 1);

    record_visit(app, 3, 3);
    EXPECT_EQ(app.hub.isOld, 2) << "isOld is set only when unset";

    const HubState before = app.hub;
    // The places run from 1 to 4, so 5 and 0 lie just outside on either side. Both calls must
    // leave the state as it was: place 1 went from 1 to 2 with the visit to place 3 and stays at
    // 2.
    record_visit(app, 5, 1);
    record_visit(app, 0, 1);
    EXPECT_EQ(app.hub.current_done, before.current_done);
    EXPECT_EQ(at(1).old_count, 2);
    EXPECT_TRUE(rt->log().capturedContains("record_visit: no place 5"));
}

TEST_F(RotationTest, AVisitThatDoesNotFitThePlacesStartsAfresh) {
    // Each state breaks one rule: only three places, the value 9 next to four places, baby 1
    // standing twice, and a baby 7 outside the range 1 to 5.
    const std::vector<HubState> broken = {
        HubState{{{1, kCare, 0}, {2, std::nullopt, 0}, {3, kFeed, 0}}, 1, 1, 1, {}},
        HubState{{{1, kCare, 0}, {2, std::nullopt, 0}, {3, kFeed, 0}, {4, std::nullopt, 0}}, 9, 1, 1, {}},
        HubState{{{1, kCare, 0}, {1, std::nullopt, 0}, {3, kFeed, 0}, {4, std::nullopt, 0}}, 1, 1, 1, {}},
        HubState{{{1, kCare, 0}, {7, std::nullopt, 0}, {3, kFeed, 0}, {4, std::nullopt, 0}}, 1, 1, 1, {}},
    };
    for (size_t i = 0; i < broken.size(); ++i) {
        SCOPED_TRACE(i);
        // Clears the captured log in each pass, otherwise the message from the state before would
        // satisfy the check for this one.
        rt->log().clearCaptured();
        app.hub = broken[i];
        RotationResult r = back("button_next");
        // The button says finished, but a state that does not fit counts as an entry, and the
        // places are built anew instead of repaired.
        EXPECT_EQ(r.visit, Visit::Entry);
        expectInvariants();
        EXPECT_FALSE(app.hub.current_done);
        EXPECT_FALSE(app.hub.isOld);
        EXPECT_TRUE(rt->log().capturedContains("hub state does not fit the places"));
    }
}

// Many seeded runs of tap and return: the invariants hold after every build and the visited place follows
// its rule.
TEST_F(RotationTest, InvariantsHoldOverLongSeededRuns) {
    std::set<int> requestedGames;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        rt->random().seed(seed);
        // The player's choices have a generator of their own, so they do not use up numbers from
        // the one the rotation draws from. The standard fixes the output of mt19937 for a given
        // seed, so a run can be repeated.
        std::mt19937 player(static_cast<unsigned>(seed));
        app.hub = HubState{};
        request_rotation(app);
        for (int step = 0; step < 150; ++step) {
            SCOPED_TRACE(step);
            if (player() % 25 == 0) {  // now and then through the title scene
                app.hub = HubState{};
                request_rotation(app);
                expectInvariants();
                continue;
            }
            const std::vector<int> requests = requestPlaces();
            ASSERT_EQ(requests.size(), 2u);
            const int v = requests[player() % 2];
            tap(v);
            // The snapshots are taken between tap and return. By then the tap has raised the
            // counts and set isOld if it was empty, while the return has not yet moved isOld.
            const std::vector<Place> afterTap = app.hub.states_array;
            const Place visited = at(v);
            const std::optional<int> isOld = app.hub.isOld;
            const bool abandoned = player() % 3 == 0;
            RotationResult r = back(abandoned ? "playroom_button" : "button_next");
            expectInvariants();
            EXPECT_EQ(at(v).baby_id, visited.baby_id) << "the visited baby stays at its place";
            if (abandoned) {
                EXPECT_EQ(r.visit, Visit::Abandoned);
                EXPECT_EQ(at(v).game_id, visited.game_id);
                EXPECT_EQ(at(v).old_count, visited.old_count);
                EXPECT_EQ(app.hub.isOld, v) << "isOld follows an abandoned visit";
            } else {
                EXPECT_EQ(r.visit, Visit::Finished);
                EXPECT_FALSE(at(v).game_id) << "no new request at the place just visited";
                EXPECT_EQ(at(v).old_count, 0);
                // A finished visit does not move isOld. After a first visit to place 2 and a
                // finished one at 4 it is still 2, so abandoning place 1 next would withdraw the
                // other request.
                EXPECT_EQ(app.hub.isOld, isOld);
            }
            // The other request stays, with its baby, unless withdrawn or its count reached 2.
            const bool withdrawn = abandoned && isOld != v;
            // One of the two requests is the visited place, which was checked above, so at most
            // the other one is compared here. It is skipped when its count reached 2, as its baby
            // then leaves.
            for (int p : requests) {
                const Place& before = afterTap[static_cast<size_t>(p - 1)];
                if (p == v || withdrawn || before.old_count >= 2) continue;
                EXPECT_EQ(at(p).baby_id, before.baby_id);
                EXPECT_EQ(at(p).game_id, before.game_id);
            }
            for (int p : requestPlaces()) requestedGames.insert(*at(p).game_id);
        }
    }
    EXPECT_EQ(requestedGames.size(), 7u);
}

TEST(PlaceLook, DressingByRequest) {
    // One row per activity with the look expected at a place that requests it. The flag
    // diper_snot_rash stands for three fields of the look that go on and off together.
    struct Case {
        int game_id;
        const char* dialog;
        bool diper_snot_rash, swimsuit, bib, outside;
        const char* expression;
        bool tremble;
    };
    const Case cases[] = {
        {1, "bath", false, true, false, false, "", false},
        {2, "care", true, false, false, false, "sad", true},
        {3, "dressup", false, false, false, false, "normal", false},
        {4, "feed", false, false, true, false, "", false},
        {5, "sleep", false, false, false, false, "sad", true},
        {6, "toys", false, false, false, false, "normal", false},
        {7, "outside", false, false, false, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        HubState hub;
        hub.states_array = {
            {1, c.game_id, 0}, {2, std::nullopt, 0}, {3, std::nullopt, 0}, {4, std::nullopt, 0}};
        // The finished visit was at place 2, so place 1 shows only the dressing for its request
        // and no reaction to a visit.
        hub.current_done = 2;
        PlaceLook look = place_look(hub, Visit::Finished, 1);
        EXPECT_EQ(look.dialog, c.dialog);
        EXPECT_EQ(look.create_poopy_diper, c.diper_snot_rash);
        EXPECT_EQ(look.create_snot, c.diper_snot_rash);
        EXPECT_EQ(look.create_rash, c.diper_snot_rash);
        EXPECT_EQ(look.add_swimsuit, c.swimsuit);
        EXPECT_EQ(look.add_bib, c.bib);
        EXPECT_EQ(look.outside_dress, c.outside);
        EXPECT_EQ(look.expression, c.expression);
        EXPECT_EQ(look.play_tremble_sound, c.tremble);
        EXPECT_FALSE(look.set_back_cry || look.step_done_expression) << "not the visited place";
        // Checks the way back from name to id as well, so the two lookups cannot drift apart.
        EXPECT_EQ(minigame_id(c.dialog), c.game_id);
    }
    HubState hub;
    hub.states_array = {
        {1, std::nullopt, 0}, {2, std::nullopt, 0}, {3, std::nullopt, 0}, {4, std::nullopt, 0}};
    PlaceLook plain = place_look(hub, Visit::Entry, 1);
    EXPECT_EQ(plain.dialog, "");
    EXPECT_EQ(plain.expression, "");
    // Place 9 does not exist and still gives a plain look. The lookups behave alike at their
    // edges: ids 0 and 8, on either side of 1 to 7, give an empty name, and an unknown name gives
    // no id.
    EXPECT_FALSE(place_look(hub, Visit::Finished, 9).step_done_expression);
    EXPECT_EQ(minigame_name(0), "");
    EXPECT_EQ(minigame_name(8), "");
    EXPECT_FALSE(minigame_id("kitchen"));
}

}  // namespace
}  // namespace wendlow
