// The toy search on the real game: the hidden toys, the taps that reach them through covering pictures,
// the found sequence, the hint, the finish and the banner.

#include <gtest/gtest.h>

#include <set>

#include "activities/toys/toys_menu.h"
#include "activities/toys/toys_room.h"
#include "activities/toys/toys_scene.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {
namespace {

// Plays the toy search in a running game: enter() walks from the title through the playroom into
// the scene, then each test taps or presses buttons, advances the driver's clock and reads the
// outcome from the room, the bar and the counts of played sounds. The scene is looked up afresh on
// each call, so the helpers follow the game when a test leaves and comes back. Outside the toys
// scene room() and bar() give null, which at() and checked() dereference unchecked, so enter() has
// to come first.
class Toys : public SceneFixture {
  protected:
    // A failed ASSERT here returns from enter() only; the calling test carries on with its next
    // line.
    void enter() {
        start();
        MenuScene* title = menu();
        auto button = title ? title->playButton() : nullptr;
        ASSERT_NE(button, nullptr);
        tapOnAndSettle(*button);
        ASSERT_EQ(current(), "playroom");
        ASSERT_TRUE(rt->scenes().gotoScene("toys"));
        settle();
        ASSERT_NE(scene(), nullptr);
    }
    ToysScene* scene() const { return dynamic_cast<ToysScene*>(activity("toys")); }
    std::shared_ptr<ToysRoom> room() const { return scene() ? scene()->room() : nullptr; }
    std::shared_ptr<ToysMenu> bar() const { return scene() ? scene()->menu() : nullptr; }
    // An item's x and y are in its parent's coordinates, so the parent converts them to the
    // content coordinates that tap() takes. The key must name an existing item.
    engine::Point at(const std::string& key) const {
        auto t = room()->item(key);
        return t->parent()->localToContent({t->x, t->y});
    }
    bool checked(int i) const { return bar()->item("checkmark" + std::to_string(i))->isVisible; }
};

TEST_F(Toys, EveryVisitPlacesThreeSoughtToysAndEachToyOnce) {
    enter();
    for (int visit = 0; visit < 3; ++visit) {
        ASSERT_EQ(room()->hidden().size(), 3u);
        std::set<int> ids;
        for (const auto& h : room()->hidden()) ids.insert(h.toy.id);
        // The set drops duplicates, so a size of 3 means three different toys. With 6 decoys, for
        // example, the sum below is 21 + 3 + 6 = 30.
        EXPECT_EQ(ids.size(), 3u);
        // Placed toys left the visit's catalogue: sought, decoys and what is left make the thirty.
        EXPECT_EQ(room()->catalogue().size() + 3 + static_cast<size_t>(room()->decoy_count()), 30u);
        EXPECT_GE(3 + room()->decoy_count(), 9) << "at least ten points, at most one empty one of type e";
        pressNavigation(NavButton::playroom_button);
        ASSERT_TRUE(driver.waitForScene("playroom"));
        ASSERT_TRUE(rt->scenes().gotoScene("toys"));
        settle();
    }
}

TEST_F(Toys, FindingAllThreeFinishesAfterTheSequenceAndNextLeadsBack) {
    enter();
    EXPECT_FALSE(scene()->finished());
    for (int i = 1; i <= 2; ++i) {
        tap(at("hidden_object" + std::to_string(i)).x, at("hidden_object" + std::to_string(i)).y);
        driver.advance(50);
    }
    const engine::Point third = at("hidden_object3");
    tap(third.x, third.y);
    // The sum is 1220 ms, so this stops at 1160 ms after the third tap, just short of the finish;
    // the next 120 ms reach 1280 ms, just past it.
    driver.advance(200 + 720 + 300 - 60);
    EXPECT_FALSE(scene()->finished());
    driver.advance(120);
    EXPECT_TRUE(scene()->finished());
    EXPECT_TRUE(checked(1) && checked(2) && checked(3));
    EXPECT_FALSE(room()->item("hint_button")->isVisible);
    driver.advance(1500);
    EXPECT_EQ(playedCount("object_found"), 3);
    EXPECT_EQ(playedCount("trash"), 3);
    EXPECT_EQ(playedCount("all_well_done"), 1);
    EXPECT_EQ(playedCount("object_applause"), 1);
    // Every found toy flew off and is hidden.
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(room()->item("hidden_object" + std::to_string(i))->isVisible);
    pressNavigation(NavButton::next_button);
    EXPECT_TRUE(driver.waitForScene("playroom"));
}

TEST_F(Toys, ASecondTapOnAFoundToyAndTapsOnDecoysDoNothing) {
    enter();
    const engine::Point first = at("hidden_object1");
    tap(first.x, first.y);
    tap(first.x, first.y);
    // There may be no decoy under this key, and at() would then dereference null.
    if (room()->item("false_object1")) {
        const engine::Point decoy = at("false_object1");
        tap(decoy.x, decoy.y);
    }
    driver.advance(1500);
    // A tap may also find another sought toy lying at the same point, so those found are added:
    // with the second toy found too, 1 + 1 + 0 = 2. A repeated tap that counted would exceed the
    // sum.
    EXPECT_EQ(bar()->toy_count(),
              1 + (room()->hidden()[1].isFound ? 1 : 0) + (room()->hidden()[2].isFound ? 1 : 0));
    EXPECT_TRUE(room()->hidden()[0].isFound);
}

TEST_F(Toys, TheHintClicksOnEveryPressAndBouncesTheFirstToyNotFoundAtMostEvery600Ms) {
    enter();
    // Drops the sounds played on the way in, so the counts below start from zero.
    rt->simulatedMixer()->clearPlayed();
    auto hint = room()->item("hint_button");
    auto first = room()->item("hidden_object1");
    tapOn(*hint);
    driver.advance(100);
    EXPECT_NE(first->xScale, 1);
    EXPECT_EQ(playedCount("snd_generic"), 1);
    driver.advance(200);
    tapOn(*hint);  // within the 600 ms: a click, no new bounce
    EXPECT_EQ(playedCount("snd_generic"), 2);
    // Now 700 ms after the first press: the bounce has ended and the next press may start another.
    driver.advance(400);
    EXPECT_DOUBLE_EQ(first->xScale, 1);
    tapOn(*hint);
    driver.advance(100);
    EXPECT_NE(first->xScale, 1);
    EXPECT_EQ(playedCount("snd_generic"), 3);
}

TEST_F(Toys, LeavingDuringTheFoundSequencePlaysNothingAfterwards) {
    enter();
    const engine::Point first = at("hidden_object1");
    tap(first.x, first.y);
    driver.advance(300);
    pressNavigation(NavButton::playroom_button);
    ASSERT_TRUE(driver.waitForScene("playroom"));
    // Counted only after arriving in the playroom, so a sound played before leaving is allowed;
    // the 2000 ms that follow outlast the rest of the sequence.
    const int trash = playedCount("trash");
    driver.advance(2000);
    EXPECT_EQ(playedCount("trash"), trash);
}

}  // namespace
}  // namespace wendlow::testing
