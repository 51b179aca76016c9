/*
 * Checks which links may leave the program and what is remembered about them. openUrl() first
 * tests the form of the link, then records it, then hands it to the opener if one is set. A
 * refused link is counted and logged but goes no further, and an opener that throws is caught by
 * the guard and reported as a failure.
 */
#include "engine/device/url_opener.h"

#include <gmock/gmock.h>

#include "engine/core/guard.h"
#include "engine/core/log.h"

namespace engine {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST(UrlOpener, OnlyWellFormedHttpsUrlsAreOpenable) {
    struct Row {
        const char* url;
        bool openable;
    };
    // Scheme and host match in either case, and a port is accepted if it is a number in range:
    // 8443 passes, 99999 exceeds 65535.
    const Row rows[] = {
        {"https://example.com", true},
        {"https://example.com/", true},
        {"HTTPS://Example.COM/path?q=1&r=a%20b#top", true},
        {"https://play.example.org:8443/store/apps/details?id=org.wendlow.game", true},
        {"https://127.0.0.1/x", true},
        {"http://example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n", false},
        {"https://trusted.example@evil.example/", false},
        {"https://-bad.example", false},
        {"https://bad..example", false},
        {"https://example.com:", false},
        {"https://example.com:99999", false},
        {"https://example.com:80a", false},
        {"https://example.com/\"onload", false},
        {"https://example.com\\@evil.example", false},
        {"https://ex\xc3\xa4mple.com", false},
        {" https://example.com", false},
        {"", false},
    };
    for (const auto& row : rows) EXPECT_EQ(isOpenableUrl(row.url), row.openable) << row.url;
}

TEST(UrlOpener, RecordsWhatItLetsThroughAndHandsItToTheOpener) {
    Log log;
    // Nothing is printed, but the capture still keeps the lines for the check at the end.
    log.setSink(nullptr);
    log.startCapture();
    Guard guard{log};
    UrlOpener urls{guard, log};

    EXPECT_TRUE(urls.openUrl("https://example.com/a"));  // no opener: recorded only
    std::vector<std::string> handed;
    urls.setOpener([&](const std::string& url) {
        handed.push_back(url);
        // Links containing the word fail stand for an opener that reports failure.
        return url.find("fail") == std::string::npos;
    });
    EXPECT_FALSE(urls.openUrl("http://example.com/b"));
    EXPECT_TRUE(urls.openUrl("https://example.com/c"));
    EXPECT_FALSE(urls.openUrl("https://example.com/fail"));
    urls.setOpener([](const std::string&) -> bool { throw std::runtime_error("no browser"); });
    EXPECT_FALSE(urls.openUrl("https://example.com/d"));

    // Recording happens before the outcome is known, so the failing and the throwing link are both
    // listed. The handed list lacks the first, sent before an opener was set, and the last, whose
    // opener only throws.
    EXPECT_THAT(urls.opened(), ElementsAre("https://example.com/a", "https://example.com/c",
                                           "https://example.com/fail", "https://example.com/d"));
    EXPECT_THAT(handed, ElementsAre("https://example.com/c", "https://example.com/fail"));
    EXPECT_EQ(urls.refusedCount(), 1u);
    EXPECT_EQ(guard.errorCount(), 1);
    EXPECT_TRUE(log.capturedContains("openURL refused"));
}

}  // namespace
}  // namespace engine
