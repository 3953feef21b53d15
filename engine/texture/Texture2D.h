#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace kv {

// An image known by its pixel size. A texture made from a file reads only the file's header;
// its pixels are decoded on the first `pixels()` call (usually by a renderer), so loading a
// screen's images costs no decoding until they are drawn. Pixels are RGBA8, rows top to bottom,
// not premultiplied.
class Texture2D : public Ref {
public:
    // Null when the file is not a readable image (the caller logs).
    static Texture2D* createWithFile(const std::string& fullPath);
    // Copies `rgba` (width * height * 4 bytes); a null `rgba` gives transparent black pixels.
    // Null for a size of 0 or above the image side limit.
    static Texture2D* createWithPixels(int width, int height, const uint8_t* rgba = nullptr);

    // The full path of the image file; "" for a texture made from pixels.
    const std::string& filePath() const { return filePath_; }
    int pixelsWide() const { return width_; }
    int pixelsHigh() const { return height_; }

    // Decodes on first use; null when the file cannot be decoded any more (logged once).
    const uint8_t* pixels();
    bool isDecoded() const { return !pixels_.empty(); }
    // For render targets: writable pixels (decoded first). Bumps the revision so renderers
    // know to upload again.
    uint8_t* mutablePixels();
    uint32_t revision() const { return revision_; }
    // Drops decoded pixels of a file texture to save memory; the next `pixels()` decodes again.
    // Textures made from pixels keep theirs.
    void unloadPixels();

    // Counts decodes since start (all textures), so tests can tell that loading did not decode.
    static uint64_t decodeCount();

private:
    Texture2D() = default;
    bool decode();

    std::string filePath_;
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
    bool decodeFailed_ = false;
    uint32_t revision_ = 0;
};

}  // namespace kv
