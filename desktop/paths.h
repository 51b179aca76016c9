#pragma once
// Where the executable finds its files.
//   resources: the folder "resources" beside the executable's own folder, found from SDL_GetBasePath()
//              (build/<preset>/desktop/wendlow reads build/<preset>/resources, made at build time);
//   documents: --data-dir, else $XDG_DATA_HOME/wendlow, else ~/.local/share/wendlow;
//   caches and temporary files: "Caches" and "tmp" inside the documents folder, so a run given its own
//   --data-dir touches nothing else.

#include <filesystem>
#include <string>

namespace desktop {

// xdgDataHome and home as the environment gives them (null when unset).
std::filesystem::path defaultDataDir(const char* xdgDataHome, const char* home);
std::filesystem::path resourceDirBesideExecutable();

// Makes the documents folder and its "Caches" and "tmp" where they are missing. None of them is needed to
// play: the returned line says what cannot be kept (empty when everything can).
std::string makeDataFolders(const std::filesystem::path& documents);

}  // namespace desktop
