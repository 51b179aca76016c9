#pragma once
// Base64 with the standard alphabet and "=" padding (RFC 4648 section 4) through libcrypto.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

std::string base64Encode(std::string_view bytes);

// Only canonical input decodes: a length that is a multiple of 4, characters of the standard alphabet, and
// at most two "=" at the very end. Anything else (blanks, line breaks, the URL-safe alphabet) is nullopt.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace engine
