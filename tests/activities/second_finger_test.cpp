// A tool held by one finger stays with that finger: a second finger coming down on it, or one that began
// elsewhere and lifts over it, neither takes it, moves it nor lets it go.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/game_fixture.h"

namespace wendlow::testing {
namespace {

struct HeldToolCase {
    const char* name;
    const char* scene;
    const char* grab;  // the object the first finger comes down on
    const char* held;  // the object it then holds (the same, or one it hands the touch to)
};

class SecondFinger : public SceneFixture, public ::testing::WithParamInterface<HeldToolCase> {
  protected:
    engine::Point centre(const char* name) const {
        auto object = driver.find(name);
        EXPECT_NE(object, nullptr) << name;
        return object ? GameDriver::centreOf(*object) : engine::Point{};
    }
    void expectAt(const char* name, engine::Point at) const {
        const engine::Point now = centre(name);
        EXPECT_NEAR(now.x, at.x, 0.01) << name;
        EXPECT_NEAR(now.y, at.y, 0.01) << name;
    }
    void touch(engine::TouchPhase phase, engine::Point at, int id) {
        driver.touch(phase, at, id);
        driver.frame();
    }
};

TEST_P(SecondFinger, NeitherTakesNorDropsTheHeldTool) {
    const HeldToolCase& c = GetParam();
    start();
    pressPlay();
    ASSERT_TRUE(rt->scenes().gotoScene(c.scene));
    settle();
    const engine::Point down = centre(c.grab);
    touch(engine::TouchPhase::Began, down, 1);
    touch(engine::TouchPhase::Moved, {down.x + 4, down.y + 4}, 1);
    const engine::Point held = centre(c.held);

    // A second finger on the held tool, moving away and lifting.
    touch(engine::TouchPhase::Began, held, 2);
    touch(engine::TouchPhase::Moved, {held.x + 30, held.y + 30}, 2);
    touch(engine::TouchPhase::Ended, {held.x + 30, held.y + 30}, 2);
    driver.advance(500);
    expectAt(c.held, held);

    // A finger that began elsewhere lifting over the held tool.
    const engine::Point elsewhere{down.x < 160 ? 300.0 : 20.0, 300};
    touch(engine::TouchPhase::Began, elsewhere, 3);
    touch(engine::TouchPhase::Moved, held, 3);
    touch(engine::TouchPhase::Ended, held, 3);
    driver.advance(500);
    expectAt(c.held, held);

    // The first finger still carries it.
    touch(engine::TouchPhase::Moved, {down.x + 10, down.y + 10}, 1);
    expectAt(c.held, {held.x + 6, held.y + 6});
    touch(engine::TouchPhase::Ended, {down.x + 10, down.y + 10}, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tools, SecondFinger,
    ::testing::Values(HeldToolCase{"BathSoap", "bath", "soap", "soap"},
                      HeldToolCase{"CareToothbrush", "care", "toothbrush_inactive", "toothbrush_active"},
                      HeldToolCase{"CareHandkerchief", "care", "handkerchief_box", "handkerchief"},
                      HeldToolCase{"OutsideBird", "outside", "bird_1", "bird_1"}),
    [](const ::testing::TestParamInfo<HeldToolCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace wendlow::testing
