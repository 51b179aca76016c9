/*
 * Checks how SceneManager changes scenes: the order of scene events, the visual effects, refused
 * changes, removal and failures. gotoScene runs the first part of a change before it returns (hide
 * "will", create, show "will"), while the "did" events come from update() on a later frame, once
 * the effect's time is over. RecordingScene writes each event it gets into the fixture's order and
 * events, and the tests step a virtual clock with frame() and compare those records. A scene can
 * also act from inside its own handlers, as its Behaviour says, which tests calls back into the
 * manager during a change.
 */
#include "engine/scene/scene_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/scope.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// There is no default case; the return after the switch covers a value outside the four listed.
const char* typeName(SceneEventType t) {
    switch (t) {
        case SceneEventType::Create:
            return "create";
        case SceneEventType::Show:
            return "show";
        case SceneEventType::Hide:
            return "hide";
        case SceneEventType::Destroy:
            return "destroy";
    }
    return "?";
}

// Builds the text the tests compare, such as "A hide will". Create and destroy carry neither
// phase, so they come out as plain "A create" and "A destroy".
std::string describe(const SceneEvent& e) {
    std::string s = e.sceneName + " " + typeName(e.type);
    if (e.phase == ScenePhase::Will) s += " will";
    if (e.phase == ScenePhase::Did) s += " did";
    return s;
}

// What a test scene does besides recording its events.
struct Behaviour {
    // Acted on after gotoOnHideWill when both are set.
    bool removeSelfOnHideWill = false;
    bool throwOnCreate = false;
    std::string gotoOnHideWill;  // a scene change asked for from inside the hide "will"
};

Behaviour removesItself() {
    Behaviour b;
    b.removeSelfOnHideWill = true;
    return b;
}
Behaviour throwsOnCreate() {
    Behaviour b;
    b.throwOnCreate = true;
    return b;
}
Behaviour goesOnInHideWill(std::string name) {
    Behaviour b;
    b.gotoOnHideWill = std::move(name);
    return b;
}

// Gives googletest the name of each parameterised case. Labels must therefore be unique within a
// suite and hold only letters, digits and underscores.
template <typename Info>
std::string caseName(const Info& info) {
    return info.param.label;
}

// Keeps references to the fixture's vectors and manager, so its records outlast the scene itself.
// Tests can still read the events of a scene that was destroyed.
class RecordingScene : public Scene {
  public:
    RecordingScene(std::vector<std::string>& log, std::vector<SceneEvent>& events, SceneManager& manager,
                   Behaviour behaviour)
        : log_(log), events_(events), manager_(manager), behaviour_(std::move(behaviour)) {}

    void create(const SceneEvent& e) override {
        // Recorded ahead of the throw, so "B create" shows up in order even when the create fails.
        record(e);
        if (behaviour_.throwOnCreate) throw std::runtime_error("create failed");
    }
    void show(const SceneEvent& e) override { record(e); }
    void hide(const SceneEvent& e) override {
        record(e);
        // Hide arrives twice, as "will" and as "did"; without this return the scene would repeat
        // its actions in the second phase.
        if (e.phase != ScenePhase::Will) return;
        if (!behaviour_.gotoOnHideWill.empty()) manager_.gotoScene(behaviour_.gotoOnHideWill);
        if (behaviour_.removeSelfOnHideWill) {
            manager_.removeScene(name());
            // Still safe to read our own state: the manager holds us until this handler returns.
            log_.push_back(name() + " after removeScene");
        }
    }
    void destroy(const SceneEvent& e) override { record(e); }

  private:
    // Adds the manager's current and previous names as they stand while the handler runs. Asking
    // the manager after the change could not show what a scene saw in the middle of it.
    void record(const SceneEvent& e) {
        log_.push_back(describe(e));
        events_.push_back(e);
        events_.back().params["current"] = manager_.getSceneName("current");
        events_.back().params["previous"] = manager_.getSceneName("previous");
    }

    std::vector<std::string>& log_;
    std::vector<SceneEvent>& events_;
    SceneManager& manager_;
    Behaviour behaviour_;
};

struct SceneFixture : ::testing::Test {
    SceneFixture() {
        // The sink drops the text, so expected errors do not fill the test output; the capture is
        // what capturedContains() searches.
        log.setSink([](std::string_view) {});
        log.startCapture();
    }

