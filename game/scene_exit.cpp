/*
 * Shows a desk with a sad baby for 2500 ms and then moves on to the next scene. The scene owns the
 * desk: create builds it through new_desk and starts its timer, hide destroys it and removes the
 * scene, and destroy cleans up the particles. The desk's parts are kept in its items, and its
 * timer is bound to the desk's scope.
 */
#include "game/scene_exit.h"

#include "app/analytics.h"
#include "app/app.h"
#include "engine/core/value_json.h"
#include "engine/display/display.h"
#include "engine/display/display_object.h"
#include "engine/particles/particles.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/timers.h"
#include "game/lib_characters.h"
#include "game/lib_record.h"

namespace wendlow {

namespace {

constexpr const char* kTag = "SCENE EXIT";
constexpr const char* kDir = "images/scene_2_4_5/";
constexpr const char* kSceneName = "scene_exit";
constexpr const char* kNextScene = "step_1";
constexpr double kFootPosY = 300;  // the stand-in foot's rest height; the table hangs 66.5 below it

std::string image(const char* file) {
    return std::string(kDir) + file;
}

// Stands in for the foot module the desk expects: an empty Object carrying data.pos_y.
std::shared_ptr<Object> new_foot(App& app) {
    auto foot = new_object(app);
    foot->data["pos_y"] = kFootPosY;
    return foot;
}

class SceneExit : public engine::Scene {
  public:
    explicit SceneExit(App& app) : app_(app) {}

    void create(const engine::SceneEvent&) override {
        app_.rt.particles().setAutoUpdate(true);
        load_lib_record(app_);
        // A repeated create replaces the desk, so the old one has to be ended before its pointer
        // is overwritten.
        if (desk_) desk_->destroy();
        desk_ = new_desk(app_);
        view().insert(desk_->view());
        App* app = &app_;
        // The callback captures the App and not the scene, and it reads effect_back and
        // effect_time when it fires, not when the desk is built.
        desk_->timer() = app_.rt.timers().performWithDelay(
            2500,
            [app](const engine::TimerEvent&) {
                app->rt.scenes().gotoScene(kNextScene, {app->effect_back, app->effect_time, {}});
            },
            1, desk_->scope());
    }

    void show(const engine::SceneEvent& event) override {
        if (event.phase != engine::ScenePhase::Did) return;
        if (app_.analytics) app_.analytics->logScreen(app_.rt.scenes().getSceneName("current"));
    }

    void hide(const engine::SceneEvent& event) override {
        if (event.phase != engine::ScenePhase::Will) return;
        // Emptying the member first means desk_ no longer points at the desk while it is being
        // destroyed, and a second hide finds nothing to do.
        if (auto desk = std::exchange(desk_, nullptr)) desk->destroy();
        app_.rt.scenes().removeScene(kSceneName);
    }

    void destroy(const engine::SceneEvent&) override { app_.rt.particles().cleanUpAll(); }

  private:
    App& app_;
    std::shared_ptr<Object> desk_;
};

}  // namespace

// The desk comes back without a parent: the caller inserts its view and must call destroy() on it.
std::shared_ptr<Object> new_desk(App& app) {
    app.debugLine(kTag, "new_desk()");
    auto desk = new_object(app);
    auto back = desk->add_layer("back");
    auto front = desk->add_layer("front");
    const engine::ScreenMetrics& screen = app.rt.display().screen();
    const double cx = screen.contentWidth() / 2;

    desk->items["bg"] = desk->add_image({{"image", image("bg2.png")},
                                         {"width", 360},
                                         {"height", 570},
                                         {"x", cx},
                                         {"y", screen.contentHeight() / 2}},
                                        back.get())
                            .image;

    // Baby 1's definition has no place of its own: the centre, at the desk's height.
    auto character = new_character(app);
    back->insert(character->view());
    const BabyDef& def = character->definition();
    character->group().x = def.pos_x.value_or(cx);
    character->group().y = 260;
    character->expression("sad");
    character->blink_eyes(600);
    character->start_blinking(true);
    desk->items["character"] = character;

    auto foot = new_foot(app);
    foot->group().x = 0;
    foot->group().y = 0;
    front->insert(foot->view());
    // The foot is never seen; it is there for its pos_y, from which the table takes its height.
    foot->group().isVisible = false;
    desk->items["foot"] = foot;

    const double footY = engine::getNumber(foot->data, "pos_y", kFootPosY);
    // Added to the back layer after the baby, so the table covers the baby's lower part. With
    // anchor_y 0 its y is the top edge: 300 + 66.5 = 366.5, and the bottom edge lies at 529.5.
    desk->items["table"] = desk->add_image({{"image", image("table.png")},
                                            {"width", 360},
                                            {"height", 163},
                                            {"anchor_y", 0},
                                            {"x", cx},
                                            {"y", footY + 66.5}},
                                           back.get())
                               .image;

    // Gets the desk as an argument; capturing the shared pointer here would make the desk own
    // itself.
    desk->on_destroy = [](Object& object) { object.app().debugLine(kTag, "Destroy desk"); };
    return desk;
}

// The test for "step_1" sees just what is registered so far, so a real "step_1" has to be
// registered before this call, or the bare one takes the name.
void registerExitScene(App& app) {
    auto& scenes = app.rt.scenes();
    App* self = &app;
    scenes.registerScene(
        kSceneName, [self] { return std::make_shared<SceneExit>(*self); }, app.scope);
    // Where the desk moves on to; what it shows is free, and the back key leads out of it.
    if (!scenes.isRegistered(kNextScene))
        scenes.registerScene(
            kNextScene, [] { return std::make_shared<engine::Scene>(); }, app.scope);
}

}  // namespace wendlow
