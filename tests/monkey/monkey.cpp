#include "tests/monkey/monkey.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <vector>

#include "app/app.h"
#include "driver/game_driver.h"
#include "engine/audio/audio.h"
#include "engine/audio/simulated_mixer.h"
#include "engine/core/clock.h"
#include "engine/core/event_bus.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/signal.h"
#include "engine/device/alerts.h"
#include "engine/device/analytics.h"
#include "engine/display/display.h"
#include "engine/particles/particles.h"
#include "engine/plugins/plugin_host.h"
#include "engine/plugins/sim_ad_plugin.h"
#include "engine/runtime.h"
#include "engine/time/timers.h"
#include "engine/time/tweens.h"
#include "engine/widgets/button.h"
#include "game/scene_menu.h"
#include "services/lib_crosspromo_v3.h"
#include "services/lib_gdpr_notice.h"
#include "tests/devserver/close_controls.h"
#include "ui/ui.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>

// The allocator's figure (gcc ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace wendlow::monkey {

namespace {

constexpr const char* kHub = "playroom";

// --- the crash report: what the run is doing, kept where a signal handler can print it.
char crashLine[512] = "";

// Runs inside a signal handler, so it must not allocate, lock or use stdio: the text is ready
// beforehand and goes out with one write. An empty buffer means that no run is under way.
void printCrashLine() {
    if (crashLine[0] == '\0') return;
    ssize_t ignored = ::write(STDERR_FILENO, crashLine, std::strlen(crashLine));
    (void)ignored;
}

#if !defined(__SANITIZE_ADDRESS__)
// Restoring the default action and raising the signal again lets the process die of the original
// signal, so its parent sees the true cause and a core dump stays possible. Without the reset the
// second signal would come back here.
extern "C" void onFatalSignal(int signal) {
    printCrashLine();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}
#endif

std::string replayCommand(const Options& options, long long event) {
    return "scripts/monkey.sh --seed " + std::to_string(options.seed) + " --scene " + options.startScene +
           " --events " + std::to_string(event + 1) +
           (options.replayFlags.empty() ? "" : " " + options.replayFlags);
}

// Called before the event runs, because building strings is not allowed once a signal has arrived.
// A text longer than the buffer is cut, still with its closing zero.
void noteEvent(const Options& options, long long event, const std::string& scene) {
    std::snprintf(crashLine, sizeof crashLine,
                  "\nmonkey: the process died at seed %llu, event %lld, scene %s; replay: %s\n",
                  static_cast<unsigned long long>(options.seed), event, scene.c_str(),
                  replayCommand(options, event).c_str());
}

// --- counting what stays alive
long long countObjects(const engine::DisplayObject& object) {
    // The object itself counts, then its whole subtree, hidden children included: a leaked object
    // takes memory whether it shows or not.
    long long n = 1;
    if (object.isGroupKind())
        for (const auto& child : static_cast<const engine::Group&>(object).children())
            n += countObjects(*child);
    return n;
}

Counts countNow(engine::Runtime& rt) {
    Counts c;
    c.displayObjects = countObjects(rt.display().stage()) - 1;  // the stage itself is always there
    c.timers = static_cast<long long>(rt.timers().activeCount());
    c.tweens = static_cast<long long>(rt.tweens().activeCount());
    // Channels are numbered from 1. A paused one counts as well, since it has not been given back.
    for (int channel = 1; channel <= engine::Audio::kChannels; ++channel)
        if (rt.audio().isChannelPlaying(channel) || rt.audio().isChannelPaused(channel)) ++c.channels;
    c.emitters = static_cast<long long>(rt.particles().emitterCount());
    c.touches = static_cast<long long>(rt.touch().activeTouches());
    c.frameListeners = static_cast<long long>(rt.enterFrame().size());
    c.keyListeners = static_cast<long long>(rt.keys().size());
    return c;
}

// Bytes the heap holds now.
long long heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
#else
    // Large blocks are mapped outside the arenas and appear only in hblkhd, so both figures are
    // needed for the bytes in use.
    struct mallinfo2 info = mallinfo2();
    return static_cast<long long>(info.uordblks + info.hblkhd);
#endif
}

