#pragma once
// The monkey: a seeded stream of random player and machine events through the game driver, as a child
// and a phone would produce them: taps (many aimed at what shows and takes touches, so runs go deep),
// drags along random paths, long presses, fast multi-taps, two fingers at once, cancelled touches, the
// back key, suspend and resume, and jumps of the wall clock by hours. Every so often it walks back to the
// playroom (the hub) by the ways a player has: the back key, the Navigation, the play button.
//
// A run fails at the first event after which an error reached the error handler, the hub could not be
// reached within a bounded number of events, or what the engine keeps alive at the hub (display objects,
// timers, tweens, playing channels, emitters, touches, frame and key listeners) outgrew its early level;
// a long enough run also fails when the heap in use or the resident size at the hub keeps growing.
// A crash or a sanitizer report ends the process; the crash handler then prints the seed and event index.
// The same seed, start scene and event count replay the same run.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display/touch_event.h"

namespace wendlow {
class GameDriver;
}

namespace wendlow::monkey {

// What the engine keeps alive, counted at each return to the hub.
struct Counts {
    long long displayObjects = 0;  // attached to the stage
    long long timers = 0;
    long long tweens = 0;
    long long channels = 0;  // playing or paused
    long long emitters = 0;
    long long touches = 0;  // fingers the touch system believes are down
    long long frameListeners = 0;
    long long keyListeners = 0;

    // Each field beside its name, for a failure message and the report.
    std::string describe() const;
};

// Where the monkey's input goes. Without one it is queued on the runtime as the front end queues it; a
// front end's own input path (its touch routing, its overlays) can take it instead.
class Input {
  public:
    virtual ~Input() = default;
    virtual void touch(engine::TouchPhase phase, double x, double y, int id) = 0;
    // A key by its engine name, "down" or "up".
    virtual void key(std::string_view name, std::string_view phase) = 0;
};

// The screens of the services around the game a run met, each counted when it appeared.
struct ServiceScreens {
    long long consentStrip = 0;
    long long crossPromotion = 0;
    long long houseAds = 0;    // full-screen house ads displayed
    long long networkAds = 0;  // full-screen ads of the networks displayed (interstitials and videos)

    std::string describe() const;
};

struct Options {
    uint64_t seed = 1;
    long long events = 2000;
    // The scene the run begins in: "menu" plays from the title, any other registered name is gone to
    // straight after start-up.
    std::string startScene = "menu";
    // Random events between two walks home (on average), and how many events a walk home may take.
    int homeEvery = 150;
    int homeLimit = 30;
    // Returns to the hub whose counts set the allowed level; after them a count may not exceed
    // twice its early peak plus the slack.
    int warmupReturns = 3;
    long long slack = 40;
    // Over a run of at least heapCheckEvents, the heap in use at the hub may grow by at most this many
    // bytes per event, fitted as a straight line through every return from this share of the run on: one
    // return alone is noise (what the hub just built, an answer half read), the line over all is not.
    long long heapCheckEvents = 20000;
    double heapSettled = 0.25;
    double heapBytesPerEvent = 4;
    // The same for the resident size, which moves in whole pages and with the allocator's trimming.
    double residentBytesPerEvent = 64;
    // Bytes held now by caches with a budget of their own (the drawn images), left out of both figures:
    // they fill and empty with what was shown, within that budget, and say so themselves.
    std::function<long long()> cachedBytes;
    // Called at each return to the hub after the first: empties the recorded histories of what serves the
    // run (the stand-in's request log), as the run empties the engine's own.
    std::function<void()> clearHistories;
    // Printed every so many events when positive (long runs), with the counts of the last return.
    long long progressEvery = 0;
    // The input path; nullptr: the runtime's queues.
    Input* input = nullptr;
    // Added to the printed replay command: what else the run was started with ("--target itunes").
    std::string replayFlags;
};

struct Failure {
    long long event = 0;  // index of the event after which the fault showed (0-based)
    std::string scene;
    std::string what;
};

struct Report {
    std::optional<Failure> failure;
    long long events = 0;  // events run
    long long frames = 0;
    int hubReturns = 0;
    Counts early;  // the peak over the warm-up returns
    Counts peak;   // the peak over the whole run
    // Heap bytes in use at the hub (less the cached bytes): at the last warm-up return and at the last.
    long long heapEarly = 0, heapLast = 0;
    long long residentEarly = 0, residentLast = 0;  // the same for the resident size
    // Growth per event fitted through the returns once settled (0 with fewer than three of them).
    double heapSlope = 0, residentSlope = 0;
    long long checkedFrom = 0, lastReturnEvent = 0;  // the events the fit spans
    std::map<std::string, long long> eventsPerScene;
    ServiceScreens met;
};

// Runs the stream on a started game.
Report run(GameDriver& driver, const Options& options);

// The failure with its seed, event index and the line that replays it.
std::string describe(const Options& options, const Failure& failure);
// One paragraph: events, frames, hub returns, scenes visited, service screens met, counts.
std::string summary(const Options& options, const Report& report);

// While a run goes, a crash, an abort or a sanitizer report prints the seed and event index before the
// process ends. Installed once per process; harmless to call again.
void installCrashReport();

}  // namespace wendlow::monkey
