#include "desktop/paths.h"

#include <SDL.h>

namespace desktop {

std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home) {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome && *xdgDataHome && std::filesystem::path(xdgDataHome).is_absolute())
        return std::filesystem::path(xdgDataHome) / "wendlow";
    if (home && *home) return std::filesystem::path(home) / ".local" / "share" / "wendlow";
    return std::filesystem::current_path() / "wendlow-data";
}

std::filesystem::path resourceDirBesideExecutable() {
    char* base = SDL_GetBasePath();
    std::filesystem::path dir = base ? std::filesystem::path(base) : std::filesystem::current_path();
    SDL_free(base);
    std::error_code ec;
    auto resolved = std::filesystem::weakly_canonical(dir / ".." / "resources", ec);
    return ec ? dir / ".." / "resources" : resolved;
}

}  // namespace desktop
