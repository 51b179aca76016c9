/*
 * Turns the command line into LaunchOptions in two steps: CLI11 checks the raw words and stores
 * them in Words, then parseCommandLine converts them. Numbers and the services address stay text
 * in between, so the same functions both check and convert them. CommandLine binds its options to
 * a Words by reference, so that object has to outlive the parsing. Parse errors leave as text in
 * the result and not as exceptions.
 */
#include "desktop/options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <limits>

namespace desktop {

// These are the words --target accepts. Its help text spells them out a second time, so a change
// here has to be made there too.
const char* const kStoreTargets[5] = {"play", "itunes", "amazon", "windows", "ostrevi"};

namespace {

// CLI11's own conversions wrap "-1" into an unsigned value and saturate on overflow; this takes only a
// plain decimal number that fits.
template <typename T>
std::optional<T> parseNumber(const std::string& s) {
    T v{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole text has to be used up: "12" passes, "12x" stops at the x, and " 12" or "+12"
    // fails at the first character. A value too large for T sets ec.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
    return v;
}

template <typename T>
CLI::Validator wholeNumber(T least) {
    std::string description = "a whole number of at least " + std::to_string(least);
    // With a least value of 0 the upper limit is the more useful hint; for the 64-bit seed it is
    // 18446744073709551615.
    if (least == 0) description = "a whole number from 0 to " + std::to_string(std::numeric_limits<T>::max());
    // CLI11 reads an empty result as accepted and any other text as the error message. The
    // captures are copies, because the check runs after this function has returned.
    return CLI::Validator(
        [least, description](const std::string& value) -> std::string {
            auto n = parseNumber<T>(value);
            if (!n || *n < least) return "'" + value + "' is not " + description;
            return "";
        },
        "");
}

// Blanks and slashes are refused, so "a/b" fails. Whether a profile of that name exists is not
// checked here.
const CLI::Validator kPlainName(
    [](const std::string& value) -> std::string {
        // Written-out ranges do not depend on the locale, as std::isalpha would.
        bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.';
        });
        return plain ? "" : "'" + value + "' may hold only letters, digits, '-', '_' and '.'";
    },
    "");

// Runs only when the option is given, so leaving it out still selects the default.
const CLI::Validator kNotEmpty(
    [](const std::string& value) -> std::string { return value.empty() ? "a folder is needed" : ""; }, "");

const CLI::Validator kServicesAddress(
    [](const std::string& value) -> std::string {
        std::string why;
        // Parsed here only for the verdict and the reason; parseCommandLine parses the same text
        // again for the value.
        return parseServicesAddress(value, &why) ? "" : why;
    },
    "");

// Where the parsed words land before they become LaunchOptions.
struct Words {
    bool headless = false, debug = false, autoplay = false;
    std::vector<std::string> autoplayOnly;
    // CLI11 leaves a member untouched when its option is absent, so target and profile simply keep
    // these defaults. For the empty ones parseCommandLine asks the option's count().
    std::string frames, target = "play", profile = "android-simulator", dataDir, seed, screenshotDir,
                        screenshotEvery, services;
};

// The pointers belong to app and are kept for the options whose absence parseCommandLine has to
// notice.
struct CommandLine {
    CLI::App app{"Runs Wendlow in a window when a display is present, else headless on the virtual clock.",
                 "wendlow"};
    CLI::Option* frames;
    CLI::Option* dataDir;
    CLI::Option* seed;
    CLI::Option* screenshotDir;
    CLI::Option* screenshotEvery;
    CLI::Option* services;

    explicit CommandLine(Words& w) {
        app.get_formatter()->column_width(30);
        // CLI11 would otherwise accept a value on a flag, as in --headless=false; here a flag can
        // only be switched on.
        app.add_flag("--headless", w.headless,
                     "run without a window, on the virtual clock, as fast as possible")
            ->disable_flag_override();
        frames = app.add_option("--frames", w.frames, "stop after N frames")
                     ->check(wholeNumber<long long>(1))
                     ->type_name("N");
        // The comparison is exact, so "Play" is refused.
        std::vector<std::string> targets(std::begin(kStoreTargets), std::end(kStoreTargets));
        app.add_option("--target", w.target, "store target: play (default), itunes, amazon, windows, ostrevi")
            ->check(CLI::IsMember(targets))
            ->type_name("T");
        app.add_option("--profile", w.profile,
                       "device profile: android-simulator (default), android-device, android-api19, iphone, "
                       "ipad, winphone")
            ->check(kPlainName)
            ->type_name("NAME");
        dataDir =
            app.add_option("--data-dir", w.dataDir,
                           "documents folder (default: $XDG_DATA_HOME/wendlow or ~/.local/share/wendlow)")
                ->check(kNotEmpty)
                ->type_name("DIR");
        seed = app.add_option("--seed", w.seed,
                              "seed of the random source (default: the clock; 1 when headless)")
                   ->check(wholeNumber<uint64_t>(0))
                   ->type_name("N");
        screenshotDir = app.add_option("--screenshot-dir", w.screenshotDir,
                                       "write PNG screenshots into DIR (one at exit)")
                            ->check(kNotEmpty)
                            ->type_name("DIR");
        // needs() takes the pointer assigned just above, so --screenshot-dir has to be defined
        // first.
        screenshotEvery = app.add_option("--screenshot-every", w.screenshotEvery,
                                         "with --screenshot-dir: also one every N frames")
                              ->check(wholeNumber<long long>(1))
                              ->type_name("N")
                              ->needs(screenshotDir);
        app.add_flag("--debug", w.debug, "switch the debug build setting on")->disable_flag_override();
        services =
            app.add_option("--services", w.services,
                           "reach every service of the maker at URL (the stand-in: http://127.0.0.1:PORT)")
                ->check(kServicesAddress)
                ->type_name("URL");
        // A local is enough: only the needs() below uses the pointer, and the flag's value arrives
        // in w.autoplay.
        CLI::Option* autoplay = app.add_flag("--autoplay", w.autoplay,
                                             "run the scripted play-through and print each scene reached")
                                    ->disable_flag_override();
        app.add_option("--autoplay-only", w.autoplayOnly,
                       "with --autoplay: finish only these activities (repeatable; default: all)")
            ->type_name("NAME")
            ->needs(autoplay);
        app.footer(
            "Images, sounds and fonts are read from the resource folder beside the executable's folder\n"
            "(build/<preset>/resources for build/<preset>/desktop/wendlow).");
    }
};

}  // namespace

