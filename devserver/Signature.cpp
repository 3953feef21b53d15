#include "devserver/Signature.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace kvdev {

std::string md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!ctx || !EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) ||
        !EVP_DigestUpdate(ctx.get(), data.data(), data.size()) ||
        !EVP_DigestFinal_ex(ctx.get(), digest, &length))
        return std::string();
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 15];
    }
    return out;
}

std::string requestSignature(std::string_view salt, int uid, int64_t stime) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|||%d---%lld", uid, static_cast<long long>(stime));
    std::string text(salt);
    text += numbers;
    return md5Hex(text).substr(0, 10);
}

bool sameSecret(std::string_view a, std::string_view b) {
    // Lengths are not secret (keys and signatures have fixed sizes); contents are.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]);
    return diff == 0;
}

}  // namespace kvdev
