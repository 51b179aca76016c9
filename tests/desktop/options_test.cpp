#include <gtest/gtest.h>

#include "desktop/options.h"
#include "desktop/paths.h"

namespace {

using desktop::parseCommandLine;

TEST(CommandLine, ReadsEveryOption) {
    auto r = parseCommandLine({"--headless", "--frames", "300", "--target=itunes", "--profile", "ios-tablet",
                               "--data-dir", "/tmp/w", "--seed", "42", "--screenshot-dir", "shots",
                               "--screenshot-every=60", "--debug", "--autoplay"});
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
    EXPECT_FALSE(r.options.frames);
    EXPECT_EQ(r.options.target, "play");
    EXPECT_FALSE(r.options.seed);
    EXPECT_EQ(r.options.screenshotEvery, 0);
}

TEST(CommandLine, RejectsBadInputWithAMessage) {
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
        EXPECT_FALSE(r.ok()) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(CommandLine, HelpListsEveryOption) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--help"}, {"-h"}, {"--headless", "--help", "--frames", "5"}}) {
        auto r = parseCommandLine(args);
        ASSERT_TRUE(r.ok()) << r.error;
        EXPECT_TRUE(r.options.help) << args[0];
    }
    const std::string usage = desktop::usageText();
    for (const char* flag : {"--headless", "--frames", "--target", "--profile", "--data-dir", "--seed",
                             "--screenshot-dir", "--screenshot-every", "--debug", "--autoplay", "--help"})
        EXPECT_NE(usage.find(flag), std::string::npos) << flag;
}

TEST(Paths, DataFolderFollowsXdg) {
    EXPECT_EQ(desktop::defaultDataDir("/data", "/home/u"), std::filesystem::path("/data/wendlow"));
    EXPECT_EQ(desktop::defaultDataDir(nullptr, "/home/u"),
              std::filesystem::path("/home/u/.local/share/wendlow"));
    EXPECT_EQ(desktop::defaultDataDir("relative", "/home/u"),
              std::filesystem::path("/home/u/.local/share/wendlow"));
    EXPECT_EQ(desktop::defaultDataDir("", "/home/u"), std::filesystem::path("/home/u/.local/share/wendlow"));
}

}  // namespace
