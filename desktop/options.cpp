#include "desktop/options.h"

#include <algorithm>
#include <charconv>

namespace desktop {

const char* const kStoreTargets[5] = {"play", "itunes", "amazon", "windows", "ostrevi"};

namespace {

template <typename T>
std::optional<T> parseNumber(const std::string& s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

bool plainName(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
               c == '_' || c == '.';
    });
}

}  // namespace

std::string usageText() {
    return "Usage: wendlow [options]\n"
           "\n"
           "Runs Wendlow in a window when a display is present, else headless on the virtual clock.\n"
           "\n"
           "  --help                  show this text and exit\n"
           "  --headless              run without a window, on the virtual clock, as fast as possible\n"
           "  --frames N              stop after N frames\n"
           "  --target T              store target: play (default), itunes, amazon, windows, ostrevi\n"
           "  --profile NAME          device profile: android-simulator (default), android-device,\n"
           "                          android-api19, iphone, ipad, winphone\n"
           "  --data-dir DIR          documents folder (default: $XDG_DATA_HOME/wendlow or\n"
           "                          ~/.local/share/wendlow)\n"
           "  --seed N                seed of the random source (default: the clock; 1 when headless)\n"
           "  --screenshot-dir DIR    write PNG screenshots into DIR (one at exit)\n"
           "  --screenshot-every N    with --screenshot-dir: also one every N frames\n"
           "  --debug                 switch the debug build setting on\n"
           "  --autoplay              run the scripted play-through and print each scene reached\n"
           "\n"
           "Images, sounds and fonts are read from the resource folder beside the executable's folder\n"
           "(build/<preset>/resources for build/<preset>/desktop/wendlow).\n";
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult out;
    LaunchOptions& o = out.options;
    bool everyGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i], value;
        bool inlineValue = false;
        if (auto eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) {
                out.error = flag + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        auto noValue = [&]() -> bool {
            if (inlineValue) out.error = flag + " takes no value";
            return !inlineValue;
        };
        auto fail = [&](const std::string& why) {
            out.error = "bad value for " + flag + ": '" + value + "' (" + why + ")";
            return out;
        };

        if (flag == "--help" || flag == "-h") {
            if (!noValue()) return out;
            o.help = true;
        } else if (flag == "--headless") {
            if (!noValue()) return out;
            o.headless = true;
        } else if (flag == "--debug") {
            if (!noValue()) return out;
            o.debug = true;
        } else if (flag == "--autoplay") {
            if (!noValue()) return out;
            o.autoplay = true;
        } else if (flag == "--frames") {
            if (!takeValue()) return out;
            auto n = parseNumber<long long>(value);
            if (!n || *n < 1) return fail("a whole number of at least 1");
            o.frames = *n;
        } else if (flag == "--target") {
            if (!takeValue()) return out;
            if (std::find(std::begin(kStoreTargets), std::end(kStoreTargets), value) ==
                std::end(kStoreTargets))
                return fail("one of play, itunes, amazon, windows, ostrevi");
            o.target = value;
        } else if (flag == "--profile") {
            if (!takeValue()) return out;
            if (!plainName(value)) return fail("letters, digits, '-', '_' and '.'");
            o.profile = value;
        } else if (flag == "--data-dir") {
            if (!takeValue()) return out;
            if (value.empty()) return fail("a folder");
            o.dataDir = value;
        } else if (flag == "--seed") {
            if (!takeValue()) return out;
            auto n = parseNumber<uint64_t>(value);
            if (!n) return fail("a whole number from 0 to 18446744073709551615");
            o.seed = *n;
        } else if (flag == "--screenshot-dir") {
            if (!takeValue()) return out;
            if (value.empty()) return fail("a folder");
            o.screenshotDir = value;
        } else if (flag == "--screenshot-every") {
            if (!takeValue()) return out;
            auto n = parseNumber<long long>(value);
            if (!n || *n < 1) return fail("a whole number of at least 1");
            o.screenshotEvery = *n;
            everyGiven = true;
        } else {
            out.error = "unknown option '" + args[i] + "'";
            return out;
        }
    }
    if (everyGiven && !o.screenshotDir) out.error = "--screenshot-every needs --screenshot-dir";
    return out;
}

}  // namespace desktop
