// Image headers are read from resource files before any decoding: any bytes must give a size
// within the limits or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/texture/ImageHeader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto info = kv::parseImageHeader(data, size);
    if (info && (info->width <= 0 || info->height <= 0 || info->width > kv::kMaxImageSide ||
                 info->height > kv::kMaxImageSide))
        std::abort();
    return 0;
}
