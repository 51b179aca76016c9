// The wendlow executable itself, run headless the way CI and the README run it.

#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "activities/activity_table.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// An exitCode of -1 means that no ordinary exit status, which lies between 0 and 255, could be
// read.
struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr
};

// Blocks until the program ends. The text in args goes to the shell unchanged, so callers put
// their own single quotes round paths. Each call overwrites output.txt in scratch, so one
// directory can serve several runs in a row.
Outcome runProgram(const std::string& args, const fs::path& scratch) {
    fs::path log = scratch / "output.txt";
    // The two assignments hold for this one command and let SDL start without a display or sound
    // device. The file redirection has to come before 2>&1, or stderr would not land in the log.
    std::string command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" + std::string(WENDLOW_EXECUTABLE) +
                          "' " + args + " > '" + log.string() + "' 2>&1";
    int status = std::system(command.c_str());
    Outcome r;
    // The status is that of the shell. A program killed by a signal shows up as 128 plus the
    // signal number or as -1, depending on the shell, so a crash never reads as 0.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    r.output = text.str();
    return r;
}

// Where each thread of a running process waits: its name, kernel wait channel and system call (number
// and arguments), from /proc.
std::string threadReport(pid_t pid) {
    std::string report;
    // Reads to the end of the stream instead of asking for a size, since /proc files report a size
    // of zero. A file that cannot be opened gives an empty string.
    auto slurp = [](const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        std::string line = text.str();
        while (!line.empty() && (line.back() == '\n' || line.back() == '\0')) line.pop_back();
        return line;
    };
    // With an error code, opening the directory of a process that is gone gives an empty range
    // instead of an exception, and the report falls back to its "no /proc entry" text.
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        report += "  " + task.path().filename().string() + " " + slurp(task.path() / "comm") + ": wchan " +
                  slurp(task.path() / "wchan") + ", syscall " + slurp(task.path() / "syscall") + "\n";
    }
    return report.empty() ? "  (no /proc entry)\n" : report;
}

TEST(Program, HeadlessRunLeavesScreenshotsAndReportsScenes) {
    wendlow::testing::TempDir dir;
    fs::path shots = dir.path() / "shots";
    Outcome r = runProgram("--headless --frames 45 --autoplay --screenshot-dir '" + shots.string() +
                               "' --screenshot-every 20 --data-dir '" + (dir.path() / "data").string() + "'",
                           dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("autoplay: scene menu"), std::string::npos) << r.output;
    // With 45 frames and a shot every 20, the shots fall on frames 20 and 40, and the last frame
    // gets one although 45 is no multiple of 20.
    for (const char* name : {"frame_000020.png", "frame_000040.png", "frame_000045.png"})
        EXPECT_TRUE(fs::is_regular_file(shots / name)) << name;
    EXPECT_FALSE(fs::exists(shots / "frame_000046.png"));
    EXPECT_EQ(r.output.find("missing image"), std::string::npos) << r.output;
}

// The play-through in parts that run side by side: one per built activity, the feed scene's one per recipe.
// Together they take the road through every built activity in every variant.
std::vector<std::string> autoplayParts() {
    std::vector<std::string> parts;
    for (const std::string& name : wendlow::activityNames()) {
        // The name feed becomes feed:milk, feed:cereal and feed:fruit; any other name stays one
        // part without a colon.
        if (name == "feed")
            for (const char* recipe : {"milk", "cereal", "fruit"}) parts.push_back(name + ":" + recipe);
        else
            parts.push_back(name);
    }
    return parts;
}

// Holds no state; it gives the parameterised suite its name and its string parameter.
class AutoplayPart : public ::testing::TestWithParam<std::string> {};

