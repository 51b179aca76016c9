#pragma once
// The enciphered identifiers the house-ad server reads (the advertising id, the referrer and click values):
// AES-256-CBC over a text with a text key, then Base64. How a text key becomes the cipher's 256-bit key is
// the server's choice, so it lives in deriveCipherKey alone; the initialisation vector is configuration
// (config/ads.json) and is never printed.

#include <optional>
#include <string>
#include <string_view>

namespace wendlow::house {

struct CipherKey {
    std::string key;  // 32 bytes
    std::string iv;   // 16 bytes
};

// The text key's bytes cut or padded with zero bytes to 32, and the configured IV (16 zero bytes when none
// is configured). Nothing for an empty text key: a cipher is never keyed with nothing.
std::optional<CipherKey> deriveCipherKey(std::string_view textKey, std::string_view configuredIv);

// Base64 of the enciphered text; nothing when there is no usable key.
std::optional<std::string> encipherForServer(std::string_view text, std::string_view textKey,
                                             std::string_view configuredIv);
// The reverse, for the debug print of what was sent.
std::optional<std::string> decipherFromServer(std::string_view base64, std::string_view textKey,
                                              std::string_view configuredIv);

}  // namespace wendlow::house