    // Registers only a factory: no scene is built until a change needs it. Name and behaviour are
    // captured by value because the factory may run again, after a removal, long after this call
    // has returned.
    void add(const std::string& name, Behaviour behaviour = {}) {
        scenes.registerScene(
            name,
            [this, name, behaviour] {
                ++created[name];
                return std::make_shared<RecordingScene>(order, events, scenes, behaviour);
            },
            engine::kNoOwner);
    }

    // The clock must step before update(), since a change cannot finish in the frame it began in.
    // One call is 1000/60 ms, so 3 frames make 50 ms and 6 make 100 ms.
    void frame() {
        clock.beginFrame();
        scenes.update();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Enters a scene and lets the change finish, then forgets what was recorded.
    void enter(const std::string& name) {
        // The options are the effect's name, its time in ms, the params for the scenes and,
        // optionally, a start hook. A failed ASSERT here leaves only this helper, not the test
        // that called it.
        ASSERT_TRUE(scenes.gotoScene(name, {"", 0, {}}));
        frame();
        ASSERT_FALSE(scenes.isChanging());
        order.clear();
        events.clear();
    }
    // The scene must exist at the time of the call: getScene() gives null for one that was never
    // built or has been removed.
    Group& viewOf(const std::string& name) { return scenes.getScene(name)->view(); }

    // Members are built in the order they are declared, so the five parts handed to the manager
    // must stay above it.
    Log log;
    Guard guard{log};
    VirtualClock clock;
    Display display{"."};
    Scopes scopes;
    SceneManager scenes{display, clock, guard, log, scopes};
    std::vector<std::string> order;
    std::vector<SceneEvent> events;
    // Factory runs per scene name: 2 means the scene was removed and built again.
    std::map<std::string, int> created;
};

// With no outgoing scene there is no hide event. Even with a time of 0, the change stays open
// until the clock has moved on a frame.
TEST_F(SceneFixture, FirstSceneIsCreatedAndShownAndFinishesOnTheNextFrame) {
    add("A");
    EXPECT_TRUE(scenes.gotoScene("A", {"crossFade", 0, {}}));
    EXPECT_THAT(order, ElementsAre("A create", "A show will"));
    EXPECT_TRUE(scenes.isChanging());
    scenes.update();  // same frame: not yet
    EXPECT_TRUE(scenes.isChanging());
    frame();
    EXPECT_FALSE(scenes.isChanging());
    EXPECT_THAT(order, ElementsAre("A create", "A show will", "A show did"));
    EXPECT_EQ(scenes.getSceneName("previous"), "");
    EXPECT_EQ(events.front().params["previous"], "");
}

// inGoto lists the events seen by the time gotoScene returns; atEnd lists those of the frame in
// which the effect ends.
struct OrderCase {
    const char* label;
    bool removeSelf;
    std::vector<std::string> inGoto;
    std::vector<std::string> atEnd;
};

// Found by googletest through the parameter's namespace, so a failure prints the label and not the
// raw bytes of the struct.
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.label;
}

class ChangeOrder : public SceneFixture, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(ChangeOrder, FollowsTheFixedSequence) {
    const OrderCase& c = GetParam();
    add("A", c.removeSelf ? removesItself() : Behaviour{});
    add("B");
    enter("A");
    // Held here because a scene that removes itself can no longer be reached through getScene(),
    // yet its view must still be checked afterwards.
    auto oldView = scenes.getScene("A")->viewPtr();

    ASSERT_TRUE(scenes.gotoScene("B", {"crossFade", 100, {}}));
    EXPECT_EQ(order, c.inGoto);
    order.clear();
    frames(5);  // 83 ms: the effect still runs
    EXPECT_THAT(order, IsEmpty());
    EXPECT_TRUE(scenes.isChanging());
    // The sixth frame reaches 100 ms and ends the change, so both "did" events come in this one
    // step.
    frame();
    EXPECT_EQ(order, c.atEnd);
    EXPECT_FALSE(scenes.isChanging());

    // Outgoing scenes are kept by default: the scene must be gone exactly when it removed itself,
    // and otherwise only its view is hidden.
    EXPECT_EQ(scenes.getScene("A") == nullptr, c.removeSelf);
    if (c.removeSelf)
        EXPECT_TRUE(oldView->isRemoved());
    else
        EXPECT_FALSE(oldView->isVisible);
    Group& in = viewOf("B");
    EXPECT_TRUE(in.isVisible);
    EXPECT_EQ(in.alpha, 1.0);
    EXPECT_EQ(in.x, 0.0);
    EXPECT_EQ(in.y, 0.0);
}

