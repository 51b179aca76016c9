// The care room's solve script: the nose, the cream, then the teeth (the scene's script puts the nappy on
// first).

#include <cmath>

#include "activities/care/care_room.h"
#include "activities/frame/dragged_tool.h"
#include "activities/frame/scene_player.h"
#include "activities/frame/solve_paths.h"
#include "app/app.h"
#include "game/lib_characters.h"

namespace wendlow {

namespace {
constexpr double kWaitMs = 15000;

}  // namespace

void CareRoom::solve(ScenePlayer& player) {
    auto b = baby();
    if (!b) return;
    handkerchief_.solve(player);
    cream_.solve(player);
    // The teeth: the brush onto the scraps (the finger 50 units right of the brush's point).
    if (!player.waitUntil(
            [b] {
                auto d = b->item("tooth_dirt");
                return d && d->isVisible;
            },
            kWaitMs))
        return;
    auto inactive = item("toothbrush_inactive");
    const engine::Point from{inactive->x - inactive->width() / 2, inactive->y};
    const engine::Point scraps = content_position(*b->item("tooth_dirt"));
    const engine::Point finger{scraps.x + (from.x - (inactive->x - 50)), scraps.y + (from.y - inactive->y)};
    std::vector<engine::Point> path = line(from, finger, 10);
    for (int i = 0; i < 160; ++i) path.push_back({finger.x + (i % 2 ? 2 : -2), finger.y + (i % 3 - 1)});
    player.drag(path);
}

}  // namespace wendlow
