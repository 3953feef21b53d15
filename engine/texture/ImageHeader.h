#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kv {

enum class ImageFormat { Png, Jpeg, Other };

struct ImageInfo {
    int width = 0;
    int height = 0;
    ImageFormat format = ImageFormat::Other;
};

// Size of an image read from its header alone (PNG IHDR, JPEG SOF, else whatever the decoder
// can tell without decoding). nullopt for data that is not a readable image or has a size of 0
// or more than 16384 on a side.
std::optional<ImageInfo> parseImageHeader(const uint8_t* data, size_t size);

// Reads only as much of the file as the header needs (a whole file only for a JPEG whose
// frame header comes after large metadata).
std::optional<ImageInfo> readImageHeader(const std::string& fullPath);

constexpr int kMaxImageSide = 16384;

}  // namespace kv
