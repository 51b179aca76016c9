#pragma once
// The frame every activity scene is built on: the scene handlers that are the same in every activity, the
// visit's Objects (the room, the Navigation, the menu) built on entry and torn down on leaving, and the
// "solve" script that plays a visit to its finish. A scene supplies its room and its steps.
//
// A visit: create -> build_scene; show "did" -> the screen name is logged; hide "will" ->
// destroy_scene_objects and the scene is removed; destroy -> the scene's particles are cleaned up.

#include <memory>
#include <string>

#include "engine/scene/scene_manager.h"

namespace wendlow {

struct App;
class Character;
class Navigation;
class Object;
class ScenePlayer;

class ActivityScene : public engine::Scene {
  public:
    ActivityScene(App& app, std::string sceneName);

    void create(const engine::SceneEvent& event) final;
    void show(const engine::SceneEvent& event) final;
    void hide(const engine::SceneEvent& event) final;
    void destroy(const engine::SceneEvent& event) final;

    const std::string& sceneName() const { return sceneName_; }
    // The visit's Objects; empty between visits.
    const std::shared_ptr<Object>& room() const { return room_; }
    const std::shared_ptr<Navigation>& navigation() const { return navigation_; }
    const std::shared_ptr<Object>& menu() const { return menu_; }
    // The room's baby, or nullptr.
    std::shared_ptr<Character> character() const;

    // Plays the visit to its finish, as a player would, and returns when the next button shows.
    virtual void solve(ScenePlayer& player) = 0;

  protected:
    App& app() const { return app_; }
    // The scene's builder of its room Object.
    virtual std::shared_ptr<Object> new_room() = 0;
    // The scene's menu Object, for a scene that has one.
    virtual std::shared_ptr<Object> new_menu() { return nullptr; }
    // After the room, the Navigation and the menu are in the view.
    virtual void after_build() {}

    void build_scene();
    void destroy_scene_objects();

  private:
    App& app_;
    std::string sceneName_;
    std::shared_ptr<Object> room_;
    std::shared_ptr<Navigation> navigation_;
    std::shared_ptr<Object> menu_;
};

}  // namespace wendlow
