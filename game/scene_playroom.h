#pragma once
// The playroom "playroom", the hub of the game: a room with eight decor toys that react to touches and
// four babies at four places, two of them with a request cloud; tapping such a baby opens the activity.
// The request rotation decides anew on every build who stands where and what they ask for. The home
// button and the back key lead to the title scene; the panel ad shows while the hub is up.
//
// Each visit builds the room and the Navigation afresh; hiding destroys them (which cancels every toy's
// jump, bounce and ring timer and the room's sound timers) and removes the scene.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/scene/scene_manager.h"
#include "game/rotation.h"
#include "ui/lib_object.h"

namespace wendlow {

struct App;
class Character;
class Navigation;

struct PlayroomPlace {
    double pos_x, pos_y;
};
// Index = place number - 1.
inline constexpr std::array<PlayroomPlace, 4> playroom_places{
    {{160, 195}, {160, 410}, {263, 286}, {57, 286}}};
inline constexpr double kPlayroomBabyScale = 0.59;

struct PlayroomToy {
    int id;
    std::string_view name;   // selects the reaction
    std::string_view image;  // in "images/playroom/"
    double width, height;
    double x, y;             // content coordinates of the image centre
    std::string_view sound;  // empty: none
    std::string_view layer;
};
// Index = id - 1.
inline constexpr std::array<PlayroomToy, 8> playroom_toys{{
    {1, "toy_ball", "toy_ball1.png", 23, 23, 18.75, 342.5, "play_ball", "front"},
    {2, "toy_ball", "toy_ball2.png", 23, 23, 207, 298.25, "play_ball", "middle"},
    {3, "toy_ball", "toy_ball4.png", 23, 23, 228.75, 402.5, "play_ball", "front"},
    {4, "toy_ball", "toy_ball3.png", 23, 23, 255, 413.25, "play_ball", "front"},
    {5, "toy_bunny", "toy_bunny.png", 62, 85, 232.75, 172, "play_rabbit", "back"},
    {6, "toy_castle", "toy_castle.png", 88, 132, 293.75, 145.5, "play_castle", "back"},
    {7, "toy_tower", "toy_tower.png", 43, 47, 130.75, 269.5, "play_tower", "back"},
    {8, "toy_train", "toy_train.png", 93, 38, 65.75, 384.5, "play_train", "back"},
}};

// The owner name of the room's particle types and emitters (and of the hub babies' ones).
inline constexpr const char* kPlayroomScene = "playroom";

// The room: layers back, middle, front; items bg, bg_toy1..8, bg_toy_shadow1..4, character1..4,
// shadow1..4; named timers play_sound_timer and wait_sound_timer<sound>.
class Playroom : public Object {
  public:
    explicit Playroom(App& app);

    // Creates the emitter's particles on first use, moves it to (x, y) when x is given, and starts it
    // unless it is emitting. An emitter name the room does not know does nothing.
    void play_any_particles(const std::string& emitter, std::optional<double> x = std::nullopt,
                            std::optional<double> y = std::nullopt);
    void initTrainSmoke();
    void initTowerParticles();
    void initStarDustParticles();

    // The baby standing at place 1..4, or nullptr.
    std::shared_ptr<Character> character(int place) const;
    // How this build was reached, and the return sound it asked for.
    const RotationResult& rotation() const { return rotation_; }

  private:
    friend std::shared_ptr<Playroom> new_playroom(App& app);
    void build();
    void buildToys();
    void buildBabies();
    bool onToyTouch(int id, const engine::TouchEvent& event);
    void jumpBall(int id);
    void startTowerRings(const engine::ObjectPtr& tower);
    void toySound(const PlayroomToy& toy, double lockMs);
    bool timerPending(const std::string& name) const;
    void namedTimer(const std::string& name, double ms, std::function<void(Playroom&)> fn);

    RotationResult rotation_;
};

// Runs the request rotation and builds the room for it.
std::shared_ptr<Playroom> new_playroom(App& app);

class PlayroomScene : public engine::Scene {
  public:
    explicit PlayroomScene(App& app) : app_(app) {}

    void create(const engine::SceneEvent& event) override;
    void show(const engine::SceneEvent& event) override;
    void hide(const engine::SceneEvent& event) override;

    bool hasBackButtonHook() const override { return true; }
    void onBackButtonPressed() override;

    const std::shared_ptr<Playroom>& playroom() const { return playroom_; }
    const std::shared_ptr<Navigation>& navigation() const { return navigation_; }
    // panel_disabled_on_next_show as it was when the scene was created.
    std::optional<bool> panelFlag() const { return panelFlag_; }

  private:
    void destroyObjects();

    App& app_;
    std::shared_ptr<Playroom> playroom_;
    std::shared_ptr<Navigation> navigation_;
    std::optional<bool> panelFlag_;
};

void registerPlayroomScene(App& app);

}  // namespace wendlow
