#pragma once
// The care room's nose: a touch on the box on the shelf gives a handkerchief (made at the first touch,
// the same one later) that the finger holds; held onto the runny nose it blows it, wipes it in a chain of
// little rubs and falls away out of view. Let go anywhere else, it falls away too.

#include <memory>

#include "engine/display/display_fwd.h"
#include "engine/display/geometry.h"

namespace wendlow {

class CareRoom;
class DraggedTool;
class ScenePlayer;

namespace care {

class Handkerchief {
  public:
    explicit Handkerchief(CareRoom& room);
    ~Handkerchief();

    // The box "handkerchief_box" on the shelf, in the layer "front", with its listener.
    void build();
    // Takes a handkerchief to the nose until the snot is gone (three tries).
    void solve(ScenePlayer& player);

  private:
    bool on_box_touch(const engine::TouchEvent& e);
    void on_moved(const engine::TouchEvent& e);
    void listen_to_box();
    // The wiping chain under "snort": onto the nose, then two little rubs.
    void wipe_nose(int step, engine::Point snot);
    void fade();
    engine::Point snot_place() const;

    CareRoom& room_;
    std::unique_ptr<DraggedTool> cloth_;
    int box_listener_ = 0;
    bool wiping_ = false;
};

}  // namespace care
}  // namespace wendlow