// Bytes of the process resident in memory now: what the system counts against the app, which the heap
// figure misses (freed pages glibc keeps, textures, libraries' own pools).
long long residentBytes() {
    long long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%lld %lld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * static_cast<long long>(sysconf(_SC_PAGESIZE));
}

// The one list of names and fields for printing and comparing. outgrown matches two passes by
// position, so the order must not depend on the values.
template <typename Fn>
void eachField(const Counts& a, Fn&& fn) {
    fn("display objects", a.displayObjects);
    fn("timers", a.timers);
    fn("tweens", a.tweens);
    fn("channels", a.channels);
    fn("emitters", a.emitters);
    fn("touches", a.touches);
    fn("frame listeners", a.frameListeners);
    fn("key listeners", a.keyListeners);
}

// The maximum is taken field by field, so the result may mix figures from different returns to the
// hub. A new field of Counts has to be added here, in eachField and in countNow.
Counts peakOf(const Counts& a, const Counts& b) {
    Counts p;
    p.displayObjects = std::max(a.displayObjects, b.displayObjects);
    p.timers = std::max(a.timers, b.timers);
    p.tweens = std::max(a.tweens, b.tweens);
    p.channels = std::max(a.channels, b.channels);
    p.emitters = std::max(a.emitters, b.emitters);
    p.touches = std::max(a.touches, b.touches);
    p.frameListeners = std::max(a.frameListeners, b.frameListeners);
    p.keyListeners = std::max(a.keyListeners, b.keyListeners);
    return p;
}

// The first count above twice its early level plus the slack, as a message; empty when none is.
std::string outgrown(const Counts& now, const Counts& early, long long slack) {
    // With an early level of 10 and a slack of 5 the limit is 25: a count of 25 passes and 26 is
    // reported. The slack gives room to counts whose early level was 0, which doubling alone would
    // leave at 0.
    std::vector<long long> limits;
    eachField(early, [&](const char*, long long v) { limits.push_back(2 * v + slack); });
    std::string what;
    size_t i = 0;
    eachField(now, [&](const char* name, long long v) {
        if (what.empty() && v > limits[i])
            what = std::string(name) + " grew to " + std::to_string(v) + " (allowed " +
                   std::to_string(limits[i]) + ")";
        // Advances for every field, even after a message is set, to stay in step with limits.
        ++i;
    });
    return what;
}

// Every shown object that takes touches, with the part of it that lies on the screen.
struct Target {
    // Already clipped to the screen, so a random point inside it can be touched.
    engine::Bounds box;
};

// Parents come before their children and overlapping objects are all listed. Nothing tests whether
// another object covers a target, so a tap aimed at one may land on what lies above it.
void collectTargets(const engine::DisplayObject& object, const engine::Bounds& screen,
                    std::vector<Target>& out) {
    if (object.isRemoved()) return;
    const bool shown = object.isVisible && object.alpha > 0;
    // Leaves out the whole subtree: children of a hidden group cannot be seen either.
    // isHitTestable keeps an invisible object in the search.
    if (!shown && !object.isHitTestable) return;
    if (object.hasTouchListeners() && object.kind() != engine::DisplayObject::Kind::Stage) {
        engine::Bounds b = object.contentBounds();
        engine::Bounds on{std::max(b.xMin, screen.xMin), std::max(b.yMin, screen.yMin),
                          std::min(b.xMax, screen.xMax), std::min(b.yMax, screen.yMax)};
        // Slivers of half a unit or less at the screen's edge are dropped, as are objects wholly
        // outside it.
        if (!on.empty() && on.width() > 0.5 && on.yMax - on.yMin > 0.5) out.push_back({on});
    }
    if (object.isGroupKind())
        for (const auto& child : static_cast<const engine::Group&>(object).children())
            collectTargets(*child, screen, out);
}

class Run {
  public:
    Run(GameDriver& driver, const Options& options)
        : driver_(driver), rt_(driver.rt()), options_(options), random_(options.seed) {}

    Report go();

  private:
    // --- randomness
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    // Both ends are included, while below(n) stops at n - 1. lo must not exceed hi.
    int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
    // real stops short of 1, so chance(0) is never true and chance(1) is true.
    bool chance(double p) { return real(0, 1) < p; }

