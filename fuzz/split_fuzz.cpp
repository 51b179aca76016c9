// `split` on any text and separator: the first byte chooses the separator's length (0 to 3 bytes).
// The pieces never hold the separator, and there are never more of them than separators plus one.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/load_save.h"
#include "engine/core/value_json.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string_view all(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t sepLength = std::min<size_t>(data[0] % 4, all.size());
    std::string_view sep = all.substr(0, sepLength);
    const std::string_view text = all.substr(sepLength);
    const auto pieces = wendlow::split(text, sep);
    if (sep.empty()) sep = " ";
    size_t separators = 0;
    for (size_t at = text.find(sep); at != std::string_view::npos; at = text.find(sep, at + sep.size()))
        ++separators;
    if (pieces.size() > separators + 1) __builtin_trap();
    for (const auto& piece : pieces)
        if (piece.find(sep) != std::string::npos) __builtin_trap();
    return 0;
}
