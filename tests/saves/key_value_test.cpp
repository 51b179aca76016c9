// What the fuzzing of the key/value format found, kept as cases: a damaged nested entry sets nothing, an
// empty text is not saved (it would read back as no entry), and a number too large for an integer reads
// as a number.

#include <gtest/gtest.h>

#include "app/load_save.h"
#include "engine/core/value_json.h"
#include "tests/support/temp_dir.h"

namespace wendlow::testing {

namespace {

struct KeyValueFiles {
    TempDir dir;
    engine::Files files{{dir.path(), dir.path(), dir.path(), dir.path()}};
    engine::Log log;
    KeyValueFiles() {
        log.setSink(nullptr);
        log.startCapture();
    }
    engine::Value load(const std::string& text) {
        files.write("options.data", text);
        return Load("options.data", files, log).value_or(engine::Value());
    }
};

TEST(KeyValueFormat, DamagedEntriesSetNothingAndAreCountedInOneLine) {
    struct Case {
        const char* text;
        engine::Value record;
        const char* line;  // the one line about what was ignored, or empty
    };
    const Case cases[] = {
        {"a<=>1~list:2<=>b~", {{"a", 1}, {"list", {{"2", "b"}}}}, ""},
        {"a<=>1~list:~", {{"a", 1}}, "options.data: ignored 1 damaged entry"},
        {"list:1<=>x~list:oops~", {{"list", {{"1", "x"}}}}, "options.data: ignored 1 damaged entry"},
        {"big<=>29892828e213~", {{"big", 29892828e213}}, ""},
        {"hello~:~~", engine::Value::object(), "options.data: ignored 3 damaged entries"},
    };
    for (const Case& c : cases) {
        KeyValueFiles f;
        EXPECT_EQ(f.load(c.text), c.record) << c.text;
        size_t lines = 0;
        for (const std::string& line : f.log.captured())
            if (line.find("ignored") != std::string::npos) {
                ++lines;
                EXPECT_EQ(line, c.line) << c.text;
            }
        EXPECT_EQ(lines, *c.line ? 1u : 0u) << c.text;
    }
}

TEST(KeyValueFormat, AnEmptyTextIsNotSavedBecauseItWouldReadBackAsNothing) {
    KeyValueFiles f;
    EXPECT_FALSE(Save({{"a", ""}, {"b", 2}}, "options.data", f.files, f.log));
    EXPECT_EQ(Load("options.data", f.files, f.log), engine::Value({{"b", 2}}));
}

}  // namespace

}  // namespace wendlow::testing