// In the second case "A destroy" comes in the middle of A's own hide handler, and a destroyed
// scene gets no "hide did".
INSTANTIATE_TEST_SUITE_P(
    Scenes, ChangeOrder,
    ::testing::Values(
        OrderCase{"Kept", false, {"A hide will", "B create", "B show will"}, {"A hide did", "B show did"}},
        OrderCase{"RemovesItselfInHideWill",
                  true,
                  {"A hide will", "A destroy", "A after removeScene", "B create", "B show will"},
                  {"B show did"}}),
    caseName<::testing::TestParamInfo<OrderCase>>);

TEST_F(SceneFixture, CurrentIsTheIncomingSceneFromTheStartOfTheChange) {
    add("A");
    add("B");
    enter("A");
    scenes.gotoScene("B", {"fade", 100, ValueSlot::of({{"baby", 3}})});
    // Only the three events fired inside gotoScene are here so far. The outgoing scene's "hide
    // will" already sees B as current and A as previous, and it gets the same params as the
    // incoming one.
    for (const auto& e : events) {
        EXPECT_EQ(e.params["current"], "B") << describe(e);
        EXPECT_EQ(e.params["previous"], "A") << describe(e);
        EXPECT_EQ(e.params["baby"], 3) << describe(e);
    }
    EXPECT_EQ(scenes.currentScene(), scenes.getScene("B"));
    // 100 ms have passed, so the second loop over events takes in the "did" events too.
    frames(6);
    EXPECT_THAT(order, ElementsAre("A hide will", "B create", "B show will", "A hide did", "B show did"));
    for (const auto& e : events) EXPECT_EQ(e.params["baby"], 3) << describe(e);
    EXPECT_EQ(scenes.getSceneName("current"), "B");
    EXPECT_EQ(scenes.getSceneName("previous"), "A");
    EXPECT_EQ(scenes.getSceneName("next"), "");
}

TEST_F(SceneFixture, GotoSceneDuringAChangeIsIgnoredAndLogged) {
    // A asks for C while the change to B is already under way, so this call is refused and B still
    // becomes current.
    add("A", goesOnInHideWill("C"));  // from inside the change itself
    add("B");
    add("C");
    enter("A");
    EXPECT_TRUE(scenes.gotoScene("B", {"crossFade", 100, {}}));
    frame();
    EXPECT_FALSE(scenes.gotoScene("C"));
    frames(6);
    EXPECT_EQ(scenes.getSceneName("current"), "B");
    // A refused change never reaches the factory, so C was not built at all.
    EXPECT_EQ(scenes.getScene("C"), nullptr);
    EXPECT_THAT(order, ElementsAre("A hide will", "B create", "B show will", "A hide did", "B show did"));
    EXPECT_TRUE(log.capturedContains("gotoScene(\"C\") ignored: a scene change is running"));
}

TEST_F(SceneFixture, ANameRegisteredTwiceKeepsItsFirstScene) {
    add("A");
    bool secondBuilt = false;
    EXPECT_FALSE(scenes.registerScene(
        "A",
        [&] {
            secondBuilt = true;
            return std::make_shared<Scene>();
        },
        engine::kNoOwner));
    EXPECT_TRUE(log.capturedContains("registerScene(\"A\") refused: the name is registered already"));
    enter("A");
    // Neither the refused registration nor entering "A" runs the second factory.
    EXPECT_FALSE(secondBuilt);
    EXPECT_EQ(created["A"], 1);
}

