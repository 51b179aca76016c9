#pragma once
// The three birds and their silhouettes on the branch. Each silhouette shows a bird kind; a bird let go
// nearer than kLandDistance to a free silhouette of its own kind lands on it and counts one step,
// anywhere else it glides back. A landed bird only hops when touched. Between drags the birds flap now
// and then where they sit.

#include <memory>
#include <vector>

#include "engine/display/display_fwd.h"

namespace engine {
class Sprite;
}

namespace wendlow {

class DraggedTool;
class OutsideRoom;

class BirdBranch {
  public:
    static constexpr double kLandDistance = 30;

    explicit BirdBranch(OutsideRoom& room);
    ~BirdBranch();

    // The silhouettes in the layer "back" and the birds on three of their places in "middle".
    void build();
    // The birds' drags, made once the baby is there (its eyes follow a held bird).
    void listen();

    bool any_silhouette_free() const;
    // The silhouette's kind while free, 0 once a bird sits on it.
    int silhouette_type(int s) const { return silhouettes_.at(static_cast<size_t>(s - 1)).type; }
    int bird_type(int i) const { return birds_.at(static_cast<size_t>(i - 1)).type; }
    bool bird_done(int i) const { return birds_.at(static_cast<size_t>(i - 1)).done; }
    // Bounces the free silhouettes.
    void hint();

  private:
    void animate(int i);
    void listen_bird(int i);
    void drop(int i);
    void land(int i, int s);

    struct Silhouette {
        int type = 0;
        engine::ObjectPtr image;
    };
    struct Bird {
        int type = 0;
        bool done = false;
        std::shared_ptr<engine::Sprite> sprite;
        std::unique_ptr<DraggedTool> drag;
    };

    OutsideRoom& room_;
    std::vector<Silhouette> silhouettes_;
    std::vector<Bird> birds_;
};

}  // namespace wendlow
