#pragma once
// Image sheets with explicit frame rectangles and the named sequences a sprite plays from them.

#include <string>
#include <vector>

namespace engine {

struct SheetFrame {
    double x = 0, y = 0, width = 0, height = 0;  // pixels of the sheet image
};

struct ImageSheet {
    std::string file;    // as the game named it
    std::string source;  // the file drawn
    std::vector<SheetFrame> frames;
    // The sheet image's pixel size and the content size it is drawn at (0: same as the pixel size).
    double sheetWidth = 0, sheetHeight = 0;
    double sheetContentWidth = 0, sheetContentHeight = 0;

    double unitsPerPixelX() const;
    double unitsPerPixelY() const;
};

struct SpriteSequence {
    std::string name;
    int start = 1;            // first frame of the sheet (1-based) when frames is empty
    int count = 1;            // number of frames from start
    std::vector<int> frames;  // explicit sheet frames (1-based), used when not empty
    double time = 0;          // ms for one pass through the sequence; 0: one frame per 1/30 s
    int loopCount = 0;        // passes before stopping on the last frame; 0 plays without end

    int length() const { return frames.empty() ? count : static_cast<int>(frames.size()); }
    int sheetFrame(int i) const {
        return frames.empty() ? start + i - 1 : frames[static_cast<size_t>(i - 1)];
    }
};

}  // namespace engine