TEST_F(SceneFixture, StartHookRunsOnlyForAChangeThatStartsAndBeforeItsFirstStep) {
    add("A");
    add("B");
    add("C");
    enter("A");
    int runs = 0;
    auto hook = [&] {
        ++runs;
        // Logs "A" because the hook runs before the names move on; by A's "hide will" the current
        // name is already B.
        order.push_back("start, current " + scenes.currentName());
        EXPECT_FALSE(scenes.gotoScene("C"));  // no second change from inside the first
    };
    // Refused: no hook.
    EXPECT_FALSE(scenes.gotoScene("nowhere", {"", 0, {}, hook}));
    // An unknown name and the scene already shown are both turned down before the hook, so runs
    // stays 0.
    EXPECT_FALSE(scenes.gotoScene("A", {"", 0, {}, hook}));
    EXPECT_EQ(runs, 0);

    EXPECT_TRUE(scenes.gotoScene("B", {"crossFade", 100, {}, hook}));
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(scenes.gotoScene("C", {"", 0, {}, hook}));  // during the change
    // 7 frames are about 117 ms, past the 100 ms effect, so the hook is shown not to run again at
    // the end either.
    frames(7);
    EXPECT_EQ(runs, 1);
    EXPECT_THAT(order, ElementsAre("start, current A", "A hide will", "B create", "B show will", "A hide did",
                                   "B show did"));
    EXPECT_EQ(scenes.getScene("C"), nullptr);

    // A hook that throws is reported; the change still runs.
    EXPECT_TRUE(scenes.gotoScene("A", {"", 0, {}, [] { throw std::runtime_error("hook failed"); }}));
    frame();
    EXPECT_EQ(scenes.currentName(), "A");
    EXPECT_TRUE(log.capturedContains("hook failed"));
}

TEST_F(SceneFixture, UnknownSceneAndTheCurrentSceneChangeNothing) {
    add("A");
    enter("A");
    EXPECT_FALSE(scenes.gotoScene("nowhere"));
    EXPECT_TRUE(log.capturedContains("gotoScene(\"nowhere\") ignored: no such scene"));
    EXPECT_FALSE(scenes.gotoScene("A"));
    EXPECT_TRUE(log.capturedContains("gotoScene(\"A\") ignored: it is the current scene"));
    EXPECT_FALSE(scenes.isChanging());
    EXPECT_THAT(order, IsEmpty());
    EXPECT_EQ(scenes.getSceneName("current"), "A");

    // Once the current scene is gone, its name builds it again.
    scenes.removeScene("A");
    EXPECT_THAT(order, ElementsAre("A destroy"));
    // The name "A" is accepted again because the scene is gone. There is nothing left to hide, so
    // the change goes straight to create, and the removed scene's name still becomes "previous".
    EXPECT_TRUE(scenes.gotoScene("A"));
    EXPECT_THAT(order, ElementsAre("A destroy", "A create", "A show will"));
    EXPECT_EQ(scenes.getSceneName("previous"), "A");
}

// Expected place and opacity of the outgoing and incoming views a quarter of the way through the
// effect.
struct EffectCase {
    const char* label;  // the effect's name
    double outX, outY, outAlpha;
    double inX, inY, inAlpha;
};

void PrintTo(const EffectCase& c, std::ostream* os) {
    *os << c.label;
}

class Effects : public SceneFixture, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(Effects, QuarterWayAndEnd) {
    const EffectCase& c = GetParam();
    add("A");
    add("B");
    enter("A");
    scenes.gotoScene("B", {c.label, 200, {}});
    // 50 of 200 ms is progress 0.25. A slide across a width of 320 then has the outgoing view at
    // -0.25 * 320 = -80 and the incoming one at 320 - 80 = 240.
    frames(3);  // 50 of 200 ms
    Group& out = viewOf("A");
    Group& in = viewOf("B");
    EXPECT_NEAR(out.x, c.outX, 1e-6);
    EXPECT_NEAR(out.y, c.outY, 1e-6);
    EXPECT_NEAR(out.alpha, c.outAlpha, 1e-6);
    EXPECT_NEAR(in.x, c.inX, 1e-6);
    EXPECT_NEAR(in.y, c.inY, 1e-6);
    EXPECT_NEAR(in.alpha, c.inAlpha, 1e-6);
    // The incoming view is drawn over the outgoing one.
    EXPECT_GT(*scenes.viewGroup().indexOf(in), *scenes.viewGroup().indexOf(out));

    // 3 + 8 = 11 frames are 183 ms, still short of 200; the twelfth ends the change.
    frames(8);  // 183 ms
    EXPECT_TRUE(scenes.isChanging());
    frame();
    EXPECT_FALSE(scenes.isChanging());
    // Compared exactly, not within a tolerance: the view must end on its resting values, with no
    // rounding left over from the effect.
    EXPECT_EQ(in.x, 0.0);
    EXPECT_EQ(in.y, 0.0);
    EXPECT_EQ(in.alpha, 1.0);
    EXPECT_FALSE(out.isVisible);
}

