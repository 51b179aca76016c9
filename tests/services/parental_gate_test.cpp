/*
 * Works the parental gate through taps, key events and stepped time, then checks what the dialog
 * shows and which callbacks ran. The fixture first builds an app with a current scene and a
 * counting back-key listener; the gate is made later, when a test asks for it, because it reads
 * its switch at construction. Tests that type an answer derive it from the dialog's own drawn sum,
 * so they hold for whatever numbers come up. Timed results are checked by advancing the clock to
 * just before and just after they are due.
 */
#include "services/parental_gate.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/part_data.h"
#include "app/settings.h"
#include "driver/game_driver.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/signal.h"
#include "engine/core/value_json.h"
#include "engine/device/system_info.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "engine/scene/scene_manager.h"
#include "startup/startup.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

using engine::TouchPhase;

// The sum and the typed digits share red after a wrong answer and green after the right one. At
// rest they differ: kText for the sum, kInput for the digits.
const engine::Color kRed = engine::Color::rgb255(255, 0, 0);
const engine::Color kGreen = engine::Color::rgb255(150, 216, 126);
const engine::Color kText = engine::Color::rgb255(59, 59, 59);
const engine::Color kInput = engine::Color::rgb255(161, 161, 161);

// The driver and the gate are both built on app, so they are declared after it and are destroyed
// before it. The counters run on through a test, so a loop that needs a fresh count sets it to
// zero itself.
struct GateTest : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};
    GameDriver driver{app};
    std::unique_ptr<ParentalGate> gate;
    int successes = 0, failures = 0, appKeyCalls = 0;

    void SetUp() override {
        app.tamiro_settings = buildSettings({"play", true}, ServiceConfig{});
        app.session = {{"sound", true}, {"music", true}};
        // The app's own back key, as start-up installs it, counted.
        rt->keys().add(
            [this](const engine::KeyEvent& event) {
                // Counted before the app decides, so the count shows that a key arrived even when
                // the app does not take it, as with "volumeUp" in the back key test.
                ++appKeyCalls;
                return onKeyEvent(app, event.keyName, event.phase);
            },
            engine::kNoOwner);
        // Empty scenes are enough here: the tests look only at the current scene's name.
        // "playroom" must exist because the app's back key leads there from "toys".
        for (const char* name : {"menu", "playroom", "toys"})
            rt->scenes().registerScene(
                name, [] { return std::make_shared<engine::Scene>(); }, engine::kNoOwner);
        rt->scenes().gotoScene("toys", {"", 0, {}});
        rt->advanceFrames(2);
    }

    // The switch has to be written before the gate is made, since a later change has no effect on
    // it. Calling this again replaces the gate.
    void makeGate(bool on = true) {
        app.tamiro_settings["parental_gate"] = on;
        gate = std::make_unique<ParentalGate>(app);
    }

    // With withFail false the fail callback stays empty, which lets a test close the dialog when
    // there is nothing to call.
    GateOptions counting(bool withFail = true) {
        GateOptions o;
        o.success_callback = [this] { ++successes; };
        if (withFail) o.fail_callback = [this] { ++failures; };
        return o;
    }

    // Needs a gate whose switch is on and no dialog already open; with one open the new options
    // would be ignored and the old dialog returned. The reference is good only while the gate
    // keeps the dialog, so tests that look at the view after closing hold their own pointer to it.
    ParentalGateDialog& open(GateOptions options) {
        if (!gate) makeGate();
        gate->show_dialog(std::move(options));
        EXPECT_TRUE(gate->dialog());
        return *gate->dialog();
    }

    void pressKey(ParentalGateDialog& d, const std::string& key) { driver.tapOn(*d.key(key)->group); }
    // One tap for each character, so an empty string presses nothing. The "back" key has a longer
    // name and must go through pressKey.
    void enter(ParentalGateDialog& d, const std::string& digits) {
        for (char c : digits) pressKey(d, std::string(1, c));
    }
    void pressButton(ParentalGateDialog& d, const std::string& name) { driver.tapOn(*d.item(name)); }

    // The cast is unchecked: the name must belong to a text item, such as "text" or "input_text".
    static engine::Text& textItem(ParentalGateDialog& d, const std::string& name) {
        return static_cast<engine::Text&>(*d.item(name));
    }
    static std::string inputText(ParentalGateDialog& d) { return textItem(d, "input_text").text(); }
    // Totals run from 15 to 99, so the answer has two digits and just fits the input's limit of
    // two.
    static std::string answer(const ParentalGateDialog& d) { return std::to_string(d.challenge().total); }

    // Closing has two halves: the gate lets go of its dialog, and the app's own key handling is
    // unblocked. It reads through gate, so it cannot be used after gate.reset().
    bool closed() const { return !gate->dialog() && !app.KEY_EVENT_BLOCKED; }
};

