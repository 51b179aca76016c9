// wendlow-services: the stand-in of the maker's services, for a run of the game with --services URL.

#include <charconv>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "devserver/standin_server.h"

namespace {

// The signal handlers set this and main's loop polls it. A volatile sig_atomic_t is a type a
// handler may write, so the handlers do nothing else and the real shutdown runs on the main
// thread.
volatile std::sig_atomic_t stopRequested = 0;

}  // namespace

// Exits with 0 after --help or a requested stop, 1 when the server cannot start and 2 for a bad
// command line.
int main(int argc, char** argv) {
    wendlow::standin::StandinOptions options;
    options.samples = WENDLOW_STANDIN_SAMPLES;
    // The program lands in build/<preset>/devserver; the game's resources are build/<preset>/resources.
    options.resources =
        std::filesystem::canonical("/proc/self/exe").parent_path().parent_path() / "resources";
    options.port = 8765;
    const char* usage =
        "usage: wendlow-services [--port N] [--samples DIR] [--resources DIR]\n"
        "Serves the sample answers of the maker's services on 127.0.0.1 until stopped (Ctrl-C).\n"
        "  --port N         port to listen on (default 8765; 0: any free one)\n"
        "  --samples DIR    folder of the sample answers (default: devserver/samples of the source tree)\n"
        "  --resources DIR  the game's generated resource folder (default: build/<preset>/resources)\n";
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--help" || word == "-h") {
            std::cout << usage;
            return 0;
        }
        // An option takes the word after it as its value, so --port as the last word ends here
        // too.
        if (i + 1 >= argc || (word != "--port" && word != "--samples" && word != "--resources")) {
            std::cerr << "wendlow-services: unknown or incomplete option " << word << "\n" << usage;
            return 2;
        }
        const std::string value = argv[++i];
        if (word == "--port") {
            int port = -1;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), port);
            // The whole word has to be a number: 80x leaves end at the x and is refused, as is
            // 70000 for its range, while 0 passes and lets the server choose.
            if (ec != std::errc() || end != value.data() + value.size() || port < 0 || port > 65535) {
                std::cerr << "wendlow-services: '" << value << "' is not a port from 0 to 65535\n";
                return 2;
            }
            options.port = port;
        } else {
            (word == "--samples" ? options.samples : options.resources) = value;
        }
    }
    options.log = &std::cout;

    wendlow::standin::StandinServer server(options);
    if (!server.start()) {
        std::cerr << "wendlow-services: " << server.error() << "\n";
        return 1;
    }
    // Printed after start() because with --port 0 the port in url() is known only once it is
    // bound; std::endl flushes it at once to a reader on a pipe.
    std::cout << "wendlow-services: serving " << options.samples.string() << " at " << server.url()
              << "\n  run the game with --services " << server.url() << std::endl;
    std::signal(SIGINT, [](int) { stopRequested = 1; });
    std::signal(SIGTERM, [](int) { stopRequested = 1; });
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.stop();
    return 0;
}