// The slide effects move both views together, while the from effects move only the incoming one
// over a still scene. Vertical distances follow a height of 480: 0.25 * 480 = 120 and 480 - 120 =
// 360. For fade the outgoing opacity is 1 - 2 * 0.25 = 0.5.
INSTANTIATE_TEST_SUITE_P(Scenes, Effects,
                         ::testing::Values(EffectCase{"crossFade", 0, 0, 0.75, 0, 0, 0.25},
                                           EffectCase{"fade", 0, 0, 0.5, 0, 0, 0},
                                           EffectCase{"slideLeft", -80, 0, 1, 240, 0, 1},
                                           EffectCase{"slideRight", 80, 0, 1, -240, 0, 1},
                                           EffectCase{"slideUp", 0, -120, 1, 0, 360, 1},
                                           EffectCase{"slideDown", 0, 120, 1, 0, -360, 1},
                                           EffectCase{"fromLeft", 0, 0, 1, -240, 0, 1},
                                           EffectCase{"fromRight", 0, 0, 1, 240, 0, 1},
                                           EffectCase{"fromTop", 0, 0, 1, 0, -360, 1},
                                           EffectCase{"fromBottom", 0, 0, 1, 0, 360, 1}),
                         caseName<::testing::TestParamInfo<EffectCase>>);

TEST_F(SceneFixture, FadeShowsTheIncomingSceneOnlyInTheSecondHalf) {
    add("A");
    add("B");
    enter("A");
    scenes.gotoScene("B", {"fade", 200, {}});
    frames(9);  // 150 of 200 ms
    // At progress 0.75 the outgoing view has been gone since the halfway point, and the incoming
    // one is at 2 * 0.75 - 1 = 0.5.
    EXPECT_NEAR(viewOf("A").alpha, 0, 1e-6);
    EXPECT_NEAR(viewOf("B").alpha, 0.5, 1e-6);
}

TEST_F(SceneFixture, UnknownEffectChangesAtOnce) {
    add("A");
    add("B");
    enter("A");
    scenes.gotoScene("B", {"wipe", 1000, {}});
    EXPECT_EQ(viewOf("B").alpha, 1.0);
    // The 1000 ms asked for are not waited out: without a known effect the change ends on the next
    // frame.
    frame();
    EXPECT_FALSE(scenes.isChanging());
    EXPECT_FALSE(viewOf("A").isVisible);
}

TEST_F(SceneFixture, RemovedSceneIsCreatedAgainAndAKeptOneIsNot) {
    add("A", removesItself());
    add("B");
    enter("A");
    // Leaving A here makes it remove itself, so the next enter("A") has to run its factory a
    // second time.
    enter("B");
    enter("A");
    EXPECT_NE(scenes.getScene("A"), nullptr);
    EXPECT_EQ(created["A"], 2);

    // B kept itself: going back shows the same instance without a create.
    Scene* b = scenes.getScene("B");
    ASSERT_TRUE(scenes.gotoScene("B", {"", 0, {}}));
    frame();
    EXPECT_THAT(order,
                ElementsAre("A hide will", "A destroy", "A after removeScene", "B show will", "B show did"));
    EXPECT_EQ(scenes.getScene("B"), b);
    EXPECT_EQ(created["B"], 1);
}

TEST_F(SceneFixture, OutsideListenersRunAfterTheScenesOwnHandler) {
    add("A", removesItself());
    add("B");
    enter("A");
    // A removes itself during the change below, so this reference is meant for use up to and
    // inside that change, not after it.
    Scene& a = *scenes.getScene("A");
    // Declared before the first listener and captured by reference: its id is filled in below,
    // before any event fires.
    int second = 0;
    a.addListener(
        SceneEventType::Hide,
        [&](const SceneEvent& e) {
            order.push_back("outside " + describe(e));
            a.removeListener(second);  // removing another listener mid-emission skips it
        },
        kNoOwner);
    second = a.addListener(
        SceneEventType::Hide, [&](const SceneEvent&) { order.push_back("removed one"); }, kNoOwner);
    a.addListener(
        SceneEventType::Destroy, [&](const SceneEvent& e) { order.push_back("outside " + describe(e)); },
        kNoOwner);
    int self = 0;
    self = a.addListener(
        SceneEventType::Hide,
        [&](const SceneEvent&) {
            order.push_back("once");
            // A listener may also remove itself while it is running; "B create" still follows it.
            a.removeListener(self);
        },
        kNoOwner);

    scenes.gotoScene("B", {"", 0, {}});
    // The destroy event is nested: removeScene() runs A's destroy handler and its outside listener
    // before A's hide handler goes on. Only when that handler has returned do the outside hide
    // listeners run, and "removed one" is missing because the first of them removed it.
    EXPECT_THAT(order, ElementsAre("A hide will", "A destroy", "outside A destroy", "A after removeScene",
                                   "outside A hide will", "once", "B create", "B show will"));
}

