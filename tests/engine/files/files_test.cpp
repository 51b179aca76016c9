/*
 * Checks file access through named base folders: names are resolved inside a base folder, and
 * those that would leave it are rejected. Writes either replace the whole file or leave the old
 * one untouched, and reads accept regular files only. Leftovers of interrupted writes and
 * downloads are cleaned up by name pattern. Each test works in its own temporary directory, whose
 * four subfolders must exist before the first write, since write() does not create missing
 * folders.
 */
#include "engine/files/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>

#include <csignal>

#include "tests/support/temp_dir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

struct FilesFixture : ::testing::Test {
    wendlow::testing::TempDir tmp;
    // Must stay below tmp: members are initialised in the order of declaration, and these paths
    // are built from it.
    Files files{{tmp.path() / "docs", tmp.path() / "res", tmp.path() / "cache", tmp.path() / "tmp"}};
    void SetUp() override {
        for (auto d : {"docs", "res", "cache", "tmp"}) fs::create_directories(tmp.path() / d);
    }
};

TEST_F(FilesFixture, WriteReadExistsRemove) {
    EXPECT_FALSE(files.exists("session.dat"));
    EXPECT_TRUE(files.write("session.dat", "{\"music\":true}"));
    EXPECT_TRUE(files.exists("session.dat"));
    EXPECT_EQ(files.read("session.dat"), "{\"music\":true}");
    EXPECT_TRUE(files.write("session.dat", "x"));
    EXPECT_EQ(files.read("session.dat"), "x");
    EXPECT_TRUE(files.makeDirectory("xpcache/a"));
    // The explicit length is needed because the data starts with a zero byte, at which a plain
    // literal would end.
    EXPECT_TRUE(files.write("xpcache/a/i.png", std::string("\0\1\2", 3)));
    EXPECT_EQ(files.read("xpcache/a/i.png")->size(), 3u);
    EXPECT_TRUE(files.remove("session.dat"));
    EXPECT_FALSE(files.read("session.dat"));
    // The resource folder is read-only to callers.
    EXPECT_FALSE(files.write("r.txt", "no", BaseDir::Resource));
}

TEST_F(FilesFixture, NamesMayNotClimbOut) {
    EXPECT_FALSE(files.pathForFile("../escape.txt"));
    // Passing through a folder first does not help: two steps up from a end one level above the
    // base folder.
    EXPECT_FALSE(files.pathForFile("a/../../b"));
    EXPECT_FALSE(files.pathForFile("/etc/passwd"));
    EXPECT_FALSE(files.write("../escape.txt", "x"));
    EXPECT_EQ(*files.pathForFile("a.json", BaseDir::Caches), tmp.path() / "cache" / "a.json");
}

TEST_F(FilesFixture, FailedWriteKeepsOldFileAndLeavesNoTemporary) {
    ASSERT_TRUE(files.write("keep.json", "old"));
    // A file-size limit makes the write itself fail part-way, for root too.
    struct rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default this signal ends the process; when it is ignored, a write past the limit returns
    // an error instead.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered, so the process may raise it again afterwards.
    small.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // 4096 bytes cannot fit within 16. The limit holds for the whole process, so it is restored
    // before any check can write output.
    bool ok = files.write("keep.json", std::string(4096, 'n'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_EQ(files.read("keep.json"), "old");
    for (auto& e : fs::directory_iterator(tmp.path() / "docs"))
        EXPECT_EQ(e.path().filename(), "keep.json") << "temporary file left behind";
}

TEST_F(FilesFixture, WriteIntoMissingFolderOrOverDirectoryFails) {
    fs::create_directories(tmp.path() / "docs" / "dir.json");
    // A folder already holds this name, and write() must not replace it.
    EXPECT_FALSE(files.write("dir.json", "x"));
    EXPECT_FALSE(files.write("missing/x.json", "x"));
}

TEST_F(FilesFixture, OnlyRegularFilesAreRead) {
    // A FIFO in place of a saved file would block its reader until something writes into it.
    ASSERT_EQ(::mkfifo((tmp.path() / "docs" / "session.dat").c_str(), 0644), 0);
    EXPECT_FALSE(files.read("session.dat"));
    // exists() answers for regular files only, while isPresent() reports anything that occupies
    // the name, yet still refuses names outside the base folder.
    EXPECT_FALSE(files.exists("session.dat"));
    EXPECT_TRUE(files.isPresent("session.dat"));
    ASSERT_TRUE(files.makeDirectory("folder.json"));
    EXPECT_FALSE(files.read("folder.json"));
    EXPECT_TRUE(files.isPresent("folder.json"));
    EXPECT_FALSE(files.isPresent("missing.json"));
    EXPECT_FALSE(files.isPresent("../escape.json"));
}

TEST_F(FilesFixture, StaleTemporariesAreRemovedFromTheWholeFolder) {
    // What interrupted writes and downloads leave beside their files, and names that only look alike.
    ASSERT_TRUE(files.makeDirectory("saves"));
    // A leftover is a file name followed by .tmp- or .part- and then digits only. No digits, a
    // trailing letter or nothing before the dot means the file is kept.
    for (const char* name : {"session.dat", "session.dat.tmp-1", "session.dat.tmp-4023117", "other.dat.tmp-5",
                             "session.dat.tmp-", "session.dat.tmp-12x", ".tmp-5", "saves/a.json",
                             "saves/a.json.tmp-77", "saves/icon.png.part-31"})
        ASSERT_TRUE(files.write(name, "x"));
    ASSERT_TRUE(files.makeDirectory("session.dat.tmp-9"));  // not a file: left alone
    files.removeStaleTemporaries();

    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(tmp.path() / "docs")) left.push_back(e.path().filename());
    for (const auto& e : fs::directory_iterator(tmp.path() / "docs" / "saves"))
        left.push_back("saves/" + e.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left,
              (std::vector<std::string>{".tmp-5", "saves", "saves/a.json", "session.dat", "session.dat.tmp-",
                                        "session.dat.tmp-12x", "session.dat.tmp-9"}));
}

TEST(SafeFileName, Table) {
    struct Case {
        std::string name;
        bool ok;
    };
    // Length is the only numeric limit, 128 characters being the longest accepted. A leading dot
    // is fine unless the whole name is one or two dots.
    const Case cases[] = {{"icon_1.png", true},
                          {"", false},
                          {".", false},
                          {"..", false},
                          {"a/b", false},
                          {"a\\b", false},
                          {"a\nb", false},
                          {"c:x", false},
                          {".hidden", true},
                          {std::string(129, 'a'), false},
                          {std::string(128, 'a'), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(isSafeFileName(c.name), c.ok);
    }
}

}  // namespace
}  // namespace engine