    engine::Bounds screen() const {
        const auto& s = rt_.display().screen();
        return {s.actualOriginX(), s.actualOriginY(), s.actualOriginX() + s.actualContentWidth(),
                s.actualOriginY() + s.actualContentHeight()};
    }
    engine::Point anywhere() {
        engine::Bounds s = screen();
        // Values in braces are evaluated from left to right, so x is drawn before y. As arguments
        // of a plain function call the two draws would have no fixed order.
        return {real(s.xMin, s.xMax), real(s.yMin, s.yMax)};
    }
    // A point on something that takes touches, else anywhere.
    engine::Point aimed() {
        // Collected anew for each point, because objects move, appear and go between events. Each
        // target is equally likely whatever its size, so a small button is hit as often as a large
        // background.
        std::vector<Target> targets;
        collectTargets(rt_.display().stage(), screen(), targets);
        if (targets.empty()) return anywhere();
        const Target& t = targets[static_cast<size_t>(below(static_cast<int>(targets.size())))];
        return {real(t.box.xMin, t.box.xMax), real(t.box.yMin, t.box.yMax)};
    }
    engine::Point aimedOrAnywhere(double aimedShare = 0.6) {
        return chance(aimedShare) ? aimed() : anywhere();
    }
    // Moves each coordinate by up to reach. The result may lie up to 10 units off the screen, so
    // drags also cross its edge, but a long scribble cannot drift further away.
    engine::Point near(engine::Point p, double reach) {
        engine::Bounds s = screen();
        return {std::clamp(p.x + real(-reach, reach), s.xMin - 10, s.xMax + 10),
                std::clamp(p.y + real(-reach, reach), s.yMin - 10, s.yMax + 10)};
    }

    // --- input, queued as the front end queues it (or through its input path) and delivered by the next
    // frame
    void touch(engine::TouchPhase phase, engine::Point at, int id = 1) {
        if (options_.input)
            options_.input->touch(phase, at.x, at.y, id);
        else
            rt_.touch().queue(phase, at.x, at.y, id);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            driver_.frame();
            noticeServiceScreens();
        }
    }
    void key(const std::string& name) {
        for (const char* phase : {"down", "up"}) {
            if (options_.input)
                options_.input->key(name, phase);
            else
                rt_.queueKey(name, phase);
            frames(1);
        }
    }

    // --- the services' screens, counted as each appears
    void listenForAds();
    void noticeServiceScreens();

    // --- the events
    void randomEvent();
    void tap(engine::Point at, int holdFrames);
    void drag(engine::Point from, bool cancel);
    void twoFingers();
    void suspendAndResume();
    void answerAlert();

    // --- the walk home
    bool atHub() const { return driver_.currentScene() == kHub && !rt_.scenes().isChanging(); }
    void homeStep(int step);
    bool walkHome();

    // --- checks after every event; false stops the run
    bool check();
    bool fail(std::string what);
    void onHubReturn();
    void clearHistories();
    void checkHeap();

    GameDriver& driver_;
    engine::Runtime& rt_;
    const Options& options_;
    std::mt19937_64 random_;
    Report report_;
    long long event_ = 0;
    int errorsSeen_ = 0;
    bool wasAtHub_ = false;
    const void* lastStrip_ = nullptr;
    const void* lastCrossPromotion_ = nullptr;
    std::vector<engine::ListenerHandle> adListeners_;  // removed when the run ends
    // The returns once the heap has settled, as the sums of a least-squares line (a list of them would
    // grow the heap it measures).
    struct Line {
        long long n = 0;
        long long x0 = 0, y0 = 0, firstY = 0, lastY = 0;
        double sx = 0, sy = 0, sxx = 0, sxy = 0;  // of x - x0 and y - y0, which keeps them exact enough
        void add(long long x, long long y) {
            if (n++ == 0) x0 = x, y0 = firstY = y;
            lastY = y;
            const double dx = static_cast<double>(x - x0), dy = static_cast<double>(y - y0);
            sx += dx, sy += dy, sxx += dx * dx, sxy += dx * dy;
        }
        // Bytes per event.
        double slope() const {
            const double count = static_cast<double>(n), spread = count * sxx - sx * sx;
            return spread > 0 ? (count * sxy - sx * sy) / spread : 0;
        }
    };
    Line heapLine_, residentLine_;
};

