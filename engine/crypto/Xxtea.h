#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// XXTEA over 32-bit little-endian words with the plain length stored in a trailing word, the
// layout script packs use. The key is the first 16 bytes of `key`, padded with zeros.
class Xxtea {
public:
    // Empty input gives empty output (there is nothing to protect).
    static std::vector<uint8_t> encrypt(const uint8_t* data, size_t size, std::string_view key);
    // nullopt when the size is not whole words, too short, or the stored length does not fit
    // (a wrong key almost always lands here).
    static std::optional<std::vector<uint8_t>> decrypt(const uint8_t* data, size_t size,
                                                       std::string_view key);
};

}  // namespace kv
