#pragma once
// The wendlow executable as a child process of a test: started headless on a data folder, its output in a
// file, waited for or killed. No wall-clock sleeps: a test waits only for the child itself.

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace wendlow::testing {

class Program {
  public:
    // Starts the program with these arguments (after --headless and --data-dir), its output in
    // outputFile.
    Program(const std::filesystem::path& dataDir, const std::vector<std::string>& args,
            const std::filesystem::path& outputFile);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    // True once the child has ended (reaped here).
    bool ended();
    void kill();
    // Waits for the end: the exit code, or minus the signal that ended it.
    int wait();
    std::string output() const;

  private:
    void reaped(int status);

    pid_t pid_ = -1;
    std::optional<int> result_;
    std::filesystem::path outputFile_;
};

// The whole file, or nothing when it cannot be read (missing, a folder).
std::optional<std::string> readWhole(const std::filesystem::path& file);

}  // namespace wendlow::testing