TEST_P(AutoplayPart, PlaysTheRoadOfItsActivityWithEveryAssetPresent) {
    const std::string part = GetParam();
    // Without a colon this is npos, and substr(0, npos) below then yields the whole part as the
    // activity.
    const size_t colon = part.find(':');
    const std::string activity = part.substr(0, colon);
    // For feed:milk this is "feed finished (milk, " and for a part without a recipe it stops at
    // the opening bracket. Whatever the program prints after that is not checked.
    const std::string finished =
        activity + " finished (" + (colon == std::string::npos ? "" : part.substr(colon + 1) + ", ");
    wendlow::testing::TempDir dir;
    fs::path shots = dir.path() / "shots";
    Outcome r = runProgram("--headless --autoplay --autoplay-only " + part + " --screenshot-dir '" +
                               shots.string() + "' --data-dir '" + (dir.path() / "data").string() + "'",
                           dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Each search starts just past the start of the match before it, so the steps must appear in
    // this order. The second "scene playroom" therefore has to come after the finished line; the
    // one from the way in cannot satisfy it.
    size_t at = 0;
    for (const std::string& step :
         {std::string("scene menu"), std::string("scene playroom"), "scene " + activity, finished,
          std::string("scene playroom"), std::string("scene menu"), std::string("autoplay: done")}) {
        at = r.output.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << "\n" << r.output;
        ++at;
    }
    // Every image and sound the game loads on the way is generated from the manifest.
    EXPECT_EQ(r.output.find("missing image"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("cannot load sound"), std::string::npos) << r.output;
    EXPECT_TRUE(fs::is_directory(shots));
}

INSTANTIATE_TEST_SUITE_P(EveryBuiltActivity, AutoplayPart, ::testing::ValuesIn(autoplayParts()),
                         [](const ::testing::TestParamInfo<std::string>& part) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so feed:milk is listed as feed_milk. The names must also
                             // stay distinct after the replacement.
                             std::string name = part.param;
                             std::replace(name.begin(), name.end(), ':', '_');
                             return name;
                         });

// Two kinds of refusal are told apart: an unknown activity name exits with 1, a wrong combination
// of options with 2.
TEST(Program, AutoplayOnlyNamesBuiltActivities) {
    wendlow::testing::TempDir dir;
    Outcome r = runProgram(
        "--headless --autoplay --autoplay-only nowhere --data-dir '" + (dir.path() / "data").string() + "'",
        dir.path());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("no activity is called nowhere"), std::string::npos) << r.output;
    Outcome alone = runProgram("--headless --autoplay-only feed", dir.path());
    EXPECT_EQ(alone.exitCode, 2) << alone.output;  // only with --autoplay
}