TEST_F(GateTest, GateOffRunsSuccessAtOnceAndShowsNothing) {
    makeGate(false);
    const size_t stageChildren = rt->display().stage().numChildren();
    gate->show_dialog(counting());
    // The second call counts as well, because the first left no dialog open that would make the
    // gate ignore it.
    gate->show_dialog(counting());
    EXPECT_EQ(successes, 2);
    EXPECT_FALSE(gate->dialog());
    EXPECT_FALSE(app.KEY_EVENT_BLOCKED);
    EXPECT_EQ(rt->display().stage().numChildren(), stageChildren);

    gate->show_dialog({});  // no callback: nothing at all
    EXPECT_FALSE(gate->dialog());
    EXPECT_EQ(rt->display().stage().numChildren(), stageChildren);
}

// The switch is read once, when the module is made.
TEST_F(GateTest, SettingIsReadOnceAtConstruction) {
    makeGate(true);
    app.tamiro_settings["parental_gate"] = false;
    // Had the gate read the switch now, it would have run the success callback at once and shown
    // no dialog.
    gate->show_dialog(counting());
    EXPECT_TRUE(gate->dialog());
    EXPECT_EQ(successes, 0);
}

TEST_F(GateTest, DialogLayout) {
    ParentalGateDialog& d = open(counting());
    EXPECT_TRUE(app.KEY_EVENT_BLOCKED);
    EXPECT_TRUE(d.view()->isOnDisplay());
    EXPECT_EQ(d.view()->x, 160);
    EXPECT_EQ(d.view()->y, 240);
    ASSERT_EQ(d.view()->numChildren(), 3u);
    // Children are drawn in order, so the fog's layer must not come after the keys and buttons.
    // Index 0 is the rearmost.
    EXPECT_EQ(d.view()->child(0), d.layers.at("back"));
    EXPECT_EQ(d.view()->child(1), d.layers.at("middle"));
    EXPECT_EQ(d.view()->child(2), d.layers.at("front"));

    auto& fog = *d.item("fog");
    const auto& screen = rt->display().screen();
    // The screen origin is zero or negative when the display shows more than the 320 x 480
    // content, so subtracting it twice widens the fog. An origin of -20 gives 320 + 40 + 20 = 380.
    EXPECT_DOUBLE_EQ(fog.width(), 320 - 2 * screen.screenOriginX() + 20);
    EXPECT_DOUBLE_EQ(fog.height(), 480 - 2 * screen.screenOriginY());
    EXPECT_DOUBLE_EQ(fog.alpha, 0.35);

    struct KeyCase {
        const char* key;
        double x, y;
        const char* rest;
    };
    // The samples pin a grid with columns at -58, 0 and 58 and rows 30 apart from -14. Key 6 is
    // third in the second row, so (58, 16); 0 and "back" share the fourth row at 76.
    for (const KeyCase& k :
         {KeyCase{"1", -58, -14, "button_inactive.png"}, KeyCase{"6", 58, 16, "button_inactive.png"},
          KeyCase{"8", 0, 46, "button_inactive.png"}, KeyCase{"0", 0, 76, "button_inactive.png"},
          KeyCase{"back", 58, 76, "button_back.png"}}) {
        SCOPED_TRACE(k.key);
        const auto* key = d.key(k.key);
        ASSERT_TRUE(key);
        EXPECT_EQ(key->group, d.groups.at(std::string("button_") + k.key));
        EXPECT_EQ(key->group->x, k.x);
        EXPECT_EQ(key->group->y, k.y);
        EXPECT_EQ(key->group->parent(), d.layers.at("middle").get());
        auto& rest = static_cast<engine::ImageRect&>(*d.item(std::string("inactive_") + k.key));
        EXPECT_EQ(rest.file, std::string("images/parental_gate/") + k.rest);
        EXPECT_FALSE(d.item(std::string("active_") + k.key)->isVisible);
        EXPECT_EQ(static_cast<engine::ImageRect&>(*d.item(std::string("number_") + k.key)).file,
                  std::string("images/parental_gate/") + k.key + ".png");
    }
    // The back key carries a string where the digit keys carry a number, so code that reads this
    // property must tell the two apart.
    EXPECT_EQ(partData(*d.key("back")->group).props["number"], "back");
    EXPECT_EQ(partData(*d.key("7")->group).props["number"], 7);

    auto& text = textItem(d, "text");
    EXPECT_EQ(text.text(),
              std::to_string(d.challenge().first) + " + " + std::to_string(d.challenge().second) + " = ");
    EXPECT_EQ(text.anchorX, 0);
    // The sum sits 17 left of centre to leave room for the digits, which start where it ends. A
    // sum 80 wide starts at -57 and the input at 23.
    EXPECT_DOUBLE_EQ(text.x, -text.width() / 2 - 17);
    EXPECT_EQ(text.fill, kText);
    auto& input = textItem(d, "input_text");
    EXPECT_DOUBLE_EQ(input.x, text.x + text.width());
    EXPECT_EQ(input.fill, kInput);
    EXPECT_EQ(partData(*d.item("continue")).props["confirm"], true);
    EXPECT_EQ(d.item("close")->x, 83);
    EXPECT_EQ(d.item("close")->y, -115);
    EXPECT_TRUE(d.enabled);
    EXPECT_TRUE(d.input.empty());
    EXPECT_TRUE(driver.logged(std::to_string(d.challenge().first) + " + " +
                              std::to_string(d.challenge().second) + " = " + answer(d)));
}

