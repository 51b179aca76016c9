#include <gtest/gtest.h>

#include "tests/engine/net/http_fixture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

struct DownloadFixture : HttpFixture {
    // A fatal assertion in SetUp keeps the test body from running, so no test goes on without the
    // folder.
    void SetUp() override {
        HttpFixture::SetUp();
        ASSERT_TRUE(files.makeDirectory("xpcache"));
    }
    // The size of the one temporary file beside xpcache/icon.png, or -1.
    long partSize() const {
        // Whatever is not icon.png counts as the temporary file, so a test using this must keep no
        // other file in the folder.
        for (const auto& entry : fs::directory_iterator(files.root(BaseDir::Documents) / "xpcache"))
            if (entry.path().filename() != "icon.png") return static_cast<long>(entry.file_size());
        // Distinct from 0, which would mean a temporary file that is still empty.
        return -1;
    }
};

TEST_F(DownloadFixture, SuccessReplacesTheOldFileInOneStep) {
    ASSERT_TRUE(files.write("xpcache/icon.png", "old"));
    std::optional<HttpResponse> got;
    http->download(
        server.url("/image-halves"), "GET", [&](const HttpResponse& r) { got = r; }, {.scope = kNoOwner},
        "xpcache/icon.png", BaseDir::Documents);
    // Half of the body is on disk, under another name; the old file is still whole.
    ASSERT_TRUE(
        http->pumpUntil([&] { return server.gate().arrivals() == 1 && partSize() == 1000; }, kPumpLimit));
    EXPECT_EQ(readDoc("xpcache/icon.png"), "old");
    EXPECT_FALSE(got);

    server.gate().open();
    EXPECT_TRUE(http->pumpFor(kPumpLimit));
    ASSERT_TRUE(got);
    EXPECT_FALSE(got->isError) << got->errorText;
    EXPECT_EQ(got->status, 200);
    EXPECT_EQ(got->headers.find("content-type"), "image/png");
    EXPECT_EQ(got->body, "");
    EXPECT_EQ(got->bytes, 2000u);
    EXPECT_EQ(readDoc("xpcache/icon.png"), std::string(1000, 'A') + std::string(1000, 'B'));
    EXPECT_EQ(folderEntries("xpcache"), std::vector<std::string>{"icon.png"});

    // A new file in the top level of the documents directory.
    auto again = downloadTo("/image", "icon.png", {.scope = kNoOwner});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(readDoc("icon.png"), "NEW-PNG");
}

TEST_F(DownloadFixture, DownloadsHaveTheirOwnLargerCap) {
    auto whole = downloadTo("/big", "xpcache/big.bin", {.scope = kNoOwner});
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->isError) << whole->errorText;
    EXPECT_EQ(whole->bytes, kBigBody);

    ASSERT_TRUE(files.write("xpcache/icon.png", "old"));
    auto over = downloadTo("/big", "xpcache/icon.png", {.maxBytes = 1024 * 1024, .scope = kNoOwner});
    ASSERT_TRUE(over);
    EXPECT_TRUE(over->isError);
    EXPECT_NE(over->errorText.find("too large"), std::string::npos) << over->errorText;
    EXPECT_EQ(readDoc("xpcache/icon.png"), "old");
    // An endless answer stops at the downloads' own cap (32 MiB: more steps than a small answer needs).
    std::optional<HttpResponse> endless;
    http->download(
        server.url("/endless"), "GET", [&](const HttpResponse& r) { endless = r; }, {.scope = kNoOwner},
        "xpcache/icon.png", BaseDir::Documents);
    http->pumpUntil([&] { return endless.has_value(); }, 100000);
    ASSERT_TRUE(endless);
    EXPECT_TRUE(endless->isError);
    EXPECT_LE(endless->bytes, kHttpDefaultDownloadMaxBytes);
    EXPECT_EQ(folderEntries("xpcache"), (std::vector<std::string>{"big.bin", "icon.png"}));
}

