#include "desktop/stop_signals.h"

#include <pthread.h>
#include <unistd.h>

#include <csignal>

namespace desktop {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> firstSignal{0};
pthread_t mainThread;

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the signal handlers touch these atomics");

// Everything here is async-signal-safe: atomics, pthread_self, pthread_kill, alarm, signal, raise, _exit.
extern "C" void onStopSignal(int sig) {
    if (!pthread_equal(pthread_self(), mainThread)) {
        // Interrupt whatever the main thread is blocked in; it runs this handler itself.
        pthread_kill(mainThread, sig);
        return;
    }
    int expected = 0;
    if (firstSignal.compare_exchange_strong(expected, sig)) {
        stopRequested.store(true);
        alarm(StopSignals::kGraceSeconds);
        return;
    }
    // Asked twice: end now, the way the signal itself would.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

extern "C" void onGraceOver(int) {
    _exit(128 + firstSignal.load());
}

bool setHandler(int sig, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: blocking calls return with EINTR
    return sigaction(sig, &action, nullptr) == 0;
}

}  // namespace

bool StopSignals::install() {
    mainThread = pthread_self();
    return setHandler(SIGALRM, onGraceOver) && setHandler(SIGINT, onStopSignal) &&
           setHandler(SIGTERM, onStopSignal);
}

const std::atomic<bool>& StopSignals::requested() {
    return stopRequested;
}

}  // namespace desktop