void Run::listenForAds() {
    // What the ad manager hears: a full-screen ad of the house or of a network now covers the game.
    for (const char* unit : {"interstitial_event", "video_event"})
        adListeners_.push_back(rt_.events().addEventListener(
            unit,
            [this](const engine::Value& e) {
                if (engine::getString(e, "action") != "displayed") return false;
                ++(engine::getString(e, "provider") == "tamiro" ? report_.met.houseAds
                                                                : report_.met.networkAds);
                return false;
            },
            {}));
}

void Run::noticeServiceScreens() {
    const App& app = driver_.app();
    const void* strip = app.gdpr_notice ? app.gdpr_notice->notice().get() : nullptr;
    if (strip && strip != lastStrip_) ++report_.met.consentStrip;
    lastStrip_ = strip;
    const void* screen = app.crosspromo ? app.crosspromo->crosspromo_obj().get() : nullptr;
    if (screen && screen != lastCrossPromotion_) ++report_.met.crossPromotion;
    lastCrossPromotion_ = screen;
}

// Even with holdFrames at 0 a frame passes between press and release, so the two are not delivered
// together.
void Run::tap(engine::Point at, int holdFrames) {
    touch(engine::TouchPhase::Began, at);
    frames(1 + holdFrames);
    touch(engine::TouchPhase::Ended, at);
    frames(1);
}

