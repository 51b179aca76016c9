#pragma once
// The file a download writes. The bytes go to a temporary file beside the target; only commit() puts it in
// place (one rename), so a failed or cancelled download leaves no file and an older file stays untouched.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

class DownloadFile {
  public:
    DownloadFile() = default;
    ~DownloadFile() { discard(); }
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Creates the temporary file; false (with error set) when the folder is missing or not writable, or the
    // target is a folder.
    bool open(const std::filesystem::path& target, std::string& error);
    bool isOpen() const { return fd_ >= 0; }
    bool write(std::string_view bytes);
    // Flushes to disk and renames over the target; on failure the temporary file is removed.
    bool commit(std::string& error);
    // Closes and removes the temporary file, if any.
    void discard();

    const std::filesystem::path& temporaryPath() const { return temp_; }

  private:
    std::filesystem::path target_;
    std::filesystem::path temp_;
    int fd_ = -1;
};

}  // namespace engine
