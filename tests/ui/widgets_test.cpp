// The app's own widgets: the image button's touch scripts (release only for a touch ending inside), its
// label, the text label, the toggle's faces, flip and raised error, and the touch ripple's timing and
// self-removal.

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app/analytics.h"
#include "app/console.h"
#include "app/part_data.h"
#include "engine/core/clock.h"
#include "engine/core/guard.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/text.h"
#include "engine/input/touch.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "tests/ui/ui_fixture.h"
#include "ui/toggle.h"
#include "ui/touch_module.h"
#include "ui/ui.h"

namespace wendlow {
namespace {

using engine::TouchPhase;

// Places real widgets on the simulated stage, dispatches touches to them and checks which face
// shows, which callbacks ran and where the parts sit. Touches that a widget does not take fall
// through to a catcher at the back, whose count tells a consumed touch from an ignored one. The
// toggle's error path is followed from the exception through the guard to the console. The ripple
// tests send no touches and watch the group's circles come and go as frames pass.
class WidgetsTest : public testing::UiFixture {
  protected:
    // A stage-wide catcher below everything, to see which touches pass through.
    void addCatcher() {
        // Centred at 160, 240, the rectangle covers 0..320 by 0..480.
        auto catcher = rt->display().newRect(160, 240, 320, 480);
        // Needed when a widget is already on the stage, as in the onEvent test; the catcher would
        // otherwise lie on top and take its touches.
        catcher->toBack();
        rt->touch().addListener(
            catcher,
            [this](engine::TouchEvent&) {
                // Counts touch events, not taps: a tap that passes through adds two, one for Began
                // and one for Ended.
                ++passedThrough;
                return true;
            },
            engine::kNoOwner);
    }
    // The default y is the centre line of the buttons, so the scripts only vary x.
    void touch(TouchPhase phase, double x, double y = 100) { rt->touch().dispatch(phase, x, y); }