void Run::drag(engine::Point from, bool cancel) {
    touch(engine::TouchPhase::Began, from);
    frames(1);
    engine::Point at = from;
    // Straight towards a point (a tool carried to the baby) or a wandering scribble.
    const bool straight = chance(0.5);
    // Drawn for a scribble too, which does not use it.
    const engine::Point to = aimedOrAnywhere(0.5);
    const int steps = between(2, 14);
    // Straight points are worked out from the start, not added up, so the last one falls on the
    // goal: from x 100 to 200 in 4 steps gives 125, 150, 175 and 200. A scribble instead goes on
    // from its previous point.
    for (int i = 1; i <= steps; ++i) {
        if (straight)
            at = {from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        else
            at = near(at, 40);
        touch(engine::TouchPhase::Moved, at);
        frames(between(1, 3));
    }
    touch(cancel ? engine::TouchPhase::Cancelled : engine::TouchPhase::Ended, at);
    frames(1);
}

// The fingers keep the ids 1 and 2 throughout, and each lift must pair an id with its own last
// point. With 0 frames drawn between the lifts, both fingers leave in the same frame.
void Run::twoFingers() {
    engine::Point a = aimedOrAnywhere(), b = aimedOrAnywhere();
    touch(engine::TouchPhase::Began, a, 1);
    touch(engine::TouchPhase::Began, b, 2);
    frames(1);
    for (int i = between(0, 6); i > 0; --i) {
        a = near(a, 30);
        b = near(b, 30);
        touch(engine::TouchPhase::Moved, a, 1);
        touch(engine::TouchPhase::Moved, b, 2);
        frames(between(1, 2));
    }
    // Either finger may leave first, and either may be cancelled.
    const bool firstLeavesFirst = chance(0.5);
    auto lift = [&](engine::Point at, int id) {
        touch(chance(0.15) ? engine::TouchPhase::Cancelled : engine::TouchPhase::Ended, at, id);
    };
    lift(firstLeavesFirst ? a : b, firstLeavesFirst ? 1 : 2);
    frames(between(0, 3));
    lift(firstLeavesFirst ? b : a, firstLeavesFirst ? 2 : 1);
    frames(1);
}

void Run::suspendAndResume() {
    // The frame delivers the suspend before the clock moves; queueing both events at once would
    // put the jump outside the sleep.
    rt_.queueSystemEvent("applicationSuspend");
    frames(1);
    // No frames run while the phone sleeps; the wall clock moves on by seconds to a day.
    if (auto* clock = rt_.virtualClock())
        clock->advanceWallSeconds(chance(0.5) ? real(1, 120) : real(600, 86400));
    rt_.queueSystemEvent("applicationResume");
    frames(1);
}

void Run::answerAlert() {
    const engine::AlertInfo* top = rt_.alerts().topAlert();
    if (!top) return;
    // Read before the alert is answered, since top may no longer be valid afterwards. Buttons are
    // numbered from 1, and an alert without buttons can only be closed.
    const int buttons = static_cast<int>(top->buttons.size());
    if (buttons > 0 && chance(0.75))
        rt_.alerts().answer(top->handle, between(1, buttons));
    else
        rt_.alerts().close(top->handle);
    frames(1);
}

void Run::randomEvent() {
    // While an alert shows, it is drawn as a modal over the game and takes every touch.
    if (rt_.alerts().topAlert() && chance(0.7)) return answerAlert();

    // The limits are cumulative, so each kind's share in percent is the distance to the limit
    // before it: aimed taps take 34, taps anywhere 42 - 34 = 8, drags 56 - 42 = 14, and plain
    // waiting the last 18. Moving one limit changes the shares on both sides of it.
    const int roll = below(100);
    if (roll < 34) {
        tap(aimed(), chance(0.2) ? between(1, 8) : 0);
    } else if (roll < 42) {
        tap(anywhere(), 0);
    } else if (roll < 56) {
        drag(aimedOrAnywhere(0.7), false);
    } else if (roll < 60) {
        // A long press.
        engine::Point at = aimedOrAnywhere();
        touch(engine::TouchPhase::Began, at);
        frames(between(30, 150));
        touch(engine::TouchPhase::Ended, at);
        frames(1);
    } else if (roll < 65) {
        // Fast taps on one place, a frame or two apart.
        engine::Point at = aimedOrAnywhere(0.8);
        for (int i = between(2, 6); i > 0; --i) tap(at, below(2));
    } else if (roll < 69) {
        twoFingers();
    } else if (roll < 72) {
        drag(aimedOrAnywhere(), true);
    } else if (roll < 76) {
        key(chance(0.9) ? "back" : "q");
    } else if (roll < 78) {
        suspendAndResume();
    } else if (roll < 80) {
        // The wall clock jumps by hours (the player changes the phone's clock, or a day passes).
        if (auto* clock = rt_.virtualClock()) clock->advanceWallSeconds(3600.0 * between(1, 72));
        // Lets the game run once with the new time before the next event.
        frames(1);
    } else if (roll < 82) {
        // A touch that began before the scene changed is still down when the new one shows.
        engine::Point at = aimed();
        touch(engine::TouchPhase::Began, at);
        frames(between(10, 40));
        touch(engine::TouchPhase::Moved, near(at, 60));
        frames(1);
        touch(engine::TouchPhase::Ended, near(at, 60));
        frames(1);
    } else {
        // The child watches: time passes.
        frames(between(1, 180));
    }
    // The pause between two things a child does.
    frames(below(12));
}

void Run::homeStep(int step) {
    if (rt_.alerts().topAlert()) {
        rt_.alerts().close(rt_.alerts().topAlert()->handle);
        frames(2);
        return;
    }
    if (rt_.scenes().isChanging()) {
        frames(20);
        return;
    }
    // A full-screen view of a service: its close control on odd steps (the only way out on a device
    // without a back key).
    if (step % 2 == 1)
        if (auto close = testing::shownCloseControl(driver_.app())) {
            tap(GameDriver::centreOf(*close), 0);
            frames(30);
            return;
        }
    if (driver_.currentScene() == "menu") {
        auto* menu = dynamic_cast<MenuScene*>(driver_.scene());
        if (menu && menu->playButton() && menu->playButton()->isOnDisplay() && step % 3 != 2) {
            tap(GameDriver::centreOf(*menu->playButton()), 0);
            frames(30);
            return;
        }
    }
    // The Navigation's way back on even steps, the back key otherwise.
    if (step % 2 == 0) {
        for (const char* id : {"playroom_button", "next_button", "home_button"}) {
            if (const engine::Button* b = driver_.button(id)) {
                tap(GameDriver::centreOf(*b), 0);
                frames(30);
                return;
            }
        }
    }
    key("back");
    frames(30);
}

// Each step counts as an event and is checked like one, so a replay by event count covers the
// walks too. Running out of events on the way is no failure: it returns true and the loop in go
// ends by itself.
bool Run::walkHome() {
    for (int step = 0; step < options_.homeLimit; ++step) {
        if (atHub()) return true;
        if (event_ >= options_.events) return true;
        noteEvent(options_, event_, driver_.currentScene());
        homeStep(step);
        ++event_;
        if (!check()) return false;
    }
    // The loop tests for the hub before each step, so an arrival on the very last step is seen
    // only here.
    if (atHub()) return true;
    return fail("the hub was not reached within " + std::to_string(options_.homeLimit) +
                " events of the walk home");
}

bool Run::fail(std::string what) {
    // event_ has already been raised past the event at fault. A failure in the check before the
    // first event gets -1, which the replay command turns into 0 events; go makes that check even
    // then.
    report_.failure = Failure{event_ - 1, driver_.currentScene(), std::move(what)};
    return false;
}

void Run::onHubReturn() {
    // Counted on the first frame the hub shows with no change running.
    Counts now = countNow(rt_);
    ++report_.hubReturns;
    report_.peak = peakOf(report_.peak, now);
    clearHistories();
    // The first arrival builds what stays for the run (sounds, caches); it sets no level.
    if (report_.hubReturns == 1) return;
    const long long cached = options_.cachedBytes ? options_.cachedBytes() : 0;
    report_.heapLast = heapBytes() - cached;
    report_.residentLast = residentBytes() - cached;
    report_.lastReturnEvent = event_;
    // First visits load what stays (sounds, pools, the caches' fill): the line starts past them.
    if (static_cast<double>(event_) >= options_.heapSettled * static_cast<double>(options_.events)) {
        if (heapLine_.n == 0) report_.checkedFrom = event_;
        heapLine_.add(event_, report_.heapLast);
        residentLine_.add(event_, report_.residentLast);
    }
    if (report_.hubReturns <= 1 + options_.warmupReturns) {
        report_.early = peakOf(report_.early, now);
        report_.heapEarly = report_.heapLast;
        report_.residentEarly = report_.residentLast;
        return;
    }
    std::string grown = outgrown(now, report_.early, options_.slack);
    if (!grown.empty()) fail("memory keeps growing at the hub: " + grown + "; now " + now.describe());
}

void Run::clearHistories() {
    // The recorded histories of the stand-ins (the captured log, the sounds played, the ad plugins' calls,
    // the analytics records, the served requests) fill up to their bounds over tens of thousands of events,
    // which the heap check would take for a leak; the checks read only the error count, and the newest
    // error record first.
    rt_.log().clearCaptured();
    rt_.webAnalytics().clearRecords();
    rt_.appAnalytics().clearRecords();
    if (engine::SimulatedMixer* mixer = rt_.simulatedMixer()) mixer->clearPlayed();
    for (engine::SimAdPlugin* ad : rt_.plugins().simulatedAds()) ad->clearCalls();
    if (options_.clearHistories) options_.clearHistories();
}

void Run::checkHeap() {
    if (heapLine_.n < 3) return;
    report_.heapSlope = heapLine_.slope();
    report_.residentSlope = residentLine_.slope();
    if (options_.events < options_.heapCheckEvents) return;
    auto check = [&](const char* what, const Line& line, double allowed) {
        const double perEvent = line.slope();
        if (perEvent <= allowed) return false;
        char text[260];
        std::snprintf(text, sizeof text,
                      "memory keeps growing: %s at the hub grew by %.1f bytes per event (allowed %.1f) over "
                      "%lld returns from event %lld to %lld, %lld kB to %lld kB",
                      what, perEvent, allowed, line.n, report_.checkedFrom, report_.lastReturnEvent,
                      line.firstY / 1024, line.lastY / 1024);
        event_ = report_.lastReturnEvent;
        fail(text);
        return true;
    };
    if (check("the heap", heapLine_, options_.heapBytesPerEvent)) return;
    check("the resident size", residentLine_, options_.residentBytesPerEvent);
}

// Errors come first, so an error raised on the way into the hub is reported as such and not as
// growth.
bool Run::check() {
    if (rt_.guard().errorCount() != errorsSeen_) {
        errorsSeen_ = rt_.guard().errorCount();
        // The newest report: the analytics record of the error, or the log line of an unhandled one.
        std::string message = "(no message recorded)";
        // Both loops run to the end so that the newest match remains. A matching log line replaces
        // the analytics record when both exist.
        for (const auto& record : rt_.appAnalytics().records())
            if (record.kind == "error") message = record.data.dump();
        for (const std::string& line : rt_.log().captured())
            if (line.find("Runtime error") != std::string::npos) message = line;
        return fail("an error reached the error handler: " + message);
    }
    const bool hub = atHub();
    if (hub && !wasAtHub_) onHubReturn();
    wasAtHub_ = hub;
    return !report_.failure;
}

Report Run::go() {
    errorsSeen_ = rt_.guard().errorCount();
    listenForAds();
    noticeServiceScreens();
    const long long startFrame = rt_.frameCount();
    if (options_.startScene != "menu") {
        rt_.scenes().gotoScene(options_.startScene);
        driver_.settle();
    }
    long long nextHome = options_.homeEvery;
    bool going = check();
    while (going && event_ < options_.events) {
        const std::string scene = driver_.currentScene();
        noteEvent(options_, event_, scene);
        ++report_.eventsPerScene[scene];
        randomEvent();
        ++event_;
        going = check();
        if (going && event_ >= nextHome) {
            going = walkHome();
            nextHome = event_ + between(options_.homeEvery / 2, options_.homeEvery * 3 / 2);
        }
        if (options_.progressEvery > 0 && event_ % options_.progressEvery == 0)
            std::fprintf(stderr, "monkey: %lld events, %d hub returns, heap %lld kB, peak %s\n", event_,
                         report_.hubReturns, report_.heapLast / 1024, report_.peak.describe().c_str());
    }
    if (!report_.failure) checkHeap();
    for (engine::ListenerHandle& listener : adListeners_) rt_.events().removeEventListener(listener);
    crashLine[0] = '\0';
    report_.events = event_;
    report_.frames = rt_.frameCount() - startFrame;
    return report_;
}

}  // namespace

