/*
 * Builds the sheet's frame rectangles once, on first use, and turns frame names into frame
 * numbers.
 */
#include "activities/feed/bottle_sheet.h"

#include <string>

namespace wendlow::bottle_sheet {

const Sheet& getSheet() {
    static const Sheet sheet = [] {
        // Listed in frame-number order, so frame n is entry n - 1; frame 10 shares the bottom row
        // with frame 1.
        constexpr double corners[kFrameCount][2] = {{101, 254}, {101, 191}, {2, 191}, {101, 128}, {2, 128},
                                                    {101, 65},  {2, 65},    {101, 2}, {2, 2},     {2, 254}};
        Sheet s;
        for (const auto& c : corners) s.frames.push_back({c[0], c[1], kFrameWidth, kFrameHeight});
        return s;
    }();
    return sheet;
}

std::optional<int> getFrameIndex(std::string_view name) {
    for (int i = 1; i <= kFrameCount; ++i)
        if (name == "bottle_feed" + std::to_string(i)) return i;
    return std::nullopt;
}

}  // namespace wendlow::bottle_sheet
