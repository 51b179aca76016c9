#pragma once
// The frame every activity scene is built on: the scene handlers that are the same in every activity, the
// visit's Objects (the room, the Navigation, the menu) built on entry and torn down on leaving, the finish
// (the next button, the sparkle burst, "well_done" and the baby's happy reaction), and the "solve" script
// that plays a visit to its finish. A scene supplies its room, its menu where it has one, its steps and
// the values of ActivityValues; the frame's helpers beside this header serve every scene:
//   screen_area.h    the visible edges and the centre the rooms are placed against
//   object_clock.h   timers and tweens an Object owns, by name
//   activity_menu.h  the top item strip and the copy pulled out of it
//   progress_bar.h   the progress bar at the bottom edge
//   hint.h           the hint bounce and the repeating hint timer
//   dragged_tool.h   the dragged-tool pattern and the mouth test
//
// A visit: create -> build_scene; show "did" -> the screen name is logged; hide "will" ->
// destroy_scene_objects and the scene is removed; destroy -> the particle types and emitters made while
// this scene was current are cleaned up (those of another scene are left alone). Destroying the Objects
// cancels every timer and tween they own, so nothing of a visit acts after it was left.
//
// build_scene, in this order: with no previous scene the per-baby records are reset (after selecting
// ActivityValues::first_visit_baby when set); destroy_scene_objects; before_room(); the room; the
// Navigation (playroom_button and next_button, both to "playroom"; next_button hidden unless the setting
// fast_forward is set); the menu, when new_menu() gives one; init_finish_particle(); after_build(). The
// view holds room, Navigation and menu from bottom to top.
//
// Building a scene on the frame: derive from ActivityFrame<Room, Menu> with the scene's ActivityValues;
// make the room (an ActivityRoom, activity_room.h) in make_room() and the menu (usually an ActivityMenu)
// in make_menu(); write solve() with the ScenePlayer's touches at content coordinates; name the scene
// class in activities/activity_table.cpp. The frame connects the room's goal report to goal_reached()
// (check_finish() unless the scene says otherwise) and runs the room's tear_down() before destroying it.
// Particle types and emitters take the scene name as their owner.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "activities/frame/activity_room.h"
#include "activities/frame/screen_area.h"
#include "engine/core/scope.h"
#include "engine/core/value.h"
#include "engine/scene/scene_manager.h"

namespace wendlow {

struct App;
class Character;
class Navigation;
class Object;
class ScenePlayer;

// Whose front layer takes the finish burst and whose timers hold "end_smile".
enum class FinishOwner { Room, Menu };

// The values in which the activity scenes differ within the frame.
struct ActivityValues {
    std::string finish_text = "check_finish";  // the debug line of check_finish
    FinishOwner finish_owner = FinishOwner::Room;
    bool end_happy = true;                // the baby's end_happy 800 ms after the finish
    std::optional<int> first_visit_baby;  // selected when the activity is the first scene shown
    bool banner_after_leaving = false;    // the banner shows on the way back when no full-screen ad does
};

class ActivityScene : public engine::Scene, public std::enable_shared_from_this<ActivityScene> {
  public:
    static constexpr const char* kSparkleType = "Sparkle";
    static constexpr const char* kSparkleEmitter = "SparkleEmmiter";
    static constexpr double kEndHappyDelayMs = 800;

    ActivityScene(App& app, std::string sceneName, ActivityValues values = {});

    void create(const engine::SceneEvent& event) final;
    void show(const engine::SceneEvent& event) final;
    void hide(const engine::SceneEvent& event) final;
    void destroy(const engine::SceneEvent& event) final;

    const std::string& sceneName() const { return sceneName_; }
    engine::ScopeHandle scope() const { return scope_; }
    // The upper-case scene name its debug lines carry.
    const std::string& tag() const { return tag_; }
    const ActivityValues& values() const { return values_; }
    // The visible area as it was when the visit was built.
    const ScreenArea& area() const { return area_; }
    // The params the scene was gone to with (empty when none).
    const engine::Value& scene_params() const { return params_; }

