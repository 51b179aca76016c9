#pragma once
// Sprites that play named sequences of an image sheet's frames.

#include <memory>
#include <string>
#include <vector>

#include "engine/display/display_object.h"
#include "engine/display/image_sheet.h"

namespace engine {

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