// Builds a full parser on throwaway words, so the help comes from the same definitions that do the
// parsing.
std::string usageText() {
    Words words;
    CommandLine line(words);
    return line.app.help();
}

ParseResult parseCommandLine(const std::vector<std::string>& args) {
    ParseResult out;
    Words w;
    CommandLine line(w);
    // CLI11 takes the words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        line.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first, or --help would end
        // as an error.
        out.options.help = true;
        return out;
    } catch (const CLI::ParseError& e) {
        out.error = e.what();
        // An exception without text still has to leave a message, so its name stands in.
        if (out.error.empty()) out.error = e.get_name();
        return out;
    }
    LaunchOptions& o = out.options;
    o.headless = w.headless;
    o.debug = w.debug;
    o.autoplay = w.autoplay;
    // Building a set drops repeats: "feed" given twice is listed once.
    o.autoplayOnly = {w.autoplayOnly.begin(), w.autoplayOnly.end()};
    o.target = w.target;
    o.profile = w.profile;
    // The number type has to match the one in the option's check. With a narrower type, a value
    // that passed the check could come back empty here.
    if (line.frames->count()) o.frames = parseNumber<long long>(w.frames);
    if (line.dataDir->count()) o.dataDir = w.dataDir;
    if (line.seed->count()) o.seed = parseNumber<uint64_t>(w.seed);
    if (line.screenshotDir->count()) o.screenshotDir = w.screenshotDir;
    // The dereference relies on that same match: wholeNumber<long long>(1) has already accepted
    // this text.
    if (line.screenshotEvery->count()) o.screenshotEvery = *parseNumber<long long>(w.screenshotEvery);
    if (line.services->count()) o.services = parseServicesAddress(w.services);
    return out;
}

// Takes a scheme, a host, an optional port and one closing slash. On failure the result is empty
// and the reason goes to why, which may be null.
std::optional<ServicesAddress> parseServicesAddress(const std::string& url, std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<ServicesAddress> {
        if (why) *why = "'" + url + "' " + reason;
        return std::nullopt;
    };
    ServicesAddress out;
    // At most one prefix can match, since they differ at the fifth character. The stored scheme
    // keeps its "://", so its length is exactly what is cut off below.
    for (const char* scheme : {"http://", "https://"})
        if (url.starts_with(scheme)) out.scheme = scheme;
    if (out.scheme.empty()) return fail("is not an http:// or https:// address");
    std::string host = url.substr(out.scheme.size());
    // Only one slash is removed; a second one stays and is refused by the checks below.
    if (host.ends_with('/')) host.pop_back();
    // The host: a bracketed IPv6 address or a plain name, then an optional port.
    size_t nameEnd = 0;
    if (host.starts_with('[')) {
        // The colons inside the brackets must not be taken for the port's. In "[::1]:80" the
        // bracket closes at index 4, so nameEnd becomes 5, where the port's colon stands.
        nameEnd = host.find(']');
        if (nameEnd == std::string::npos) return fail("has an unclosed '['");
        ++nameEnd;
    } else {
        // Without a colon find() returns npos, which min() turns into the full length.
        nameEnd = std::min(host.find(':'), host.size());
        const std::string name = host.substr(0, nameEnd);
        if (name.empty() || !std::all_of(name.begin(), name.end(), [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.';
            }))
            return fail("needs a host name and nothing after it but a port");
    }
    if (nameEnd < host.size()) {
        // A colon with nothing after it gives no number, and neither does a character other than a
        // colon after the bracket. "0" and "70000" are numbers but fall outside the range.
        auto port = host[nameEnd] == ':' ? parseNumber<int>(host.substr(nameEnd + 1)) : std::nullopt;
        if (!port || *port < 1 || *port > 65535) return fail("needs a port from 1 to 65535 after the host");
    }
    const std::string name = host.substr(0, nameEnd);
    // Compared without the port and by exact spelling, so "Localhost" does not count.
    const bool loopback = name == "127.0.0.1" || name == "localhost" || name == "[::1]";
    // Service answers decide what a child is shown: plain http only where nobody can tamper with them.
    if (out.scheme == "http://" && !loopback)
        return fail("uses plain http toward a host other than 127.0.0.1");
    // The port, if given, stays part of the host, as do the brackets: "localhost:8080/" is stored
    // as "localhost:8080".
    out.host = host;
    return out;
}

}  // namespace desktop