    int passedThrough = 0;
};

// --- image button

struct Step {
    TouchPhase phase;
    double x;
    bool pressedShows;  // after the step
};

struct ButtonScript {
    const char* name;
    std::vector<Step> steps;
    int releases;
};

// Each script runs on a new button and checks after every step that exactly one of the two images
// shows. Leaving the button while holding shows the normal image, coming back shows the pressed
// one, and only the place where the touch ends decides about the release.
TEST_F(WidgetsTest, ImageButtonReleasesOnlyForATouchEndingInside) {
    // The button spans 80..120 on both axes; 120 is its edge, which counts as inside.
    const ButtonScript scripts[] = {
        {"tap", {{TouchPhase::Began, 100, true}, {TouchPhase::Ended, 100, false}}, 1},
        {"tap on the edge", {{TouchPhase::Began, 120, true}, {TouchPhase::Ended, 120, false}}, 1},
        {"lifted outside", {{TouchPhase::Began, 100, true}, {TouchPhase::Ended, 150, false}}, 0},
        {"out and back in",
         {{TouchPhase::Began, 100, true},
          {TouchPhase::Moved, 150, false},
          {TouchPhase::Moved, 170, false},
          {TouchPhase::Moved, 110, true},
          {TouchPhase::Ended, 110, false}},
         1},
        {"out and lifted",
         {{TouchPhase::Began, 100, true}, {TouchPhase::Moved, 150, false}, {TouchPhase::Ended, 150, false}},
         0},
        {"cancelled inside", {{TouchPhase::Began, 100, true}, {TouchPhase::Cancelled, 100, false}}, 0},
        {"cancelled outside",
         {{TouchPhase::Began, 100, true},
          {TouchPhase::Moved, 150, false},
          {TouchPhase::Cancelled, 150, false}},
         0},
    };
    for (const ButtonScript& script : scripts) {
        SCOPED_TRACE(script.name);
        int presses = 0, releases = 0;
        ui::ButtonParams p;
        p.defaultSrc = "images/title/play1.png";
        p.defaultX = p.defaultY = 40;
        p.overSrc = "images/title/play2.png";
        p.overX = p.overY = 40;
        p.x = p.y = 100;
        p.onPress = [&](const engine::TouchEvent& e) {
            EXPECT_EQ(e.phase, TouchPhase::Began);
            ++presses;
            return true;
        };
        // A cancelled touch must not arrive here, even when it was inside; the phase check would
        // catch it as well as the count.
        p.onRelease = [&](const engine::TouchEvent& e) {
            EXPECT_EQ(e.phase, TouchPhase::Ended);
            ++releases;
            return true;
        };
        auto button = ui::newButton(app, p);
        ASSERT_TRUE(button);
        for (const Step& step : script.steps) {
            touch(step.phase, step.x);
            EXPECT_EQ(button->overImage()->isVisible, step.pressedShows);
            EXPECT_EQ(button->image()->isVisible, !step.pressedShows);
        }
        // Coming back in shows the pressed image again but is not a new press, so the count is 1
        // in every script.
        EXPECT_EQ(presses, 1);
        EXPECT_EQ(releases, script.releases);
        // Focus must be given up after a cancel as well as after an end, or later touches would
        // keep going to this button.
        EXPECT_FALSE(button->isFocus);
        EXPECT_EQ(rt->touch().focusOf(), nullptr);
        // The next script's button takes the same place, so this one has to go first.
        button->removeSelf();
    }
}

TEST_F(WidgetsTest, OneReleaseButtonGoesDeadAndMultiClickKeepsAnswering) {
    addCatcher();
    for (bool multi : {false, true}) {
        SCOPED_TRACE(multi);
        // The counter belongs to the fixture and would otherwise carry over from the first pass.
        passedThrough = 0;
        int releases = 0;
        ui::ButtonParams p;
        p.defaultSrc = "images/title/play1.png";
        p.defaultX = p.defaultY = 40;
        p.x = p.y = 100;
        p.multiClick = multi;
        // Counts and returns true in one expression, as the callback has to return a bool.
        p.onRelease = [&](const engine::TouchEvent&) { return ++releases > 0; };
        auto button = ui::newButton(app, p);
        for (int i = 0; i < 3; ++i) {
            touch(TouchPhase::Began, 100);
            touch(TouchPhase::Ended, 100);
        }
        // Three taps are six touch events. The single-release button uses the first two and the
        // other four reach the catcher; the multi-click one takes all six.
        EXPECT_EQ(releases, multi ? 3 : 1);
        // After its one release the button takes no touch at all: they reach what lies below.
        EXPECT_EQ(passedThrough, multi ? 0 : 4);
        button->removeSelf();
    }
}

TEST_F(WidgetsTest, OnEventReplacesPressAndRelease) {
    std::vector<std::string> events;
    int plain = 0;
    ui::ButtonParams p;
    p.defaultSrc = "images/title/play1.png";
    p.defaultX = p.defaultY = 40;
    p.x = p.y = 100;
    p.id = "play";
    // One counter serves both callbacks; it must stay at 0 because onEvent takes their place.
    p.onPress = p.onRelease = [&](const engine::TouchEvent&) { return ++plain > 0; };
    p.onEvent = [&](const ui::ButtonEventRecord& e) {
        events.push_back(e.phase + ":" + e.id);
        return true;
    };
    auto button = ui::newButton(app, p);
    for (int i = 0; i < 2; ++i) {  // onEvent never removes the listener
        touch(TouchPhase::Began, 100);
        touch(TouchPhase::Ended, 100);
    }
    // Pressed inside and lifted outside at 150: this adds a press with no release, the fifth and
    // last event.
    touch(TouchPhase::Began, 100);
    touch(TouchPhase::Ended, 150);
    EXPECT_EQ(events, (std::vector<std::string>{"press:play", "release:play", "press:play", "release:play",
                                                "press:play"}));
    EXPECT_EQ(plain, 0);

    // Without callbacks or a pressed image it still takes its touches.
    addCatcher();
    // At x = 200 it covers 180..220, clear of the first button's 80..120, so only this one can be
    // taking the touches.
    auto bare = ui::newButton(
        app, {.defaultSrc = "images/title/play1.png", .defaultX = 40, .defaultY = 40, .x = 200, .y = 100});
    touch(TouchPhase::Began, 200);
    touch(TouchPhase::Ended, 200);
    EXPECT_EQ(passedThrough, 0);
    EXPECT_EQ(ui::newButton(app, {}), nullptr);  // an image is required
}

// Checks the geometry and stacking of the label's parts, and that a new text reuses this
// arrangement.
TEST_F(WidgetsTest, ButtonLabelSitsOverShadowAndOutline) {
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline);
        ui::ButtonParams p;
        p.defaultSrc = "images/title/play1.png";
        p.defaultX = p.defaultY = 40;
        p.text = "Go";
        p.size = 12;
        p.offset = 4;
        p.outline = outline;
        p.textColor = {1, 0, 0, 1};
        auto button = ui::newButton(app, p);
        ASSERT_TRUE(button->text && button->shadow);
        EXPECT_EQ(button->text->text(), "Go");
        EXPECT_DOUBLE_EQ(button->text->size(), 24);  // drawn at twice the size, shown at half scale
        EXPECT_DOUBLE_EQ(button->text->xScale, 0.5);
        EXPECT_EQ(button->text->fill, (engine::Color{1, 0, 0, 1}));
        // The offset of 4 moves the text down, and the shadow lies 2 further down at 6.
        EXPECT_DOUBLE_EQ(button->text->y, 4);
        EXPECT_DOUBLE_EQ(button->shadow->x, 3);
        EXPECT_DOUBLE_EQ(button->shadow->y, 6);
        EXPECT_EQ(button->shadow->fill, (engine::Color{0, 0, 0, 1}));
        // Children are drawn in order, so the last one covers the shadow.
        EXPECT_EQ(button->child(button->numChildren() - 1), button->text);  // on top
        // With p.outline false each entry holds an object, and with it true each is null.
        for (const auto& copy : button->outline) EXPECT_EQ(copy != nullptr, !outline);

