#pragma once
// One print sink for everything the program prints. Tests install a capturing sink.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/history.h"

namespace engine {

class Log {
  public:
    using Sink = std::function<void(std::string_view line)>;

    Log();  // prints to stdout

    void setSink(Sink sink);
    void print(std::string_view line);

    // Keeps the recent printed lines in memory as well (for tests); the sink still runs.
    void startCapture();
    const History<std::string>& captured() const { return captured_; }
    bool capturedContains(std::string_view fragment) const;
    void clearCaptured() { captured_.clear(); }

  private:
    Sink sink_;
    bool capturing_ = false;
    History<std::string> captured_;
};

// The debug line of every module: TAG " (" whole seconds "): " message, printed only when debug is on.
std::string formatDebugLine(std::string_view tag, long long seconds, std::string_view message);

}  // namespace engine
