/*
 * Encrypts and decrypts byte strings with AES-256-CBC through OpenSSL's EVP interface. Both public
 * functions hand over to run, which checks the sizes, sets up a fresh context, feeds the input in
 * slices and ends with the final step. A failing libcrypto step stops the later ones and leads to
 * a single exit that clears the error queue. Nothing is kept between calls.
 */
#include "engine/crypto/aes.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>

namespace engine {

namespace {

// Lets unique_ptr release the context on every way out of run.
struct CipherContextDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

// EVP lengths are int: long inputs go through in slices.
constexpr size_t kSlice = size_t{1} << 20;

const unsigned char* bytes(std::string_view s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

std::optional<std::string> run(bool encrypt, std::string_view input, std::string_view key,
                               std::string_view iv, AesPadding padding) {
    // libcrypto gets the key and IV as bare pointers without lengths, so a short one would be read
    // past its end.
    if (key.size() != kAes256KeySize || iv.size() != kAesIvSize) return std::nullopt;
    if (padding == AesPadding::None && input.size() % kAesBlockSize != 0) return std::nullopt;
    if (!encrypt && input.size() % kAesBlockSize != 0) return std::nullopt;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    bool ok = ctx != nullptr &&
              EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, bytes(key), bytes(iv),
                                encrypt ? 1 : 0) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx.get(), padding == AesPadding::Pkcs7 ? 1 : 0) == 1;

    // The spare block holds the padding: 16 bytes of plain text encrypt to 32 under Pkcs7.
    std::string out(input.size() + kAesBlockSize, '\0');
    size_t written = 0;
    for (size_t at = 0; ok && at < input.size(); at += kSlice) {
        std::string_view slice = input.substr(at, kSlice);
        int n = 0;
        ok = EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data() + written), &n,
                              bytes(slice), static_cast<int>(slice.size())) == 1;
        // Advance by n, not by the slice size, because decryption with padding holds back the last
        // block. The chaining state lives in the context, so slicing does not change the result.
        written += static_cast<size_t>(n);
    }
    if (ok) {
        int n = 0;
        // Writes the padding block when encrypting, and checks and strips it when decrypting. A
        // wrong key usually fails here, but can pass by chance, so success does not prove the key.
        ok = EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data() + written), &n) == 1;
        written += static_cast<size_t>(n);
    }
    if (!ok) {
        // Leave no stale error behind for other libcrypto users (the TLS layer reads the same queue).
        ERR_clear_error();
        return std::nullopt;
    }
    out.resize(written);
    return out;
}

}  // namespace

std::optional<std::string> aes256CbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv,
                                            AesPadding padding) {
    return run(true, plain, key, iv, padding);
}

std::optional<std::string> aes256CbcDecrypt(std::string_view cipher, std::string_view key,
                                            std::string_view iv, AesPadding padding) {
    return run(false, cipher, key, iv, padding);
}

}  // namespace engine
