// Response header lines as libcurl hands them over, split at line ends: any bytes are taken without a
// crash; a name is found whatever its case; a status line forgets what came before; and the media type
// is lower case, without parameters or blanks.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/value_json.h"
#include "engine/net/http_response.h"
#include "fuzz/fuzz_check.h"

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::HttpHeaders headers;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
        text.remove_prefix(line.size());
        headers.addRawLine(line);
        if (line.starts_with("HTTP/")) fuzz::check(headers.entries().empty());
    }
    for (const auto& [name, value] : headers.entries()) {
        fuzz::check(!name.empty() && name.find(':') == std::string::npos);
        const auto found = headers.find(upper(name));
        fuzz::check(found.has_value() && headers.find(name) == found);
    }
    const std::string type = engine::mediaTypeOf(headers);
    for (unsigned char c : type) fuzz::check(c != ';' && std::isspace(c) == 0 && std::tolower(c) == c);
    if (!headers.has("content-type")) fuzz::check(type.empty());
    return 0;
}