        const size_t children = button->numChildren();
        button->setText("Again");  // replaces, never adds
        // An unchanged count shows that the old text objects do not pile up in the group.
        EXPECT_EQ(button->numChildren(), children);
        EXPECT_EQ(button->shadow->text(), "Again");
    }
}

// The box starts at x = 10 and is 100 wide: left gives 10, right 10 + 100 = 110, and the default
// centre 10 + 50 = 60. The anchor matches the side, so the text grows away from it.
TEST_F(WidgetsTest, LabelAlignsInItsBoxAndColoursFrom255) {
    struct Case {
        const char* align;
        double anchorX, x;
    };
    for (Case c : {Case{"left", 0, 10}, Case{"right", 1, 110}, Case{"", 0.5, 60}}) {
        SCOPED_TRACE(c.align);
        auto label =
            ui::newLabel(app, {.bounds = ui::LabelBounds{10, 20, 100, 30}, .text = "hi", .align = c.align});
        auto text = label->textObject();
        ASSERT_TRUE(text);
        EXPECT_DOUBLE_EQ(text->anchorX, c.anchorX);
        EXPECT_DOUBLE_EQ(text->x, c.x);
        EXPECT_DOUBLE_EQ(text->anchorY, 0);
        EXPECT_DOUBLE_EQ(text->y, 20);
        // No text means keep the present one, not clear it.
        label->setText(std::nullopt);
        EXPECT_EQ(text->text(), "hi");
        label->setText("hello");
        EXPECT_EQ(text->text(), "hello");
        // The longer text leaves x alone, because the alignment lies in the anchor.
        EXPECT_DOUBLE_EQ(text->x, c.x);
    }
    auto label = ui::newLabel(app, {.bounds = ui::LabelBounds{0, 0, 50, 20}, .text = "x"});
    label->setTextColor(0, 51);
    // 51 / 255 = 0.2. Blue and alpha were not given and come out as 1.
    EXPECT_EQ(label->textObject()->fill, (engine::Color{0, 0.2, 1, 1}));
    EXPECT_EQ(ui::newLabel(app, {})->numChildren(), 0u);  // no bounds: an empty group
}

// --- toggle

toggle::ToggleParams faces() {
    toggle::ToggleParams p;
    p.on = "images/title/button_sound_11.png";
    p.off = "images/title/button_sound_12.png";
    p.onWidth = p.onHeight = p.offWidth = p.offHeight = 53;
    return p;
}

// Only false and the string "false" start the toggle off. Null, "no" and even 0 start it on, so
// the state is not read by ordinary truthiness.
TEST_F(WidgetsTest, ToggleStartsOnUnlessStateReadsFalse) {
    struct Case {
        engine::Value state;
        bool on;
    };
    const Case cases[] = {{nullptr, true},  {true, true}, {false, false},
                          {"false", false}, {"no", true}, {0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state.dump());
        auto p = faces();
        p.state = c.state;
        auto t = toggle::new_(app, p);
        EXPECT_EQ(t->state, c.on);
        EXPECT_EQ(t->onFace()->isVisible, c.on);
        EXPECT_EQ(t->offFace()->isVisible, !c.on);
        // Both faces at the origin, placed by their top-left corners unless told otherwise.
        EXPECT_DOUBLE_EQ(t->onFace()->anchorX, 0);
        EXPECT_DOUBLE_EQ(t->offFace()->anchorY, 0);
        t->removeSelf();
    }
    // An explicit reference point replaces the top-left default for both faces.
    auto p = faces();
    p.referencePoint = engine::ReferencePoint::Center;
    auto centred = toggle::new_(app, p);
    EXPECT_DOUBLE_EQ(centred->onFace()->anchorX, 0.5);
    EXPECT_DOUBLE_EQ(centred->offFace()->width(), 53);
}

