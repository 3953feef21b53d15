#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// The one PNG encoder (screenshots, render textures, tests, the art tools). Pixels are 8-bit,
// rows top-down, `channels` per pixel: 4 (RGBA, straight alpha) or 3 (RGB, opaque).

// PNG bytes of the image; empty for a bad size or channel count, or when encoding fails.
std::vector<uint8_t> encodePng(const uint8_t* pixels, int width, int height, int channels = 4);
// Encodes and writes atomically, creating the folders; false (logged) on failure.
bool writePng(const std::string& path, const uint8_t* pixels, int width, int height,
              int channels = 4);

}  // namespace kv
