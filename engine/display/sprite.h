#pragma once
// Image sheets with explicit frame rectangles, and sprites that play named sequences of their frames.

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"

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

class Sprite : public DisplayObject {
  public:
    Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences);

    const ImageSheet& sheet() const { return *sheet_; }
    const std::vector<SpriteSequence>& sequences() const { return sequences_; }

    // Switches to a named sequence at its first frame, stopped. Unknown names change nothing.
    bool setSequence(const std::string& name);
    const std::string& sequence() const;
    void play();
    void pause();  // stops on the current frame; play() goes on from it
    bool isPlaying() const { return playing_; }
    // Frame within the current sequence, 1-based.
    int frame() const { return frame_; }
    void setFrame(int frame);
    int sheetFrameIndex() const;  // 1-based frame of the sheet being shown

    double width() const override;
    double height() const override;

    // Advances the animation by dtMs of playing time.
    void advance(double dtMs);

  private:
    const SpriteSequence* current() const;
    std::shared_ptr<const ImageSheet> sheet_;
    std::vector<SpriteSequence> sequences_;
    size_t sequenceIndex_ = 0;
    int frame_ = 1;
    bool playing_ = false;
    double elapsedInFrame_ = 0;
    int passes_ = 0;
};

}  // namespace engine
