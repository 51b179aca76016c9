#pragma once
// One run of the program after its command line was read: the runtime, the app on it, and the frame
// loop in a window (real clock, 60 fps, real audio) or headless (virtual clock, as fast as possible,
// simulated mixer, drawing into an offscreen surface).

#include <atomic>

#include "desktop/options.h"

namespace desktop {

// Returns the process exit code. stopRequested is polled every frame (set from a signal handler).
int runSession(const LaunchOptions& options, const std::atomic<bool>& stopRequested);

// Whether a window can be tried: a video driver other than the dummy ones, or an X11 or Wayland display.
bool displayAvailable();

}  // namespace desktop
