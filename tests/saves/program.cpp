/*
 * Runs the game by fork and execve and holds its end in one optional. result_ stays empty until
 * waitpid has collected the child, and is then never changed. Polling, killing and waiting all
 * test it first, so they may be repeated and mixed in any order. What the child printed is read
 * back from its output file.
 */
#include "tests/saves/program.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace wendlow::testing {

Program::Program(const std::filesystem::path& dataDir, const std::vector<std::string>& args,
                 const std::filesystem::path& outputFile)
    : outputFile_(outputFile) {
    std::vector<std::string> words{WENDLOW_EXECUTABLE, "--headless", "--data-dir", dataDir.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, so words must not grow or change from here
    // on.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    // The environment is made before the fork: the child only opens its output and runs the program.
    std::vector<std::string> vars{"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
            vars.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& v : vars) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    // Only the child enters here; if execve returns, the program did not start and exit code 127
    // tells so.
    if (pid_ == 0) {
        int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0) {
            ::dup2(out, STDOUT_FILENO);
            ::dup2(out, STDERR_FILENO);
        }
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
}

Program::~Program() {
    // A child not yet collected is killed and waited for, so no test leaves one running or a
    // zombie.
    if (!result_) {
        kill();
        wait();
    }
}

void Program::reaped(int status) {
    // Exit code 3 gives 3, a SIGKILL gives -SIGKILL.
    result_ = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? -WTERMSIG(status) : -1;
}

bool Program::ended() {
    if (result_) return true;
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, and result_ stays empty.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) reaped(status);
    return result_.has_value();
}

void Program::kill() {
    // Once the child is collected its pid may be given to another process, so no signal is sent
    // then.
    if (!result_) ::kill(pid_, SIGKILL);
}

int Program::wait() {
    if (!result_) {
        int status = 0;
        if (::waitpid(pid_, &status, 0) == pid_)
            reaped(status);
        else
            result_ = -1;
    }
    return *result_;
}

std::string Program::output() const {
    return readWhole(outputFile_).value_or("");
}

std::optional<std::string> readWhole(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace wendlow::testing
