/*
 * Checks AES-256 in CBC mode against published vectors and then against itself. The constants are
 * decoded from hex once and shared by the tests. Encryption and decryption return an optional, so
 * wrong sizes and bad padding show up as an empty result. AesPadding::None exposes the bare
 * cipher, which lets the tests check the default PKCS#7 padding separately from the block
 * chaining.
 */
#include "engine/crypto/aes.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string fromHex(std::string_view hex) {
    std::string out;
    // Takes two digits per byte; the bound i + 1 leaves out a lone digit at the end, so "abc"
    // gives the single byte ab.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

std::string toHex(std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Read as unsigned char, since a negative char would make c >> 4 a negative index.
    for (unsigned char c : bytes) {
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0x0f]);
    }
    return out;
}

// NIST SP 800-38A, F.2.5 (CBC-AES256.Encrypt) and F.2.6 (CBC-AES256.Decrypt).
const std::string kKey = fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const std::string kIv = fromHex("000102030405060708090a0b0c0d0e0f");
const std::string kPlain = fromHex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const std::string kCipher = fromHex(
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

TEST(Aes256Cbc, NistVectorsWithoutPadding) {
    // Compared as hex so that a failure prints readable text.
    EXPECT_EQ(toHex(aes256CbcEncrypt(kPlain, kKey, kIv, AesPadding::None).value()), toHex(kCipher));
    EXPECT_EQ(toHex(aes256CbcDecrypt(kCipher, kKey, kIv, AesPadding::None).value()), toHex(kPlain));
}

TEST(Aes256Cbc, Pkcs7AddsOneFullBlockAfterWholeBlocks) {
    // With padding, the NIST blocks come out unchanged, followed by 16 bytes of 0x10 enciphered in the chain.
    std::string padded = aes256CbcEncrypt(kPlain, kKey, kIv).value();
    // The 64 plain bytes already fill four blocks, so padding adds a fifth and gives 80.
    ASSERT_EQ(padded.size(), kPlain.size() + 16);
    EXPECT_EQ(toHex(padded.substr(0, kCipher.size())), toHex(kCipher));
    // In CBC the previous cipher block takes the place of the IV, so the padding block can be
    // enciphered alone by starting from the last NIST block.
    std::string lastIv = kCipher.substr(kCipher.size() - 16);
    EXPECT_EQ(padded.substr(kCipher.size()),
              aes256CbcEncrypt(std::string(16, '\x10'), kKey, lastIv, AesPadding::None).value());
}

TEST(Aes256Cbc, Pkcs7RoundTripsEveryLength) {
    for (size_t n : {0u, 1u, 15u, 16u, 17u, 31u, 32u, 100u, 5000u}) {
        SCOPED_TRACE(n);
        std::string plain;
        for (size_t i = 0; i < n; ++i) plain.push_back(static_cast<char>(i * 7 + 3));
        std::string cipher = aes256CbcEncrypt(plain, kKey, kIv).value();
        // Padding is added even to whole blocks: 0 and 15 bytes give 16, 16 gives 32, and 5000
        // gives 313 blocks or 5008 bytes.
        EXPECT_EQ(cipher.size(), (n / 16 + 1) * 16);
        EXPECT_EQ(aes256CbcDecrypt(cipher, kKey, kIv), plain);
    }
}

TEST(Aes256Cbc, RejectsWrongSizesAndBadPadding) {
    EXPECT_FALSE(aes256CbcEncrypt("x", kKey.substr(0, 31), kIv));
    EXPECT_FALSE(aes256CbcEncrypt("x", kKey + "k", kIv));
    EXPECT_FALSE(aes256CbcEncrypt("x", kKey, kIv.substr(0, 15)));
    EXPECT_FALSE(aes256CbcEncrypt("", "", kIv));
    // Without padding the input must be whole blocks, and 15 bytes are not.
    EXPECT_FALSE(aes256CbcEncrypt(std::string(15, 'a'), kKey, kIv, AesPadding::None));
    EXPECT_FALSE(aes256CbcDecrypt(kCipher, kKey.substr(1), kIv));
    EXPECT_FALSE(aes256CbcDecrypt(kCipher, kKey, kIv + "v"));

    // Even an empty plain text enciphers to one padding block, so an empty cipher text cannot be
    // valid here.
    EXPECT_FALSE(aes256CbcDecrypt("", kKey, kIv));
    EXPECT_FALSE(aes256CbcDecrypt(kCipher.substr(0, 17), kKey, kIv));
    EXPECT_FALSE(aes256CbcDecrypt(kCipher.substr(0, 17), kKey, kIv, AesPadding::None));

    // Last plain blocks whose final bytes are not valid PKCS#7 padding.
    const std::string badTails[] = {
        std::string(16, '\0'),                      // padding length 0
        std::string(15, 'a') + '\x11',              // longer than a block
        std::string(14, 'a') + "\x01\x02",          // length 2 but the byte before is not 2
        std::string(12, 'a') + "\x03\x04\x04\x04",  // length 4, one byte wrong
    };
    for (const std::string& tail : badTails) {
        SCOPED_TRACE(toHex(tail));
        // Enciphered without padding, so that the malformed tail reaches the decryptor exactly as
        // written.
        std::string cipher = aes256CbcEncrypt(tail, kKey, kIv, AesPadding::None).value();
        EXPECT_FALSE(aes256CbcDecrypt(cipher, kKey, kIv));
        // The same bytes decrypt when padding is not checked, which shows that the refusal above
        // came from the padding alone.
        EXPECT_EQ(aes256CbcDecrypt(cipher, kKey, kIv, AesPadding::None), tail);
    }
}

}  // namespace
}  // namespace engine
