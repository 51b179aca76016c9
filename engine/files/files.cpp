/*
 * Turns a name and a base directory into a full path and does the file work on it, reporting
 * failures as false or nullopt. The members that take a name go through pathForFile before they
 * touch the disk, while readPath and writePathAtomic use the full path they are given. A write
 * that is cut short can leave its temporary behind; removeStaleTemporaries finds it by the same
 * mark that writePathAtomic puts in the name.
 */
#include "engine/files/files.h"

#include <cctype>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Needs a non-empty stem, a mark and then digits to the end: "save.json.tmp-123" matches, while
// ".tmp-123", "a.tmp-" and "a.tmp-1.png" do not. The last mark counts, so "a.tmp-1.tmp-2" is
// judged by its "2".
bool isStaleTemporary(std::string_view name) {
    for (std::string_view mark : {kWriteTemporaryMark, kDownloadTemporaryMark}) {
        const size_t at = name.rfind(mark);
        if (at == std::string_view::npos || at == 0) continue;
        const std::string_view digits = name.substr(at + mark.size());
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

Files::Files(Roots roots) : roots_(std::move(roots)) {}

const fs::path& Files::root(BaseDir dir) const {
    switch (dir) {
        case BaseDir::Documents:
            return roots_.documents;
        case BaseDir::Resource:
            return roots_.resource;
        case BaseDir::Caches:
            return roots_.caches;
        case BaseDir::Temporary:
            return roots_.temporary;
    }
    return roots_.documents;
}

void Files::setRoot(BaseDir dir, fs::path path) {
    switch (dir) {
        case BaseDir::Documents:
            roots_.documents = std::move(path);
            break;
        case BaseDir::Resource:
            roots_.resource = std::move(path);
            break;
        case BaseDir::Caches:
            roots_.caches = std::move(path);
            break;
        case BaseDir::Temporary:
            roots_.temporary = std::move(path);
            break;
    }
}

std::optional<fs::path> Files::pathForFile(std::string_view name, BaseDir dir) const {
    fs::path relative{std::string(name)};
    if (relative.is_absolute() || relative.has_root_name()) return std::nullopt;
    // Compares whole path components, so "a..b" passes, but "a/../b" is refused even though it
    // would stay inside the folder.
    for (const auto& part : relative)
        if (part == "..") return std::nullopt;
    return root(dir) / relative;
}

bool Files::exists(std::string_view name, BaseDir dir) const {
    auto p = pathForFile(name, dir);
    std::error_code ec;
    return p && fs::is_regular_file(*p, ec);
}

bool Files::isPresent(std::string_view name, BaseDir dir) const {
    auto p = pathForFile(name, dir);
    std::error_code ec;
    // The link itself is examined, so a dangling link is present here while exists(), which
    // follows links, says false.
    return p && fs::exists(fs::symlink_status(*p, ec));
}

void Files::removeStaleTemporaries(BaseDir dir) const {
    if (dir == BaseDir::Resource) return;
    std::error_code ec;
    // Paths are collected first and removed after the walk, because deleting entries during
    // iteration leaves it unspecified what the iterator still sees.
    std::vector<fs::path> stale;
    // Links are not followed, so nothing outside the folder is looked at.
    fs::recursive_directory_iterator it(root(dir), fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (isStaleTemporary(it->path().filename().string()) && it->is_regular_file(ec))
            stale.push_back(it->path());
    for (const auto& path : stale) fs::remove(path, ec);
}

std::optional<std::string> Files::read(std::string_view name, BaseDir dir) const {
    auto p = pathForFile(name, dir);
    if (!p) return std::nullopt;
    return readPath(*p);
}

bool Files::write(std::string_view name, std::string_view data, BaseDir dir) const {
    if (dir == BaseDir::Resource) return false;  // the resource directory is read-only
    auto p = pathForFile(name, dir);
    if (!p) return false;
    return writePathAtomic(*p, data);
}

bool Files::remove(std::string_view name, BaseDir dir) const {
    auto p = pathForFile(name, dir);
    if (!p) return false;
    std::error_code ec;
    // False also when nothing was there. An empty folder is removed too; one with contents stays.
    return fs::remove(*p, ec);
}

bool Files::makeDirectory(std::string_view name, BaseDir dir) const {
    auto p = pathForFile(name, dir);
    if (!p) return false;
    std::error_code ec;
    fs::create_directories(*p, ec);
    // create_directories returns false for a folder that already exists, so the outcome is judged
    // by what is there now.
    return !ec && fs::is_directory(*p, ec);
}

std::optional<std::string> Files::readPath(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    // Should something else take the file's place after that check, opening it still cannot block, and
    // the descriptor is checked again.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string out;
    std::array<char, 64 * 1024> buffer;
    while (ok) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
            out.append(buffer.data(), static_cast<size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            ok = false;
        }
    }
    ::close(fd);
    // A failed read drops the bytes gathered so far. An empty file gives an empty string, not
    // nullopt.
    if (!ok) return std::nullopt;
    return out;
}

bool Files::writePathAtomic(const fs::path& path, std::string_view data) {
    std::error_code ec;
    fs::path dir = path.parent_path();
    // A bare file name has an empty parent, meaning the current directory. A missing parent folder
    // is not created.
    if (!dir.empty() && !fs::is_directory(dir, ec)) return false;
    if (fs::is_directory(path, ec)) return false;

    std::random_device rd;
    fs::path temp = path;
    // Staying in the target's directory keeps the rename within one file system, where it replaces
    // the old file in one step. O_EXCL makes a clash with an existing temporary fail instead of
    // overwriting it.
    temp += std::string(kWriteTemporaryMark) + std::to_string(rd());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;

    bool ok = true;
    const char* p = data.data();
    size_t left = data.size();
    // write() may take only part of the data: if 4 of 10 bytes go out, p moves on by 4 and the
    // loop runs again with 6 left.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must reach the disk before the rename; otherwise a crash could leave the final name
    // on an incomplete file.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) fs::remove(temp, ec);
    return ok;
}

bool isSafeFileName(std::string_view name, size_t maxLength) {
    if (name.empty() || name.size() > maxLength) return false;
    if (name == "." || name == "..") return false;
    // Bytes are read as unsigned so that those of UTF-8 names, 0x80 and up, do not turn negative
    // and fail the control character test.
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) return false;
        if (c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

bool isImageFileName(std::string_view name) {
    if (!isSafeFileName(name)) return false;
    if (!std::isalnum(static_cast<unsigned char>(name.front()))) return false;
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
    // The ending is case-sensitive: "a.png" passes, "a.PNG" does not.
    return name.size() > 4 && (name.ends_with(".png") || name.ends_with(".jpg"));
}

void removeImageIntermediates(const Files& files, std::string_view folder, std::string_view suffix) {
    auto dir = files.pathForFile(folder.empty() ? "." : folder);
    if (!dir) return;
    std::error_code ec;
    std::vector<fs::path> stale;
    for (fs::directory_iterator it(*dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // The length test comes first so that the subtraction cannot wrap. With the suffix ".new",
        // "a.png.new" has 9 - 4 = 5 characters left, and "a.png" is what gets checked.
        if (name.size() > suffix.size() && name.ends_with(suffix) &&
            isImageFileName(std::string_view(name).substr(0, name.size() - suffix.size())) &&
            it->is_regular_file(ec))
            stale.push_back(it->path());
    }
    for (const auto& path : stale) fs::remove(path, ec);
}

}  // namespace engine
