#include "engine/texture/ImageHeader.h"

#include <stb/stb_image.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/files/FileSystem.h"

namespace kv {

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t be16(const uint8_t* p) {
    return (uint32_t(p[0]) << 8) | p[1];
}

bool sane(uint32_t w, uint32_t h) {
    return w > 0 && h > 0 && w <= kMaxImageSide && h <= kMaxImageSide;
}

std::optional<ImageInfo> makeInfo(uint32_t w, uint32_t h, ImageFormat f) {
    if (!sane(w, h)) return std::nullopt;
    return ImageInfo{int(w), int(h), f};
}

const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool isPng(const uint8_t* d, size_t n) {
    return n >= 8 && std::memcmp(d, kPngSig, 8) == 0;
}
bool isJpeg(const uint8_t* d, size_t n) {
    return n >= 3 && d[0] == 0xFF && d[1] == 0xD8;
}

std::optional<ImageInfo> pngHeader(const uint8_t* d, size_t n) {
    // Signature, then the IHDR chunk must come first: length 13, type, width, height.
    if (n < 24 || be32(d + 8) != 13 || std::memcmp(d + 12, "IHDR", 4) != 0) return std::nullopt;
    return makeInfo(be32(d + 16), be32(d + 20), ImageFormat::Png);
}

// Walks the marker segments up to the first start-of-frame. `complete` is false when the data
// ended before one was found (the caller may retry with more of the file).
std::optional<ImageInfo> jpegHeader(const uint8_t* d, size_t n, bool& complete) {
    complete = true;
    size_t pos = 2;
    while (pos < n) {
        if (d[pos] != 0xFF) return std::nullopt;
        while (pos < n && d[pos] == 0xFF) ++pos;  // fill bytes before a marker
        if (pos >= n) break;
        uint8_t marker = d[pos++];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return std::nullopt;
        if (pos + 2 > n) break;
        size_t len = be16(d + pos);
        if (len < 2) return std::nullopt;
        bool sof =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (sof) {
            if (len < 7) return std::nullopt;
            if (pos + 7 > n) break;
            return makeInfo(be16(d + pos + 5), be16(d + pos + 3), ImageFormat::Jpeg);
        }
        if (len > n - pos) break;
        pos += len;
    }
    complete = false;
    return std::nullopt;
}

std::optional<ImageInfo> otherHeader(const uint8_t* d, size_t n) {
    if (n == 0 || n > size_t(INT32_MAX)) return std::nullopt;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(d, int(n), &w, &h, &comp)) return std::nullopt;
    if (w <= 0 || h <= 0) return std::nullopt;
    return makeInfo(uint32_t(w), uint32_t(h), ImageFormat::Other);
}

bool readPrefix(const std::string& path, size_t limit, std::vector<uint8_t>& out, bool& whole) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    out.resize(limit);
    size_t got = std::fread(out.data(), 1, limit, f);
    whole = got < limit || std::fgetc(f) == EOF;
    std::fclose(f);
    out.resize(got);
    return true;
}

}  // namespace

std::optional<ImageInfo> parseImageHeader(const uint8_t* data, size_t size) {
    if (!data) return std::nullopt;
    if (isPng(data, size)) return pngHeader(data, size);
    if (isJpeg(data, size)) {
        bool complete = true;
        return jpegHeader(data, size, complete);
    }
    return otherHeader(data, size);
}

std::optional<ImageInfo> readImageHeader(const std::string& fullPath) {
    // A PNG's size sits in its first 24 bytes; a JPEG's frame header usually within the first
    // few KB, after its metadata.
    std::vector<uint8_t> head;
    bool whole = false;
    if (!readPrefix(fullPath, 64, head, whole)) return std::nullopt;
    if (isPng(head.data(), head.size())) return pngHeader(head.data(), head.size());
    if (isJpeg(head.data(), head.size())) {
        if (!whole && !readPrefix(fullPath, 64 * 1024, head, whole)) return std::nullopt;
        bool complete = true;
        auto info = jpegHeader(head.data(), head.size(), complete);
        if (info || complete || whole) return info;
    } else if (whole) {
        return otherHeader(head.data(), head.size());
    }
    // Large metadata before the frame header, or a format only the decoder knows: read it all.
    auto all = FileSystem::readFile(fullPath);
    if (!all) return std::nullopt;
    return parseImageHeader(all->data(), all->size());
}

}  // namespace kv
