#pragma once
// Time as the game sees it: milliseconds since start (frame-stepped) and wall-clock seconds.
// The virtual clock moves only when the runtime steps a frame, so headless runs are deterministic;
// the real clock follows the machine's steady clock for the window.

#include <chrono>
#include <cstdint>

namespace engine {

inline constexpr double kFramesPerSecond = 60.0;
inline constexpr double kFrameMs = 1000.0 / kFramesPerSecond;

class Clock {
  public:
    virtual ~Clock() = default;
    // Milliseconds since the runtime started; constant within a frame.
    virtual double nowMs() const = 0;
    // Called by the runtime at the start of every frame; returns the step in ms.
    virtual double beginFrame() = 0;
    // Wall-clock time in seconds since the epoch (os time), with fractions.
    virtual double wallSeconds() const = 0;
    // Local time's offset from UTC in seconds (east positive).
    virtual long long utcOffsetSeconds() const { return utcOffset_; }
    void setUtcOffsetSeconds(long long s) { utcOffset_ = s; }

  protected:
    long long utcOffset_ = 0;
};

class VirtualClock final : public Clock {
  public:
    explicit VirtualClock(double wallStartSeconds = 1767225600.0 /* 2026-01-01 */)
        : wallStart_(wallStartSeconds) {}

    double nowMs() const override { return nowMs_; }
    double beginFrame() override {
        nowMs_ += kFrameMs;
        return kFrameMs;
    }
    double wallSeconds() const override { return wallStart_ + wallShift_ + nowMs_ / 1000.0; }

    // Sets the wall clock without moving the frame clock.
    void setWallSeconds(double seconds) { wallShift_ = seconds - wallStart_ - nowMs_ / 1000.0; }
    // Jumps the wall clock (hours, weeks) without running frames.
    void advanceWallSeconds(double seconds) { wallShift_ += seconds; }

  private:
    double nowMs_ = 0.0;
    double wallStart_;
    double wallShift_ = 0.0;
};

class RealClock final : public Clock {
  public:
    RealClock();
    double nowMs() const override { return nowMs_; }
    double beginFrame() override;
    double wallSeconds() const override;

  private:
    std::chrono::steady_clock::time_point start_;
    double nowMs_ = 0.0;
};

}  // namespace engine