std::string Counts::describe() const {
    std::string out;
    eachField(*this, [&](const char* name, long long v) {
        if (!out.empty()) out += ", ";
        out += name + std::string(" ") + std::to_string(v);
    });
    return out;
}

std::string ServiceScreens::describe() const {
    return "consent strip " + std::to_string(consentStrip) + ", cross-promotion " +
           std::to_string(crossPromotion) + ", house ads " + std::to_string(houseAds) + ", network ads " +
           std::to_string(networkAds);
}

Report run(GameDriver& driver, const Options& options) {
    return Run(driver, options).go();
}

std::string describe(const Options& options, const Failure& failure) {
    return "monkey: FAILED at seed " + std::to_string(options.seed) + ", event " +
           std::to_string(failure.event) + " (scene " + failure.scene + "): " + failure.what +
           "\nreplay: " + replayCommand(options, failure.event) + "\n  or as a test: {" +
           std::to_string(options.seed) + ", \"" + options.startScene + "\", " +
           std::to_string(failure.event + 1) + "} in tests/monkey/monkey_test.cpp";
}

std::string summary(const Options& options, const Report& report) {
    std::ostringstream out;
    out << "monkey: seed " << options.seed << " from " << options.startScene << ": " << report.events
        << " events, " << report.frames << " frames, " << report.hubReturns
        << " returns to the hub\n  scenes:";
    for (const auto& [scene, n] : report.eventsPerScene) out << " " << scene << " " << n;
    out << "\n  services met: " << report.met.describe();
    out << "\n  early level at the hub: " << report.early.describe()
        << "\n  peak at the hub:        " << report.peak.describe()
        << "\n  heap at the hub: " << report.heapEarly / 1024 << " kB after the warm-up, "
        << report.heapLast / 1024 << " kB at the last return"
        << "\n  resident at the hub: " << report.residentEarly / 1024 << " kB after the warm-up, "
        << report.residentLast / 1024 << " kB at the last return";
    if (report.checkedFrom > 0)
        out << "\n  growth at the hub from event " << report.checkedFrom << ": heap " << report.heapSlope
            << " bytes per event, resident " << report.residentSlope << " bytes per event";
    return out.str();
}

// Handlers belong to the process, so further calls do nothing and each test may call it.
void installCrashReport() {
    static bool installed = false;
    if (installed) return;
    installed = true;
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers print their report and then call this before the process ends.
    __sanitizer_set_death_callback(printCrashLine);
#else
    // SIGABRT also covers failed asserts and uncaught exceptions, which end in abort.
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, onFatalSignal);
#endif
}

}  // namespace wendlow::monkey
