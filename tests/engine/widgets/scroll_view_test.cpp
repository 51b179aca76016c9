#include <cmath>
#include <string>
#include <vector>

#include "tests/engine/widgets/widgets_fixture.h"

namespace engine::testing {
namespace {

struct ScrollFixture : WidgetsFixture {
    std::vector<std::string> seen;  // what the view's listener saw
    std::vector<std::shared_ptr<Rect>> icons;

    // The item strip: 320 x 66 with its top-left corner at (0, 100), scroll width 320, with 62 x 47 icons
    // whose left edges stand at 20, 85, 150, ... and are centred 33 below the top. Eight icons end at 537.
    std::shared_ptr<ScrollView> strip(int iconCount = 8, double leftPadding = 0, double rightPadding = 40,
                                      bool bounce = false, bool hideScrollBar = true) {
        ScrollViewOptions o;
        o.id = "top_menu";
        o.left = 0;
        o.top = 100;
        o.width = 320;
        o.height = 66;
        o.scrollWidth = 320;
        o.scrollHeight = 66;
        o.leftPadding = leftPadding;
        o.rightPadding = rightPadding;
        o.verticalScrollDisabled = true;
        o.hideBackground = true;
        o.hideScrollBar = hideScrollBar;
        o.isBounceEnabled = bounce;
        o.listener = [this](const TouchEvent& e) { seen.push_back(touchPhaseName(e.phase)); };
        auto view = widgets.newScrollView(o);
        icons.clear();
        for (int i = 0; i < iconCount; ++i)
            icons.push_back(display.newRect(20 + 65 * i + 31, 33, 62, 47, view->content().get()));
        return view;
    }
    double posX(const ScrollView& v) const { return v.getContentPosition().x; }

    // A fling to the left: five moves of 10 units, one per frame, and a lift a frame later.
    void flingLeft(double fromX, double y) {
        began(fromX, y);
        for (int i = 1; i <= 5; ++i) {
            frame();
            moved(fromX - 10 * i, y);
        }
        frame();
        ended(fromX - 50, y);
    }
};

TEST_F(ScrollFixture, DragFollowsTheFingerWithinTheFreeSpace) {
    struct Case {
        int icons;
        double leftPadding, rightPadding;
        double max, min;
    };
    const Case cases[] = {
        {8, 0, 40, 0, -257},   // 537 of content, 40 free after it
        {8, 30, 0, 30, -217},  // 30 free before the first icon
        {2, 0, 0, 0, 0},       // fits in the view: nothing to scroll
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leftPadding + 100 * c.icons);
        auto view = strip(c.icons, c.leftPadding, c.rightPadding);
        EXPECT_EQ(view->horizontalRange().max, c.max);
        EXPECT_EQ(view->horizontalRange().min, c.min);
        EXPECT_EQ(posX(*view), c.max);
        EXPECT_EQ(icons[0]->localToContent({0, 0}).x, 51 + c.max);
        EXPECT_EQ(icons[0]->localToContent({0, 0}).y, 133);

        // On the strip's empty part, below the icons.
        seen.clear();
        EXPECT_TRUE(began(300, 160));
        moved(290, 160);
        EXPECT_EQ(posX(*view), std::max(c.min, c.max - 10));
        moved(-500, 300);  // far past the end, and down: the vertical axis is off
        EXPECT_EQ(posX(*view), c.min);
        EXPECT_EQ(view->getContentPosition().y, 0);
        moved(600, 160);  // back past the start
        EXPECT_EQ(posX(*view), c.max);
        ended(600, 160);
        EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));
        frames(10);
        EXPECT_EQ(posX(*view), c.max);
        EXPECT_FALSE(view->isScrolling());
        view->removeSelf();
    }
}

