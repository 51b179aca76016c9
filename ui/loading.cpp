/*
 * Builds an Object around one endlessly looping sprite, cutting its frames from a sheet laid out
 * by a fixed grid.
 */
#include "ui/loading.h"

#include <vector>

#include "app/app.h"
#include "engine/display/display.h"
#include "engine/display/sprite.h"
#include "ui/lib_object.h"

namespace wendlow {
namespace {

constexpr int kFrames = 18;
constexpr double kFrameSize = 100;
constexpr double kSheetWidth = 206, kSheetHeight = 934;
constexpr double kTurnMs = 720;

// Two columns and nine rows of 100 x 100 with a border of 2 and a gap of 4.
std::vector<engine::SheetFrame> loadingFrames() {
    std::vector<engine::SheetFrame> frames;
    // Odd frames take the left column, and the integer division gives two frames the same row:
    // frame 3 lies at (2, 106), frame 18 at (106, 834).
    for (int k = 1; k <= kFrames; ++k)
        frames.push_back({k % 2 == 1 ? 2.0 : 106.0, 2.0 + 104.0 * ((k - 1) / 2), kFrameSize, kFrameSize});
    return frames;
}

}  // namespace

std::shared_ptr<Object> new_loading_dots(App& app, const engine::Value& /*options*/) {
    app.debugLine("LIB_LOADING", "new_loading_dots");
    std::shared_ptr<Object> object = new_object(app);
    auto& display = app.rt.display();
    auto sheet = display.newImageSheet("cross_v3/loading.png", loadingFrames(), kSheetWidth, kSheetHeight);
    engine::SpriteSequence loading;
    loading.name = "loading";
    loading.start = 1;
    loading.count = kFrames;
    // The time covers the whole sequence, so each of the 18 frames shows for 40 ms.
    loading.time = kTurnMs;
    loading.loopCount = 0;  // without end
    auto sprite = display.newSprite(sheet, {loading}, &object->group());
    sprite->setSequence("loading");
    sprite->play();
    // The registry entry lets callers reach the sprite by name, and an Object's operations work on
    // its registered parts.
    object->items["sprite"] = sprite;
    return object;
}

}  // namespace wendlow
