#include "devserver/Signature.h"

#include <cstdio>

#include "engine/crypto/Md5.h"

namespace kvdev {

std::string requestSignature(std::string_view salt, int uid, int64_t stime) {
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "|||%d---%lld", uid, static_cast<long long>(stime));
    std::string text(salt);
    text += numbers;
    return kv::md5Hex(text).substr(0, 10);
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
