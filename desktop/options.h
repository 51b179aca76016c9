#pragma once
// The command line of the wendlow executable (read with CLI11).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace desktop {

// Where --services points: a scheme ("http://" or "https://") and a host with its port.
struct ServicesAddress {
    std::string scheme;
    std::string host;
    bool operator==(const ServicesAddress&) const = default;
};

// "http://127.0.0.1:PORT" (plain http only toward the loopback interface) or "https://HOST[:PORT]", with
// nothing after the host but an optional '/'; nullopt with `why` set when the text is not such an address.
std::optional<ServicesAddress> parseServicesAddress(const std::string& url, std::string* why = nullptr);

struct LaunchOptions {
    bool help = false;
    bool headless = false;
    std::optional<long long> frames;  // stop after this many frames
    std::string target = "play";      // the store target
    std::string profile = "android-simulator";
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint64_t> seed;
    std::optional<std::filesystem::path> screenshotDir;
    long long screenshotEvery = 0;  // 0: only the one at exit
    bool debug = false;
    bool autoplay = false;
    // --services: one server that answers for every service of the maker.
    std::optional<ServicesAddress> services;
    std::set<std::string> autoplayOnly;  // with autoplay: the activities to finish (empty: all)
};

struct ParseResult {
    LaunchOptions options;
    std::string error;  // empty when the command line was good
    bool ok() const { return error.empty(); }
};

// args without the program name. Options take their value as the next word or after '='; --help (-h)
// sets help and reads nothing else.
ParseResult parseCommandLine(const std::vector<std::string>& args);
std::string usageText();

extern const char* const kStoreTargets[5];

}  // namespace desktop