TEST_F(SceneFixture, ExceptionsAreReportedAndTheChangeCompletes) {
    std::vector<std::string> reported;
    guard.setListener([&](const UnhandledError& e) {
        reported.push_back(e.where + ": " + e.message);
        return true;
    });
    add("A");
    add("B", throwsOnCreate());
    enter("A");
    // Hide has two phases, so this listener throws twice in one change, once on either side of B's
    // failing create.
    scenes.getScene("A")->addListener(
        SceneEventType::Hide, [](const SceneEvent&) { throw std::logic_error("boom"); }, kNoOwner);
    scenes.registerScene(
        "broken", []() -> std::shared_ptr<Scene> { throw std::runtime_error("no factory"); },
        engine::kNoOwner);

    ASSERT_TRUE(scenes.gotoScene("B", {"crossFade", 50, {}}));
    // 3 frames are the full 50 ms. B is still shown although its create threw: an exception is
    // reported and the next step goes ahead.
    frames(3);
    EXPECT_FALSE(scenes.isChanging());
    EXPECT_THAT(order, ElementsAre("A hide will", "B create", "B show will", "A hide did", "B show did"));
    EXPECT_THAT(reported, ElementsAre("scene: boom", "scene: create failed", "scene: boom"));

    // A factory that fails leaves the change without an incoming scene; it still ends.
    ASSERT_TRUE(scenes.gotoScene("broken", {"crossFade", 50, {}}));
    frames(3);
    EXPECT_FALSE(scenes.isChanging());
    EXPECT_EQ(scenes.getScene("broken"), nullptr);
    EXPECT_TRUE(log.capturedContains("scene \"broken\" could not be created"));
    // The scene leaving now is B, which has no throwing listener, so the factory's error is the
    // last report.
    EXPECT_EQ(reported.back(), "scene: no factory");
}

TEST_F(SceneFixture, RemovingTheOutgoingSceneMidEffectSkipsItsHideDid) {
    add("A");
    add("B");
    enter("A");
    scenes.gotoScene("B", {"crossFade", 100, {}});
    frames(2);
    // About 33 ms into the 100 ms effect. The change must carry on with only the incoming view and
    // skip the "hide did" of a scene that no longer exists.
    scenes.removeScene("A");
    scenes.removeScene("A");  // a second removal does nothing
    scenes.removeScene("never registered");
    frames(5);
    EXPECT_THAT(order, ElementsAre("A hide will", "B create", "B show will", "A destroy", "B show did"));
    EXPECT_EQ(viewOf("B").alpha, 1.0);
    // The removed scene's view has left the group as well, so B's is the only child.
    EXPECT_EQ(scenes.viewGroup().numChildren(), 1u);
}

TEST_F(SceneFixture, SceneViewsStayBelowLaterStageObjects) {
    auto bars = display.newRect(0, 0, 10, 10);  // put on the stage after the manager
    add("A");
    add("B");
    enter("A");
    enter("B");
    Stage& stage = display.stage();
    // A lower index is drawn first. The manager's group was on the stage before bars, and scenes
    // add their views inside that group, so even a scene built later stays underneath.
    EXPECT_LT(*stage.indexOf(scenes.viewGroup()), *stage.indexOf(*bars));
    // A is hidden after the change but kept, so its view remains in the group.
    EXPECT_EQ(viewOf("A").parent(), &scenes.viewGroup());
    EXPECT_EQ(viewOf("B").parent(), &scenes.viewGroup());
    EXPECT_TRUE(viewOf("B").isOnDisplay());
}

}  // namespace
}  // namespace engine
