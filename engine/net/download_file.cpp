/*
 * Streams bytes through a raw descriptor into a randomly named sibling of the target, then syncs,
 * closes and renames it. The descriptor and the temporary path carry the state between calls:
 * open() sets both, and a successful commit() or a discard() resets them, so one object can serve
 * several downloads in turn.
 */
#include "engine/net/download_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

#include "engine/files/files.h"

namespace engine {

namespace fs = std::filesystem;

bool DownloadFile::open(const fs::path& target, std::string& error) {
    discard();
    std::error_code ec;
    fs::path dir = target.parent_path();
    if (!dir.empty() && !fs::is_directory(dir, ec)) {
        error = "no folder for " + target.filename().string();
        return false;
    }
    if (fs::is_directory(target, ec)) {
        error = target.filename().string() + " is a folder";
        return false;
    }
    std::random_device rd;
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        fs::path temp = target;
        temp += std::string(kDownloadTemporaryMark) + std::to_string(rd());
        // O_EXCL makes a taken name fail with EEXIST instead of reusing that file; only this error
        // earns another random name, up to eight tries in all.
        fd_ = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        error = "cannot create a file for " + target.filename().string() + ": " + std::strerror(errno);
        return false;
    }
    target_ = target;
    return true;
}

bool DownloadFile::write(std::string_view bytes) {
    if (fd_ < 0) return false;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // write() may take fewer bytes than asked: if 4096 of 10000 go out, the loop continues
        // with the other 5904.
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

bool DownloadFile::commit(std::string& error) {
    if (fd_ < 0) {
        error = "download file is not open";
        return false;
    }
    bool ok = ::fsync(fd_) == 0;
    // close() stands left of && so that the descriptor is released even when fsync() failed.
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    if (ok && std::rename(temp_.c_str(), target_.c_str()) == 0) {
        // With the path cleared, a later discard(), including the destructor's, has nothing to
        // remove.
        temp_.clear();
        return true;
    }
    error = "cannot save " + target_.filename().string() + ": " + std::strerror(errno);
    discard();
    return false;
}

void DownloadFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_.empty()) {
        std::error_code ec;
        fs::remove(temp_, ec);
        temp_.clear();
    }
}

}  // namespace engine
