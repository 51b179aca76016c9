/*
 * Checks how an eye's pupil follows a finger or an object, and how a pair of eyes blinks. An eye
 * takes the followed point from content coordinates into its own, then moves the pupil to it, or
 * to follow_distance in that direction if the point is farther away. Touch mode reacts as touches
 * are dispatched and glides back to the centre afterwards; target mode reads the object's place
 * once a frame through an enterFrame listener. Tests therefore place the eye before they send a
 * touch or run a frame, and count listeners to prove that a switch, a destroy or a removal leaves
 * none behind.
 */
#include "game/eyes.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/settings.h"
#include "engine/core/event_bus.h"
#include "engine/core/signal.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/input/touch.h"
#include "tests/support/runtime_fixture.h"

namespace wendlow {
namespace {

using engine::TouchPhase;

// Each test gets a fresh fixture, so a test may remove or release source without harm to the next.
struct EyeTest : testing::RuntimeFixture {
    App app{*rt, ServiceConfig{}};
    std::shared_ptr<engine::Rect> source;

    void SetUp() override {
        app.tamiro_settings = buildSettings({"play"}, ServiceConfig{});
        // The baby's hidden full-screen touch rectangle.
        source = rt->display().newRect(160, 240, 360, 570);
        // Hidden objects need isHitTestable to receive touches; without it the eyes listening on
        // source would never hear one.
        source->isVisible = false;
        source->isHitTestable = true;
    }

    // The baby's eye: pupil image 25 x 25, white circle 28, follow distance 4.
    EyeParams babyEye() const {
        EyeParams p;
        p.black_image = "images/character/baby_1/c1-eyes-ball.png";
        p.white_size = 28;
        p.follow_distance = 4;
        p.touch_target = source;
        return p;
    }

    void touch(TouchPhase phase, double x, double y) { rt->touch().dispatch(phase, x, y); }