TEST_F(GateTest, AnimationPlaysTheAgeGateSheet) {
    ParentalGateDialog& d = open(counting());
    auto* sprite = d.items.at("parents_animation").sprite();
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->x, -44);
    EXPECT_EQ(sprite->y, -97);
    EXPECT_TRUE(sprite->isPlaying());
    EXPECT_EQ(sprite->sequence(), "age_gate");
    const auto& frames = sprite->sheet().frames;
    ASSERT_EQ(frames.size(), 85u);
    struct FrameCase {
        int n;
        double x, y;
    };
    // Cells are 49 apart starting at 2. The first 80 frames fill rows of five, so frame 7 is
    // second in the second row at (51, 51). The last ones run down columns of four instead: 81 to
    // 84 go from y 786 to 933 at x 2, and 85 starts the next column at (51, 786).
    for (const FrameCase& f : {FrameCase{1, 2, 2}, FrameCase{7, 51, 51}, FrameCase{80, 198, 737},
                               FrameCase{81, 2, 786}, FrameCase{84, 2, 933}, FrameCase{85, 51, 786}}) {
        SCOPED_TRACE(f.n);
        EXPECT_EQ(frames[static_cast<size_t>(f.n - 1)].x, f.x);
        EXPECT_EQ(frames[static_cast<size_t>(f.n - 1)].y, f.y);
        EXPECT_EQ(frames[static_cast<size_t>(f.n - 1)].width, 45);
    }
    const auto& seq = sprite->sequences().at(0);
    EXPECT_EQ(seq.length(), 85);
    // A loop count of zero means the sequence repeats without end, which the advance past one run
    // confirms.
    EXPECT_EQ(seq.loopCount, 0);
    rt->advance(3200);  // past one run: it goes on
    EXPECT_TRUE(sprite->isPlaying());
}

