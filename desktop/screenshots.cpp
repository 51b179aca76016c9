/*
 * Saves numbered PNG frames into one folder; a false result leaves its reason in why().
 */
#include "desktop/screenshots.h"

#include <cstdio>

#include "desktop/offscreen.h"

namespace desktop {

bool Screenshots::prepare() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec || !std::filesystem::is_directory(dir_)) {
        why_ = "cannot make the screenshot folder " + dir_.string() + (ec ? ": " + ec.message() : "");
        return false;
    }
    return true;
}

bool Screenshots::take(SDL_Renderer* renderer, long long frame) {
    // A periodic shot and the exit shot can fall on the same frame; the repeat succeeds without a
    // second file.
    if (frame == lastFrame_) return true;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06lld.png", frame);
    std::filesystem::path file = dir_ / name;
    if (!saveRendererPng(renderer, file)) {
        why_ = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    // Set only after a successful write, so a failed frame can be tried again.
    lastFrame_ = frame;
    ++written_;
    return true;
}

}  // namespace desktop
