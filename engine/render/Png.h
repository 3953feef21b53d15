#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kv {

// PNG bytes of an RGBA8 image (rows top-down); empty for a bad size or when encoding fails.
std::vector<uint8_t> encodePng(const uint8_t* rgba, int width, int height);
// Encodes and writes atomically, creating the folders; false (logged) on failure.
bool writePng(const std::string& path, const uint8_t* rgba, int width, int height);

}  // namespace kv
