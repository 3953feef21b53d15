/*
 * Seals a script by putting the signature in clear before the XXTEA output, and opens it by
 * checking that prefix, skipping it and decrypting the rest.
 */
#include "engine/script/ScriptCipher.h"

#include <cstring>

#include "engine/crypto/Xxtea.h"

namespace kv {

bool isSealed(const uint8_t* data, size_t size, std::string_view signature) {
    // An empty signature matches nothing, so it turns detection off; the size test keeps memcmp
    // inside the buffer.
    return !signature.empty() && size >= signature.size() &&
           std::memcmp(data, signature.data(), signature.size()) == 0;
}

std::vector<uint8_t> sealScript(const uint8_t* data, size_t size, std::string_view key,
                                std::string_view signature) {
    std::vector<uint8_t> out(signature.begin(), signature.end());
    std::vector<uint8_t> body = Xxtea::encrypt(data, size, key);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::optional<std::vector<uint8_t>> openScript(const uint8_t* data, size_t size,
                                               std::string_view key, std::string_view signature) {
    if (!isSealed(data, size, signature)) return std::nullopt;
    return Xxtea::decrypt(data + signature.size(), size - signature.size(), key);
}

}  // namespace kv
