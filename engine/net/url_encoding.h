#pragma once
// Query-string building. Values taken from servers or files (Base64 texts, version strings) must not be
// able to add keys or change meaning on the way, so every byte outside RFC 3986's unreserved set is escaped.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Keeps A-Z a-z 0-9 - . _ ~ and writes every other byte (UTF-8 bytes one by one) as %XX in upper-case hex.
std::string percentEncode(std::string_view text);

// "k1=v1&k2=v2" in the given order, keys and values percent-encoded; no leading "?".
std::string buildQuery(const std::vector<std::pair<std::string, std::string>>& pairs);

}  // namespace engine