// The flip belongs to Began. The later phases change nothing but are still consumed, so nothing
// below the toggle reacts to them.
TEST_F(WidgetsTest, ToggleFlipsAtTheStartOfATouchAndTakesEveryPhase) {
    addCatcher();
    std::vector<bool> seen;
    auto p = faces();
    p.callback = [&](toggle::Toggle& t) { seen.push_back(t.state); };
    auto t = toggle::new_(app, p);
    // With top-left placed faces of 53 the toggle covers 100..153, so the touches at 120 and 125
    // hit it.
    t->x = 100;
    t->y = 100;

    touch(TouchPhase::Began, 120, 120);
    EXPECT_EQ(seen, (std::vector<bool>{false}));  // already the new state
    EXPECT_FALSE(t->onFace()->isVisible);
    EXPECT_TRUE(t->offFace()->isVisible);
    touch(TouchPhase::Moved, 125, 125);
    touch(TouchPhase::Ended, 125, 125);
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(passedThrough, 0);

    // Setting the state from code switches the faces without calling back; the second argument,
    // used below, asks for the callback.
    t->setState(true);
    EXPECT_TRUE(t->state && t->onFace()->isVisible);
    EXPECT_EQ(seen.size(), 1u);
    t->setState(false, true);
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    EXPECT_TRUE(t->offFace()->isVisible);
}

// The exception is checked twice: thrown directly to the caller, and raised inside a timer
// callback where no caller could catch it.
TEST_F(WidgetsTest, ToggleWithoutParamsRaisesToTheErrorHandler) {
    EXPECT_THROW(
        {
            try {
                toggle::new_(app, std::nullopt);
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "You must supply parameters to make a new Toggle");
                // Rethrown so that the outer check still sees the exception and its type.
                throw;
            }
        },
        std::runtime_error);

    auto analytics = std::make_shared<Analytics>(app);
    app.analytics = analytics;
    // Connects the error handling before the timer below raises its error.
    analytics->handleErrors();
    // Raised inside a callback, the guard hands it to the error handler and the game goes on.
    rt->timers().performWithDelay(
        0, [&](const engine::TimerEvent&) { toggle::new_(app, std::nullopt); }, engine::kNoOwner);
    bool later = false;
    // Due after the failing timer, so its running shows that the error did not stop the clock or
    // the other timers.
    rt->timers().performWithDelay(
        20, [&](const engine::TimerEvent&) { later = true; }, engine::kNoOwner);
    rt->advance(50);
    EXPECT_EQ(rt->guard().errorCount(), 1);
    // The counter runs down from its start value, one for each error handled.
    EXPECT_EQ(analytics->errorCounter(), Analytics::kErrorCounterStart - 1);
    // The lines are read through this pointer next, so a missing console has to end the test here.
    ASSERT_TRUE(app.console);
    bool shown = false;
    for (const auto& line : app.console->lines)
        shown = shown || line->text() == "> You must supply parameters to make a new Toggle";
    EXPECT_TRUE(shown);
    EXPECT_TRUE(later);
}

// --- touch ripple

// When each circle of the ripple came and went, sampled every frame.
struct CircleLife {
    // A weak pointer, so that the record does not keep alive the very circle whose end it is
    // waiting for.
    std::weak_ptr<engine::DisplayObject> circle;
    // Times count from the start of the ripple; -1 means the circle has not been seen to go.
    double born = 0, gone = -1;
};

