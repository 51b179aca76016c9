/*
 * Checks base64 in both directions, with the standard vectors, binary data and a long input.
 * Decoding is strict: text that the encoder would not have produced is refused as a whole.
 */
#include "engine/crypto/base64.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Base64, Rfc4648TestVectors) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : vectors) {
        SCOPED_TRACE(plain);
        EXPECT_EQ(base64Encode(plain), encoded);
        EXPECT_EQ(base64Decode(encoded), plain);
    }
}

TEST(Base64, RoundTripsBinaryAcrossSlices) {
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
    // Longer than one libcrypto slice, with a length that needs padding.
    std::string big;
    // Adding i / 256 shifts the pattern as it goes, so a repeated or swapped slice would show.
    for (size_t i = 0; i < 200003; ++i) big.push_back(static_cast<char>(i * 31 + i / 256));
    std::string encoded = base64Encode(big);
    EXPECT_EQ(encoded.size(), (big.size() + 2) / 3 * 4);
    // 200003 leaves a remainder of 2 when divided by 3, so exactly one '=' ends the 266672
    // characters.
    EXPECT_EQ(encoded.find('='), encoded.size() - 1);
    EXPECT_EQ(base64Decode(encoded), big);
    // The bits regroup as 62, 63 and 60, which covers both symbols of the alphabet.
    EXPECT_EQ(base64Encode("\xfb\xff"), "+/8=");
}

TEST(Base64, RejectsNonCanonicalInput) {
    for (const char* bad : {"Zg", "Zg=", "Zm9vY", "Z===", "====", "=Zg=", "Zm=v", "Zg==Zg==", "Zm9v YmFy",
                            "Zm9v\n", " Zm9v", "Zm-_", "Zm9\x80"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(base64Decode(bad));
    }
    // The length is given because a C string would end at the first zero byte and leave the valid
    // "Zm9v".
    EXPECT_FALSE(base64Decode(std::string_view("Zm9v\0\0\0\0", 8)));
}

}  // namespace
}  // namespace engine
