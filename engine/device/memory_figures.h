#pragma once
// Memory figures of the debug tools: the process's resident memory, and the texture bytes the renderer
// reports from its own accounting (0 headless).

#include <cstddef>

namespace engine {

class MemoryFigures {
  public:
    // Resident memory of this process in kilobytes (0 when the system will not say).
    double processMemoryKB() const;

    void setTextureBytes(size_t bytes) { textureBytes_ = bytes; }
    size_t textureBytes() const { return textureBytes_; }

  private:
    size_t textureBytes_ = 0;
};

}  // namespace engine
