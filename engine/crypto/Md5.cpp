/*
 * Computes MD5 over memory, pieces or whole files through OpenSSL's EVP interface. The ok_ flag
 * carries a failure forward: later updates are skipped, finish returns zeros, and restart then
 * tries to set the object up afresh.
 */
#include "engine/crypto/Md5.h"

#include <openssl/evp.h>

#include <cstdio>

#include "engine/log/Log.h"

namespace kv {

Md5::Md5() : ctx_(EVP_MD_CTX_new()) {
    restart();
}

Md5::~Md5() {
    EVP_MD_CTX_free(ctx_);
}

void Md5::restart() {
    // The context is tested first because its allocation in the constructor can fail.
    ok_ = ctx_ && EVP_DigestInit_ex(ctx_, EVP_md5(), nullptr) == 1;
    if (!ok_) log("md5: the digest is not available");
}

void Md5::update(const void* data, size_t size) {
    if (ok_ && size > 0) ok_ = EVP_DigestUpdate(ctx_, data, size) == 1;
}

Md5Digest Md5::finish() {
    Md5Digest digest{};
    unsigned int length = 0;
    // A failed digest gives all zeros, which no real content hash matches.
    if (!ok_ || EVP_DigestFinal_ex(ctx_, digest.data(), &length) != 1 || length != digest.size()) {
        log("md5: digest failed");
        digest.fill(0);
    }
    // A finalised context accepts no more data until it is initialised again.
    restart();
    return digest;
}

Md5Digest md5(std::string_view bytes) {
    Md5 hasher;
    hasher.update(bytes);
    return hasher.finish();
}

std::string md5Hex(std::string_view bytes) {
    return toHex(md5(bytes));
}

std::optional<std::string> md5FileHex(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::nullopt;
    Md5 hasher;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) hasher.update(chunk, n);
    // fread returns 0 both at the end of the file and on an error, so only ferror tells a complete
    // read from a broken one, and it has to be asked before fclose.
    bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return toHex(hasher.finish());
}

std::string toHex(const uint8_t* bytes, size_t size) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (size_t i = 0; i < size; ++i) {
        out[2 * i] = kDigits[bytes[i] >> 4];
        out[2 * i + 1] = kDigits[bytes[i] & 0x0f];
    }
    return out;
}

}  // namespace kv
