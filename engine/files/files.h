#pragma once
// Files in the app's base directories. Every write is atomic: the data goes to a temporary file in the
// same directory ("<name>.tmp-<number>"), is flushed, and is renamed over the old file; on any failure the
// old file is untouched and the call reports false. Only regular files are read: a FIFO, a device or a
// folder in a file's place reads as no file, without blocking.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// What a write in progress (".tmp-") and a download in progress (".part-") add to a file's name, before
// random digits.
inline constexpr std::string_view kWriteTemporaryMark = ".tmp-";
inline constexpr std::string_view kDownloadTemporaryMark = ".part-";

enum class BaseDir { Documents, Resource, Caches, Temporary };

class Files {
  public:
    struct Roots {
        std::filesystem::path documents;
        std::filesystem::path resource;
        std::filesystem::path caches;
        std::filesystem::path temporary;
    };

    explicit Files(Roots roots);

    const std::filesystem::path& root(BaseDir dir) const;
    void setRoot(BaseDir dir, std::filesystem::path path);

    // The full path of a name under a base directory. The name may contain sub-folders ("xpcache/a.png");
    // names that climb out of the base directory ("..", absolute paths) give nullopt.
    std::optional<std::filesystem::path> pathForFile(std::string_view name,
                                                     BaseDir dir = BaseDir::Documents) const;

    // A regular file is there.
    bool exists(std::string_view name, BaseDir dir = BaseDir::Documents) const;
    // Something of any kind is there (a file, a folder, a FIFO, a link).
    bool isPresent(std::string_view name, BaseDir dir = BaseDir::Documents) const;
    // Removes, in the folder and its sub-folders, the temporaries that interrupted writes and downloads
    // left beside their files ("<name>.tmp-<digits>", "<name>.part-<digits>"). Only while nothing writes
    // there: at start-up, before the first save.
    void removeStaleTemporaries(BaseDir dir = BaseDir::Documents) const;
    std::optional<std::string> read(std::string_view name, BaseDir dir = BaseDir::Documents) const;
    bool write(std::string_view name, std::string_view data, BaseDir dir = BaseDir::Documents) const;
    bool remove(std::string_view name, BaseDir dir = BaseDir::Documents) const;
    bool makeDirectory(std::string_view name, BaseDir dir = BaseDir::Documents) const;

    // Whole-file helpers on full paths.
    static std::optional<std::string> readPath(const std::filesystem::path& path);
    static bool writePathAtomic(const std::filesystem::path& path, std::string_view data);

  private:
    Roots roots_;
};

// True for a plain file name from outside input: not empty, at most maxLength bytes, no path separators,
// not "." or "..", and no control characters.
bool isSafeFileName(std::string_view name, size_t maxLength = 128);

// True for a downloaded image's file name from outside input: a safe file name that starts with a letter
// or digit, holds only letters, digits, '.', '_' and '-', and ends in ".png" or ".jpg". Such a name can never
// be one of the app's own files.
bool isImageFileName(std::string_view name);

// Removes the regular files directly in `folder` (of the documents folder; "" for the folder itself) whose
// name is an image file name followed by `suffix`: the intermediate names a module downloads images under.
// Only while nothing downloads there: at start-up.
void removeImageIntermediates(const Files& files, std::string_view folder, std::string_view suffix);

}  // namespace engine
