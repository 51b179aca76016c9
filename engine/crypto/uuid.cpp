/*
 * Draws 16 random bytes, stamps the version and variant bits over them and prints them as hex.
 */
#include "engine/crypto/uuid.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <array>

namespace engine {

std::optional<std::string> randomUuidV4() {
    std::array<unsigned char, 16> b{};
    if (RAND_bytes(b.data(), static_cast<int>(b.size())) != 1) {
        ERR_clear_error();
        return std::nullopt;
    }
    // Only the high bits are fixed: 0xab in byte 6 becomes 0x4b, and 0xff in byte 8 becomes 0xbf.
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);

    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (size_t i = 0; i < b.size(); ++i) {
        // Byte positions, two hex digits each, which gives the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
        out.push_back(kHex[b[i] >> 4]);
        out.push_back(kHex[b[i] & 0x0f]);
    }
    return out;
}

}  // namespace engine
