#pragma once
// Where the executable finds its files.
//   resources: the folder "resources" beside the executable's own folder, found from SDL_GetBasePath()
//              (build/<preset>/desktop/wendlow reads build/<preset>/resources, made at build time);
//   documents: --data-dir, else $XDG_DATA_HOME/wendlow, else ~/.local/share/wendlow;
//   caches and temporary files: "Caches" and "tmp" inside the documents folder, so a run given its own
//   --data-dir touches nothing else.

#include <filesystem>

namespace desktop {

// xdgDataHome and home as the environment gives them (null when unset).
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);
std::filesystem::path resourceDirBesideExecutable();

}  // namespace desktop
