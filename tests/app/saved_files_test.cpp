/*
 * Exercises the text splitter and two ways of keeping a record on disk: a JSON object through
 * saveTable and loadTable, and `key<=>value~` text through Save and Load. The file tests write
 * through these functions or as raw text with files.write, then compare the stored bytes or the
 * parsed record, so the format is pinned as well as the round trip. The fixture gives a test its
 * own temporary folder and a log with capture on, which is how reported messages are checked.
 */
#include "app/saved_files.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/load_save.h"
#include "engine/core/value_json.h"
#include "tests/support/temp_dir.h"

namespace wendlow {
namespace {

using engine::Value;

struct SavedFilesFixture : ::testing::Test {
    testing::TempDir tmp;
    // tmp has to stay declared above files, because members are built in declaration order and
    // this initializer calls tmp.path().
    engine::Files files{{tmp.path(), tmp.path() / "res", tmp.path(), tmp.path()}};
    engine::Log log;
    void SetUp() override {
        log.setSink(nullptr);
        log.startCapture();
        std::filesystem::create_directories(tmp.path() / "res");
    }
};

TEST(Split, Table) {
    struct Case {
        const char* text;
        const char* sep;
        std::vector<std::string> pieces;
    };
    // An empty piece at the start or the end is dropped, while one in the middle is kept. So `~~`
    // falls apart into three empty pieces and leaves the middle one. An empty separator splits at
    // the space.
    const Case cases[] = {
        {"a~b~", "~", {"a", "b"}},
        {"~a", "~", {"a"}},
        {"a~~b", "~", {"a", "", "b"}},
        {"~~", "~", {""}},
        {"", "~", {}},
        {"abc", "~", {"abc"}},
        {"game_restart,play_button", ",", {"game_restart", "play_button"}},
        {"x y", "", {"x", "y"}},
        {"k<=>v<=>w", "<=>", {"k", "v", "w"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(split(c.text, c.sep), c.pieces);
    }
}

TEST_F(SavedFilesFixture, TablesRoundTripAndNonObjectsCountAsNone) {
    EXPECT_FALSE(loadTable(files, "session.dat"));
    ASSERT_TRUE(saveTable(files, {{"music", true}, {"first_run", 1767225600}}, "session.dat"));
    auto t = loadTable(files, "session.dat");
    ASSERT_TRUE(t);
    EXPECT_EQ((*t)["first_run"], 1767225600);
    // Compared byte for byte: compact JSON with first_run ahead of music, although the record
    // above lists music first.
    EXPECT_EQ(*files.read("session.dat"), R"({"first_run":1767225600,"music":true})");
    // The first five texts are valid JSON but no objects. They have to fail like the broken one,
    // so that a caller who gets a table can index it by key.
    for (const char* text : {"[1]", "\"x\"", "5", "true", "null", "{broken"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(files.write("t.json", text));
        EXPECT_FALSE(loadTable(files, "t.json"));
    }
    EXPECT_TRUE(fileExists(files, log, "t.json"));
    // The same name under the resource root is `res/t.json`, which was never written.
    EXPECT_FALSE(fileExists(files, log, "t.json", engine::BaseDir::Resource));
    EXPECT_FALSE(fileExists(files, log, ""));
    EXPECT_TRUE(log.capturedContains("fileName is missing"));
}

TEST_F(SavedFilesFixture, KeyValueFormatRoundTrip) {
    ASSERT_TRUE(Save({{"a", 1}, {"b", true}, {"c", "x"}, {"d", 0.25}}, "options.data", files, log));
    std::string text = *files.read("options.data");
    // Entries are searched one by one, so their order in the file is left open.
    for (const char* entry : {"a<=>1~", "b<=>true~", "c<=>x~", "d<=>0.25~"})
        EXPECT_NE(text.find(entry), std::string::npos) << entry;
    auto back = Load("options.data", files, log);
    ASSERT_TRUE(back);
    // The text carries no type marks: `1` has to come back as a number and `true` as a boolean, by
    // their look alone.
    EXPECT_EQ((*back)["a"], 1);
    EXPECT_EQ((*back)["b"], true);
    EXPECT_EQ((*back)["c"], "x");
    EXPECT_EQ((*back)["d"], 0.25);
}

TEST_F(SavedFilesFixture, KeyValueNestedAndTextRules) {
    ASSERT_TRUE(Save({{"t", Value::array({1, 2})}}, "n.data", files, log));
    // A nested value is written with its path joined by a colon, and array positions count from 1.
    // On loading, the path becomes an object with the keys "1" and "2", so an array does not come
    // back as an array.
    EXPECT_EQ(*files.read("n.data"), "t:1<=>1~t:2<=>2~");
    auto back = Load("n.data", files, log);
    EXPECT_EQ((*back)["t"], (Value{{"1", 1}, {"2", 2}}));

    // Of `k<=>v<=>ignored` the first two pieces count, an entry without `<=>` is skipped, and
    // `o:i` opens a nested record.
    ASSERT_TRUE(files.write("raw.data", "n<=>12~flag<=>true~01<=>x~novalue~k<=>v<=>ignored~o:i<=>7~"));
    auto raw = Load("raw.data", files, log);
    ASSERT_TRUE(raw);
    EXPECT_EQ((*raw)["n"], 12);
    EXPECT_EQ((*raw)["flag"], true);
    EXPECT_EQ((*raw)["1"], "x");  // a number key in canonical form
    EXPECT_FALSE(raw->contains("novalue"));
    EXPECT_EQ((*raw)["k"], "v");
    EXPECT_EQ((*raw)["o"]["i"], 7);

    EXPECT_FALSE(Load("missing.data", files, log));
    EXPECT_TRUE(log.capturedContains("No data to load yet."));
}

TEST_F(SavedFilesFixture, KeyValueNumbersBeyondTheIntegerRange) {
    ASSERT_TRUE(
        files.write("big.data", "a<=>1e300~b<=>-9.3e18~c<=>9223372036854775807~d<=>1e999~e<=>-1e999~"));
    auto back = Load("big.data", files, log);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back)["a"], 1e300);
    EXPECT_EQ((*back)["b"], -9.3e18);
    // As a double this literal rounds up to 2^63, one more than a signed 64-bit integer can hold.
    EXPECT_EQ((*back)["c"], 9223372036854775807.0);
    // 1e999 is beyond a double as well and is held at the largest finite value, not at infinity.
    EXPECT_EQ((*back)["d"], std::numeric_limits<double>::max());
    EXPECT_EQ((*back)["e"], -std::numeric_limits<double>::max());
}

TEST_F(SavedFilesFixture, KeyValueRefusesSeparators) {
    // The url is refused for its colon, which separates the parts of a path. Save still writes the
    // entries it can and returns false to tell that some were left out.
    Value record = {{"ok", 1}, {"bad~key", 2}, {"url", "https://x"}, {"t", "a<=>b"}, {"w", "x~y"}};
    EXPECT_FALSE(Save(record, "s.data", files, log));
    auto back = Load("s.data", files, log);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (Value{{"ok", 1}}));
    EXPECT_TRUE(log.capturedContains("not saved"));
}

TEST_F(SavedFilesFixture, AFailedKeyValueSaveSaysOneLine) {
    log.clearCaptured();
    EXPECT_FALSE(Save({{"a", 1}}, "missing/options.data", files, log));
    // Asserted, because the next line reads the first entry.
    ASSERT_EQ(log.captured().size(), 1u);
    EXPECT_NE(log.captured()[0].find("missing/options.data"), std::string::npos);
}

}  // namespace
}  // namespace wendlow
