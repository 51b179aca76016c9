// The program killed (SIGKILL) at random moments while it writes its saved files: every file is then
// the old or a new complete content, never unreadable, and the next start plays on.
//
// Each round prepares the data folder so that the run has saves to make (a first start writes the
// session twice; a session without its first-run time is written once more; a missing "options.data" is
// made at the first Navigation press of the play-through, in its first 900 frames), starts the program, and
// kills it at a random one of the file events the folder reports (a temporary made, written, closed,
// renamed), a little later still by a random number of yields. The folder is watched with inotify, so no test
// clock is involved.

#include <gtest/gtest.h>
#include <poll.h>
#include <sched.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "app/load_save.h"
#include "engine/core/value.h"
#include "engine/core/value_json.h"
#include "tests/saves/program.h"
#include "tests/support/temp_dir.h"

namespace wendlow::testing {

namespace {

namespace fs = std::filesystem;

enum class Format { JsonObject, KeyValue };

struct SavedFile {
    const char* name;
    Format format;
    // Keys every complete content of the file holds.
    std::vector<const char*> keys;
};

// Every file the game saves in its documents folder.
const std::vector<SavedFile> kSavedFiles = {
    {"session.dat", Format::JsonObject, {"music", "sound"}},
    {"options.data", Format::KeyValue, {"rate_dialog_choice", "rate_dialog_first_show_date"}},
    {"adid.json", Format::JsonObject, {"adid", "uuid"}},
    {"lib_ads_data.json", Format::JsonObject, {}},
    {"lib_ads_settings.json", Format::JsonObject, {"a", "s"}},
    {"crosspromo_v3_version_local.json", Format::JsonObject, {"last_update"}},
};

// Whole content as the game writes it: a JSON object, or key/value entries each closed by "~".
std::optional<engine::Value> readComplete(const SavedFile& file, const std::string& text) {
    if (file.format == Format::JsonObject) {
        auto value = engine::decodeJson(text);
        if (!value || !value->is_object()) return std::nullopt;
        return value;
    }
    if (text.empty() || text.back() != '~') return std::nullopt;
    engine::Value record = engine::Value::object();
    for (const std::string& piece : split(text, "~")) {
        auto kv = split(piece, "<=>");
        if (kv.size() != 2) return std::nullopt;
        record[kv[0]] = kv[1];
    }
    return record;
}

// Why the file is neither its old content nor a complete new one; empty when it is one of them.
std::string checkFile(const SavedFile& file, const std::optional<std::string>& before,
                      const std::optional<std::string>& after) {
    if (after == before) return "";
    if (!after) return std::string(file.name) + " was lost";
    auto record = readComplete(file, *after);
    if (!record) return std::string(file.name) + " is not complete: '" + after->substr(0, 200) + "'";
    for (const char* key : file.keys)
        if (!record->contains(key)) return std::string(file.name) + " lacks " + key + ": " + *after;
    // A rewrite starts from what was there: the round mark of a prepared session survives it.
    if (before && file.format == Format::JsonObject) {
        auto old = engine::decodeJson(*before);
        if (old && old->contains("round") && record->value("round", -1) != (*old)["round"])
            return std::string(file.name) + " lost what it held: " + *after;
    }
    return "";
}

bool isSavedFileEvent(const char* name) {
    for (const SavedFile& f : kSavedFiles)
        if (std::string_view(name).starts_with(f.name)) return true;
    return false;
}

// Temporaries of writes and downloads, in the folder and its sub-folders.
std::vector<std::string> temporariesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".tmp-") != std::string::npos || name.find(".part-") != std::string::npos)
            names.push_back(fs::relative(entry.path(), dir).string());
    }
    return names;
}

