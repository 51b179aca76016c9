#pragma once
// The motion of a scroll view along one axis: dragging with a rubber band past the ends, momentum that
// decays by friction, springing back into range, and timed scrolls. Plain numbers, no display objects.
//
// The position is the offset of the content's origin from the view's leading edge (left or top); it
// normally lies in [min, max]: max is the free space before the first item, min leaves the free space after
// the last one visible. Scrolling towards the end makes the position smaller.

namespace engine {

struct ScrollRange {
    double min = 0, max = 0;
    double clamp(double p) const { return p < min ? min : (p > max ? max : p); }
    bool contains(double p) const { return p >= min && p <= max; }
};

class ScrollAxis {
  public:
    // Drag resistance past an end: the content follows this fraction of the finger.
    static constexpr double kRubberBand = 0.5;
    // Momentum keeps this fraction of its velocity per 60 Hz frame; past an end with bounce, far less.
    static constexpr double kFriction = 0.95;
    static constexpr double kEdgeFriction = 0.6;
    // Below this speed (units per ms) motion ends.
    static constexpr double kRestSpeed = 0.02;
    // Only the finger's moves in this last stretch before the release count for the fling's speed.
    static constexpr double kVelocityWindowMs = 100;
    static constexpr double kSpringBackMs = 300;

    double position() const { return position_; }
    bool moving() const { return mode_ != Mode::Rest && mode_ != Mode::Drag; }
    bool dragging() const { return mode_ == Mode::Drag; }

    // Starts a drag from the current position (stopping any motion) with the finger at `pointer`.
    void grab(double pointer, double timeMs, ScrollRange range);
    // Follows the finger; past an end the content lags (bounce) or stops at the end (no bounce).
    void drag(double pointer, double timeMs, ScrollRange range, bool bounce);
    // Ends the drag at the last pointer: flings with the recent speed, or springs back when past an end.
    void release(double timeMs, ScrollRange range, bool bounce);
    // Moves to `target` over durationMs (at once for 0), starting at nowMs.
    void animateTo(double target, double durationMs, double nowMs);
    // Holds the content where it is.
    void stop() { mode_ = Mode::Rest; }
    // Advances momentum and animations. At rest, a position left outside the range (the content shrank)
    // is brought back at once.
    void step(double dtMs, double nowMs, ScrollRange range, bool bounce);

  private:
    enum class Mode { Rest, Drag, Momentum, Animate };
    struct Sample {
        double timeMs, position;
    };
    void springBack(ScrollRange range, double nowMs);
    void record(double timeMs);
    double recentVelocity(double releaseMs) const;

    Mode mode_ = Mode::Rest;
    double position_ = 0;
    double velocity_ = 0;  // units per ms, during momentum
    // Drag: where the finger and the unresisted content stood when the drag began.
    double grabPointer_ = 0, grabPosition_ = 0;
    static constexpr int kSamples = 8;
    Sample samples_[kSamples] = {};  // the latest drag positions, oldest first
    int sampleCount_ = 0;
    // Animation.
    double from_ = 0, to_ = 0, startMs_ = 0, durationMs_ = 0;
};

}  // namespace engine
