// Decodes arbitrary text; whatever is accepted must have exactly one canonical encoding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/crypto/Base64.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto decoded = kv::base64Decode(text);

    // Any bytes encode and decode back unchanged.
    std::string encoded = kv::base64Encode(text);
    if (kv::base64Decode(encoded) != std::string(text)) std::abort();

    if (!decoded) return 0;
    // An accepted text is the canonical encoding give or take blanks and padding.
    std::string bare;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '=') bare += c;
    std::string canonical = kv::base64Encode(*decoded);
    canonical.erase(canonical.find_last_not_of('=') + 1);
    if (bare != canonical) std::abort();
    return 0;
}
