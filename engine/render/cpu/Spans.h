#pragma once

// The inner loops of the CPU renderer: one run of pixels of one row at a time. Sources are
// premultiplied (TexelCache); the frame is opaque, render targets hold straight alpha.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "engine/render/cpu/Surface.h"
#include "engine/scene/BlendFunc.h"

namespace kv::cpu {

// Texel addressing in 16.16 fixed point, clamped to a window of the texture (the drawn region),
// so neighbouring pictures of a sheet never bleed in.
struct Sampler {
    const uint32_t* texels = nullptr;
    const uint8_t* runs = nullptr;  // the texels' opacity runs (texelRuns), same layout, or null
    int stride = 0;
    int64_t umin = 0, umax = 0, vmin = 0, vmax = 0;
    int xlast = 0, ylast = 0;  // last texel index of the window
};

// Colour and opacity factors, 0..256 (256 = unchanged), premultiplied: each colour factor is at
// most the alpha factor, so tinted texels stay premultiplied.
struct Tint {
    uint32_t r = 256, g = 256, b = 256, a = 256;
    bool identity() const { return r == 256 && g == 256 && b == 256 && a == 256; }
};

inline uint32_t lerpPacked(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t nf = 256 - f;
    uint32_t rb = (((a & 0xFF00FF) * nf + (b & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    uint32_t ag = ((((a >> 8) & 0xFF00FF) * nf + ((b >> 8) & 0xFF00FF) * f) >> 8) & 0xFF00FF;
    return rb | (ag << 8);
}

// Bilinear weights are applied down the columns first, then across, in 8-bit fractions; the
// vector loops do the same arithmetic, so every path gives the same bytes.
template <bool Bilinear>
inline uint32_t sample(const Sampler& s, int64_t u, int64_t v) {
    u = std::clamp(u, s.umin, s.umax);
    v = std::clamp(v, s.vmin, s.vmax);
    int ix = int(u >> 16), iy = int(v >> 16);
    const uint32_t* r0 = s.texels + size_t(iy) * size_t(s.stride);
    if constexpr (!Bilinear) {
        return r0[ix];
    } else {
        uint32_t fx = uint32_t(u >> 8) & 0xFF, fy = uint32_t(v >> 8) & 0xFF;
        int ix1 = ix < s.xlast ? ix + 1 : ix;
        const uint32_t* r1 = iy < s.ylast ? r0 + s.stride : r0;
        uint32_t left = lerpPacked(r0[ix], r1[ix], fy);
        uint32_t right = lerpPacked(r0[ix1], r1[ix1], fy);
        return lerpPacked(left, right, fx);
    }
}

inline uint32_t applyTint(uint32_t p, const Tint& t) {
    return packRGBA((chanR(p) * t.r) >> 8, (chanG(p) * t.g) >> 8, (chanB(p) * t.b) >> 8,
                    (chanA(p) * t.a) >> 8);
}

// Premultiplied source over an opaque destination; the result stays opaque.
inline uint32_t overOpaque(uint32_t d, uint32_t s) {
    uint32_t sa = s >> 24;
    uint32_t ia = 256 - (sa + (sa >> 7));
    uint32_t rb = (((d & 0xFF00FF) * ia) >> 8) & 0xFF00FF;
    uint32_t g = (((d & 0xFF00) * ia) >> 8) & 0xFF00;
    return ((s & 0xFFFFFF) + rb + g) | 0xFF000000;
}

// Premultiplied source added to an opaque destination (SrcAlpha, One).
inline uint32_t addOpaque(uint32_t d, uint32_t s) {
    uint32_t r = std::min<uint32_t>(255, chanR(d) + chanR(s));
    uint32_t g = std::min<uint32_t>(255, chanG(d) + chanG(s));
    uint32_t b = std::min<uint32_t>(255, chanB(d) + chanB(s));
    return packRGBA(r, g, b, 255);
}

// Rows are sampled and composited in chunks of at most this many pixels.
constexpr int kChunk = 256;

// n premultiplied texels along a row, from (u, v) in steps of (du, dv).
void sampleRow(bool bilinear, uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
               const Sampler& s);
// Source texels (premultiplied) over, or added to, an opaque destination row; optionally tinted
// and masked (0 = keep the destination).
void compositeRow(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n, const Tint& tint,
                  bool additive);
// Opacity runs of a row of premultiplied texels, one byte per texel: the kind of run the texel
// is in (bits 6-7: kSoftRun, kOpaqueRun, kClearRun) and how many texels of it are left from
// there (bits 0-5, 1..63). Opaque and clear stretches shorter than 8 texels count as soft, so
// following the runs never costs more than the 4-pixel loop.
constexpr uint8_t kSoftRun = 0, kOpaqueRun = 1, kClearRun = 2;
void texelRuns(const uint32_t* row, int width, uint8_t* runs);
// compositeRow for texels read in place (upright at their own size), following their runs:
// clear runs are skipped and opaque ones copied where that is what compositing gives.
void compositeTexels(uint32_t* dst, const uint32_t* src, const uint8_t* runs, const uint8_t* mask,
                     int n, const Tint& tint, bool additive);
// compositeTexels over `rows` rows of `n` pixels; row strides in pixels and texels (the texel
// stride may be negative: flipped pictures).
void compositeTexelRows(uint32_t* dst, ptrdiff_t dstStride, const uint32_t* src,
                        const uint8_t* runs, ptrdiff_t srcStride, int rows, int n, const Tint& tint,
                        bool additive);

// One run of a textured draw: sampleRow and compositeRow together. A bilinear run reads the
// pixels whose texel footprint lies inside the window without clamping, fetching and blending
// four at a time (an upright run, dv = 0, reads its two texel rows with one weight); the clamped
// ends of the run take the two row loops.
void texturedSpan(bool bilinear, uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v,
                  int64_t du, int64_t dv, const Sampler& s, const Tint& tint, bool additive);
// Bilinear rows of an upright draw that start on the same texel column (u, du the same on every
// row; row r starts at v[r]), unmasked: texturedSpan on each, with the columns and the weights
// across worked out once.
void uprightRows(uint32_t* dst, ptrdiff_t dstStride, int rows, const int64_t* v, int n, int64_t u,
                 int64_t du, const Sampler& s, const Tint& tint, bool additive);
// The plain versions of the three: the reference for the vector loops, and what runs without
// SSE2 or NEON.
void sampleRowScalar(bool bilinear, uint32_t* out, int n, int64_t u, int64_t v, int64_t du,
                     int64_t dv, const Sampler& s);
void compositeRowScalar(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                        const Tint& tint, bool additive);
void texturedSpanScalar(bool bilinear, uint32_t* dst, const uint8_t* mask, int n, int64_t u,
                        int64_t v, int64_t du, int64_t dv, const Sampler& s, const Tint& tint,
                        bool additive);

// A solid premultiplied colour over an opaque destination.
inline void solidSpan(uint32_t* dst, const uint8_t* mask, int n, uint32_t s) {
    if (!mask && (s >> 24) == 255) {
        std::fill(dst, dst + n, s | 0xFF000000);
        return;
    }
    for (int i = 0; i < n; ++i)
        if (!mask || mask[i]) dst[i] = overOpaque(dst[i], s);
}

// Any blend function, either kind of destination. The source is straight, 0..1.
struct Rgba {
    float r, g, b, a;
};
uint32_t blendAny(uint32_t dst, const Rgba& src, const BlendFunc& blend, bool opaqueDst);

}  // namespace kv::cpu
