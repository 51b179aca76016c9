/*
 * Passes each printed line to one replaceable sink and, once capture has started, to a bounded
 * history too.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {

Log::Log()
    : sink_([](std::string_view line) {
          std::fwrite(line.data(), 1, line.size(), stdout);
          std::fputc('\n', stdout);
          std::fflush(stdout);
      }) {}

void Log::setSink(Sink sink) {
    sink_ = std::move(sink);
}

void Log::print(std::string_view line) {
    // Captured ahead of the sink, so lines are kept even when the sink is empty.
    if (capturing_) captured_.add(line);
    if (sink_) sink_(line);
}

void Log::startCapture() {
    capturing_ = true;
}

bool Log::capturedContains(std::string_view fragment) const {
    for (const auto& line : captured_)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

std::string formatDebugLine(std::string_view tag, long long seconds, std::string_view message) {
    std::string out;
    // Punctuation takes 5 of the 24, leaving 19 for the number.
    out.reserve(tag.size() + message.size() + 24);
    out.append(tag).append(" (").append(std::to_string(seconds)).append("): ").append(message);
    return out;
}

}  // namespace engine
