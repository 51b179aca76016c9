#pragma once
// SIGINT and SIGTERM ask the program to stop: the frame loop polls the request and ends with its last frame
// (the app hears that it exits, the exit screenshot is written). Nothing may keep that from happening:
//   - the handlers are installed without SA_RESTART, so a call blocked on a pipe or a terminal in the main
//     thread (start-up reading a file that never delivers) returns and the loop gets to run;
//   - a signal that lands on another thread is passed on to the main thread for the same reason;
//   - a second signal, or the program still running kGraceSeconds after the first, ends the process at
//     once with 128 + the signal number.

#include <atomic>

namespace desktop {

class StopSignals {
  public:
    static constexpr unsigned kGraceSeconds = 15;  // room for the last frame on a loaded machine

    // Call once from the main thread before any other thread starts. False when a handler cannot be set.
    static bool install();
    // Set by the first SIGINT or SIGTERM.
    static const std::atomic<bool>& requested();
};

}  // namespace desktop
