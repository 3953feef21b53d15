#pragma once

#include <stb/stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/FileSystem.h"
#include "engine/texture/Png.h"

namespace kvtest {

// Pixels of one colour, RGBA8.
inline std::vector<uint8_t> solidPixels(int w, int h, uint8_t r, uint8_t g, uint8_t b,
                                        uint8_t a = 255) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        px[i + 3] = a;
    }
    return px;
}

// Writes a small image file (creating its folder); png false writes a JPEG.
inline bool writeImage(const std::string& path, int w, int h, bool png = true, uint8_t r = 200,
                       uint8_t g = 20, uint8_t b = 40) {
    kv::FileSystem::createDirectories(std::filesystem::path(path).parent_path().string());
    auto px = solidPixels(w, h, r, g, b);
    return png ? kv::writePng(path, px.data(), w, h)
               : stbi_write_jpg(path.c_str(), w, h, 4, px.data(), 90) != 0;
}

}  // namespace kvtest
