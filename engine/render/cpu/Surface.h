#pragma once

#include <algorithm>
#include <cstdint>

namespace kv::cpu {

// Pixels are packed RGBA8 in memory order (R in the lowest byte on the little-endian machines
// the engine runs on).
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "packed pixels assume little-endian");

inline uint32_t packRGBA(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
    return r | (g << 8) | (b << 16) | (a << 24);
}
inline uint32_t chanR(uint32_t p) {
    return p & 0xFF;
}
inline uint32_t chanG(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline uint32_t chanB(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline uint32_t chanA(uint32_t p) {
    return p >> 24;
}
// x / 255 rounded, for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Pixel rectangle, half-open: [x0, x1) x [y0, y1), rows top-down.
struct IRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    IRect intersect(const IRect& o) const {
        IRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
        if (r.empty()) r = IRect();
        return r;
    }
    IRect unite(const IRect& o) const {
        if (empty()) return o;
        if (o.empty()) return *this;
        return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
    }
};

// A drawing target: `width` x `height` packed pixels, rows top-down. An opaque surface (the
// frame) keeps alpha at 255 and blends as if the destination were opaque; a translucent one
// (render textures) composites alpha too.
struct Surface {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    bool opaque = true;
    uint32_t* row(int y) const { return pixels + size_t(y) * size_t(width); }
    IRect bounds() const { return {0, 0, width, height}; }
};

}  // namespace kv::cpu