TEST(Program, FirstStartWritesTheSession) {
    wendlow::testing::TempDir dir;
    // The directory is only named here, not created, so the run has to make it before it can save.
    fs::path data = dir.path() / "data";
    Outcome r = runProgram("--headless --frames 120 --data-dir '" + data.string() + "'", dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The version number is part of the expected text, so this line has to change along with it.
    EXPECT_NE(r.output.find("Xxxxxxxxxxxxx Wendlow 1.39 - "), std::string::npos) << r.output;
    std::ifstream in(data / "session.dat");
    std::stringstream text;
    text << in.rdbuf();
    const std::string session = text.str();
    // These are plain substring checks on the saved text, so a space after the colon would fail
    // them. For first_run only the key is checked, because its value is left open.
    EXPECT_NE(session.find("\"music\":true"), std::string::npos) << session;
    EXPECT_NE(session.find("\"sound\":true"), std::string::npos) << session;
    EXPECT_NE(session.find("\"first_run\":"), std::string::npos) << session;
}

TEST(Program, BadCommandLinesExitWithTwo) {
    wendlow::testing::TempDir dir;
    // In order: an unknown option, an option without its value, a value out of range, and two
    // options with unknown names.
    for (const char* args :
         {"--nonsense", "--frames", "--frames 0", "--target nowhere", "--profile nobody"}) {
        // The bad arguments go last so that the bare --frames really ends the command line; placed
        // earlier, it would be followed by another word.
        Outcome r =
            runProgram(std::string("--headless --data-dir '") + (dir.path() / "data").string() + "' " + args,
                       dir.path());
        EXPECT_EQ(r.exitCode, 2) << args << "\n" << r.output;
        EXPECT_FALSE(r.output.empty()) << args;
    }
    Outcome help = runProgram("--help", dir.path());
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--screenshot-every"), std::string::npos);
}

// Screenshots show what the profile's device shows: its screen shape, with the bars of its letterbox.
TEST(Program, ScreenshotsTakeTheShapeOfTheProfilesScreen) {
    struct Case {
        const char* profile;
        int width, height;
        int barRow;  // a row in the top bar, or -1 when there are none
    };
    for (const Case& c : {Case{"android-simulator", 640, 960, -1}, Case{"iphone", 444, 960, 20},
                          Case{"ipad", 720, 960, -1}}) {
        SCOPED_TRACE(c.profile);
        wendlow::testing::TempDir dir;
        fs::path shots = dir.path() / "shots";
        Outcome r =
            runProgram(std::string("--headless --frames 20 --profile ") + c.profile + " --screenshot-dir '" +
                           shots.string() + "' --data-dir '" + (dir.path() / "data").string() + "'",
                       dir.path());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        // The file name follows from --frames 20 above, so the two must change together.
        SDL_Surface* png = IMG_Load((shots / "frame_000020.png").string().c_str());
        ASSERT_NE(png, nullptr);
        // RGBA32 puts the bytes in the order R, G, B, A on any machine, four to a pixel, which is
        // what brightness relies on.
        SDL_Surface* shot = SDL_ConvertSurfaceFormat(png, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(png);
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, c.width);
        EXPECT_EQ(shot->h, c.height);
        auto brightness = [&](int x, int y) {
            // Rows are stepped by pitch, not by width times four, because a surface may pad its
            // rows.
            const auto* p = static_cast<const Uint8*>(shot->pixels) + y * shot->pitch + x * 4;
            return p[0] + p[1] + p[2];
        };
        if (c.barRow >= 0) {
            EXPECT_LT(brightness(shot->w / 2, c.barRow), 24);                // the top bar
            // In the 960-row iphone shot, bar row 20 is mirrored to row 939. Brightness is a sum
            // from 0 to 765, so a limit of 24 allows an average of just under 8 per channel.
            EXPECT_LT(brightness(shot->w / 2, shot->h - 1 - c.barRow), 24);  // the bottom bar
        }
        EXPECT_GT(brightness(shot->w / 2, shot->h / 2), 24);
        EXPECT_GT(brightness(4, shot->h / 2), 24);  // the design area reaches the sides
        SDL_FreeSurface(shot);
    }
}

// SIGTERM and SIGINT end a run in any state: in the frame loop, or while start-up waits on a saved file
// that never delivers (a FIFO with no writer).
TEST(Program, StopSignalsEndTheRun) {
    struct Case {
        int signal;
        bool blockedStartUp;
    };
    for (const Case& c : {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.blockedStartUp ? ", blocked start-up" : ""));
        wendlow::testing::TempDir dir;
        fs::path data = dir.path() / "data", shots = dir.path() / "shots";
        fs::create_directories(data);
        if (c.blockedStartUp) {
            // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody
            // does here.
            ASSERT_EQ(mkfifo((data / "session.dat").c_str(), 0600), 0);
        }

        int out[2];
        ASSERT_EQ(pipe(out), 0);
        // runProgram will not do here: the test needs the process id to signal and the output
        // while the program is still running.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(out[1], STDERR_FILENO);
            close(out[0]);
            close(out[1]);
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            execl(WENDLOW_EXECUTABLE, WENDLOW_EXECUTABLE, "--headless", "--data-dir", data.c_str(),
                  "--screenshot-dir", shots.c_str(), static_cast<char*>(nullptr));
            // Reached only if execl fails. The child must not return into the test runner, and
            // _exit also skips the exit handlers and buffered output copied from the parent.
            _exit(127);
        }
        // While the parent held this end open, read would never report the end of the output, and
        // waiting for the program to close it would always time out.
        close(out[1]);

        // Reads the program's output until `until` shows up, the program closes it (`until` empty), or
        // `seconds` pass.
        using Clock = std::chrono::steady_clock;
        const Clock::time_point launched = Clock::now();
        std::string output;
        auto readUntil = [&](const std::string& until, double seconds) {
            const auto deadline = Clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
            char buffer[4096];
            pollfd fd{out[0], POLLIN, 0};
            while (until.empty() || output.find(until) == std::string::npos) {
                auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
                if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) return false;
                ssize_t n = read(out[0], buffer, sizeof buffer);
                // End of output is the success case when until is empty, and a failure when a text
                // was still awaited.
                if (n <= 0) return until.empty();
                // Output gathers over all calls, so a text split between two reads is still found.
                output.append(buffer, static_cast<size_t>(n));
            }
            return true;
        };
        auto secondsSince = [](Clock::time_point t) {
            return std::chrono::duration<double>(Clock::now() - t).count();
        };
        // The start line comes before the saved files are read.
        EXPECT_TRUE(readUntil("Xxxxxxxxxxxxx Wendlow", 30)) << output;
        const double startLineAt = secondsSince(launched);
        kill(pid, c.signal);
        const Clock::time_point signalled = Clock::now();
        // A healthy run ends within a few frames. One that does not is looked at before it is killed, so a
        // failure says where each of its threads waits.
        bool ended = readUntil("", 5);
        std::string threads;
        if (!ended) {
            threads = threadReport(pid);
            ended = readUntil("", 25);
        }
        // Without this, waitpid below could block forever on a program that ignored the signal.
        // The fatal assertions come only after the child is reaped and the pipe closed.
        if (!ended) kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(out[0]);
        const std::string story = "start line after " + std::to_string(startLineAt) + " s, end " +
                                  std::to_string(secondsSince(signalled)) + " s after the signal\n" +
                                  (threads.empty() ? "" : "threads 5 s after the signal:\n" + threads) +
                                  "output:\n" + output;
        ASSERT_TRUE(ended) << "still running 30 s after the signal; " << story;
        // The program has to catch the signal and exit by itself; dying from it directly fails
        // here.
        ASSERT_TRUE(WIFEXITED(status)) << story;
        if (c.blockedStartUp) {
            // Depending on when the signal lands, the run ends through its loop or after the grace period.
            EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 128 + c.signal) << story;
        } else {
            EXPECT_EQ(WEXITSTATUS(status), 0) << story;
            EXPECT_FALSE(fs::is_empty(shots)) << "no exit screenshot";
        }
    }
}

}  // namespace
