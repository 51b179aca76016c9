/*
 * Checks how the desktop program reads its command line and prepares its data folders.
 * parseCommandLine() takes the arguments without the program name and returns a result that is
 * either ok with its options filled in or carries an error text. The address given to --services
 * is also tried directly through parseServicesAddress(), and both ways must agree. The path tests
 * pass the environment's values as plain arguments and make folders only below a temporary one, so
 * they depend on no user's settings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "desktop/options.h"
#include "desktop/paths.h"
#include "tests/support/temp_dir.h"

namespace {

using desktop::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    // Mixes the two ways to give a value, as the next argument and after an equals sign; both must
    // be read alike.
    auto r = parseCommandLine({"--headless", "--frames", "300", "--target=itunes", "--profile", "ios-tablet",
                               "--data-dir", "/tmp/w", "--seed", "42", "--screenshot-dir", "shots",
                               "--screenshot-every=60", "--debug", "--autoplay"});
    // Stops here on an error, as the options mean nothing then.
    ASSERT_TRUE(r.ok()) << r.error;
    const auto& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 300);
    EXPECT_EQ(o.target, "itunes");
    EXPECT_EQ(o.profile, "ios-tablet");
    EXPECT_EQ(o.dataDir, std::filesystem::path("/tmp/w"));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.screenshotDir, std::filesystem::path("shots"));
    EXPECT_EQ(o.screenshotEvery, 60);
    EXPECT_TRUE(o.debug);
    EXPECT_TRUE(o.autoplay);
}

TEST(CommandLine, Defaults) {
    auto r = parseCommandLine({});
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.options.headless);
    // A frame count of 0 is refused as input, so a false value here can only mean that none was
    // given.
    EXPECT_FALSE(r.options.frames);
    EXPECT_EQ(r.options.target, "play");
    EXPECT_FALSE(r.options.seed);
    // Here too 0 stands for "not given", since an explicit 0 is refused.
    EXPECT_EQ(r.options.screenshotEvery, 0);
}

TEST(CommandLine, RejectsBadInputWithAMessage) {
    // Numbers must be whole, in range and used up to the last character: "12x" fails on its tail,
    // and the seed of twenty nines is larger than 64 bits can hold (at most 18446744073709551615).
    // A switch such as --headless takes no value, and a bare word is no option.
    const std::vector<std::vector<std::string>> bad = {
        {"--fly"},
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "12x"},
        {"--frames", "-3"},
        {"--target", "store"},
        {"--seed", "-1"},
        {"--seed", "99999999999999999999"},
        {"--profile", "../etc"},
        {"--screenshot-every", "10"},  // without a folder
        {"--screenshot-dir", "d", "--screenshot-every", "0"},
        {"--headless=yes"},
        {"headless"},
    };
    for (const auto& args : bad) {
        auto r = parseCommandLine(args);
        // Prints the first argument on failure, so no list in the table may be empty.
        EXPECT_FALSE(r.ok()) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(CommandLine, ServicesAddressIsOneHostOverHttpsOrLoopbackHttp) {
    struct Case {
        const char* url;
        std::optional<desktop::ServicesAddress> expected;
    };
    // The host is compared as a whole: 127.0.0.1.example.org begins like the loopback address but
    // is another host. A port, when its colon is there, must be a number from 1 to 65535, so 0,
    // 70000 and nothing at all are refused.
    const Case cases[] = {
        {"http://127.0.0.1:8765", desktop::ServicesAddress{"http://", "127.0.0.1:8765"}},
        {"http://localhost:8765/", desktop::ServicesAddress{"http://", "localhost:8765"}},
        {"http://[::1]:80", desktop::ServicesAddress{"http://", "[::1]:80"}},
        {"https://services.example.org", desktop::ServicesAddress{"https://", "services.example.org"}},
        {"https://services.example.org:8443",
         desktop::ServicesAddress{"https://", "services.example.org:8443"}},
        // Plain http toward anything but the loopback interface would let anyone on the way change answers.
        {"http://services.example.org:8765", std::nullopt},
        {"http://127.0.0.1.example.org", std::nullopt},
        {"127.0.0.1:8765", std::nullopt},
        {"ftp://127.0.0.1", std::nullopt},
        {"http://", std::nullopt},
        {"http://127.0.0.1:0", std::nullopt},
        {"http://127.0.0.1:70000", std::nullopt},
        {"http://127.0.0.1:", std::nullopt},
        // A path, query or user part would end up inside every service's request path.
        {"http://127.0.0.1:8765/ads", std::nullopt},
        {"http://127.0.0.1:8765?x=1", std::nullopt},
        {"http://user@127.0.0.1:8765", std::nullopt},
        {"http://[::1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        std::string why;
        EXPECT_EQ(desktop::parseServicesAddress(c.url, &why), c.expected);
        auto r = parseCommandLine({"--services", c.url});
        EXPECT_EQ(r.ok(), c.expected.has_value()) << r.error;
        if (c.expected) {
            EXPECT_EQ(r.options.services, c.expected);
        } else {
            // The message must quote the address as it was typed.
            EXPECT_NE(r.error.find(c.url), std::string::npos) << r.error;
        }
    }
    EXPECT_FALSE(parseCommandLine({}).options.services);
}

TEST(CommandLine, HelpListsEveryOption) {
    // Help counts wherever it stands among other options, as in the third list, and the result is
    // still ok.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--help", "--frames", "5"}}) {
        auto r = parseCommandLine(args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.options.help) << args[0];
    }
    const std::string usage = desktop::usageText();
    // This list is kept by hand: a new option is checked against the usage text only once it is
    // added here.
    for (const char* flag :
         {"--headless", "--frames", "--target", "--profile", "--data-dir", "--seed", "--screenshot-dir",
          "--screenshot-every", "--debug", "--autoplay", "--services", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(Paths, DataFolderFollowsXdg) {
    // The first argument plays the part of XDG_DATA_HOME and the second that of HOME. Only an
    // absolute first path is used; a null, relative or empty one falls back to .local/share under
    // the home folder.
    EXPECT_EQ(desktop::defaultDataDir("/data", "/home/u"), std::filesystem::path("/data/wendlow"));
    EXPECT_EQ(desktop::defaultDataDir(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.local/share/wendlow"));
    EXPECT_EQ(desktop::defaultDataDir("relative", "/home/u"),
              std::filesystem::path("/home/u/.local/share/wendlow"));
    EXPECT_EQ(desktop::defaultDataDir("", "/home/u"), std::filesystem::path("/home/u/.local/share/wendlow"));
}

// The documents folder gets its "Caches" and "tmp"; a file in the place of one is named in the one line
// that says what is not kept, and the game plays on.
TEST(Paths, DataFoldersAreMadeAndWhatCannotBeIsNamed) {
    wendlow::testing::TempDir dir;
    // Neither "new" nor "data" exists yet, so the parent folders have to be made as well.
    const std::filesystem::path data = dir.path() / "new" / "data";
    EXPECT_EQ(desktop::makeDataFolders(data), "");
    EXPECT_TRUE(std::filesystem::is_directory(data / "Caches"));
    EXPECT_TRUE(std::filesystem::is_directory(data / "tmp"));

    std::filesystem::remove(data / "tmp");
    // The unnamed stream closes at the end of this statement, so the file is in place before the
    // next call.
    std::ofstream(data / "tmp") << "not a folder";
    const std::string line = desktop::makeDataFolders(data);
    EXPECT_NE(line.find((data / "tmp").string()), std::string::npos) << line;
    // "Caches" is still there from the first call, and a folder that already exists is not
    // reported.
    EXPECT_EQ(line.find("Caches"), std::string::npos) << line;
    // Here the documents folder itself is the path taken by the file, which gives a different
    // message, tested by its beginning.
    EXPECT_EQ(desktop::makeDataFolders(data / "tmp").rfind("cannot make the documents folder", 0), 0u);
}

}  // namespace
