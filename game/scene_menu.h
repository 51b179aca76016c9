#pragma once
// The title scene "menu": the title picture with the play button (to the playroom, asking for the
// full-screen ad "play_button" on the way), the music switch, the privacy button behind the parental gate,
// the cross-promotion button and the version. Showing it clears the hub state, so the next playroom starts
// with new babies and requests; building it clears the babies' garments.

#include <memory>

#include "engine/core/scope.h"
#include "engine/display/display_fwd.h"
#include "engine/scene/scene_manager.h"

namespace wendlow {

struct App;
class CrosspromoButton;

namespace ui {
class ImageButton;
}
namespace toggle {
class Toggle;
}
namespace ui_effects {
struct PressLock;
}

class MenuScene : public engine::Scene {
  public:
    // pressLock is the scene module's press flag (held = presses refused); it outlives each visit.
    MenuScene(App& app, std::shared_ptr<ui_effects::PressLock> pressLock);

    void create(const engine::SceneEvent& event) override;
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;
    void destroy(const engine::SceneEvent& event) override;

    // The back key is ignored on the title screen.
    bool hasBackButtonHook() const override { return true; }
    void onBackButtonPressed() override {}

    // The screen's parts (null when absent).
    const std::shared_ptr<ui::ImageButton>& playButton() const { return play_; }
    const std::shared_ptr<toggle::Toggle>& musicToggle() const { return music_; }
    const engine::ObjectPtr& privacyButton() const { return privacy_; }
    const std::shared_ptr<engine::Group>& crosspromoGroup() const { return crosspromoGroup_; }
    const std::shared_ptr<CrosspromoButton>& crosspromoButton() const { return crosspromo_; }
    const std::shared_ptr<engine::Text>& versionText() const { return version_; }
    bool pressFlag() const;

  private:
    void build();
    void startIdleBounce();

    App& app_;
    engine::OwnerScope scope_;  // the menu's own effects and listeners
    std::shared_ptr<ui_effects::PressLock> press_;
    std::shared_ptr<ui::ImageButton> play_;
    std::shared_ptr<toggle::Toggle> music_;
    engine::ObjectPtr privacy_;
    std::shared_ptr<engine::Group> crosspromoGroup_;
    std::shared_ptr<CrosspromoButton> crosspromo_;
    std::shared_ptr<engine::Text> version_;
};

// Registers "menu" with the scene manager.
void registerMenuScene(App& app);

}  // namespace wendlow
