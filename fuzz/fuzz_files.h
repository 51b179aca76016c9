#pragma once
// What the fuzz targets share: a documents folder of their own, made once per process on a memory
// file system where there is one (saves flush every file), and a log that prints nothing.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/files/files.h"

namespace fuzz {

inline std::filesystem::path scratchFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    fs::path dir = base / ("wendlow-fuzz-" + std::to_string(::getpid()));
    fs::create_directories(dir, ec);
    return dir;
}

struct Scratch {
    std::filesystem::path dir = scratchFolder();
    engine::Files files{{dir, dir, dir, dir}};
    engine::Log log;
    Scratch() { log.setSink(nullptr); }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// One per process: libFuzzer runs every input in the same process.
inline Scratch& scratch() {
    static Scratch s;
    return s;
}

}  // namespace fuzz
