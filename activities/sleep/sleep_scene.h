#pragma once
// The bedtime activity, the scene "sleep": a crying baby in its cot is given a pacifier, covered with the
// blanket, the light is switched off and the cot rocked; after seven counted swings with all three in
// place the baby falls asleep and the activity is finished. Undoing any step wakes the baby (or makes it
// cry again) and withdraws the finish; redoing it calms the baby, and seven new swings put it to sleep.

#include <memory>
#include <string>

#include "activities/frame/activity_scene.h"
#include "activities/sleep/sleep_menu.h"
#include "activities/sleep/sleep_room.h"

namespace wendlow {

class SleepScene : public ActivityFrame<SleepRoom, SleepMenu> {
  public:
    SleepScene(App& app, std::string name);

    // Puts the baby to sleep when all three conditions hold and seven swings were counted; wakes it and
    // withdraws the finish when one of them is undone.
    void check_sleep_state();

    void solve(ScenePlayer& player) override;
    // The steps of solve, one at a time.
    void solve_pacifier(ScenePlayer& player);
    void solve_blanket(ScenePlayer& player);
    void solve_light(ScenePlayer& player);
    // Rocks the cot through `swings` half swings (each past the counting point on the other side).
    void solve_rock(ScenePlayer& player, int swings);

  protected:
    std::shared_ptr<SleepRoom> make_room() override;
    std::shared_ptr<SleepMenu> make_menu() override;
    void goal_reached() override { check_sleep_state(); }
    void after_build() override;

  private:
    void hide_next();
    void wake();
};

}  // namespace wendlow
