/*
 * Turns raw pixel rows into PNG bytes in memory and optionally puts them on disk. writePng calls
 * encodePng first and touches the disk only once it has a complete PNG, so an image that fails to
 * encode leaves an existing file as it was. An empty vector is the failure signal between the two.
 */
#include "engine/texture/Png.h"

#include <stb/stb_image_write.h>

#include "engine/files/FileSystem.h"
#include "engine/log/Log.h"

namespace kv {

namespace {
// Write callback for stb: context is the vector encodePng passed in, and each chunk is added at
// its end, so the order of calls is the order of the bytes.
void append(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    auto* p = static_cast<uint8_t*>(data);
    out->insert(out->end(), p, p + size);
}
}  // namespace

std::vector<uint8_t> encodePng(const uint8_t* pixels, int width, int height, int channels) {
    std::vector<uint8_t> png;
    // A side of exactly 65536 still passes. With 4 channels that makes a row of 262144 bytes, well
    // within the int stride passed below.
    if (!pixels || width <= 0 || height <= 0 || width > (1 << 16) || height > (1 << 16)) return png;
    if (channels != 3 && channels != 4) return png;
    // Rows must be tightly packed: a 100 pixel wide RGB image is read with a stride of 300 bytes.
    // On failure the chunks already appended are dropped, so callers never see half a PNG.
    if (!stbi_write_png_to_func(append, &png, width, height, channels, pixels, width * channels))
        png.clear();
    return png;
}

bool writePng(const std::string& path, const uint8_t* pixels, int width, int height, int channels) {
    std::vector<uint8_t> png = encodePng(pixels, width, height, channels);
    if (png.empty()) {
        log("png: cannot encode a %dx%d image for %s", width, height, path.c_str());
        return false;
    }
    size_t slash = path.find_last_of('/');
    // "shots/a.png" creates "shots"; "a.png" and "/a.png" have no folder to create.
    if (slash != std::string::npos && slash > 0)
        FileSystem::createDirectories(path.substr(0, slash));
    if (!FileSystem::writeFileAtomic(path, png.data(), png.size())) {
        log("png: cannot write %s", path.c_str());
        return false;
    }
    return true;
}

}  // namespace kv
