#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace kv {

// MD5 (RFC 1321) for signatures and content hashes; not for anything that needs to resist an
// attacker. Computed by the system's crypto library.
using Md5Digest = std::array<uint8_t, 16>;

Md5Digest md5(std::string_view bytes);
// 32 lowercase hex digits.
std::string md5Hex(std::string_view bytes);
// The file's digest as 32 lowercase hex digits; nullopt when it cannot be read.
std::optional<std::string> md5FileHex(const std::string& path);

// Lowercase hex of any bytes.
std::string toHex(const uint8_t* bytes, size_t size);
inline std::string toHex(const Md5Digest& d) {
    return toHex(d.data(), d.size());
}

// Digest of data given in pieces; finish() returns it and starts over.
class Md5 {
public:
    Md5();
    ~Md5();
    Md5(const Md5&) = delete;
    Md5& operator=(const Md5&) = delete;

    void update(const void* data, size_t size);
    void update(std::string_view bytes) { update(bytes.data(), bytes.size()); }
    Md5Digest finish();

private:
    void restart();

    evp_md_ctx_st* ctx_ = nullptr;
    bool ok_ = false;
};

}  // namespace kv