TEST_F(ScrollFixture, LockedAxesAndAChangedScrollHeight) {
    ScrollViewOptions o;
    o.left = 0;
    o.top = 0;
    o.width = 100;
    o.height = 100;
    o.scrollWidth = 300;
    o.scrollHeight = 300;
    o.isBounceEnabled = false;
    auto view = widgets.newScrollView(o);
    EXPECT_EQ(view->x, 50);
    EXPECT_EQ(view->y, 50);
    auto drag = [&](double dx, double dy) {
        began(50, 50);
        moved(50 + dx, 50 + dy);
        ended(50 + dx, 50 + dy);
    };
    drag(-50, -50);
    EXPECT_EQ(view->getContentPosition().x, -50);
    EXPECT_EQ(view->getContentPosition().y, -50);

    view->setIsLocked(true, ScrollLock::Vertical);
    drag(-20, -20);
    EXPECT_EQ(view->getContentPosition().x, -70);
    EXPECT_EQ(view->getContentPosition().y, -50);
    view->setIsLocked(true, ScrollLock::Horizontal);
    EXPECT_TRUE(view->isLocked(ScrollLock::Both));
    drag(-20, -20);
    EXPECT_EQ(view->getContentPosition().x, -70);
    EXPECT_EQ(view->getContentPosition().y, -50);
    view->setIsLocked(false);
    drag(-20, -20);
    EXPECT_EQ(view->getContentPosition().x, -90);
    EXPECT_EQ(view->getContentPosition().y, -70);

    // Laid out content that is shorter than before: the position comes back into the new range at once.
    view->setScrollHeight(150);
    EXPECT_EQ(view->verticalRange().min, -50);
    EXPECT_EQ(view->getContentPosition().y, -50);
}

TEST_F(ScrollFixture, AnItemHandsItsTouchToTheView) {
    auto view = strip();
    std::vector<std::string> iconSaw;
    // As an icon of the strip: it keeps every phase, and a move more than 20 sideways goes to the strip.
    touch.addListener(
        icons[0],
        [&](TouchEvent& e) {
            iconSaw.push_back(touchPhaseName(e.phase));
            if (e.phase == TouchPhase::Moved && std::fabs(e.x - e.xStart) > 20) view->takeFocus(e);
            return true;
        },
        kNoOwner);
    began(51, 133);
    moved(71, 133);  // exactly 20: still the icon's
    EXPECT_TRUE(seen.empty());
    moved(72, 133);
    EXPECT_EQ(seen, (std::vector<std::string>{"began"}));
    EXPECT_EQ(touch.focusOf(1), view);
    EXPECT_EQ(posX(*view), 0);  // scrolling starts from where the hand-over happened
    moved(-28, 140);
    EXPECT_EQ(posX(*view), -100);
    ended(-28, 140);
    EXPECT_EQ(iconSaw, (std::vector<std::string>{"began", "moved", "moved"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "ended"}));

    // An item that does not take the touch leaves it to the view from the start.
    touch.addListener(
        icons[1], [](TouchEvent&) { return false; }, kNoOwner);
    seen.clear();
    began(116, 133);
    moved(106, 133);
    ended(106, 133);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(posX(*view), -110);
}

TEST_F(ScrollFixture, FlingCarriesOnAndSlowsToRest) {
    auto view = strip(8, 0, 40, false, /*hideScrollBar=*/false);
    view->setScrollWidth(5000);
    const auto& bar = *view->child(2);
    flingLeft(300, 160);
    double last = posX(*view);
    EXPECT_EQ(last, -50);
    double lastStep = 1e9;
    int movingFrames = 0;
    for (int i = 0; i < 300 && view->isScrolling(); ++i) {
        EXPECT_TRUE(bar.isVisible);
        frame();
        double step = last - posX(*view);
        EXPECT_GE(step, 0);
        EXPECT_LE(step, lastStep);
        lastStep = step;
        last = posX(*view);
        ++movingFrames;
    }
    EXPECT_FALSE(view->isScrolling());
    EXPECT_FALSE(bar.isVisible);
    EXPECT_GT(movingFrames, 10);
    EXPECT_LT(last, -150);
    frames(10);
    EXPECT_EQ(posX(*view), last);

    // A finger that rests before lifting throws nothing.
    began(300, 160);
    frame();
    moved(250, 160);
    frames(10);
    ended(250, 160);
    frames(5);
    EXPECT_EQ(posX(*view), last - 50);
}

