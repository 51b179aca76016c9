/*
 * Sends touches to button widgets and checks the pressed look, the reported phases and the
 * releases. The fixture builds a standard image button whose callbacks record phase names and
 * count releases; began(), moved() and ended() then play a finger at given coordinates. A press
 * belongs to the finger that began on the button, which holds the touch focus until it lifts. The
 * tests also cover disabling, hiding, theming, removal inside callbacks and callbacks that throw.
 */
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "tests/engine/widgets/widgets_fixture.h"

namespace engine::testing {
namespace {

// Both records are filled by the callbacks of imageButton(); buttons built inside a test bring
// their own callbacks and may leave events untouched.
struct ButtonFixture : WidgetsFixture {
    std::vector<std::string> events;
    int releases = 0;

    // A 60 x 40 image button centred at (100, 100): x 70..130, y 80..120.
    std::shared_ptr<Button> imageButton(bool withOverFile = true) {
        ButtonOptions o;
        o.id = "home";
        o.x = 100;
        o.y = 100;
        o.width = 60;
        o.height = 40;
        o.defaultFile = "images/button1.png";
        // Without this file the button has a single child, so image(b, 1) may be used only when it
        // was given.
        if (withOverFile) o.overFile = "images/button2.png";
        o.onEvent = [this](const ButtonEvent& e) {
            events.push_back(touchPhaseName(e.phase));
            EXPECT_EQ(e.target->id(), "home");
        };
        o.onRelease = [this](const ButtonEvent&) { ++releases; };
        return widgets.newButton(std::move(o));
    }
    // The cast is unchecked, so this is for buttons made from image files: child 0 is the normal
    // image and child 1 the pressed one. A themed button has a group and a text there instead.
    static const ImageRect& image(const Button& b, size_t i) {
        return static_cast<const ImageRect&>(*b.child(i));
    }
};

TEST_F(ButtonFixture, PressedImageShowsWhileTheFingerThatBeganOnItIsOver) {
    auto button = imageButton();
    EXPECT_EQ(image(*button, 0).file, "images/button1.png");
    EXPECT_FALSE(image(*button, 1).isVisible);

    EXPECT_TRUE(began(100, 100));
    EXPECT_TRUE(button->isPressed());
    EXPECT_FALSE(image(*button, 0).isVisible);
    EXPECT_TRUE(image(*button, 1).isVisible);
    // The finger is held by the button from here on, which is why later moves outside its box
    // still arrive.
    EXPECT_EQ(touch.focusOf(1), button);

    moved(200, 200);  // the focus brings the move although the finger left the button
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(image(*button, 0).isVisible);
    EXPECT_FALSE(image(*button, 1).isVisible);

    // Just inside the box of 70..130 by 80..120: coming back presses the button again without a
    // new touch.
    moved(129, 81);
    EXPECT_TRUE(button->isPressed());
    ended(129, 81);
    EXPECT_FALSE(button->isPressed());
    EXPECT_TRUE(image(*button, 0).isVisible);
    EXPECT_EQ(events, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(releases, 1);
}

// The place of the lift decides, not the last move: a finger that left and lifts at (100, 100)
// releases without a move back. The edge at (130, 120) still counts as inside. A lift outside is
// reported as "cancelled" instead of "ended", and a touch that began elsewhere reports nothing.
TEST_F(ButtonFixture, OnlyAPressLiftedOverTheButtonIsARelease) {
    enum Step { B, M, E, C };
    struct Case {
        const char* name;
        std::vector<std::tuple<Step, double, double>> touches;
        int releases;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"lifted inside", {{B, 100, 100}, {E, 110, 90}}, 1, {"began", "ended"}},
        {"lifted on the edge", {{B, 100, 100}, {E, 130, 120}}, 1, {"began", "ended"}},
        {"lifted outside", {{B, 100, 100}, {M, 140, 100}, {E, 140, 100}}, 0, {"began", "moved", "cancelled"}},
        {"left and came back", {{B, 100, 100}, {M, 300, 100}, {E, 100, 100}}, 1, {"began", "moved", "ended"}},
        {"cancelled over it", {{B, 100, 100}, {C, 100, 100}}, 0, {"began", "cancelled"}},
        {"slid onto it", {{B, 10, 10}, {M, 100, 100}, {E, 100, 100}}, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto button = imageButton();
        // The records are shared by all cases, so they are cleared for each new button.
        events.clear();
        releases = 0;
        for (auto [step, x, y] : c.touches) {
            TouchPhase phase = step == B   ? TouchPhase::Began
                               : step == M ? TouchPhase::Moved
                               : step == E ? TouchPhase::Ended
                                           : TouchPhase::Cancelled;
            touch.dispatch(phase, x, y);
        }
        EXPECT_EQ(releases, c.releases);
        EXPECT_EQ(events, c.events);
        EXPECT_FALSE(button->isPressed());
        EXPECT_TRUE(image(*button, 0).isVisible);
        // Otherwise the buttons of earlier cases would stay stacked at the same place.
        button->removeSelf();
    }
}

TEST_F(ButtonFixture, DisabledButtonsSwallowTouchesAndHiddenOnesLetThemThrough) {
    // Made before the button, so it lies underneath and covers the same spot. It counts the
    // touches that the button lets through.
    auto below = display.newRect(100, 100, 200, 200);
    int belowTouches = 0;
    touch.addListener(
        below, [&](TouchEvent&) { return ++belowTouches, true; }, kNoOwner);
    auto button = imageButton();

    button->setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    began(100, 100);
    ended(100, 100);
    EXPECT_EQ(belowTouches, 0);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(releases, 0);
    EXPECT_TRUE(events.empty());

    button->setEnabled(true);
    button->isVisible = false;
    began(100, 100);
    ended(100, 100);
    // Two, because the beginning and the end of the touch both reach the rectangle.
    EXPECT_EQ(belowTouches, 2);

    button->isVisible = true;
    began(100, 100);
    ended(100, 100);
    EXPECT_EQ(belowTouches, 2);
    EXPECT_EQ(releases, 1);

    // Disabled in the middle of a press: the press is dropped, the look restored, nothing called.
    began(100, 100);
    // The press loses its focus at once, so the lift that follows brings neither an event nor a
    // release. It does not reach the rectangle either, since a disabled button still blocks it.
    button->setEnabled(false);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(touch.focusOf(1), nullptr);
    ended(100, 100);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(events.back(), "began");
    EXPECT_EQ(belowTouches, 2);
}

// With one image the pressed look is a darker fill on that image. Lifting must empty the fill
// again, not merely set a lighter colour, because the image had none before.
TEST_F(ButtonFixture, WithoutAPressedImageTheImageDarkens) {
    auto button = imageButton(false);
    ASSERT_EQ(button->numChildren(), 1u);
    began(100, 100);
    ASSERT_TRUE(image(*button, 0).fill.has_value());
    EXPECT_DOUBLE_EQ(image(*button, 0).fill->r, Button::kPressedShade);
    ended(100, 100);
    EXPECT_FALSE(image(*button, 0).fill.has_value());  // its own (untinted) look again
}

TEST_F(ButtonFixture, ThemedTextButtonSwitchesColoursAndTakesNewLabels) {
    // An unknown name is turned down with false.
    EXPECT_FALSE(widgets.setTheme("no_such_theme"));
    EXPECT_TRUE(widgets.setTheme("widget_theme_android"));
    const ButtonTheme& theme = widgets.theme();
    ButtonOptions o;
    o.label = "Init";
    o.x = 75;
    o.y = 15;
    o.width = 150;
    o.height = 30;
    o.fontSize = 12;
    o.onRelease = [this](const ButtonEvent&) { ++releases; };
    auto button = widgets.newButton(std::move(o));

    ASSERT_EQ(button->numChildren(), 2u);  // the face, then the label over it
    // References into the button's children, used again after the press and after setLabel(), so
    // both must change these objects in place and not replace them.
    auto& face = static_cast<Group&>(*button->child(0));
    auto& label = static_cast<Text&>(*button->child(1));
    EXPECT_EQ(label.text(), "Init");
    EXPECT_EQ(label.fill, theme.labelColor);
    EXPECT_NEAR(face.contentBox().width(), 150, 1e-9);
    EXPECT_NEAR(face.contentBox().height(), 30, 1e-9);
    // The face may consist of several shapes, and they all have to switch colour together.
    for (const auto& shape : face.children()) EXPECT_EQ(shape->fill, theme.fill);

    // The box is centred at (75, 15) and measures 150 x 30, so it spans 0..150 by 0..30 and holds
    // this point.
    began(1, 1);  // a corner of the box counts
    for (const auto& shape : face.children()) EXPECT_EQ(shape->fill, theme.overFill);
    EXPECT_EQ(label.fill, theme.labelOverColor);
    ended(1, 1);
    EXPECT_EQ(releases, 1);
    for (const auto& shape : face.children()) EXPECT_EQ(shape->fill, theme.fill);

    button->setLabel("Test mode off");
    EXPECT_EQ(button->label(), "Test mode off");
    EXPECT_EQ(label.text(), "Test mode off");

    // A button made without a label gets one on its first setLabel.
    ButtonOptions bare;
    bare.width = 150;
    bare.height = 30;
    auto unlabelled = widgets.newButton(std::move(bare));
    EXPECT_EQ(unlabelled->label(), "");
    unlabelled->setLabel("Show banner");
    EXPECT_EQ(unlabelled->label(), "Show banner");
    // The label made on demand joins the face as the second child, the same layout as in a button
    // created with a label.
    EXPECT_EQ(unlabelled->numChildren(), 2u);
}

TEST_F(ButtonFixture, RemovedInsideItsOwnCallbacks) {
    // Removed in onRelease: freed at the end of the frame, with no further call.
    std::weak_ptr<Button> weak;
    {
        ButtonOptions o;
        o.x = 100;
        o.y = 100;
        o.width = 60;
        o.height = 40;
        o.defaultFile = "a.png";
        o.onRelease = [this](const ButtonEvent& e) {
            ++releases;
            e.target->removeSelf();
        };
        // Only a weak pointer is kept, so its expiry shows that neither the display tree nor the
        // touch handling still holds the button.
        weak = widgets.newButton(std::move(o));
    }
    began(100, 100);
    ended(100, 100);
    EXPECT_EQ(releases, 1);
    frame();
    EXPECT_TRUE(weak.expired());

    // Removed in onEvent at the start: the rest of the touch reaches nothing, onRelease never runs.
    {
        ButtonOptions o;
        o.x = 100;
        o.y = 100;
        o.width = 60;
        o.height = 40;
        o.defaultFile = "a.png";
        o.onEvent = [](const ButtonEvent& e) { e.target->removeSelf(); };
        o.onRelease = [this](const ButtonEvent&) { ++releases; };
        weak = widgets.newButton(std::move(o));
    }
    began(100, 100);
    frame();
    EXPECT_TRUE(weak.expired());
    // These touches land where the button stood; the count stays at 1 from the first half of the
    // test.
    moved(100, 100);
    ended(100, 100);
    EXPECT_EQ(releases, 1);
}

// The exception is caught and counted, and the press is still cleaned up, so the next touch works
// as usual. The counter goes up before the throw and therefore shows both releases.
TEST_F(ButtonFixture, ThrowingCallbackIsReportedAndTheButtonRecovers) {
    ButtonOptions o;
    o.x = 100;
    o.y = 100;
    o.width = 60;
    o.height = 40;
    o.defaultFile = "a.png";
    o.onRelease = [this](const ButtonEvent&) {
        ++releases;
        throw std::runtime_error("boom");
    };
    auto button = widgets.newButton(std::move(o));
    began(100, 100);
    ended(100, 100);
    EXPECT_EQ(guard.errorCount(), 1);
    began(100, 100);
    ended(100, 100);
    EXPECT_EQ(releases, 2);
    EXPECT_FALSE(button->isPressed());
}

}  // namespace
}  // namespace engine::testing