TEST_F(DownloadFixture, FailureLeavesNoFileAndKeepsTheOldOne) {
    // isError separates failed transfers from answers with a bad status: a 404 arrives with
    // isError false and its status, a dropped connection with isError true and status 0.
    struct Case {
        const char* path;
        int timeoutMs;
        bool isError;
        int status;
    };
    const Case cases[] = {
        {"/status/404", 0, false, 404},                        // an error page is not saved
        {"/status/500", 0, false, 500}, {"/cut", 0, true, 0},  // connection dropped part-way
        {"/held/never", 200, true, 0},                         // timed out
        {"/loop", 0, true, 0},
    };
    for (const Case& c : cases) {
        // Each failure runs twice, since removing the temporary file and preserving an existing
        // target are separate promises.
        for (bool hadOld : {false, true}) {
            SCOPED_TRACE(std::string(c.path) + (hadOld ? " over an old file" : " with no old file"));
            if (hadOld) {
                ASSERT_TRUE(files.write("xpcache/icon.png", "old"));
            }
            auto r = downloadTo(c.path, "xpcache/icon.png", withTimeout(c.timeoutMs));
            ASSERT_TRUE(r);
            EXPECT_EQ(r->isError, c.isError) << r->errorText;
            EXPECT_EQ(r->status, c.status);
            if (hadOld) {
                EXPECT_EQ(folderEntries("xpcache"), std::vector<std::string>{"icon.png"});
                EXPECT_EQ(readDoc("xpcache/icon.png"), "old");
                // Empties the folder again, because the next case begins with no old file.
                ASSERT_TRUE(files.remove("xpcache/icon.png"));
            } else {
                EXPECT_EQ(folderEntries("xpcache"), std::vector<std::string>{});
            }
        }
    }
}

TEST_F(DownloadFixture, CancelledDownloadLeavesOnlyTheOldFile) {
    ASSERT_TRUE(files.write("xpcache/icon.png", "old"));
    int calls = 0;
    HttpRequestId id = http->download(
        server.url("/held/x"), "GET", [&](const HttpResponse&) { ++calls; }, {.scope = kNoOwner},
        "xpcache/icon.png", BaseDir::Documents);
    ASSERT_TRUE(http->pumpUntil([&] { return server.gate().arrivals() == 1; }, kPumpLimit));
    EXPECT_EQ(folderEntries("xpcache").size(), 2u);  // the old file and the one being written
    EXPECT_TRUE(http->cancel(id));
    EXPECT_EQ(folderEntries("xpcache"), std::vector<std::string>{"icon.png"});
    server.gate().open();
    ASSERT_TRUE(fetch("/status/200"));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(readDoc("xpcache/icon.png"), "old");
}

TEST_F(DownloadFixture, UnsafeOrUnusableNamesAreRefused) {
    struct Case {
        std::string name;
        BaseDir dir;
    };
    const Case cases[] = {
        {"../escape.png", BaseDir::Documents},
        {"xpcache/../../escape.png", BaseDir::Documents},
        {(tmp.path() / "escape.png").string(), BaseDir::Documents},
        {"xpcache/./icon.png", BaseDir::Documents},
        {"xpcache//icon.png", BaseDir::Documents},
        {"xpcache/", BaseDir::Documents},
        {"", BaseDir::Documents},
        {"a\\..\\escape.png", BaseDir::Documents},
        {"bad\nname.png", BaseDir::Documents},
        {"missing/icon.png", BaseDir::Documents},  // folder does not exist
        {"xpcache", BaseDir::Documents},           // a folder
        {"icon.png", BaseDir::Resource},           // read-only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        HttpResponse got;
        http->download(
            server.url("/image"), "GET",
            [&](const HttpResponse& r) {
                got = r;
                ++calls;
            },
            {.scope = kNoOwner}, c.name, c.dir);
        EXPECT_EQ(calls, 0);
        http->pumpFor(kPumpLimit);
        ASSERT_EQ(calls, 1);
        EXPECT_TRUE(got.isError);
        EXPECT_NE(got.errorText, "");
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.png"));
    EXPECT_EQ(folderEntries(""), (std::vector<std::string>{"xpcache"}));
    EXPECT_EQ(folderEntries("xpcache"), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(tmp.path() / "res"));
}

}  // namespace
}  // namespace engine::test