TEST_F(GateTest, DrawnChallengesKeepTheirRules) {
    // The seed is the loop counter, so a failing sum can be drawn again from the number in the
    // trace.
    for (uint64_t seed = 1; seed <= 3000; ++seed) {
        engine::Random random(seed);
        GateChallenge c = drawChallenge(random);
        SCOPED_TRACE(::testing::Message()
                     << seed << ": " << c.first << " + " << c.second << " = " << c.total);
        ASSERT_GE(c.total, 15);
        ASSERT_LE(c.total, 99);
        // Two units digits of at least 1 that do not carry add up to at least 2, so totals ending
        // in 0 or 1 cannot be split under these rules.
        ASSERT_GE(c.total % 10, 2);
        ASSERT_EQ(c.first + c.second, c.total);
        ASSERT_GE(c.first, 11);
        ASSERT_LE(c.first, 98);
        ASSERT_GE(c.second, 1);
        ASSERT_NE(c.first % 10, 0);
        ASSERT_NE(c.second % 10, 0);
        // For 47, 23 + 24 is allowed because 3 + 4 = 7; 18 + 29 is not, because 8 + 9 = 17 carries
        // into the tens.
        ASSERT_EQ(c.first % 10 + c.second % 10, c.total % 10);  // no carry
    }
}

TEST_F(GateTest, RightAnswerRunsSuccessAfterOneSecondAndCloses) {
    const size_t keyListeners = rt->keys().size();
    ParentalGateDialog& d = open(counting());
    EXPECT_EQ(rt->keys().size(), keyListeners + 1);
    // A weak pointer does not keep the dialog alive, so it can show at the end that nothing else
    // does either. The view is held strongly because it is inspected after the close.
    std::weak_ptr<ParentalGateDialog> weak = gate->dialog();
    auto view = d.view();
    enter(d, answer(d));
    EXPECT_EQ(inputText(d), answer(d));
    pressButton(d, "continue");

    EXPECT_FALSE(d.enabled);
    EXPECT_EQ(textItem(d, "text").fill, kGreen);
    EXPECT_EQ(textItem(d, "input_text").fill, kGreen);
    EXPECT_TRUE(driver.logged("SUCCESS"));
    pressButton(d, "cancel");  // disabled: nothing
    EXPECT_EQ(failures, 0);

    // The two advances, 980 and then 40, bracket the one-second delay: nothing may have run at 980
    // ms, and the callback must have run by 1020 ms.
    rt->advance(980);
    EXPECT_EQ(successes, 0);
    EXPECT_TRUE(app.KEY_EVENT_BLOCKED);
    rt->advance(40);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(closed());
    EXPECT_TRUE(view->isRemoved());
    EXPECT_EQ(rt->keys().size(), keyListeners);
    // The dialog may still be held while its own timer call unwinds, so its release is checked a
    // couple of frames later.
    rt->advanceFrames(2);
    EXPECT_TRUE(weak.expired());

    // The next call builds a new dialog.
    gate->show_dialog(counting());
    EXPECT_TRUE(gate->dialog());
}

