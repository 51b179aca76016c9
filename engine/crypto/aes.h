#pragma once
// AES-256 in CBC mode through libcrypto. Byte strings travel as std::string (any bytes, not only text).
// Every failure (wrong key or IV size, bad padding, a length that is not whole blocks) is an empty result;
// nothing throws.

#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr size_t kAes256KeySize = 32;
inline constexpr size_t kAesIvSize = 16;
inline constexpr size_t kAesBlockSize = 16;

enum class AesPadding {
    Pkcs7,  // 1 to 16 bytes of padding, each holding the padding length
    None,   // raw blocks: the input must be a whole number of blocks
};

std::optional<std::string> aes256CbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv,
                                            AesPadding padding = AesPadding::Pkcs7);
std::optional<std::string> aes256CbcDecrypt(std::string_view cipher, std::string_view key,
                                            std::string_view iv, AesPadding padding = AesPadding::Pkcs7);

}  // namespace engine
