/*
 * Works out the documents and resources folders and creates the folders that the game writes to.
 * Failures to make or write them come back as a line of text for the player rather than as an
 * error that stops the start.
 */
#include "desktop/paths.h"

#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace desktop {

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "wendlow";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "wendlow";
    // The last resort, when neither variable is usable, is a folder below the working directory.
    return std::filesystem::current_path() / "wendlow-data";
}

std::filesystem::path resourceDirBesideExecutable() {
    char* base = SDL_GetBasePath();
    std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
    SDL_free(base);
    std::error_code ec;
    // Resolves the ".." where it can; on an error the unresolved path is returned instead.
    auto resolved = std::filesystem::weakly_canonical(dir / ".." / "resources", ec);
    return ec ? dir / ".." / "resources" : resolved;
}

namespace {

// Why dir is not a folder after trying to make it; empty when it is one.
std::string makeFolder(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // The folder itself is tested because create_directories also returns false when it already
    // exists.
    if (std::filesystem::is_directory(dir)) return "";
    return ec ? ec.message() : "something else has its name";
}

}  // namespace

std::string makeDataFolders(const std::filesystem::path& documents) {
    const std::string folder = "the documents folder " + documents.string();
    if (std::string why = makeFolder(documents); !why.empty())
        return "cannot make " + folder + " (" + why + "): the game plays, but nothing is saved";
    // Creating files in a folder takes both write and search permission.
    if (::access(documents.c_str(), W_OK | X_OK) != 0)
        return "cannot write " + folder + " (" + std::strerror(errno) +
               "): the game plays, but nothing is saved";
    std::string missing;
    for (const char* name : {"Caches", "tmp"}) {
        // Failures are collected, so one message can name both folders.
        if (std::string why = makeFolder(documents / name); !why.empty())
            missing += (missing.empty() ? "" : ", ") + (documents / name).string() + " (" + why + ")";
    }
    if (missing.empty()) return "";
    return "cannot make " + missing + ": the game plays without keeping what goes there";
}

}  // namespace desktop