TEST_F(GateTest, WrongAnswersShakeAndStartOver) {
    struct Case {
        const char* what;
        std::string (*digits)(const GateChallenge&);
    };
    // For a total of 47 the cases type nothing, "4", "07" and "46". The last two have the right
    // length, so a check on the number of digits alone would let them pass.
    const Case cases[] = {
        {"nothing entered", [](const GateChallenge&) { return std::string(); }},
        {"one digit", [](const GateChallenge& c) { return std::to_string(c.total / 10); }},
        {"leading zero", [](const GateChallenge& c) { return "0" + std::to_string(c.total % 10); }},
        {"off by one", [](const GateChallenge& c) { return std::to_string(c.total - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A wrong answer leaves the dialog open, and an open dialog makes the gate ignore further
        // calls. Dropping the gate makes open() build a new one with a new sum.
        gate.reset();
        ParentalGateDialog& d = open(counting());
        const GateChallenge challenge = d.challenge();
        enter(d, c.digits(challenge));
        pressButton(d, "continue");

        EXPECT_FALSE(d.enabled);
        EXPECT_EQ(textItem(d, "text").fill, kRed);
        EXPECT_EQ(textItem(d, "input_text").fill, kRed);
        EXPECT_TRUE(driver.logged("WRONG"));
        // While it shakes the keypad and the buttons do nothing.
        rt->advance(30);
        EXPECT_LT(d.view()->x, 160);
        pressKey(d, "1");
        pressButton(d, "cancel");
        // The wrong digits stay in place until the shake ends, so an unchanged size shows that the
        // tap on "1" was ignored.
        EXPECT_EQ(d.input.size(), c.digits(challenge).size());
        EXPECT_EQ(failures, 0);

        // With the 30 ms already spent this reaches 430 ms, past the 380 ms the shake lasts.
        rt->advance(400);
        EXPECT_TRUE(d.enabled);
        EXPECT_EQ(d.view()->x, 160);
        EXPECT_TRUE(d.input.empty());
        EXPECT_EQ(inputText(d), "");
        EXPECT_EQ(textItem(d, "text").fill, kText);
        EXPECT_EQ(textItem(d, "input_text").fill, kInput);
        // A wrong answer does not draw a new sum; the player tries the same one again.
        EXPECT_EQ(d.challenge().total, challenge.total);
        EXPECT_EQ(d.challenge().first, challenge.first);
        EXPECT_EQ(successes, 0);
        EXPECT_TRUE(app.KEY_EVENT_BLOCKED);
    }
    // After a shake the right sum still opens the way.
    ParentalGateDialog& d = *gate->dialog();
    enter(d, answer(d));
    pressButton(d, "continue");
    rt->advance(1020);
    EXPECT_EQ(successes, 1);
    EXPECT_TRUE(closed());
}

TEST_F(GateTest, ShakeStepsFollowEachOther) {
    ParentalGateDialog& d = open(counting());
    pressButton(d, "continue");
    // Ends of the steps: -5 at 40 ms, +5 at 120, -5 at 200, +3 at 270, -3 at 340, centre at 380.
    struct Sample {
        double at, x;
    };
    double now = 0;
    for (const Sample& s : {Sample{40, 155}, Sample{120, 165}, Sample{200, 155}, Sample{270, 163},
                            Sample{340, 157}, Sample{380, 160}}) {
        SCOPED_TRACE(s.at);
        // Sample times count from the start of the shake, while advance takes a step, hence the
        // difference: from 40 to 120 it moves 80 ms.
        rt->advance(s.at - now);
        now = s.at;
        EXPECT_NEAR(d.view()->x, s.x, 1.6);  // within a frame of the step's end
    }
    rt->advance(20);
    EXPECT_TRUE(d.enabled);
}

TEST_F(GateTest, KeypadEditing) {
    ParentalGateDialog& d = open(counting());
    pressKey(d, "back");  // nothing to remove
    EXPECT_TRUE(d.input.empty());
    enter(d, "472");  // the third digit is ignored
    EXPECT_EQ(d.input, (std::vector<int>{4, 7}));
    EXPECT_EQ(inputText(d), "47");
    pressKey(d, "back");
    EXPECT_EQ(inputText(d), "4");
    pressKey(d, "0");
    EXPECT_EQ(inputText(d), "40");
    // Three presses for the two digits of "40": the last one meets an empty input and must leave
    // it empty.
    pressKey(d, "back");
    pressKey(d, "back");
    pressKey(d, "back");
    EXPECT_TRUE(d.input.empty());
    EXPECT_EQ(inputText(d), "");
}

TEST_F(GateTest, KeyShowsPressedImageAndSlidingOffEntersNothing) {
    ParentalGateDialog& d = open(counting());
    const auto* key = d.key("5");
    engine::Point p = driver.centreOf(*key->group);
    driver.touch(TouchPhase::Began, p);
    EXPECT_TRUE(key->active->isVisible);
    EXPECT_FALSE(key->inactive->isVisible);
    driver.touch(TouchPhase::Moved, {p.x + 10, p.y});  // still on the key
    EXPECT_TRUE(key->active->isVisible);
    // Columns are 58 apart, so 40 to the right leaves key 5 and lands 18 short of the centre of
    // key 6.
    driver.touch(TouchPhase::Moved, {p.x + 40, p.y});  // off it, onto the next key
    EXPECT_FALSE(key->active->isVisible);
    EXPECT_TRUE(key->inactive->isVisible);
    driver.touch(TouchPhase::Moved, p);  // back over it: the touch no longer counts
    driver.touch(TouchPhase::Ended, p);
    EXPECT_TRUE(d.input.empty());
    // A touch belongs to the key it began on, so sliding over key 6 does not light it.
    EXPECT_FALSE(d.key("6")->active->isVisible);

    // A cancelled touch still enters its key.
    driver.touch(TouchPhase::Began, p);
    driver.touch(TouchPhase::Cancelled, p);
    EXPECT_EQ(d.input, std::vector<int>{5});
}

TEST_F(GateTest, CancelAndCloseRunFailCallbackWhenGiven) {
    for (const char* button : {"cancel", "close"}) {
        for (bool withFail : {true, false}) {
            SCOPED_TRACE(::testing::Message()
                         << button << (withFail ? " with" : " without") << " fail_callback");
            failures = 0;
            ParentalGateDialog& d = open(counting(withFail));
            // The right answer is typed first to show that digits count only once "continue" is
            // pressed.
            enter(d, answer(d));
            pressButton(d, button);
            EXPECT_EQ(failures, withFail ? 1 : 0);
            EXPECT_TRUE(closed());
            // Longer than the one-second success delay, so a success that had been scheduled by
            // mistake would show up here.
            rt->advance(1100);
            EXPECT_EQ(successes, 0);
        }
    }
    EXPECT_TRUE(driver.logged("FAILED"));
}

TEST_F(GateTest, ReleaseOutsideAButtonDoesNotCount) {
    ParentalGateDialog& d = open(counting());
    engine::Point p = driver.centreOf(*d.item("cancel"));
    driver.touch(TouchPhase::Began, p);
    driver.touch(TouchPhase::Moved, {p.x, p.y - 60});
    driver.touch(TouchPhase::Ended, {p.x, p.y - 60});
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(gate->dialog());
    EXPECT_TRUE(d.enabled);
}

TEST_F(GateTest, BackKeyClosesWithoutCallbacksAndNeverReachesTheApp) {
    ParentalGateDialog& d = open(counting());
    enter(d, answer(d));
    pressButton(d, "continue");  // waiting for the success callback
    rt->advance(500);

    EXPECT_TRUE(rt->dispatchKey("back", "up"));  // taken in both phases; "up" leaves it open
    EXPECT_TRUE(gate->dialog());
    EXPECT_FALSE(rt->dispatchKey("volumeUp", "down"));  // other keys go on to the app
    EXPECT_EQ(appKeyCalls, 1);

    // Half of the success delay is still to run. Closing must cancel it, or the callback would
    // fire during the following 1000 ms.
    EXPECT_TRUE(rt->dispatchKey("back", "down"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(appKeyCalls, 1);
    rt->advance(1000);
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(rt->scenes().currentName(), "toys");
    EXPECT_TRUE(driver.logged("key pressed - phase: down, keyName: back"));

    // Closed: the next back key is the app's again.
    EXPECT_TRUE(rt->dispatchKey("back", "down"));
    EXPECT_EQ(appKeyCalls, 2);
    EXPECT_EQ(rt->scenes().currentName(), "playroom");
}

TEST_F(GateTest, SimulatorQKeyIsTheBackKey) {
    ASSERT_TRUE(rt->system().profile().isSimulator());
    open(counting());
    EXPECT_TRUE(rt->dispatchKey("q", "down"));
    EXPECT_TRUE(closed());
    EXPECT_EQ(appKeyCalls, 0);
}

TEST_F(GateTest, SecondShowDialogWhileOpenIsIgnored) {
    const size_t stageChildren = rt->display().stage().numChildren();
    ParentalGateDialog& d = open(counting());
    int otherCalls = 0;
    GateOptions other;
    // Both callbacks raise the same counter, so a single zero check proves that neither of the
    // ignored options ran.
    other.success_callback = [&] { ++otherCalls; };
    other.fail_callback = [&] { ++otherCalls; };
    gate->show_dialog(other);
    EXPECT_EQ(gate->dialog().get(), &d);
    EXPECT_EQ(rt->display().stage().numChildren(), stageChildren + 1);

    enter(d, answer(d));
    pressButton(d, "continue");
    rt->advance(1100);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(otherCalls, 0);
}

TEST_F(GateTest, DestroyedDuringTheSuccessDelayOrTheShakeRunsNothing) {
    {
        ParentalGateDialog& d = open(counting());
        enter(d, answer(d));
        pressButton(d, "continue");
        rt->advance(300);
        // Closes the dialog directly with 700 ms of the delay left; the next advance goes past the
        // moment the callback was due.
        d.destroy();
        EXPECT_TRUE(closed());
        rt->advance(1000);
        EXPECT_EQ(successes, 0);
    }
    {
        ParentalGateDialog& d = open(counting());
        auto view = d.view();
        pressButton(d, "continue");
        rt->advance(100);
        gate.reset();  // the module goes while its dialog shakes
        // The gate is gone, so the flag is read directly instead of through closed(). It must be
        // cleared here too, or the app's keys would stay blocked with no dialog left to free them.
        EXPECT_FALSE(app.KEY_EVENT_BLOCKED);
        EXPECT_TRUE(view->isRemoved());
        rt->advance(500);
    }
    EXPECT_EQ(successes, 0);
    EXPECT_EQ(failures, 0);
}

TEST_F(GateTest, FogSwallowsTouchesAroundTheDialog) {
    int below = 0;
    auto under = rt->display().newRect(160, 240, 320, 480);
    rt->touch().addListener(
        under,
        [&](engine::TouchEvent&) {
            ++below;
            return true;
        },
        engine::kNoOwner);
    under->toBack();
    open(counting());
    // Two points lie near opposite screen corners, outside the dialog's controls. The third is 90
    // above the centre, over the dialog but clear of the keypad, so no digit may appear.
    for (engine::Point p : {engine::Point{10, 10}, engine::Point{300, 470}, engine::Point{160, 150}}) {
        driver.tap(p);
        driver.touch(TouchPhase::Moved, p);
    }
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(gate->dialog()->input.empty());
}

// A callback that throws is reported; the dialog still closes and the app's back key works again.
TEST_F(GateTest, ThrowingCallbackStillCloses) {
    GateOptions o;
    o.success_callback = [] { throw std::runtime_error("boom"); };
    ParentalGateDialog& d = open(o);
    enter(d, answer(d));
    pressButton(d, "continue");
    // Taken after the answer is accepted and before the delay ends, so the one extra error can
    // only come from the callback's run.
    const int errors = rt->guard().errorCount();
    rt->advance(1020);
    EXPECT_EQ(rt->guard().errorCount(), errors + 1);
    EXPECT_TRUE(closed());
}

}  // namespace
}  // namespace wendlow
