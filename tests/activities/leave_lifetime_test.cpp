// Every activity scene left at a moment of its own solve script: with a finger down mid-drag, while a tool
// glides back, while a tween of the room runs, while a sound of the visit plays, and during the finish.
// Afterwards nothing of the room acts: it prints nothing, plays nothing, holds no sound channel and is
// gone from memory, and the playroom goes on.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/value_json.h"
#include "game/rotation.h"
#include "tests/support/game_fixture.h"

namespace wendlow {
namespace {

enum class Moment { MidDrag, MidGlide, MidTween, MidSound, DuringFinish };

const char* momentName(Moment m) {
    switch (m) {
        case Moment::MidDrag:
            return "MidDrag";
        case Moment::MidGlide:
            return "MidGlide";
        case Moment::MidTween:
            return "MidTween";
        case Moment::MidSound:
            return "MidSound";
        case Moment::DuringFinish:
            return "DuringFinish";
    }
    return "";
}

// Plays the scene's own solve script through the driver, frame by frame, and stops it at the moment by
// throwing Stopped out of it, so that no line of the script runs once the test leaves.
struct Stopped {};

class LeavingPlayer : public ScenePlayer {
  public:
    LeavingPlayer(GameDriver& driver, Moment moment, std::function<bool()> atMoment)
        : driver_(driver), moment_(moment), atMoment_(std::move(atMoment)) {}

    bool left() const { return left_; }
    // Where the finger still down at the leave is, if one is.
    const std::optional<engine::Point>& finger() const { return finger_; }

    void tap(engine::Point at) override {
        if (left_) return;
        driver_.tap(at);
        check();
    }
    void drag(const std::vector<engine::Point>& path, double stepMs = 1000.0 / 60) override {
        if (left_ || path.empty()) return;
        driver_.touch(engine::TouchPhase::Began, path.front());
        for (size_t i = 1; i < path.size(); ++i) {
            step(stepMs);
            if (left_) return;
            driver_.touch(engine::TouchPhase::Moved, path[i]);
            if (moment_ == Moment::MidDrag && i == path.size() / 2) {
                finger_ = path[i];
                leave();
                return;
            }
        }
        driver_.touch(engine::TouchPhase::Ended, path.back());
        if (moment_ == Moment::MidGlide) {
            driver_.frame();
            leave();
        }
    }
    void advance(double ms) override { step(ms); }
    bool waitUntil(const std::function<bool()>& done, double maxMs) override {
        for (double t = 0; t < maxMs && !left_; t += 1000.0 / 60) {
            if (done()) return true;
            step(1000.0 / 60);
        }
        return false;
    }
    engine::ObjectPtr find(std::string_view name) const override { return driver_.find(name); }

  private:
    void step(double ms) {
        for (double t = 0; t < ms && !left_; t += 1000.0 / 60) {
            driver_.frame();
            check();
        }
    }
    void check() {
        if (!left_ && atMoment_ && atMoment_()) leave();
    }
    void leave() {
        left_ = true;
        throw Stopped{};
    }

    GameDriver& driver_;
    Moment moment_;
    std::function<bool()> atMoment_;
    bool left_ = false;
    std::optional<engine::Point> finger_;
};

struct LeaveCase {
    std::string scene;
    Moment moment;
};

class LeaveRoom : public testing::SceneFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveRoom, NothingOfTheRoomRunsAfterItsSceneHides) {
    const LeaveCase& c = GetParam();
    start();
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    app.tamiro_settings["debug"] = true;
    app.hub.selected_baby_id = 2;
    ASSERT_TRUE(rt->scenes().gotoScene(c.scene));
    settle();
    ActivityScene* scene = activity(c.scene);
    ASSERT_NE(scene, nullptr);
    std::weak_ptr<ActivityRoom> room = scene->room();
    std::weak_ptr<Object> menu = scene->menu();
    const std::string tag = scene->tag();
    ASSERT_FALSE(room.expired());

    engine::SimulatedMixer& mixer = *rt->simulatedMixer();
    mixer.clearPlayed();
    std::function<bool()> atMoment;
    switch (c.moment) {
        case Moment::MidTween:
            atMoment = [&] {
                auto r = room.lock();
                return r && !r->transitions.empty();
            };
            break;
        case Moment::MidSound:
            atMoment = [&] {
                for (const auto& play : mixer.played())
                    if (rt->audio().isChannelPlaying(play.channel)) return true;
                return false;
            };
            break;
        case Moment::DuringFinish:
            atMoment = [scene] { return scene->finished(); };
            break;
        case Moment::MidDrag:
        case Moment::MidGlide:
            break;
    }
    LeavingPlayer player(driver, c.moment, atMoment);
    try {
        scene->solve(player);
    } catch (const Stopped&) {
    }
    if (!player.left()) GTEST_SKIP() << c.scene << " has no such moment in its solve script";
    driver.pressKey("back");

    // The sounds of the visit, and the channels they play on.
    std::set<std::string> visitSounds;
    std::set<int> loopingChannels;
    for (const auto& play : mixer.played()) {
        visitSounds.insert(play.file);
        if (play.loops != 0) loopingChannels.insert(play.channel);
    }
    ASSERT_TRUE(driver.waitForScene("playroom", 2000)) << current();
    mixer.clearPlayed();
    rt->log().clearCaptured();
    if (player.finger()) driver.touch(engine::TouchPhase::Ended, *player.finger());
    driver.advance(6000);

    EXPECT_EQ(current(), "playroom");
    EXPECT_EQ(activity(c.scene), nullptr);
    EXPECT_TRUE(room.expired()) << "something still holds the room";
    EXPECT_TRUE(menu.expired()) << "something still holds the menu";
    EXPECT_FALSE(driver.logged(tag + " (")) << "the room printed after it was left";
    for (const auto& play : mixer.played())
        EXPECT_EQ(visitSounds.count(play.file), 0u) << play.file << " played after the visit";
    for (int channel : loopingChannels)
        EXPECT_FALSE(rt->audio().isChannelPlaying(channel)) << "channel " << channel << " still loops";
    // The playroom goes on as usual.
    ASSERT_TRUE(driver.pressNavigation(NavButton::home_button));
    EXPECT_EQ(current(), "menu");
}

std::vector<LeaveCase> everyCase() {
    std::vector<LeaveCase> cases;
    for (std::string_view scene : minigame_list)
        for (Moment m :
             {Moment::MidDrag, Moment::MidGlide, Moment::MidTween, Moment::MidSound, Moment::DuringFinish})
            cases.push_back({std::string(scene), m});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Every, LeaveRoom, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<LeaveCase>& p) {
                             return p.param.scene + "_" + momentName(p.param.moment);
                         });

}  // namespace
}  // namespace wendlow
