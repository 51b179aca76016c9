/*
 * Enciphers texts for the server and reads them back. Both directions take key and IV from
 * deriveCipherKey, so reading a text back needs the same text key and configured IV it was
 * enciphered with.
 */
#include "lib_ads/house/house_cipher.h"

#include "engine/crypto/aes.h"
#include "engine/crypto/base64.h"

namespace wendlow::house {

std::optional<CipherKey> deriveCipherKey(std::string_view textKey, std::string_view configuredIv) {
    if (textKey.empty()) return std::nullopt;
    CipherKey k;
    // Cut first, then filled up: a text of 40 bytes keeps its first 32, and one of 5 gains 27 zero
    // bytes.
    k.key = std::string(textKey.substr(0, engine::kAes256KeySize));
    k.key.resize(engine::kAes256KeySize, '\0');
    // An IV of any other length counts as none, so the cipher always gets one of the right size.
    k.iv = configuredIv.size() == engine::kAesIvSize ? std::string(configuredIv)
                                                     : std::string(engine::kAesIvSize, '\0');
    return k;
}

std::optional<std::string> encipherForServer(std::string_view text, std::string_view textKey,
                                             std::string_view configuredIv) {
    auto k = deriveCipherKey(textKey, configuredIv);
    if (!k) return std::nullopt;
    auto cipher = engine::aes256CbcEncrypt(text, k->key, k->iv);
    if (!cipher) return std::nullopt;
    return engine::base64Encode(*cipher);
}

std::optional<std::string> decipherFromServer(std::string_view base64, std::string_view textKey,
                                              std::string_view configuredIv) {
    auto k = deriveCipherKey(textKey, configuredIv);
    auto bytes = engine::base64Decode(base64);
    if (!k || !bytes) return std::nullopt;
    return engine::aes256CbcDecrypt(*bytes, k->key, k->iv);
}

}  // namespace wendlow::house
