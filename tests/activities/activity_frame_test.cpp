// Every activity scene on its frame: entered from the playroom's request, played by its own solve script
// to the finish, and left by the next button back to the playroom, which counts the baby as served.

#include <gtest/gtest.h>

#include <string>

#include "game/rotation.h"
#include "tests/support/game_fixture.h"

namespace wendlow {
namespace {

class ActivityFrame : public testing::SceneFixture, public ::testing::WithParamInterface<std::string_view> {};

TEST_P(ActivityFrame, SolveReachesTheFinishAndNextLeadsToThePlayroom) {
    const std::string name(GetParam());
    start();
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    app.hub.selected_baby_id = 2;
    ASSERT_TRUE(rt->scenes().gotoScene(name));
    settle();
    ActivityScene* scene = activity(name);
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->room(), nullptr);
    ASSERT_NE(scene->navigation(), nullptr);
    EXPECT_TRUE(driver.button("playroom_button"));

    scene->solve(driver);
    ASSERT_TRUE(driver.waitUntil([&] { return driver.button("next_button") != nullptr; }, 60000)) << name;
    ASSERT_TRUE(driver.pressNavigation(NavButton::next_button));
    EXPECT_EQ(current(), "playroom");
    EXPECT_EQ(app.last_button_pressed, "button_next");
    // The visit's Objects are gone with the scene.
    EXPECT_EQ(activity(name), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Every, ActivityFrame, ::testing::ValuesIn(minigame_list),
                         [](const ::testing::TestParamInfo<std::string_view>& param) {
                             return std::string(param.param);
                         });

}  // namespace
}  // namespace wendlow
