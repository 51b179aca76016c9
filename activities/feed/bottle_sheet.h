#pragma once
// The frame table of the feed scene's drinking sprite: ten 97 x 61 frames on a sheet drawn at 200 x 317
// content units, each given by its top-left corner, and the names of the frames.

#include <optional>
#include <string_view>
#include <vector>

#include "engine/display/sprite.h"

namespace wendlow::bottle_sheet {

constexpr double kContentWidth = 200, kContentHeight = 317;
constexpr double kFrameWidth = 97, kFrameHeight = 61;
constexpr int kFrameCount = 10;

struct Sheet {
    std::vector<engine::SheetFrame> frames;
    double sheetContentWidth = kContentWidth, sheetContentHeight = kContentHeight;
};

const Sheet& getSheet();
// The frame number (1..10) of "bottle_feed1" .. "bottle_feed10".
std::optional<int> getFrameIndex(std::string_view name);

}  // namespace wendlow::bottle_sheet
