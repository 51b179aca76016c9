/*
 * Moves a scroll position along one axis as it is dragged, coasts, springs back or animates to a
 * target. grab(), drag() and release() follow the pointer and record samples, from which release()
 * picks the next mode; step() then advances it frame by frame. Times are milliseconds and must
 * come from one clock, since step() measures an animation from the time given to release() or
 * animateTo().
 */
#include "engine/widgets/scroll_axis.h"

#include <cmath>

#include "engine/core/clock.h"

namespace engine {

namespace {

// Quick at first, then slowing: half the time covers 0.875 of the way.
double easeOutCubic(double t) {
    double u = 1 - t;
    return 1 - u * u * u;
}

// Friction is given per 60 Hz frame; frames of other lengths decay by the same law.
double decay(double perFrame, double dtMs) {
    // Two half-length frames multiply to exactly one full frame's friction, so coasting slows
    // alike at any frame rate.
    return std::pow(perFrame, dtMs / kFrameMs);
}

}  // namespace

void ScrollAxis::grab(double pointer, double timeMs, ScrollRange range) {
    mode_ = Mode::Drag;
    velocity_ = 0;
    grabPointer_ = pointer;
    // Undo the rubber band, so grabbing content that is springing back does not make it jump.
    grabPosition_ = position_;
    if (position_ > range.max) grabPosition_ = range.max + (position_ - range.max) / kRubberBand;
    if (position_ < range.min) grabPosition_ = range.min + (position_ - range.min) / kRubberBand;
    sampleCount_ = 0;
    record(timeMs);
}

void ScrollAxis::drag(double pointer, double timeMs, ScrollRange range, bool bounce) {
    if (mode_ != Mode::Drag) return;
    // Measured from the grab, not from the last event, so overshoot past an edge is undone exactly
    // as the pointer returns.
    double raw = grabPosition_ + (pointer - grabPointer_);
    if (raw > range.max)
        position_ = bounce ? range.max + (raw - range.max) * kRubberBand : range.max;
    else if (raw < range.min)
        position_ = bounce ? range.min + (raw - range.min) * kRubberBand : range.min;
    else
        position_ = raw;
    record(timeMs);
}

void ScrollAxis::record(double timeMs) {
    if (sampleCount_ == kSamples) {
        // Drops the oldest sample and keeps time order, which recentVelocity() relies on when it
        // walks back from the newest.
        for (int i = 1; i < kSamples; ++i) samples_[i - 1] = samples_[i];
        --sampleCount_;
    }
    samples_[sampleCount_++] = {timeMs, position_};
}

double ScrollAxis::recentVelocity(double releaseMs) const {
    int first = sampleCount_;
    while (first > 0 && samples_[first - 1].timeMs >= releaseMs - kVelocityWindowMs) --first;
    // A finger held still without new samples for longer than the window leaves too few here, so
    // the content does not fly off on release.
    if (sampleCount_ - first < 2) return 0;
    const Sample& a = samples_[first];
    const Sample& b = samples_[sampleCount_ - 1];
    if (!(b.timeMs > a.timeMs)) return 0;
    return (b.position - a.position) / (b.timeMs - a.timeMs);
}

void ScrollAxis::release(double timeMs, ScrollRange range, bool bounce) {
    if (mode_ != Mode::Drag) return;
    mode_ = Mode::Rest;
    // Outside the range the flick's speed is ignored: the content goes back to the edge.
    if (!range.contains(position_)) {
        if (bounce)
            springBack(range, timeMs);
        else
            position_ = range.clamp(position_);
        return;
    }
    velocity_ = recentVelocity(timeMs);
    if (std::fabs(velocity_) >= kRestSpeed) mode_ = Mode::Momentum;
}

void ScrollAxis::animateTo(double target, double durationMs, double nowMs) {
    // Written as a negation so that a NaN duration also jumps straight to the target.
    if (!(durationMs > 0)) {
        position_ = target;
        mode_ = Mode::Rest;
        return;
    }
    mode_ = Mode::Animate;
    from_ = position_;
    to_ = target;
    startMs_ = nowMs;
    durationMs_ = durationMs;
}

void ScrollAxis::springBack(ScrollRange range, double nowMs) {
    animateTo(range.clamp(position_), kSpringBackMs, nowMs);
}

void ScrollAxis::step(double dtMs, double nowMs, ScrollRange range, bool bounce) {
    switch (mode_) {
        case Mode::Drag:
            return;
        case Mode::Rest:
            // The range may have changed since the last step, so resting content is pulled back
            // inside it.
            position_ = range.clamp(position_);
            return;
        case Mode::Animate: {
            double t = (nowMs - startMs_) / durationMs_;
            if (t >= 1) {
                position_ = to_;
                mode_ = Mode::Rest;
            } else if (t > 0) {
                position_ = from_ + (to_ - from_) * easeOutCubic(t);
            }
            return;
        }
        case Mode::Momentum:
            position_ += velocity_ * dtMs;
            velocity_ *= decay(kFriction, dtMs);
            if (range.contains(position_)) {
                if (std::fabs(velocity_) < kRestSpeed) mode_ = Mode::Rest;
            } else if (!bounce) {
                position_ = range.clamp(position_);
                mode_ = Mode::Rest;
            } else {
                // Past an edge this comes on top of the normal friction, and the spring back waits
                // until the speed falls below kRestSpeed.
                velocity_ *= decay(kEdgeFriction, dtMs);
                if (std::fabs(velocity_) < kRestSpeed) springBack(range, nowMs);
            }
            return;
    }
}

}  // namespace engine
