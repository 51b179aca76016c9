#pragma once
// The feed scene on the real game: reached through the playroom by a baby asking to be fed, or gone to
// straight from the playroom with a chosen recipe; touches at content coordinates on the virtual clock.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "activities/feed/feed_cereal.h"
#include "activities/feed/feed_fruit.h"
#include "activities/feed/feed_milk.h"
#include "activities/feed/feed_plate.h"
#include "activities/feed/feed_scene.h"
#include "activities/feed/feed_tables.h"
#include "activities/frame/dragged_tool.h"
#include "engine/core/value_json.h"
#include "game/lib_characters.h"
#include "game/rotation.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {

inline std::string recipeLabel(const ::testing::TestParamInfo<FeedMode>& param) {
    return recipe_name(param.param);
}

class FeedFixture : public SceneFixture {
  protected:
    static constexpr int kFeedId = 4;  // the feed's activity number

    // The title scene, the play button and the playroom, where the baby at the returned place asks to be fed.
    int enterHub() {
        start();
        play();
        EXPECT_EQ(current(), "playroom");
        for (int p = 1; p <= kPlaceCount; ++p) {
            Place& place = app.hub.states_array.at(static_cast<size_t>(p - 1));
            if (!place.game_id) continue;
            place.game_id = kFeedId;
            hub()->playroom()->character(p)->create_dialog("feed");
            return p;
        }
        ADD_FAILURE() << "no request in the playroom";
        return 0;
    }

    // Taps the baby at place until its visit draws `mode`, leaving the others by the playroom button.
    FeedScene* enterFeed(int place, FeedMode mode) {
        const PlayroomPlace& at = playroom_places.at(static_cast<size_t>(place - 1));
        for (int attempt = 0; attempt < 30; ++attempt) {
            tap(at.pos_x, at.pos_y);
            if (!driver.waitForScene("feed")) return nullptr;
            if (feed()->feed_mode() == mode) return feed();
            pressNavigation(NavButton::playroom_button);
            if (!driver.waitForScene("playroom")) return nullptr;
        }
        return nullptr;
    }

    // The title scene's play button.
    void play() {
        MenuScene* title = menu();
        if (!title || !title->playButton()) {
            ADD_FAILURE() << "no play button";
            return;
        }
        tapOnAndSettle(*title->playButton());
    }

    // Straight from the playroom into a visit of that recipe.
    FeedScene* gotoFeed(FeedMode mode) {
        start();
        play();
        app.hub.selected_baby_id = 2;
        engine::GotoOptions go;
        go.params = engine::Value::object();
        go.params["feed_mode"] = static_cast<int>(mode);
        EXPECT_TRUE(rt->scenes().gotoScene("feed", go));
        settle();
        return feed();
    }

    FeedScene* feed() const { return dynamic_cast<FeedScene*>(activity("feed")); }
    std::shared_ptr<FeedRoom> room() const { return feed() ? feed()->room() : nullptr; }
    std::shared_ptr<FruitMenu> fruitMenu() const { return feed() ? feed()->menu() : nullptr; }
    // The visit's recipe (a failure of the test when it is another one).
    template <typename Recipe>
    Recipe& recipe() const {
        auto r = room();
        Recipe* found = r ? r->template recipe<Recipe>() : nullptr;
        if (!found) throw std::logic_error("the visit plays another recipe");
        return *found;
    }

    // --- touches
    void down(engine::Point at) { driver.touch(engine::TouchPhase::Began, at); }
    void move(engine::Point at) { driver.touch(engine::TouchPhase::Moved, at); }
    void up(engine::Point at) { driver.touch(engine::TouchPhase::Ended, at); }
    // Moves one frame apart.
    void moveAlong(const std::vector<engine::Point>& points) {
        for (const auto& p : points) {
            driver.frame();
            move(p);
        }
    }
    static engine::Point centre(const engine::DisplayObject& object) { return GameDriver::centreOf(object); }
    static engine::Point place(const engine::DisplayObject& object) {
        return object.parent() ? object.parent()->localToContent({object.x, object.y})
                               : engine::Point{object.x, object.y};
    }

    // The plays of files whose path holds part, with their start times.
    std::vector<double> playTimes(const std::string& part) const {
        std::vector<double> times;
        for (const auto& play : rt->simulatedMixer()->played())
            if (play.file.find(part) != std::string::npos) times.push_back(play.atMs);
        return times;
    }
    int endHappySounds() const { return playedCount("all_happy") + playedCount("all_laugh"); }

    // Plays the recipe up to the wiping step and waits until the handkerchief can be taken.
    void playRecipe() {
        feed()->solve_recipe(driver);
        ASSERT_TRUE(
            driver.waitUntil([&] { return handkerchief() && handkerchief()->hasTouchListeners(); }, 15000));
    }
    engine::ObjectPtr handkerchief() const { return room() ? room()->layer("wipe") : nullptr; }
    // Takes the handkerchief onto the stain and rubs `moves` times inside the rubbing distance; the finger
    // stays down at the end.
    void rub(int moves) {
        const engine::Point from = place(*handkerchief());
        const engine::Point spot = room()->wipe_point();
        down(from);
        std::vector<engine::Point> path;
        for (int i = 1; i <= 10; ++i)
            path.push_back({from.x + (spot.x - from.x) * i / 10 + 30, from.y + (spot.y - from.y) * i / 10});
        moveAlong(path);  // still more than 24 units away
        std::vector<engine::Point> circle;
        for (int i = 0; i < moves; ++i)
            circle.push_back({spot.x + 6 * std::cos(i * 0.7), spot.y + 6 * std::sin(i * 0.7)});
        moveAlong(circle);
    }
};

}  // namespace wendlow::testing
