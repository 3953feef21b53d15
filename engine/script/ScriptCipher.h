#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kv {

// The packaged form of an encrypted script: the signature, then the XXTEA-encrypted source.
// `seal` makes it (the build tools and tests); `open` reverses it, nullopt when the data is
// signed but does not decrypt with `key`. Unsigned data is not touched by either: `isSealed`
// tells them apart.
bool isSealed(const uint8_t* data, size_t size, std::string_view signature);
std::vector<uint8_t> sealScript(const uint8_t* data, size_t size, std::string_view key,
                                std::string_view signature);
std::optional<std::vector<uint8_t>> openScript(const uint8_t* data, size_t size,
                                               std::string_view key, std::string_view signature);

}  // namespace kv
