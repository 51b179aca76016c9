#pragma once
// The sleep scene's menu Object: the strip of pacifiers and toys, the copy pulled out of it ("toy_tmp")
// and the items placed in the cot: "pacifier" (in the baby's mouth) and "toy1".."toy3" (at the three cot
// places). Placed items are kept here but drawn in the room's cot layer, so that they rock with the cot.
//
// A released copy or placed item never glides back: over the strip it fades away with "trash"; anywhere
// else it glides in 250 ms to its target (a pacifier to the mouth, a toy to the nearest cot place) and is
// made anew there, replacing what held that key. Then the scene's state check runs.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "activities/frame/activity_menu.h"

namespace wendlow {

class SleepRoom;
class ScenePlayer;

class SleepMenu : public ActivityMenu {
  public:
    static constexpr const char* kCopyKey = "toy_tmp";
    static constexpr double kLandMs = 250;
    static constexpr double kPulseMs = 700;

    SleepMenu(App& app, std::weak_ptr<SleepRoom> room, ScreenArea area);

    // A pacifier rests in the baby's mouth (not one being dragged out of it).
    bool pacifier_in() const;
    void cancel_pacifier_anim();
    bool pulsing() const;

    // Pulls item `position` out of the strip and drops it at `at` (content coordinates).
    void solve_place(ScenePlayer& player, int position, engine::Point at);

    // The finish is withdrawn (the pacifier taken out).
    std::function<void()> on_unfinished;

  protected:
    engine::ObjectPtr make_copy(int index, engine::Point at) override;

  private:
    struct Held {
        int position = 0;
        bool has_moved = false;
        std::unique_ptr<DraggedTool> drag;
    };

    std::shared_ptr<SleepRoom> room() const;
    void listen(const std::string& key, const engine::ObjectPtr& view);
    // An item's drag: the grab, the first move that lifts it out of the cot, and the let-go that drops it.
    void grab(const std::string& key);
    void move(const std::string& key);
    void let_go(const std::string& key, const engine::TouchEvent& e);
    void drop(const std::string& key, const engine::TouchEvent& e);
    void trash(const std::string& key);
    void land(const std::string& key, const std::string& target_key, engine::Point target);
    void pacifier_in_mouth();
    void pacifier_out();
    void pulse();
    void state_check();

    std::weak_ptr<SleepRoom> room_;
    std::map<std::string, Held> held_;
};

std::shared_ptr<SleepMenu> new_sleep_menu(App& app, std::weak_ptr<SleepRoom> room, ScreenArea area);

}  // namespace wendlow
