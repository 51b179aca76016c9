// wendlow: the desktop program. See desktop/options.cpp for the command line.

#include <SDL.h>

#include <iostream>
#include <string>
#include <vector>

#include "desktop/options.h"
#include "desktop/session.h"
#include "desktop/stop_signals.h"

int main(int argc, char** argv) {
    // First, before any other thread exists: SIGINT and SIGTERM end the program from any state.
    if (!desktop::StopSignals::install()) std::cerr << "wendlow: cannot install the stop signal handlers\n";
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");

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
    SDL_SetMainReady();
    int status = desktop::runSession(parsed.options, desktop::StopSignals::requested());
    SDL_Quit();
    return status;
}
