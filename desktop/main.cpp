// wendlow: the desktop program. See desktop/options.cpp for the command line.

#include <SDL.h>

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "desktop/session.h"

namespace {
// Set by SIGINT / SIGTERM so a headless run without --frames still ends with its exit screenshot.
std::atomic<bool> stopRequested{false};
extern "C" void onStopSignal(int) {
    stopRequested.store(true);
}
}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    desktop::ParseResult parsed = desktop::parseCommandLine(args);
    if (!parsed.ok()) {
        std::cerr << "wendlow: " << parsed.error << "\nTry 'wendlow --help'.\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << desktop::usageText();
        return 0;
    }
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
    SDL_SetMainReady();
    int status = desktop::runSession(parsed.options, stopRequested);
    SDL_Quit();
    return status;
}