    // The visit's Objects; empty between visits.
    const std::shared_ptr<ActivityRoom>& room() const;
    const std::shared_ptr<Navigation>& navigation() const { return navigation_; }
    const std::shared_ptr<Object>& menu() const;
    // The room's baby (its item "character"), or nullptr.
    std::shared_ptr<Character> character() const;

    // The goal test: prints the scene's finish text; unless the finish has played, runs goal_met() (every
    // time, since a scene's test may move it on) and, when it holds, plays the finish. With next_button
    // shown from the start (fast_forward) the finish counts as played but shows no burst. True when the
    // burst played now.
    bool check_finish();
    // Plays the finish once: next_button shows and start_finish_particle() runs. False, doing nothing,
    // when the finish has already played.
    bool finish();
    // Undoes a finish (the goal no longer holds): the finish may play again and next_button hides, also
    // when fast_forward showed it.
    void withdraw_finish();
    // Whether the finish has played in this visit.
    bool finished() const { return finish_played_; }
    // Whether next_button shows (from the start with fast_forward, else once the finish played).
    bool next_shown() const;
    // Destroys the menu Object and forgets it (a scene whose menu ends before the visit does).
    void destroy_menu();

    // Plays the visit to its finish, as a player would, and returns when the next button shows (or when
    // the script can do no more).
    virtual void solve(ScenePlayer& player) = 0;
    // The variant this visit plays (a recipe, a task) and every variant a visit may draw; an autoplay
    // that wants to have seen the whole activity plays it until each variant has finished.
    virtual std::string variant() const { return {}; }
    virtual std::vector<std::string> variants() const { return {std::string()}; }

  protected:
    App& app() const { return app_; }
    // The step before the room, if any (the scene may read scene_params()).
    virtual void before_room() {}
    // The scene's builder of its room Object.
    virtual std::shared_ptr<ActivityRoom> new_room() = 0;
    // The scene's menu Object, for a scene that has one.
    virtual std::shared_ptr<Object> new_menu() { return nullptr; }
    // Show, phase "will": before the scene comes on screen.
    virtual void before_show() {}
    // Last step of the build: the scene's own particles and whatever follows.
    virtual void after_build() {}
    // What the room's goal report does: the finish test.
    virtual void goal_reached() { check_finish(); }
    // Whether check_finish may finish; scenes that call it only at their goal keep the default.
    virtual bool goal_met() { return true; }

    void build_scene();
    void destroy_scene_objects();
    // "Sparkle" on "SparkleEmmiter": created anew in every build, owned by this scene.
    void init_finish_particle();
    // play_success, the burst from the screen centre 40 units down in the owner's front layer, and the
    // owner's timer "end_smile" that runs the baby's end_happy 800 ms later (when the values say so).
    void start_finish_particle();

  private:
    App& app_;
    engine::OwnerScope scope_;  // the scene's own particles; closes when the scene is destroyed
    std::string sceneName_;
    std::string tag_;
    ActivityValues values_;
    ScreenArea area_;
    engine::ValueSlot params_;
    std::shared_ptr<ActivityRoom> room_;
    std::shared_ptr<Navigation> navigation_;
    std::shared_ptr<Object> menu_;
    bool finish_played_ = false;
};

// The frame typed over a scene's room and menu: the scene builds them in make_room() and make_menu() and
// reads them back as room() and menu(), typed.
template <typename Room, typename Menu = Object>
class ActivityFrame : public ActivityScene {
  public:
    using ActivityScene::ActivityScene;

    // The visit's room and menu; empty between visits (and the menu once destroyed).
    std::shared_ptr<Room> room() const { return std::static_pointer_cast<Room>(ActivityScene::room()); }
    std::shared_ptr<Menu> menu() const { return std::static_pointer_cast<Menu>(ActivityScene::menu()); }

  protected:
    virtual std::shared_ptr<Room> make_room() = 0;
    virtual std::shared_ptr<Menu> make_menu() { return nullptr; }

  private:
    // Only make_room() and make_menu() fill the frame's slots, so the casts above always hold.
    std::shared_ptr<ActivityRoom> new_room() final { return make_room(); }
    std::shared_ptr<Object> new_menu() final { return make_menu(); }
};

}  // namespace wendlow
