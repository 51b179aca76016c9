#pragma once
// PNG screenshots of a run: every N frames when asked, and one at exit, named frame_NNNNNN.png.

#include <SDL.h>

#include <filesystem>
#include <string>

namespace desktop {

class Screenshots {
  public:
    // every 0: only the one at exit.
    Screenshots(std::filesystem::path dir, long long every) : dir_(std::move(dir)), every_(every) {}

    // Makes the folder; false with why() set when it cannot.
    bool prepare();
    bool dueAfter(long long frame) const { return every_ > 0 && frame % every_ == 0; }
    // Writes the renderer's output for that frame (once per frame number).
    bool take(SDL_Renderer* renderer, long long frame);
    int written() const { return written_; }
    const std::string& why() const { return why_; }

  private:
    std::filesystem::path dir_;
    long long every_;
    long long lastFrame_ = -1;
    int written_ = 0;
    std::string why_;
};

}  // namespace desktop
