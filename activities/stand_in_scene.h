#pragma once
// A stand-in for an activity scene that is not built yet, on the activity-scene frame: the room (the
// scene's background and the visited baby) with the Navigation above it, whose playroom and next buttons
// both lead back to the playroom. The next button shows from the start, so every request of the playroom
// can be served; the real activity replaces the stand-in under the same name.

#include <memory>
#include <string>

#include "engine/scene/scene_manager.h"

namespace wendlow {

struct App;
class Character;
class Navigation;
class Object;

class StandInScene : public engine::Scene {
  public:
    StandInScene(App& app, std::string sceneName) : app_(app), sceneName_(std::move(sceneName)) {}

    void create(const engine::SceneEvent& event) override;
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;
    void destroy(const engine::SceneEvent& event) override;

    // The visit's Objects; empty between visits.
    const std::shared_ptr<Object>& room() const { return room_; }
    const std::shared_ptr<Navigation>& navigation() const { return navigation_; }
    // The room's baby, or nullptr.
    std::shared_ptr<Character> character() const;

  private:
    void build_scene();
    void destroy_scene_objects();
    std::shared_ptr<Object> new_room();

    App& app_;
    std::string sceneName_;
    std::shared_ptr<Object> room_;
    std::shared_ptr<Navigation> navigation_;
};

// Registers a stand-in under name.
void registerStandInScene(App& app, const std::string& name);
// Registers a stand-in under each of the seven activity names.
void registerStandInScenes(App& app);

}  // namespace wendlow