class FolderWatch {
  public:
    explicit FolderWatch(const fs::path& dir) : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        inotify_add_watch(fd_, dir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~FolderWatch() { ::close(fd_); }
    bool ok() const { return fd_ >= 0; }

    // Waits up to timeoutMs for events; returns how many concern a saved file or its temporary.
    int wait(int timeoutMs) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return 0;
        alignas(inotify_event) std::array<char, 8192> buffer{};
        int n = 0;
        for (ssize_t got; (got = ::read(fd_, buffer.data(), buffer.size())) > 0;) {
            for (char* at = buffer.data(); at < buffer.data() + got;) {
                auto* event = reinterpret_cast<inotify_event*>(at);
                if (event->len > 0 && isSavedFileEvent(event->name)) ++n;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return n;
    }
    void drain() { wait(0); }

  private:
    int fd_;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRounds = 12;  // the sanitizer build starts slower
#else
constexpr int kRounds = 36;
#endif

TEST(KillWhileSaving, EverySavedFileIsTheOldOrANewCompleteContent) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    FolderWatch watch(data);
    ASSERT_TRUE(watch.ok());
    std::mt19937 random(20260101);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };

    int kills = 0, leftTemporaries = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Saves for this run to make.
        std::error_code ec;
        if (chance(0.4))
            fs::remove(data / "session.dat", ec);
        else
            std::ofstream(data / "session.dat", std::ios::trunc)
                << engine::encodeJson({{"music", chance(0.5)}, {"sound", true}, {"round", round}});
        const bool playThrough = chance(0.4);
        if (playThrough && chance(0.7))
            for (const char* made : {"options.data", "adid.json", "lib_ads_data.json"})
                fs::remove(data / made, ec);

        std::map<std::string, std::optional<std::string>> before;
        for (const SavedFile& f : kSavedFiles) before[f.name] = readWhole(data / f.name);

        const size_t temporariesBefore = temporariesIn(data).size();
        watch.drain();
        const int killAt = std::uniform_int_distribution<int>(1, playThrough ? 16 : 6)(random);
        const int yields = std::uniform_int_distribution<int>(0, 2000)(random);
        Program program(data,
                        playThrough ? std::vector<std::string>{"--autoplay", "--frames", "900"}
                                    : std::vector<std::string>{"--frames", "30"},
                        dir.path() / "output.txt");
        int seen = 0;
        // Bounded: the child ends by itself after its frames or its play-through.
        for (int polls = 0; polls < 3000 && !program.ended(); ++polls) {
            seen += watch.wait(20);
            if (seen >= killAt) {
                for (int i = 0; i < yields; ++i) sched_yield();
                program.kill();
                ++kills;
                break;
            }
        }
        const int code = program.wait();
        if (code != -SIGKILL) {
            ASSERT_EQ(code, 0) << "round " << round << ":\n" << program.output();
        }

        for (const SavedFile& f : kSavedFiles) {
            std::string why = checkFile(f, before[f.name], readWhole(data / f.name));
            EXPECT_TRUE(why.empty()) << "round " << round << ", killed after file event " << killAt << ": "
                                     << why;
        }
        // A temporary left behind shows the kill fell inside a write; the next start clears it away.
        if (temporariesIn(data).size() > temporariesBefore) ++leftTemporaries;
    }
    std::cout << "kill test: " << kRounds << " rounds, " << kills << " kills, " << leftTemporaries
              << " of them inside a write (a temporary left behind)" << std::endl;
    EXPECT_GT(kills, kRounds / 2);

    // After all that, the game starts and plays on what is left: an activity to its finish.
    Program last(data, {"--autoplay", "--frames", "900"}, dir.path() / "output.txt");
    ASSERT_EQ(last.wait(), 0) << last.output();
    EXPECT_NE(last.output().find("finished"), std::string::npos) << last.output();  // an activity played
    EXPECT_EQ(temporariesIn(data), std::vector<std::string>{});
}

// What a killed write left, the next start clears away.
TEST(KillWhileSaving, TheNextStartClearsTheTemporariesAKillLeft) {
    TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // Files the game keeps in its documents folder, each with a half-written temporary, and a download cut
    // short in a sub-folder.
    for (const char* name :
         {"session.dat", "options.data", "lib_ads_settings.json", "lib_ads_data.json", "adid.json",
          "crosspromo_v3.json", "crosspromo_v3_version_local.json", "gdpr_notice.json"})
        std::ofstream(data / (std::string(name) + ".tmp-12345")) << "{\"mus";
    fs::create_directories(data / "icons");
    std::ofstream(data / "icons" / "app.png.part-999") << "\x89PNG";
    Program program(data, {"--frames", "5"}, dir.path() / "output.txt");
    ASSERT_EQ(program.wait(), 0) << program.output();
    EXPECT_EQ(temporariesIn(data), std::vector<std::string>{});
}

}  // namespace

}  // namespace wendlow::testing
