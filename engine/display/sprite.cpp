/*
 * Plays frame sequences from an image sheet. frame_ counts within the current sequence, and
 * sheetFrameIndex() maps it to a frame of the sheet, which gives width() and height() their size.
 * advance() moves frame_ on while playing_ is set and counts finished passes in passes_, which
 * play() reads to choose between resuming and starting over. Changing the shown frame calls
 * boundsChanged(), since the size may change with it.
 */
#include "engine/display/sprite.h"

#include <algorithm>

namespace engine {

namespace {
constexpr double kDefaultFrameMs = 1000.0 / 30.0;
}

double ImageSheet::unitsPerPixelX() const {
    return (sheetContentWidth > 0 && sheetWidth > 0) ? sheetContentWidth / sheetWidth : 1.0;
}
double ImageSheet::unitsPerPixelY() const {
    return (sheetContentHeight > 0 && sheetHeight > 0) ? sheetContentHeight / sheetHeight : 1.0;
}

Sprite::Sprite(std::shared_ptr<const ImageSheet> sheet, std::vector<SpriteSequence> sequences)
    : DisplayObject(Kind::Sprite), sheet_(std::move(sheet)), sequences_(std::move(sequences)) {
    // current() indexes sequences_ unchecked, so the list must hold at least one entry: here, the
    // whole sheet.
    if (sequences_.empty()) {
        SpriteSequence all;
        all.name = "default";
        all.start = 1;
        all.count = std::max<int>(1, static_cast<int>(sheet_->frames.size()));
        sequences_.push_back(all);
    }
}

const SpriteSequence* Sprite::current() const {
    return &sequences_[sequenceIndex_];
}

const std::string& Sprite::sequence() const {
    return current()->name;
}

bool Sprite::setSequence(const std::string& name) {
    for (size_t i = 0; i < sequences_.size(); ++i) {
        if (sequences_[i].name == name) {
            sequenceIndex_ = i;
            frame_ = 1;
            playing_ = false;
            elapsedInFrame_ = 0;
            passes_ = 0;
            boundsChanged();
            return true;
        }
    }
    return false;
}

void Sprite::play() {
    const SpriteSequence* seq = current();
    // A sequence that ran out starts again from its beginning.
    if (seq->loopCount > 0 && passes_ >= seq->loopCount) {
        passes_ = 0;
        frame_ = 1;
        elapsedInFrame_ = 0;
        boundsChanged();
    }
    playing_ = true;
}

void Sprite::pause() {
    playing_ = false;
}

void Sprite::setFrame(int frame) {
    frame_ = std::clamp(frame, 1, std::max(1, current()->length()));
    elapsedInFrame_ = 0;
    boundsChanged();
}

int Sprite::sheetFrameIndex() const {
    int index = current()->sheetFrame(frame_);
    // A sequence may name frames the sheet lacks; with 8 frames, index 10 shows frame 8.
    return std::clamp(index, 1, std::max<int>(1, static_cast<int>(sheet_->frames.size())));
}

double Sprite::width() const {
    if (sheet_->frames.empty()) return 0;
    return sheet_->frames[static_cast<size_t>(sheetFrameIndex() - 1)].width * sheet_->unitsPerPixelX();
}

double Sprite::height() const {
    if (sheet_->frames.empty()) return 0;
    return sheet_->frames[static_cast<size_t>(sheetFrameIndex() - 1)].height * sheet_->unitsPerPixelY();
}

void Sprite::advance(double dtMs) {
    if (!playing_) return;
    const SpriteSequence* seq = current();
    const int shown = frame_;
    int length = std::max(1, seq->length());
    double frameMs = seq->time > 0 ? seq->time / length : kDefaultFrameMs;
    elapsedInFrame_ += dtMs;
    // The loop lets a long step cross several frames: at 100 ms a frame, 250 ms from frame 1 ends
    // on frame 3 with 50 ms kept. The tolerance stops rounding in the summed steps from holding a
    // frame for one more update.
    while (playing_ && elapsedInFrame_ >= frameMs - 1e-9) {
        elapsedInFrame_ -= frameMs;
        if (frame_ < length) {
            ++frame_;
            continue;
        }
        ++passes_;
        if (seq->loopCount > 0 && passes_ >= seq->loopCount) {
            playing_ = false;  // ends on the last frame
            elapsedInFrame_ = 0;
        } else {
            frame_ = 1;
        }
    }
    // Frames of one sheet may differ in size.
    if (frame_ != shown) boundsChanged();
}

}  // namespace engine
