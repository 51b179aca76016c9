#pragma once
// The care room's rash cream: a touch on the full tube (once) sends eight dabs of cream flying onto the
// baby; rubbing the baby's body or head fades the dabs and the rash together, and after enough moves the
// rash goes. Only the moves of a touch that began on the same part of the baby count.

#include <array>
#include <optional>
#include <string>

#include "engine/display/display_fwd.h"

namespace wendlow {

class CareRoom;
class ScenePlayer;

namespace care {

class RashCream {
  public:
    explicit RashCream(CareRoom& room);

    // The tubes "cream_full" (with its listener) and "cream_empty" (hidden) on the shelf.
    void build();
    // Uses the tube and rubs the baby's body.
    void solve(ScenePlayer& player);

    int rub_moves() const { return rub_moves_; }

  private:
    bool on_tube_touch(const engine::TouchEvent& e);
    bool on_rub(const engine::TouchEvent& e, const std::string& part);
    void rub();
    void remove_rash();

    CareRoom& room_;
    int tube_listener_ = 0;
    // The rubbing touch of each part: the touch that began on it.
    struct RubTouch {
        int id = 0;
        double xStart = 0, yStart = 0;
    };
    std::optional<RubTouch> body_touch_, head_touch_;
    struct RubMove {
        double time = 0, x = 0, y = 0;
    };
    std::optional<RubMove> last_rub_;
    int body_listener_ = 0, head_listener_ = 0;
    int rub_moves_ = 0;
    bool rash_going_ = false;
    std::array<bool, 8> dab_fading_{};
};

}  // namespace care
}  // namespace wendlow