// In each row the first circle lasts 250 ms longer than the rings. A time of 200 gives 300 for the
// circle, 500 is used as it is, and no time gives 550.
TEST_F(WidgetsTest, RippleTimesItsCirclesAndRemovesItself) {
    struct Case {
        std::optional<double> time;
        double circleMs, ringMs;
    };
    for (Case c : {Case{200, 300, 50}, Case{500, 500, 250}, Case{std::nullopt, 550, 300}}) {
        SCOPED_TRACE(c.circleMs);
        const double start = rt->nowMs();
        auto group = touch_module::start(app, 40, 60, c.time);
        std::weak_ptr<engine::Group> weakGroup = group;
        // The stage holds the group, which is why it survives when the local pointer is dropped
        // below.
        EXPECT_EQ(group->parent(), &rt->display().stage());
        EXPECT_DOUBLE_EQ(group->x, 40);
        group.reset();  // the caller need not keep it

        std::vector<CircleLife> lives;
        auto sample = [&] {
            auto g = weakGroup.lock();
            if (g && !g->isRemoved()) {
                for (const auto& child : g->children()) {
                    bool known = false;
                    // An expired record locks to null and so cannot match a live child; a new
                    // circle is never mistaken for an old one.
                    for (const auto& life : lives) known = known || life.circle.lock() == child;
                    if (!known) lives.push_back({child, rt->nowMs() - start});
                }
            }
            for (auto& life : lives) {
                auto circle = life.circle.lock();
                // A circle counts as gone when it is freed or just removed from the display. Only
                // the first such sample is kept, since gone is no longer negative afterwards.
                if (life.gone < 0 && (!circle || circle->isRemoved())) life.gone = rt->nowMs() - start;
            }
        };
        // One sample before any frame passes catches the circle that is there from the start.
        sample();
        // Sixty frames are about a second, well beyond the longest circle of 550 ms.
        for (int i = 0; i < 60; ++i) {
            rt->frame();
            sample();
        }
        // The checks below index three entries, so a wrong count must stop the test.
        ASSERT_EQ(lives.size(), 3u);
        const double frame = engine::kFrameMs + 0.5;  // sampled once a frame
        EXPECT_NEAR(lives[0].gone - lives[0].born, c.circleMs, frame);
        EXPECT_NEAR(lives[1].born, 0, frame);
        EXPECT_NEAR(lives[2].born, 50, frame);
        for (int ring : {1, 2}) EXPECT_NEAR(lives[ring].gone - lives[ring].born, c.ringMs, frame);
        // The last circle takes the group with it.
        EXPECT_TRUE(weakGroup.expired());
    }
}

TEST_F(WidgetsTest, RippleDefaultsAndCircles) {
    auto group = touch_module::start(app);
    EXPECT_DOUBLE_EQ(group->x, 160);
    EXPECT_DOUBLE_EQ(group->y, 240);
    // The second ring starts at 50 ms, so by 60 all three circles exist and none has ended.
    rt->advance(60);
    ASSERT_EQ(group->numChildren(), 3u);
    // The casts are not checked at run time; they rely on the filled circle being child 0 and a
    // ring child 1.
    auto filled = std::static_pointer_cast<engine::Circle>(group->child(0));
    auto ring = std::static_pointer_cast<engine::Circle>(group->child(1));
    EXPECT_DOUBLE_EQ(filled->radius(), 15);
    EXPECT_EQ(filled->fill, (engine::Color{1, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(ring->radius(), 30);
    // A ring has no fill at all, only its stroke, so the circle behind it stays visible.
    EXPECT_FALSE(ring->fill);
    EXPECT_DOUBLE_EQ(ring->strokeWidth, 5);
    EXPECT_TRUE(rt->tweens().isActive(partData(*ring).tweenSlots["transition"]));
    // 660 ms in all is past the default 550. The test still holds the group, so removal is checked
    // rather than expiry.
    rt->advance(600);
    EXPECT_TRUE(group->isRemoved());

    auto tinted = touch_module::start(app, 10, 10, 400, 20, engine::Color{0, 0.5, 1, 1});
    auto circle = std::static_pointer_cast<engine::Circle>(tinted->child(0));
    // The argument 20 is a diameter: the radius is 10. The circle begins at 0.3 of its size.
    EXPECT_DOUBLE_EQ(circle->radius(), 10);
    EXPECT_DOUBLE_EQ(circle->xScale, 0.3);
    EXPECT_EQ(circle->fill, (engine::Color{0, 0.5, 1, 1}));
    // Removed early by its caller: the rings never start.
    tinted->removeSelf();
    // Waits beyond the 50 ms at which the second ring would start; the child count staying at 1
    // shows that neither ring was added to the removed group.
    rt->advance(100);
    EXPECT_EQ(tinted->numChildren(), 1u);
}

}  // namespace
}  // namespace wendlow
