#pragma once
// A running Http service, a loopback server with the routes the tests use, and files in a temp folder.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/files/files.h"
#include "engine/net/http.h"
#include "tests/engine/net/loopback.h"
#include "tests/support/temp_dir.h"

namespace engine::test {

// A body long enough to cross many libcurl write calls.
std::string patternBody(size_t size);
inline constexpr size_t kBigBody = 5 * 1024 * 1024 + 17;  // what "/big" answers
HttpOptions withTimeout(int ms);

struct HttpFixture : ::testing::Test {
    static constexpr int kPumpLimit = 400;  // x at most 50 ms of waiting per step

    wendlow::testing::TempDir tmp;
    Files files{{tmp.path() / "docs", tmp.path() / "res", tmp.path() / "cache", tmp.path() / "tmp"}};
    Log log;
    Guard guard{log};
    Scopes scopes;
    std::unique_ptr<Http> http;
    LoopbackServer server;

    void SetUp() override;
    void TearDown() override;

    // Runs one request and pumps until its listener ran; nullopt when it never did.
    std::optional<HttpResponse> fetch(const std::string& path, const std::string& method = "GET",
                                      HttpOptions options = HttpOptions{.scope = kNoOwner});
    std::optional<HttpResponse> fetchUrl(const std::string& url, const std::string& method = "GET",
                                         HttpOptions options = HttpOptions{.scope = kNoOwner});
    std::optional<HttpResponse> downloadTo(const std::string& path, const std::string& fileName,
                                           HttpOptions options = HttpOptions{.scope = kNoOwner});
    // The entries of a documents sub-folder, by name.
    std::vector<std::string> folderEntries(const std::string& folder) const;
    std::string readDoc(const std::string& name) const { return files.read(name).value_or("<missing>"); }
};

}  // namespace engine::test
