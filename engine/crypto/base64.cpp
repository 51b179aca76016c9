/*
 * Converts between bytes and Base64 by passing slices of whole groups to libcrypto through a fixed
 * buffer. Decoding checks the length, the padding and every character first, because libcrypto's
 * own decoder is more lenient than the format allowed here.
 */
#include "engine/crypto/base64.h"

#include <openssl/evp.h>

namespace engine {

namespace {

// Whole groups per libcrypto call, so int lengths never overflow.
constexpr size_t kGroupsPerSlice = 16384;

bool isAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes need 8 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    // A multiple of 3, so only the last slice can produce "="; any other size would put padding in
    // the middle of the output.
    constexpr size_t slice = 3 * kGroupsPerSlice;
    // The extra byte takes the terminating NUL that EVP_EncodeBlock writes.
    std::string buffer(4 * kGroupsPerSlice + 1, '\0');
    for (size_t at = 0; at < bytes.size(); at += slice) {
        std::string_view part = bytes.substr(at, slice);
        int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                reinterpret_cast<const unsigned char*>(part.data()),
                                static_cast<int>(part.size()));
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t pad = 0;
    // Text that is not empty has at least 4 characters here, so looking at the second to last is
    // in range. "QUI=" has pad 1: it decodes to 3 bytes, and dropping one leaves "AB".
    if (!text.empty() && text.back() == '=') pad = text[text.size() - 2] == '=' ? 2 : 1;
    // EVP_DecodeBlock would skip blanks at the ends, so they are refused here, as is "=" anywhere
    // before the padding.
    for (size_t i = 0; i < text.size() - pad; ++i)
        if (!isAlphabet(text[i])) return std::nullopt;

    std::string out;
    out.reserve(text.size() / 4 * 3);
    constexpr size_t slice = 4 * kGroupsPerSlice;
    std::string buffer(3 * kGroupsPerSlice, '\0');
    for (size_t at = 0; at < text.size(); at += slice) {
        std::string_view part = text.substr(at, slice);
        int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(buffer.data()),
                                reinterpret_cast<const unsigned char*>(part.data()),
                                static_cast<int>(part.size()));
        if (n < 0) return std::nullopt;
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    // EVP_DecodeBlock counts the padding as zero bytes.
    out.resize(out.size() - pad);
    return out;
}

}  // namespace engine
