#pragma once
// The care scene's room: the baby arrives sad with a dirty nappy, a runny nose and a rash. A handkerchief
// from the box on the shelf blows the nose, the cream tube puts dabs on the baby that are rubbed in, and,
// once the nappy (from the menu's strip), the nose and the rash are done, the toothbrush brushes the food
// scraps off the smiling baby's teeth. Two toys in the room bounce when touched.
//
// The room builds the scene and checks the needs; each station is a part of its own (care_toys.h,
// care_handkerchief.h, care_cream.h, care_toothbrush.h, and the hint in care_hint.h) that holds the room
// by reference: its listeners, timers and tweens are the room's, so none runs once the room is gone.
//
// Layers, bottom to top: back, middle, front, interface. The handkerchief and the active toothbrush are
// drawn above the whole scene (on the stage), and are removed with the room.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "activities/care/care_cream.h"
#include "activities/care/care_handkerchief.h"
#include "activities/care/care_hint.h"
#include "activities/care/care_toothbrush.h"
#include "activities/care/care_toys.h"
#include "activities/frame/activity_room.h"
#include "activities/frame/progress_bar.h"
#include "activities/frame/screen_area.h"
#include "engine/display/display_object.h"
#include "ui/lib_object.h"

namespace wendlow {

class Character;
class ScenePlayer;

namespace care {
constexpr const char* kTag = "CARE";
constexpr int kNappyCount = 8;
constexpr double kHintPeriodMs = 5000;
constexpr double kRubStep = 0.005;     // alpha per rubbing or brushing move
constexpr double kCreamDoneAt = 0.25;  // the dab's alpha at which the rash goes
constexpr double kScrapsDoneAt = 0.3;  // the scraps' alpha from which one more move clears them
std::string image(const std::string& file);
// The garment record of nappy 1..8 (the strip's catalogue entry).
engine::Value nappy_record(int id);
// Whether p lies in the w x h rectangle centred on centre.
bool inside(engine::Point p, engine::Point centre, double w, double h);
// Whether a need of the baby is still to do (an unset counter counts as to do).
inline bool to_do(const std::optional<int>& need) {
    return !need || *need != 0;
}
}  // namespace care

class CareRoom : public ActivityRoom {
  public:
    CareRoom(App& app, ScreenArea area);
    ~CareRoom() override;

    ProgressBar& progress() { return progress_; }
    void increase_progress(double amount) { progress_.increase_progress(amount); }

    care::StepHint& hint() { return hint_; }

    // The goal is reported after every change of a need.
    // The check's own part: the crying flag, the teeth phase; whether the activity is finished.
    bool check_needs();

    // A nappy put on (the menu calls it at the end of the copy's glide).
    void nappy_put_on(const engine::Value& record);

    bool stopped_crying() const { return stopped_crying_; }
    const care::RashCream& cream() const { return cream_; }
    const care::Toothbrush& toothbrush() const { return toothbrush_; }

    void solve(ScenePlayer& player);
    // The brushing loop's channel fades as the visit ends.
    void tear_down() override;

  private:
    friend std::shared_ptr<CareRoom> new_care(App& app, ScreenArea area);
    void build();

    care::RoomToys toys_;
    ProgressBar progress_;
    care::StepHint hint_;
    care::Handkerchief handkerchief_;
    care::RashCream cream_;
    care::Toothbrush toothbrush_;
    bool stopped_crying_ = false;
};

std::shared_ptr<CareRoom> new_care(App& app, ScreenArea area);

}  // namespace wendlow
