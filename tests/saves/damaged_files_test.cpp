// Damaged saved files: the game starts on each, keeps working (the title, the playroom, an activity and
// the way back, with the file read on the way) and says one clear line about what it ignored.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "app/rate_prompt.h"
#include "engine/core/guard.h"
#include "engine/core/value_json.h"
#include "engine/device/alerts.h"
#include "tests/saves/program.h"
#include "tests/support/game_fixture.h"

namespace wendlow::testing {

namespace {

namespace fs = std::filesystem;

struct Damage {
    const char* name;
    std::function<void(const fs::path& file)> make;
};

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string randomBytes(size_t n) {
    std::mt19937 random(3);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xff);
    return bytes;
}

// The damages, by file format; each writes the damaged file in place.
std::vector<Damage> jsonDamages() {
    return {
        {"truncated", [](const fs::path& f) { writeBytes(f, R"({"first_run":1767225600,"music":tr)"); }},
        {"binary", [](const fs::path& f) { writeBytes(f, randomBytes(4096)); }},
        {"huge", [](const fs::path& f) { writeBytes(f, "\"" + std::string(16 << 20, 'x') + "\""); }},
        {"deeply_nested",
         [](const fs::path& f) {
             writeBytes(f,
                        R"({"music":true,"a":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
         }},
        {"not_an_object", [](const fs::path& f) { writeBytes(f, "[true, false, 1]"); }},
        {"empty", [](const fs::path& f) { writeBytes(f, ""); }},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
}

std::vector<Damage> keyValueDamages() {
    return {
        {"truncated", [](const fs::path& f) { writeBytes(f, "rate_dialog_choice<=>1~rate_dialog_fir"); }},
        {"binary", [](const fs::path& f) { writeBytes(f, randomBytes(4096)); }},
        {"huge",
         [](const fs::path& f) {
             std::string text;
             while (text.size() < (16u << 20)) text += "rate_dialog_choice<=>1~junk~";
             writeBytes(f, text);
         }},
        {"deeply_nested", [](const fs::path& f) { writeBytes(f, std::string(100000, ':') + "<=>1~"); }},
        {"not_entries", [](const fs::path& f) { writeBytes(f, "hello"); }},
        {"folder", [](const fs::path& f) { fs::create_directories(f / "inside"); }},
    };
}

struct DamagedCase {
    std::string file;
    Damage damage;
};

std::vector<DamagedCase> everyCase() {
    std::vector<DamagedCase> cases;
    for (const Damage& d : jsonDamages()) cases.push_back({"session.dat", d});
    for (const Damage& d : keyValueDamages()) cases.push_back({"options.data", d});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<DamagedCase>& info) {
    std::string name = info.param.file + "_" + info.param.damage.name;
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
}

class DamagedFile : public ::testing::TestWithParam<DamagedCase>, protected GameHarness {
  protected:
    // The log lines that name the file and say it was ignored or could not be read.
    int ignoredLines() const {
        int n = 0;
        for (const std::string& line : rt->log().captured())
            if (line.find(GetParam().file) != std::string::npos &&
                (line.find("ignored") != std::string::npos ||
                 line.find("cannot be read") != std::string::npos))
                ++n;
        return n;
    }
};

TEST_P(DamagedFile, TheGameStartsKeepsWorkingAndSaysWhatItIgnored) {
    GetParam().damage.make(rt->files().root(engine::BaseDir::Documents) / GetParam().file);
    // The rate prompt reads "options.data" at a return to the playroom once the switch is on.
    start([](engine::Value& settings) { settings["rateDialog"] = true; });
    ASSERT_EQ(current(), "menu");
    pressPlay();
    ASSERT_EQ(current(), "playroom");
    rt->scenes().gotoScene("bath");
    settle();
    ASSERT_EQ(current(), "bath");
    app.rate->showRateDialog = true;
    pressNavigation(NavButton::playroom_button);
    driver.advance(1000);
    settle();
    if (const engine::AlertInfo* prompt = rt->alerts().topAlert()) rt->alerts().answer(prompt->handle, 2);
    driver.advance(500);
    EXPECT_EQ(current(), "playroom");
    EXPECT_EQ(rt->guard().errorCount(), 0);
    EXPECT_EQ(ignoredLines(), 1);
    // The session the game plays with is whole.
    EXPECT_TRUE(app.session->is_object());
    EXPECT_TRUE(app.session->contains("first_run"));
}

INSTANTIATE_TEST_SUITE_P(Saves, DamagedFile, ::testing::ValuesIn(everyCase()), caseName);

// The folder and what it holds made read-only for the program, and writable again when this goes.
// Permissions do not stop root, so for root the folder and its files get the immutable attribute.
class ReadOnlyFolder {
  public:
    explicit ReadOnlyFolder(const fs::path& folder) : paths_{folder} {
        for (const auto& entry : fs::recursive_directory_iterator(folder)) paths_.push_back(entry.path());
        for (const fs::path& p : paths_) ok_ = ok_ && (root_ ? setImmutable(p, true) : setWritable(p, false));
    }
    ~ReadOnlyFolder() {
        for (const fs::path& p : paths_) root_ ? setImmutable(p, false) : setWritable(p, true);
    }
    // False when the file system has no immutable attribute (root's runs then skip).
    bool ok() const { return ok_; }

  private:
    static bool setWritable(const fs::path& p, bool writable) {
        const bool folder = fs::is_directory(p);
        return ::chmod(p.c_str(), writable ? (folder ? 0755 : 0644) : (folder ? 0555 : 0444)) == 0;
    }
    static bool setImmutable(const fs::path& p, bool on) {
        const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    std::vector<fs::path> paths_;
    bool root_ = ::geteuid() == 0;
    bool ok_ = true;
};

// The output of a play-through on data while parent may not be written; the play-through plays an
// activity to its end. Skips when the folder cannot be made read-only.
void playWhileReadOnly(const fs::path& parent, const fs::path& data, std::string& output) {
    int code = 0;
    {
        ReadOnlyFolder readOnly(parent);
        if (!readOnly.ok()) GTEST_SKIP() << "run by root on a file system without the immutable attribute";
        Program program(data, {"--autoplay", "--frames", "900"}, parent.parent_path() / "output.txt");
        code = program.wait();
        output = program.output();
    }
    ASSERT_EQ(code, 0) << output;
    EXPECT_NE(output.find("finished"), std::string::npos) << output;  // an activity played to its end
}

// The line at start that says nothing is saved, once: `says`, then the folder's path.
void expectSaysOnceNothingIsSaved(const std::string& output, const std::string& says, const fs::path& data) {
    const std::string line = "wendlow: " + says + " " + data.string();
    const size_t at = output.find(line);
    ASSERT_NE(at, std::string::npos) << output;
    EXPECT_EQ(output.find(line, at + 1), std::string::npos) << output;
    EXPECT_NE(output.find("nothing is saved", at), std::string::npos) << output;
}

// A documents folder the program may not write: it starts, plays an activity, and says its saves fail.
TEST(ReadOnlyDocuments, TheProgramPlaysAndSaysNothingIsSaved) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    {
        Program first(data, {"--frames", "5"}, dir.path() / "first.txt");
        ASSERT_EQ(first.wait(), 0) << first.output();
    }
    // The next start has the session to write again (no first-run time), and cannot.
    writeBytes(data / "session.dat", R"({"music":true,"sound":true})");
    std::string output;
    playWhileReadOnly(data, data, output);
    if (IsSkipped() || HasFatalFailure()) return;
    expectSaysOnceNothingIsSaved(output, "cannot write the documents folder", data);
    EXPECT_NE(output.find("cannot save session.dat"), std::string::npos) << output;
    EXPECT_EQ(readWhole(data / "session.dat"), R"({"music":true,"sound":true})");
}

// A brand-new documents folder, or one that cannot even be made, in a place the program may not write.
TEST(ReadOnlyDocuments, AFolderNeverUsedBeforeStillPlays) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    std::string output;
    playWhileReadOnly(data, data, output);
    if (IsSkipped() || HasFatalFailure()) return;
    expectSaysOnceNothingIsSaved(output, "cannot write the documents folder", data);
    EXPECT_TRUE(fs::is_empty(data));
}

TEST(ReadOnlyDocuments, AFolderThatCannotBeMadeStillPlays) {
    TempDir dir;
    const fs::path home = dir.path() / "home";
    fs::create_directories(home);
    std::string output;
    playWhileReadOnly(home, home / "data", output);
    if (IsSkipped() || HasFatalFailure()) return;
    expectSaysOnceNothingIsSaved(output, "cannot make the documents folder", home / "data");
    EXPECT_FALSE(fs::exists(home / "data"));
}

}  // namespace

}  // namespace wendlow::testing