TEST_F(ScrollFixture, EndsBounceBackOnlyWithBounce) {
    for (bool bounce : {false, true}) {
        SCOPED_TRACE(bounce);
        auto view = strip(8, 0, 40, bounce);
        view->scrollToPosition({-220, std::nullopt, 0});
        flingLeft(300, 160);
        double lowest = posX(*view);
        for (int i = 0; i < 300 && view->isScrolling(); ++i) {
            frame();
            lowest = std::min(lowest, posX(*view));
        }
        EXPECT_FALSE(view->isScrolling());
        EXPECT_EQ(posX(*view), -257);
        if (bounce) {
            EXPECT_LT(lowest, -260);
        } else {
            EXPECT_EQ(lowest, -257);
        }

        // Dragged past the start: the content lags behind the finger, then springs back.
        began(100, 160);
        moved(457, 160);  // 357 right: 100 past the start
        EXPECT_EQ(posX(*view), bounce ? 50 : 0);
        ended(457, 160);
        frame();
        if (bounce) {
            EXPECT_GT(posX(*view), 0);  // on its way back, not snapped
            // Caught on its way back: it stays under the finger instead of jumping.
            double caught = posX(*view);
            began(300, 160);
            moved(300, 160);
            EXPECT_DOUBLE_EQ(posX(*view), caught);
            ended(300, 160);
        }
        EXPECT_LT(posX(*view), 50);
        frames(int(ScrollAxis::kSpringBackMs / kFrameMs) + 2);
        EXPECT_EQ(posX(*view), 0);
        view->removeSelf();
    }
}

TEST_F(ScrollFixture, ScrollToPositionAtOnceOrOverTime) {
    auto view = strip();
    view->scrollToPosition({-100, std::nullopt, 0});
    EXPECT_EQ(posX(*view), -100);
    EXPECT_EQ(icons[0]->localToContent({0, 0}).x, -49);

    view->scrollToPosition({-200, 5, 400});  // y is off-range for a strip and stays 0
    frames(12);                              // 200 ms
    EXPECT_LT(posX(*view), -150);
    EXPECT_GT(posX(*view), -200);
    frames(12);
    EXPECT_EQ(posX(*view), -200);
    EXPECT_EQ(view->getContentPosition().y, 0);
    EXPECT_FALSE(view->isScrolling());

    view->scrollToPosition({-1000, std::nullopt, 0});
    EXPECT_EQ(posX(*view), -257);

    // A finger holds an animated scroll where it is.
    view->scrollToPosition({0, std::nullopt, 400});
    frames(6);
    began(300, 160);
    double held = posX(*view);
    frames(30);
    EXPECT_EQ(posX(*view), held);
    ended(300, 160);
}

TEST_F(ScrollFixture, RemovedInsideItsOwnListenerOrWhileMoving) {
    std::weak_ptr<ScrollView> weak;
    {
        auto view = strip();
        weak = view;
        view->setScrollWidth(5000);
    }
    // Removed by the game while momentum runs: updates drop it.
    flingLeft(300, 160);
    ASSERT_TRUE(weak.lock()->isScrolling());
    weak.lock()->removeSelf();
    frames(3);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(widgets.liveScrollViews(), 0u);

    // Removed by its own listener at the end of a drag.
    ScrollViewOptions o;
    o.left = 0;
    o.top = 0;
    o.width = 100;
    o.height = 100;
    o.scrollWidth = 300;
    o.listener = [](const TouchEvent& e) {
        if (e.phase == TouchPhase::Ended) e.target->removeSelf();
    };
    weak = widgets.newScrollView(o);
    EXPECT_EQ(widgets.liveScrollViews(), 1u);
    flingLeft(80, 50);
    frames(3);
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(widgets.liveScrollViews(), 0u);
}

}  // namespace
}  // namespace engine::testing