    // Compared with a count taken earlier in the same test, so listeners the runtime may have of
    // its own do not matter.
    size_t frameListeners() const { return rt->enterFrame().size(); }
};

// The expected values are the pupil's offset inside the eye, not a place on the screen. Checks
// made in the middle of a return pass a wider tolerance.
void expectAt(const Eye& eye, double x, double y, double tolerance = 1e-9) {
    EXPECT_NEAR(eye.black->x, x, tolerance);
    EXPECT_NEAR(eye.black->y, y, tolerance);
}

TEST_F(EyeTest, PupilMovesTowardTheFingerByAtMostTheFollowDistance) {
    auto eye = new_eye(app, babyEye());
    eye->x = 100;
    eye->y = 100;
    struct Case {
        double x, y;    // the finger, in content coordinates
        double px, py;  // where the pupil goes
    };
    // The pupil goes to offset * min(1, 4 / length). For (103, 104) the offset is (3, 4), its
    // length 5 and the factor 0.8, which gives (2.4, 3.2). The origin case has length 0 and must
    // not end in a division by zero.
    const Case cases[] = {
        {102, 100, 2, 0},      // within reach: on the point
        {100, 200, 0, 4},      // far: 4 units toward it
        {103, 104, 2.4, 3.2},  // 5 away: on the circle of radius 4
        {100, 100, 0, 0},      // the origin itself
        {0, 100, -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << ", " << c.y);
        touch(TouchPhase::Moved, c.x, c.y);
        expectAt(*eye, c.px, c.py);
        // The eye keeps the finger's own content position, without the limit put on the pupil.
        EXPECT_EQ(eye->touch_x, c.x);
        EXPECT_EQ(eye->touch_y, c.y);
    }
}

// The hub's babies stand scaled and their heads tilt: the point is taken into the eye's own coordinates.
TEST_F(EyeTest, FollowsInsideAMovedScaledAndRotatedParent) {
    auto head = rt->display().newGroup();
    head->x = 100;
    head->y = 100;
    // Half scale and a quarter turn make each content unit two eye units and point the eye's x
    // axis down the screen. So x = 20 lands 10 units below the head, at (100, 110).
    head->xScale = head->yScale = 0.5;
    head->rotation = 90;
    auto eye = new_eye(app, babyEye(), head.get());
    eye->x = 20;  // at content (100, 110)

    touch(TouchPhase::Began, 100, 111);  // 1 content unit = 2 eye units, along the eye's x axis
    expectAt(*eye, 2, 0);
    // 80 content units are 160 eye units, cut to 4. The limit applies in the eye's own units, so
    // on the screen the pupil moves only 2.
    touch(TouchPhase::Moved, 100, 190);
    expectAt(*eye, 4, 0);
    touch(TouchPhase::Moved, 90, 110);  // content left is the eye's down
    expectAt(*eye, 0, 4);
}

TEST_F(EyeTest, ReturnsToTheCentreIn100MsAndANewTouchStopsTheReturn) {
    auto eye = new_eye(app, babyEye());
    eye->x = 100;
    eye->y = 100;
    touch(TouchPhase::Began, 200, 100);
    expectAt(*eye, 4, 0);
    touch(TouchPhase::Ended, 200, 100);
    // Lifting the finger only starts the return; the pupil first moves on the next frame.
    expectAt(*eye, 4, 0);
    rt->advanceFrames(3);  // 50 ms
    expectAt(*eye, 2, 0, 1e-6);
    rt->advanceFrames(3);
    expectAt(*eye, 0, 0);

    touch(TouchPhase::Began, 200, 100);
    // A cancelled touch has to start the return just as an ended one does, or the pupil would stay
    // stuck to the side.
    touch(TouchPhase::Cancelled, 200, 100);
    rt->advanceFrames(3);
    touch(TouchPhase::Began, 0, 100);  // mid-return
    expectAt(*eye, -4, 0);
    // Longer than a whole return: had the old one survived the new touch, it would have pulled the
    // pupil back to 0.
    rt->advance(200);
    expectAt(*eye, -4, 0);

    // Centres the pupil although the last touch never ended.
    eye->center_eye();
    rt->advance(100);
    expectAt(*eye, 0, 0);
}

TEST_F(EyeTest, TouchesGoOnToWhatLiesBelowTheSource) {
    auto below = rt->display().newRect(160, 240, 320, 480);
    // Sent to the back so that source lies over it and is offered each touch first; the phases
    // arrive here only if the eye does not take them.
    below->toBack();
    std::vector<TouchPhase> seen;
    rt->touch().addListener(
        below,
        [&](engine::TouchEvent& e) {
            seen.push_back(e.phase);
            return true;
        },
        engine::kNoOwner);
    auto eye = new_eye(app, babyEye());
    eye->x = 100;
    eye->y = 100;
    touch(TouchPhase::Began, 150, 100);
    touch(TouchPhase::Ended, 150, 100);
    EXPECT_EQ(seen, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    expectAt(*eye, 4, 0);
}

// A tool dragged in a layer that is moved and scaled: the eye follows its place on the screen, not its
// raw x and y.
TEST_F(EyeTest, FollowsADraggedObjectInsideAMovedAndScaledParentEveryFrame) {
    auto layer = rt->display().newGroup();
    // Content position is 2 * x for the tool's x and 8 + 2 * y for its y, so (50, 20) stands at
    // (100, 48). That is 8 below the eye, and the pupil goes down by its full 4.
    layer->y = 8;
    layer->xScale = layer->yScale = 2;
    auto tool = rt->display().newRect(50, 20, 10, 10, layer.get());  // at content (100, 48)
    EyeParams p = babyEye();
    p.touch_target = nullptr;
    p.target = tool;
    auto eye = new_eye(app, p);
    eye->x = 100;
    eye->y = 40;

    rt->frame();
    expectAt(*eye, 0, 4);
    EXPECT_EQ(eye->touch_x, 100);
    EXPECT_EQ(eye->touch_y, 48);

    tool->x = 51;
    tool->y = 16;  // content (102, 40)
    rt->frame();
    expectAt(*eye, 2, 0);

    // The tool's own x and y do not change here; only its place on the screen does, from (102, 40)
    // to (2, 40).
    layer->x = -100;  // the whole layer slides: the tool now stands far left
    rt->frame();
    expectAt(*eye, -4, 0);
}

TEST_F(EyeTest, SwapTargetSwitchesBetweenFollowingAnObjectAndFollowingTouches) {
    auto eye = new_eye(app, babyEye());
    eye->x = 100;
    eye->y = 100;
    auto tool = rt->display().newRect(100, 200, 10, 10);
    const size_t baseFrames = frameListeners();

    eye->swap_target("target", tool);
    EXPECT_EQ(frameListeners(), baseFrames + 1);
    // Switching must also drop the old listener, or touches and the object would both pull at the
    // same pupil.
    EXPECT_FALSE(source->hasTouchListeners());
    rt->frame();
    expectAt(*eye, 0, 4);
    tool->x = 200;
    tool->y = 100;
    rt->frame();
    expectAt(*eye, 4, 0);
    touch(TouchPhase::Began, 0, 100);  // touches no longer count
    rt->frame();
    expectAt(*eye, 4, 0);
    touch(TouchPhase::Ended, 0, 100);

    // Following the source again: still until its next touch, whatever the tool does.
    eye->swap_target("touch", source);
    EXPECT_EQ(frameListeners(), baseFrames);
    tool->x = 100;
    tool->y = 0;
    rt->advance(200);
    expectAt(*eye, 4, 0);
    touch(TouchPhase::Began, 100, 0);
    expectAt(*eye, 0, -4);
    touch(TouchPhase::Ended, 100, 0);
    // Lets the return finish, so the loop below starts with the pupil at the centre.
    rt->advance(100);

    // Any other mode, or no object: the eye follows nothing.
    for (auto [mode, object] : std::vector<std::pair<std::string, engine::ObjectPtr>>{
             {"look", tool}, {"target", nullptr}, {"touch", nullptr}}) {
        SCOPED_TRACE(mode);
        // Puts the listener back on source first, so each pass proves that the second swap removes
        // it.
        eye->swap_target("touch", source);
        // A null object in "touch" mode means nothing is followed. This differs from new_eye with
        // neither target nor touch_target, which listens on the stage.
        eye->swap_target(mode, object);
        EXPECT_EQ(frameListeners(), baseFrames);
        EXPECT_FALSE(source->hasTouchListeners());
        touch(TouchPhase::Began, 200, 100);
        rt->frame();
        expectAt(*eye, 0, 0);
        touch(TouchPhase::Ended, 200, 100);
    }
}

TEST_F(EyeTest, WithoutTargetOrSourceTheEyeFollowsTouchesNothingTook) {
    EyeParams p = babyEye();
    p.touch_target = nullptr;
    // The full-screen rectangle goes, leaving the stage as the place where untaken touches arrive.
    source->removeSelf();
    auto eye = new_eye(app, p);
    eye->x = 100;
    eye->y = 100;
    touch(TouchPhase::Began, 200, 100);
    expectAt(*eye, 4, 0);
    touch(TouchPhase::Ended, 200, 100);
    rt->advance(100);

    auto button = rt->display().newRect(100, 0, 40, 40);
    // Returning true takes the touch, so it never reaches the stage and the pupil stays at the
    // centre.
    rt->touch().addListener(
        button, [](engine::TouchEvent&) { return true; }, engine::kNoOwner);
    touch(TouchPhase::Began, 100, 0);
    expectAt(*eye, 0, 0);
    touch(TouchPhase::Ended, 100, 0);

    eye->destroy();
    EXPECT_FALSE(rt->display().stage().hasTouchListeners());
}

TEST_F(EyeTest, DestroyRemovesEveryListenerAndNothingActsAfterwards) {
    const size_t baseFrames = frameListeners();
    auto tool = rt->display().newRect(100, 200, 10, 10);

    auto touchEye = new_eye(app, babyEye());
    touchEye->x = touchEye->y = 100;
    EyeParams p = babyEye();
    // With both a target and a touch_target set, the target wins: this eye adds the one frame
    // listener counted below.
    p.target = tool;
    auto frameEye = new_eye(app, p);
    frameEye->x = frameEye->y = 100;
    EXPECT_EQ(frameListeners(), baseFrames + 1);

    touch(TouchPhase::Began, 200, 100);
    touch(TouchPhase::Ended, 200, 100);  // a return is running
    touchEye->destroy();
    frameEye->destroy();
    touchEye->destroy();  // again: harmless
    EXPECT_EQ(frameListeners(), baseFrames);
    EXPECT_FALSE(source->hasTouchListeners());
    EXPECT_TRUE(touchEye->isRemoved());
    EXPECT_FALSE(touchEye->target());
    EXPECT_FALSE(frameEye->target());
    // No frame has run since the finger was lifted, so the return is still ahead and would move
    // the pupil during the next 200 ms if destroy had not stopped it.
    const double stoppedAt = touchEye->black->x;
    rt->advance(200);
    touch(TouchPhase::Began, 0, 100);
    EXPECT_EQ(touchEye->black->x, stoppedAt);
    touch(TouchPhase::Ended, 0, 100);
    frameEye->swap_target("target", tool);  // a destroyed eye listens to nothing again
    EXPECT_EQ(frameListeners(), baseFrames);
}

TEST_F(EyeTest, ARemovedSourceOrTargetIsNoLongerFollowed) {
    auto tool = rt->display().newRect(100, 200, 10, 10);
    EyeParams p = babyEye();
    p.target = tool;
    auto frameEye = new_eye(app, p);
    frameEye->x = frameEye->y = 100;
    auto touchEye = new_eye(app, babyEye());
    touchEye->x = touchEye->y = 100;

    rt->frame();
    expectAt(*frameEye, 0, 4);
    tool->removeSelf();
    tool.reset();
    // The params hold a reference of their own, so both must go before the tool can be freed. The
    // eye must not keep it alive either; its pupil simply stays where it last looked.
    p.target.reset();
    rt->advance(100);  // the tool is freed
    expectAt(*frameEye, 0, 4);
    EXPECT_FALSE(frameEye->target());

    source->removeSelf();
    touch(TouchPhase::Began, 200, 100);
    expectAt(*touchEye, 0, 0);
    touch(TouchPhase::Ended, 200, 100);
    source.reset();
    rt->frame();
    // By now the followed tool has been freed and source removed and released, and destroy has to
    // cope with both.
    touchEye->destroy();
    frameEye->destroy();
}

// A baby torn down without its eyes' destroy: the listeners take themselves off and never act.
TEST_F(EyeTest, ListenersOfARemovedEyeTakeThemselvesOff) {
    const size_t baseFrames = frameListeners();
    auto head = rt->display().newGroup();
    auto tool = rt->display().newRect(100, 200, 10, 10);
    EyeParams p = babyEye();
    p.target = tool;
    // Only the head keeps these eyes alive. If a listener held a strong reference to its eye, the
    // weak pointers would not expire once the head is gone.
    std::weak_ptr<Eye> frameEye = new_eye(app, p, head.get());
    std::weak_ptr<Eye> touchEye = new_eye(app, babyEye(), head.get());
    ASSERT_TRUE(source->hasTouchListeners());

    head->removeSelf();
    head.reset();
    rt->frame();
    EXPECT_TRUE(frameEye.expired());
    EXPECT_TRUE(touchEye.expired());
    EXPECT_EQ(frameListeners(), baseFrames);
    // The frame listener leaves on the next frame, but the touch listener notices only when a
    // touch reaches it, so the check on source has to come after one.
    touch(TouchPhase::Began, 200, 100);
    touch(TouchPhase::Ended, 200, 100);
    EXPECT_FALSE(source->hasTouchListeners());
}

TEST_F(EyeTest, TheEyeStaysPlacedByItsWhite) {
    auto eye = new_eye(app, babyEye());
    eye->x = 100;
    eye->y = 100;
    ASSERT_TRUE(eye->white);
    EXPECT_FALSE(eye->white->isVisible);
    touch(TouchPhase::Began, 200, 100);
    engine::Point white = eye->white->localToContent({0, 0});
    EXPECT_DOUBLE_EQ(white.x, 100);
    EXPECT_DOUBLE_EQ(white.y, 100);
    touch(TouchPhase::Ended, 200, 100);

    // Without a white the pupil's rest place holds the eye.
    EyeParams p;
    p.touch_target = source;
    auto bare = new_eye(app, p);
    bare->x = 50;
    bare->y = 50;
    touch(TouchPhase::Began, 50, 0);
    expectAt(*bare, 0, -20);
    engine::Point pupil = bare->black->localToContent({0, 0});
    EXPECT_DOUBLE_EQ(pupil.x, 50);
    EXPECT_DOUBLE_EQ(pupil.y, 30) << "the pupil moved on the screen, not the eye under it";
    touch(TouchPhase::Ended, 50, 0);
}

TEST_F(EyeTest, ThePairTouchesAtItsOriginAndBlinksOnce) {
    EyesParams params;
    params.touch_target = source;
    // white_size is a radius: 30 makes the left white 60 wide, while the right one keeps the
    // default 50 and is 100 wide. The two must still meet edge to edge despite their different
    // sizes.
    params.left.white_size = 30;
    auto pair = new_eyes(app, params);
    pair->x = 160;
    pair->y = 240;
    ASSERT_TRUE(pair->left_eye && pair->right_eye);
    EXPECT_NEAR(pair->left_eye->white->contentBounds().xMax, pair->right_eye->white->contentBounds().xMin,
                1e-9);
    EXPECT_NEAR(pair->right_eye->white->contentBounds().width(), 100, 1e-9);  // shared default 50
    EXPECT_NEAR(pair->left_eye->white->contentBounds().width(), 60, 1e-9);
    EXPECT_NEAR(pair->left_eye->follow_distance, 20, 1e-9);

    int calls = 0;
    double scaleAtCall = 0;
    pair->blink([&] {
        ++calls;
        scaleAtCall = pair->yScale;
    });
    rt->advanceFrames(3);  // 50 ms
    EXPECT_LT(pair->yScale, 1);
    pair->blink([&] {
        ++calls;
        scaleAtCall = pair->yScale;
    });
    EXPECT_EQ(pair->yScale, 1) << "a new blink starts from fully open";
    // The first blink would be 116.7 ms old by now, past the moment its lid shuts, so a count of 0
    // shows that the second blink cancelled it.
    rt->advanceFrames(4);  // 66.7 ms after the second blink
    EXPECT_EQ(calls, 0) << "the first blink's callback never runs";
    rt->advanceFrames(1);  // 83.3 ms: shut
    EXPECT_EQ(calls, 1);
    // The callback runs once, at the shut point of the blink with yScale at 0.1, not after the
    // eyes have opened again.
    EXPECT_DOUBLE_EQ(scaleAtCall, 0.1);
    rt->advance(200);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(pair->yScale, 1);

    const size_t listeners = frameListeners();
    pair->blink([&] { ++calls; });
    // Destroyed before the lid shuts, so the callback of the running blink must never be called
    // and calls stays at 1.
    pair->destroy();
    rt->advance(200);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(pair->isRemoved());
    EXPECT_FALSE(source->hasTouchListeners());
    EXPECT_EQ(frameListeners(), listeners);
}

}  // namespace
}  // namespace wendlow
