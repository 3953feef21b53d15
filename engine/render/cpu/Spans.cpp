/*
 * Draws rows of textured pixels: texels are read at 16.16 fixed-point coordinates, nearest or
 * bilinear, tinted, and laid over or added to the destination. texturedSpan and uprightRows first
 * work out which pixels of a bilinear run need no clamping, send that middle through the vector
 * loops and handle the clamped ends apart. compositeTexels and compositeTexelRows skip the
 * sampling for texels drawn one to a pixel, guided by the run bytes that texelRuns prepares. Tint
 * and add-or-over are settled once per call as template arguments, so the inner loops don't test
 * them. blendAny stands apart and blends one pixel in floating point with a free choice of
 * factors. Nothing is kept between calls.
 */
#include "engine/render/cpu/Spans.h"

#include <cstring>

// The vector loops are chosen at build time: SSE2 on x86-64, NEON on ARM64, the plain loops
// elsewhere (or with KV_SPANS_PORTABLE). All of them give the plain loops' bytes.
#if defined(__SSE2__) && !defined(KV_SPANS_PORTABLE)
#define KV_SPANS_SSE2 1
#include <emmintrin.h>
#elif defined(__ARM_NEON) && !defined(KV_SPANS_PORTABLE)
#define KV_SPANS_NEON 1
#include <arm_neon.h>
#endif

namespace kv::cpu {

namespace {

// One multiplier per channel, on a 0 to 1 scale; blendAny multiplies the source by one set and the
// destination by another before adding them.
struct Factors {
    float r, g, b, a;
};

// Turns a blend factor into multipliers from the two colours being blended. The alpha kinds spread
// one alpha over all four channels: OneMinusSrcAlpha with s.a = 0.25 gives 0.75 four times. The
// colour kinds keep each channel's own value, alpha included.
Factors factor(uint32_t f, const Rgba& s, const Rgba& d) {
    switch (f) {
        case BlendFunc::Zero:
            return {0, 0, 0, 0};
        case BlendFunc::One:
            return {1, 1, 1, 1};
        case BlendFunc::SrcColor:
            return {s.r, s.g, s.b, s.a};
        case BlendFunc::OneMinusSrcColor:
            return {1 - s.r, 1 - s.g, 1 - s.b, 1 - s.a};
        case BlendFunc::SrcAlpha:
            return {s.a, s.a, s.a, s.a};
        case BlendFunc::OneMinusSrcAlpha:
            return {1 - s.a, 1 - s.a, 1 - s.a, 1 - s.a};
        case BlendFunc::DstAlpha:
            return {d.a, d.a, d.a, d.a};
        case BlendFunc::OneMinusDstAlpha:
            return {1 - d.a, 1 - d.a, 1 - d.a, 1 - d.a};
        case BlendFunc::DstColor:
            return {d.r, d.g, d.b, d.a};
        case BlendFunc::OneMinusDstColor:
            return {1 - d.r, 1 - d.g, 1 - d.b, 1 - d.a};
        default:  // unknown factors act like the usual alpha blend's
            return {s.a, s.a, s.a, s.a};
    }
}

// Clamps before converting, so sums above 1 from additive factors end at 255 instead of wrapping.
// In between it rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint32_t toByte(float v) {
    return v <= 0 ? 0 : v >= 1 ? 255 : uint32_t(v * 255.0f + 0.5f);
}

template <bool Bilinear>
void sampleLoop(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                const Sampler& s) {
    // The coordinates are integers, so stepping adds up without drift: starting afresh at u + k *
    // du gives the same texels as walking there. That is what lets callers cut a run into chunks
    // and pieces at will.
    for (int i = 0; i < n; ++i, u += du, v += dv) out[i] = sample<Bilinear>(s, u, v);
}

// The reference for the vector versions, which hand it their leftovers and partly masked groups.
// The mask is a switch, not a weight: a nonzero byte shows the pixel in full.
template <bool Tinted, bool Additive>
void compositeLoop(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                   const Tint& tint) {
    for (int i = 0; i < n; ++i) {
        if (mask && !mask[i]) continue;
        uint32_t p = src[i];
        if constexpr (Tinted) p = applyTint(p, tint);
        // Tested after the tint, because a tint can bring a faint pixel's alpha down to zero.
        // Skipping agrees with the vector code, which may run such a pixel through its arithmetic,
        // as long as a clear premultiplied pixel has zero colour and the destination is opaque.
        if (!(p >> 24)) continue;
        dst[i] = Additive ? addOpaque(dst[i], p) : overOpaque(dst[i], p);
    }
}

#if KV_SPANS_SSE2 || KV_SPANS_NEON
// The indices [first, last) narrowed to those i with lo <= a + b i <= hi.
void keepWithin(int64_t a, int64_t b, int64_t lo, int64_t hi, int64_t& first, int64_t& last) {
    // With no step the coordinate is the same at each index, so either the whole range stays or
    // none of it does.
    if (b == 0) {
        if (a < lo || a > hi) last = first;
        return;
    }
    const int64_t step = b > 0 ? b : -b;
    const double inverse = 1.0 / double(step);
    // The quotient in double is truncated toward zero and may be slightly off, so the two loops
    // settle it with integers. For x = -5 and step = 2 the cast gives -2; since -4 > -5 it drops
    // to -3, the true floor.
    auto floorDiv = [&](int64_t x) {  // x / step rounded down: the quotient in double, then exact
        int64_t q = int64_t(double(x) * inverse);
        while (q * step > x) --q;
        while ((q + 1) * step <= x) ++q;
        return q;
    };
    int64_t i0, i1;  // inclusive
    if (b > 0) {
        // The first index is a division rounded up, written as a negated floor. With a = -32768, b
        // = 65536, lo = 0 and hi = 196607, i0 = -floor(-0.5) = 1 and i1 = floor(3.49) = 3, so
        // indices 1 to 3 remain.
        i0 = -floorDiv(a - lo);
        i1 = floorDiv(hi - a);
    } else {
        // With a falling coordinate the bounds change places: hi decides where the range begins
        // and lo where it ends.
        i0 = -floorDiv(hi - a);
        i1 = floorDiv(a - lo);
    }
    // The range is only ever narrowed, so calls for u and then v intersect. It can come out with
    // last below first, which is why callers test first < last before using it.
    first = std::max(first, i0);
    last = std::min(last, i1 + 1);
}
#endif

#if KV_SPANS_SSE2

// Bilinear with pmaddwd: each channel's pair (top, bottom), then (left, right), is weighted and
// summed in one step; the rounding matches lerpPacked (down the columns, then across).
void sampleBilinearSse2(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const Sampler& s) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        // The clamp works on copies; u and v themselves keep stepping unclamped, so a run that
        // starts outside the window enters it at the right pixel.
        int64_t cu = std::clamp(u, s.umin, s.umax), cv = std::clamp(v, s.vmin, s.vmax);
        int ix = int(cu >> 16), iy = int(cv >> 16);
        if (ix >= s.xlast) {  // the right column: its neighbour would be outside the window
            out[i] = sample<true>(s, u, v);
            continue;
        }
        // The top eight bits of the fraction are the weight of the right or lower neighbour, out
        // of 256. For cu = 0x2C000 (2.75 texels) ix is 2 and fx is 192, leaving 64 for the left
        // texel.
        int fx = int(cu >> 8) & 0xFF, fy = int(cv >> 8) & 0xFF;
        const uint32_t* r0 = s.texels + size_t(iy) * size_t(s.stride) + ix;
        // On the last row both pointers name the same row. The weights add up to 256, so the
        // vertical lerp then returns that row unchanged and nothing below the window is read.
        const uint32_t* r1 = iy < s.ylast ? r0 + s.stride : r0;
        __m128i top =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
        __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
        // Each 32-bit lane holds the top weight in its low half and the bottom weight in its high
        // half, in the order the unpacked (top, bottom) pairs lie. With fy = 64, channels 100 and
        // 200 give (100 * 192 + 200 * 64) >> 8 = 125.
        __m128i wy = _mm_set1_epi32((fy << 16) | (256 - fy));
        // (top, bottom) per channel: left texel's four channels, then the right one's.
        __m128i left = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wy), 8);
        __m128i right = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), wy), 8);
        // Channels are at most 255: (left, right) pairs as 16-bit lanes.
        __m128i pairs = _mm_or_si128(left, _mm_slli_epi32(right, 16));
        __m128i wx = _mm_set1_epi32((fx << 16) | (256 - fx));
        __m128i sum = _mm_srli_epi32(_mm_madd_epi16(pairs, wx), 8);
        // Narrows 32-bit lanes to 16 and then to 8 bits. The lerped values are at most 255, so the
        // saturation of these packs has no effect.
        __m128i packed = _mm_packs_epi32(sum, sum);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
    }
}

// Four premultiplied pixels onto the destination; the same arithmetic as overOpaque / addOpaque
// / applyTint. Clear groups are left alone and opaque ones stored (over gives the source there).
template <bool Tinted, bool Additive>
inline void composite4Sse2(uint32_t* dst, __m128i s, __m128i t) {
    // Relies on an opaque destination: the blended paths force the stored alpha to 255 even for
    // the clear pixels of a mixed group.
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    if constexpr (Tinted) {
        // The multiply keeps the low 16 bits, so channel times tint has to stay below 65536. A
        // tint weight of 256 leaves a channel as it was: 255 * 256 >> 8 = 255.
        slo = _mm_srli_epi16(_mm_mullo_epi16(slo, t), 8);
        shi = _mm_srli_epi16(_mm_mullo_epi16(shi, t), 8);
        // The alpha tests, the opaque store and the additive path below work on bytes, so the
        // tinted halves are packed back into s.
        s = _mm_packus_epi16(slo, shi);
    }
    __m128i alpha = _mm_and_si128(s, opaque);
    // Returns before the destination is touched, which spares a load and a store over the empty
    // parts of a picture.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;
    __m128i* dp = reinterpret_cast<__m128i*>(dst);
    // The opaque shortcut is for "over" alone: an added pixel still needs the destination's
    // colour, whatever its alpha.
    if constexpr (!Additive) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, opaque)) == 0xFFFF) {
            _mm_storeu_si128(dp, s);
            return;
        }
    }
    __m128i d = _mm_loadu_si128(dp);
    __m128i out;
    if constexpr (Additive) {
        // The byte-wise add saturates, so 200 + 100 gives 255 and never carries into the next
        // channel.
        out = _mm_or_si128(_mm_adds_epu8(d, s), opaque);
    } else {
        const __m128i w256 = _mm_set1_epi16(256);
        __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
        // Copies lane 3 of each pixel, its alpha, over that pixel's four lanes, so that one
        // multiply weights all the channels.
        __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
        __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
        // Alpha is stretched from 0..255 to 0..256 by adding its top bit, so that 0 keeps the
        // destination whole (weight 256) and 255 drops it entirely (weight 0). Alpha 128 becomes
        // 129 and leaves 127, which takes a destination channel of 200 to 200 * 127 >> 8 = 99.
        __m128i ialo = _mm_sub_epi16(w256, _mm_add_epi16(alo, _mm_srli_epi16(alo, 7)));
        __m128i iahi = _mm_sub_epi16(w256, _mm_add_epi16(ahi, _mm_srli_epi16(ahi, 7)));
        // The source is added unweighted because it is premultiplied. A colour channel no larger
        // than its alpha keeps the sum within a byte: alpha and colour 127 over 255 give 128 + 127
        // = 255.
        dlo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dlo, ialo), 8), slo);
        dhi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dhi, iahi), 8), shi);
        out = _mm_or_si128(_mm_packus_epi16(dlo, dhi), opaque);
    }
    _mm_storeu_si128(dp, out);
}

inline __m128i tintVector(const Tint& tint) {
    // The intrinsic takes its highest lane first, so red ends up in the lowest lane, matching the
    // byte order of an unpacked pixel. The four weights appear twice because a register holds two
    // pixels.
    return _mm_set_epi16(short(tint.a), short(tint.b), short(tint.g), short(tint.r), short(tint.a),
                         short(tint.b), short(tint.g), short(tint.r));
}

// Four pixels at once; a partly masked group goes through the plain loop.
template <bool Tinted, bool Additive>
void compositeSse2(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                   const Tint& tint) {
    const __m128i t = tintVector(tint);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if (mask) {
            uint32_t m4;
            // Reads four mask bytes as one word with no demand on alignment. Zero means all four
            // pixels are hidden and all ones means all are shown in full; anything else needs a
            // decision per pixel.
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
            if (m4 != 0xFFFFFFFFu) {
                compositeLoop<Tinted, Additive>(dst + i, src + i, mask + i, 4, tint);
                continue;
            }
        }
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        composite4Sse2<Tinted, Additive>(dst + i, s, t);
    }
    // The last one to three pixels. A null mask has to stay null here, since compositeLoop takes
    // any other pointer for a real mask.
    if (i < n)
        compositeLoop<Tinted, Additive>(dst + i, src + i, mask ? mask + i : nullptr, n - i, tint);
}

// Two texels side by side as 16-bit channels (left texel's four, then the right one's).
inline __m128i texelPair(const uint32_t* p) {
    // Loads eight bytes, so the texel to the right of p must be readable too. This is why the
    // callers keep to pixels whose right neighbour lies inside the window.
    return _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                             _mm_setzero_si128());
}

// (a w0 + b w1) >> 8 per 16-bit lane; w0 + w1 = 256 keeps every sum below 65536.
inline __m128i lerp16(__m128i a, __m128i b, __m128i w0, __m128i w1) {
    // For example, 100 at weight 64 and 200 at weight 192 give (6400 + 38400) >> 8 = 175. The
    // shift is a logical one because sums above 32767 would read as negative in a signed lane.
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, w0), _mm_mullo_epi16(b, w1)), 8);
}

// A bilinear run whose every footprint lies inside the window: no clamps, fetched and blended
// four pixels at a time. Upright (dv = 0): one pair of texel rows and one vertical weight.
template <bool Tinted, bool Additive, bool Upright>
void bilinearRunSse2(uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v, int64_t du,
                     int64_t dv, const Sampler& s, const Tint& tint) {
    const __m128i t = tintVector(tint);
    const __m128i w256 = _mm_set1_epi16(256);
    const __m128i low = _mm_set1_epi32(0xFF);
    const size_t stride = size_t(s.stride);
    const uint32_t* top = s.texels;
    size_t below = stride;
    __m128i wy0 = w256, wy1 = _mm_setzero_si128();
    if constexpr (Upright) {
        // An upright run is vetted by its caller for u alone, so v is still clamped here, once for
        // the whole run.
        int64_t cv = std::clamp(v, s.vmin, s.vmax);
        int iy = int(cv >> 16), fy = int(cv >> 8) & 0xFF;
        top = s.texels + size_t(iy) * stride;
        // A step of zero on the last row makes the lower texels the same as the upper ones, so no
        // row beyond the window is read.
        below = iy < s.ylast ? stride : 0;
        wy1 = _mm_set1_epi16(short(fy));
        wy0 = _mm_sub_epi16(w256, wy1);
    }
    // The fraction bytes come from the low 32 bits of the coordinates.
    auto lanes = [](int64_t c, int64_t step) {
        // Bits 8 to 15 hold the fraction and come out right even if the 32-bit lanes wrap. The
        // whole texel index needs the upper bits and is taken from the 64-bit u and v instead.
        return _mm_set_epi32(int(uint32_t(c + 3 * step)), int(uint32_t(c + 2 * step)),
                             int(uint32_t(c + step)), int(uint32_t(c)));
    };
    __m128i ux = lanes(u, du), vx = lanes(v, dv);
    const __m128i ustep = _mm_set1_epi32(int(uint32_t(4 * du)));
    const __m128i vstep = _mm_set1_epi32(int(uint32_t(4 * dv)));
    // Four pixels; a last group of fewer repeats its last pixel's texels in the other lanes.
    auto group = [&](int i, int valid) {
        uint32_t m4 = 0xFFFFFFFFu;
        // A short last group has fewer than four mask bytes left, so the word is read for full
        // groups only. Short ones get their mask applied pixel by pixel in compositeLoop below.
        if (mask && valid == 4) {
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) return;
        }
        __m128i col[4];
        __m128i gy = _mm_setzero_si128();
        if constexpr (!Upright) {
            // The pack with low merely fills the upper four lanes; the unpack that follows uses
            // the lower four, which hold the fractions.
            __m128i fy = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(vx, 8), low), low);
            gy = _mm_unpacklo_epi16(fy, fy);  // fy0 fy0 fy1 fy1 fy2 fy2 fy3 fy3
        }
        for (int k = 0; k < 4; ++k) {
            // Holding at the last valid pixel keeps the spare lanes from fetching texels past the
            // end of the run, which may lie outside the window.
            const int at = std::min(k, valid - 1);
            int64_t uk = u + at * du;
            const uint32_t* p = top + size_t(uk >> 16);
            if constexpr (Upright) {
                col[k] = lerp16(texelPair(p), texelPair(p + below), wy0, wy1);
            } else {
                int64_t vk = v + at * dv;
                p += size_t(vk >> 16) * stride;
                // Spreads pixel k's vertical fraction over all eight lanes, since col[k] carries
                // both the left and the right texel column of that pixel.
                __m128i w1 = k == 0   ? _mm_shuffle_epi32(gy, 0x00)
                             : k == 1 ? _mm_shuffle_epi32(gy, 0x55)
                             : k == 2 ? _mm_shuffle_epi32(gy, 0xAA)
                                      : _mm_shuffle_epi32(gy, 0xFF);
                col[k] = lerp16(texelPair(p), texelPair(p + stride), _mm_sub_epi16(w256, w1), w1);
            }
        }
        // Two rounds of doubling turn the four fractions into four copies each: wr01 holds fx0
        // four times and then fx1 four times, one weight per channel of two pixels.
        __m128i fx = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(ux, 8), low), low);
        fx = _mm_unpacklo_epi16(fx, fx);
        __m128i wr01 = _mm_unpacklo_epi32(fx, fx), wr23 = _mm_unpackhi_epi32(fx, fx);
        // Each col entry has the left column in its low half and the right column in its high
        // half. Gathering low halves and high halves of two pixels makes one lerp do the
        // horizontal step for both.
        __m128i h01 = lerp16(_mm_unpacklo_epi64(col[0], col[1]), _mm_unpackhi_epi64(col[0], col[1]),
                             _mm_sub_epi16(w256, wr01), wr01);
        __m128i h23 = lerp16(_mm_unpacklo_epi64(col[2], col[3]), _mm_unpackhi_epi64(col[2], col[3]),
                             _mm_sub_epi16(w256, wr23), wr23);
        __m128i px = _mm_packus_epi16(h01, h23);
        // A full-width store would write hidden pixels or run past the end of the row, so the four
        // results go to a small buffer and compositeLoop writes those that count.
        if (valid < 4 || m4 != 0xFFFFFFFFu) {
            uint32_t four[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(four), px);
            compositeLoop<Tinted, Additive>(dst + i, four, mask ? mask + i : nullptr, valid, tint);
            return;
        }
        composite4Sse2<Tinted, Additive>(dst + i, px, t);
    };
    int i = 0;
    // The group lambda refers to u, v, ux and vx themselves, so all four must move together: u and
    // v give the texel addresses of the group's first pixel, ux and vx the matching fractions.
    for (; i + 4 <= n; i += 4, u += 4 * du, v += 4 * dv, ux = _mm_add_epi32(ux, ustep),
                                                         vx = _mm_add_epi32(vx, vstep))
        group(i, 4);
    if (i < n) group(i, n - i);
}

// Each texel column of a pair of rows weighted down (the first lerp of lerpPacked), packed.
inline void columnsSse2(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int count,
                        __m128i wy0, __m128i wy1, uint32_t fy) {
    // The vertical weight comes in twice, as wy0 and wy1 for the vector part and as fy for the
    // last columns; both must stand for the same fraction, or those columns would be blended
    // differently.
    const __m128i zero = _mm_setzero_si128();
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(top + j));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + j));
        __m128i lo = lerp16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), wy0, wy1);
        __m128i hi = lerp16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), wy0, wy1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + j), _mm_packus_epi16(lo, hi));
    }
    for (; j < count; ++j) out[j] = lerpPacked(top[j], bottom[j], fy);
}

// An upright bilinear run (dv = 0) reading at most two texels a pixel, inside the window: the
// columns under a stretch of pixels are weighted down once (upscaled pictures share them),
// then each pixel lerps its two columns across and is blended, four at a time.
template <bool Tinted, bool Additive>
void uprightRunSse2(uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v, int64_t du,
                    const Sampler& s, const Tint& tint) {
    const __m128i t = tintVector(tint);
    const __m128i w256 = _mm_set1_epi16(256);
    const __m128i low = _mm_set1_epi32(0xFF);
    int64_t cv = std::clamp(v, s.vmin, s.vmax);
    int iy = int(cv >> 16);
    uint32_t fy = uint32_t(cv >> 8) & 0xFF;
    const uint32_t* top = s.texels + size_t(iy) * size_t(s.stride);
    const uint32_t* bottom = iy < s.ylast ? top + s.stride : top;
    const __m128i wy1 = _mm_set1_epi16(short(fy)), wy0 = _mm_sub_epi16(w256, wy1);
    // The column buffer is sized for the limit of two texels a pixel: 127 steps of 2 span 254
    // texels, and counting the first column and the right neighbour makes 256 of the 264 entries.
    constexpr int kPixels = 128;
    uint32_t cols[2 * kPixels + 8];
    const __m128i ustep = _mm_set1_epi32(int(uint32_t(4 * du)));
    int i = 0;
    while (i + 4 <= n) {
        // Rounded down to whole groups of four, so the inner loop has no partial group. A run of
        // 150 pixels goes as 128, then 20, and the last 2 fall to the code after the loop.
        const int m = std::min(kPixels, (n - i) & ~3);
        int64_t ua = u + du * i, ub = u + du * (i + m - 1);
        // du is negative for mirrored pictures, so the lowest column can belong to the last pixel.
        // The extra one is the right neighbour of the highest column. At a quarter texel a pixel
        // from u = 0, 128 pixels need just columns 0 to 32.
        int c0 = int(std::min(ua, ub) >> 16), c1 = int(std::max(ua, ub) >> 16) + 1;
        columnsSse2(cols, top + c0, bottom + c0, c1 - c0 + 1, wy0, wy1, fy);
        __m128i ux = _mm_set_epi32(int(uint32_t(ua + 3 * du)), int(uint32_t(ua + 2 * du)),
                                   int(uint32_t(ua + du)), int(uint32_t(ua)));
        int64_t uk = ua;
        for (int end = i + m; i < end; i += 4, ux = _mm_add_epi32(ux, ustep)) {
            uint32_t m4 = 0xFFFFFFFFu;
            if (mask) {
                std::memcpy(&m4, mask + i, 4);
                if (m4 == 0) {
                    // A hidden group still has to move uk along, or the pixels after it would read
                    // columns too far back. ux needs no care here, as the loop header advances it.
                    uk += 4 * du;
                    continue;
                }
            }
            __m128i c[4];
            // The buffer begins at column c0, so texture columns are shifted by it. The pair read
            // holds the left and right columns, already lerped vertically.
            for (int k = 0; k < 4; ++k, uk += du) c[k] = texelPair(cols + (int(uk >> 16) - c0));
            __m128i fx = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(ux, 8), low), low);
            fx = _mm_unpacklo_epi16(fx, fx);
            __m128i wr01 = _mm_unpacklo_epi32(fx, fx), wr23 = _mm_unpackhi_epi32(fx, fx);
            __m128i h01 = lerp16(_mm_unpacklo_epi64(c[0], c[1]), _mm_unpackhi_epi64(c[0], c[1]),
                                 _mm_sub_epi16(w256, wr01), wr01);
            __m128i h23 = lerp16(_mm_unpacklo_epi64(c[2], c[3]), _mm_unpackhi_epi64(c[2], c[3]),
                                 _mm_sub_epi16(w256, wr23), wr23);
            __m128i px = _mm_packus_epi16(h01, h23);
            if (m4 != 0xFFFFFFFFu) {
                uint32_t four[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(four), px);
                compositeLoop<Tinted, Additive>(dst + i, four, mask + i, 4, tint);
                continue;
            }
            composite4Sse2<Tinted, Additive>(dst + i, px, t);
        }
    }
    if (i < n) {
        uint32_t rest[4];
        // Up to three pixels are left, sampled by the plain loop with a vertical step of zero; its
        // two-dimensional sample gives the same bytes as the split into columns and rows.
        sampleLoop<true>(rest, n - i, u + du * i, v, du, 0, s);
        compositeLoop<Tinted, Additive>(dst + i, rest, mask ? mask + i : nullptr, n - i, tint);
    }
}

// Upright rows whose pixels [0, n) all read inside the window with the same columns and weights
// across (n a multiple of 4, at most kRowsPixels, at most two texels a pixel); rows differ in v.
constexpr int kRowsPixels = 256;
// Horizontal positions and weights are the same on each row, so they are worked out once up front;
// a row then costs its vertical lerp, one horizontal lerp per pair of pixels and the blend. No
// mask is taken, so masked rows have to go another way.
template <bool Tinted, bool Additive>
void uprightRowsSse2(uint32_t* dst, ptrdiff_t dstStride, int rows, const int64_t* v, int n,
                     int64_t u, int64_t du, const Sampler& s, const Tint& tint) {
    const __m128i t = tintVector(tint);
    const __m128i w256 = _mm_set1_epi16(256);
    int64_t ulast = u + du * (n - 1);
    const int c0 = int(std::min(u, ulast) >> 16), c1 = int(std::max(u, ulast) >> 16) + 1;
    // The left column of each pixel, counted from c0, ready to index cols. For u = 5.5 texels and
    // a step of half a texel the entries run 0, 1, 1, 2.
    int32_t at[kRowsPixels];
    __m128i wl[kRowsPixels / 2], wr[kRowsPixels / 2];
    for (int i = 0; i < n; i += 2) {
        int64_t ua = u + du * i, ub = ua + du;
        at[i] = int(ua >> 16) - c0;
        at[i + 1] = int(ub >> 16) - c0;
        short fa = short((ua >> 8) & 0xFF), fb = short((ub >> 8) & 0xFF);
        // One register serves two pixels: the first one's fraction in the low four lanes, the
        // second one's in the high four. Hence the arrays have half as many entries as there are
        // pixels.
        wr[i / 2] = _mm_set_epi16(fb, fb, fb, fb, fa, fa, fa, fa);
        wl[i / 2] = _mm_sub_epi16(w256, wr[i / 2]);
    }
    // At two texels a pixel, 255 steps span 510 texels and make 512 columns with both ends
    // counted, which fits in these 520 entries.
    uint32_t cols[2 * kRowsPixels + 8];
    for (int r = 0; r < rows; ++r, dst += dstStride) {
        // Rows are clamped one by one, so neighbouring destination rows may read the same texel
        // row at the top or bottom edge of the window.
        int64_t cv = std::clamp(v[r], s.vmin, s.vmax);
        int iy = int(cv >> 16);
        uint32_t fy = uint32_t(cv >> 8) & 0xFF;
        const uint32_t* top = s.texels + size_t(iy) * size_t(s.stride);
        const uint32_t* bottom = iy < s.ylast ? top + s.stride : top;
        const __m128i wy1 = _mm_set1_epi16(short(fy)), wy0 = _mm_sub_epi16(w256, wy1);
        columnsSse2(cols, top + c0, bottom + c0, c1 - c0 + 1, wy0, wy1, fy);
        for (int i = 0; i < n; i += 4) {
            __m128i a = texelPair(cols + at[i]), b = texelPair(cols + at[i + 1]);
            __m128i c = texelPair(cols + at[i + 2]), d = texelPair(cols + at[i + 3]);
            __m128i h01 =
                lerp16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b), wl[i / 2], wr[i / 2]);
            __m128i h23 = lerp16(_mm_unpacklo_epi64(c, d), _mm_unpackhi_epi64(c, d), wl[i / 2 + 1],
                                 wr[i / 2 + 1]);
            composite4Sse2<Tinted, Additive>(dst + i, _mm_packus_epi16(h01, h23), t);
        }
    }
}

#elif KV_SPANS_NEON

// Bilinear in 16-bit lanes: a weighted pair of channels is at most 255 * 256, so each lerp of
// lerpPacked (down the columns, then across) fits without widening further.
void sampleBilinearNeon(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const Sampler& s) {
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        // Copies are clamped rather than the running coordinates, which have to keep their true
        // position for the pixels that follow.
        int64_t cu = std::clamp(u, s.umin, s.umax), cv = std::clamp(v, s.vmin, s.vmax);
        int ix = int(cu >> 16), iy = int(cv >> 16);
        if (ix >= s.xlast) {  // the right column: its neighbour would be outside the window
            out[i] = sample<true>(s, u, v);
            continue;
        }
        uint16_t fx = uint16_t(cu >> 8) & 0xFF, fy = uint16_t(cv >> 8) & 0xFF;
        const uint32_t* r0 = s.texels + size_t(iy) * size_t(s.stride) + ix;
        // Reading the last row twice stands in for the missing row below it; equal inputs under
        // weights that sum to 256 come out unchanged.
        const uint32_t* r1 = iy < s.ylast ? r0 + s.stride : r0;
        // Two texels a row: the left one's four channels, then the right one's.
        uint16x8_t top = vmovl_u8(vld1_u8(reinterpret_cast<const uint8_t*>(r0)));
        uint16x8_t bottom = vmovl_u8(vld1_u8(reinterpret_cast<const uint8_t*>(r1)));
        uint16x8_t column =
            vshrq_n_u16(vmlaq_n_u16(vmulq_n_u16(top, uint16_t(256 - fy)), bottom, fy), 8);
        // The low half of column is the left texel and the high half the right one, so a single
        // 64-bit lerp finishes the pixel.
        uint16x4_t across =
            vshr_n_u16(vmla_n_u16(vmul_n_u16(vget_low_u16(column), uint16_t(256 - fx)),
                                  vget_high_u16(column), fx),
                       8);
        // The value is doubled merely to fill the register that the narrowing takes; lane 0 is the
        // finished pixel.
        out[i] = vget_lane_u32(vreinterpret_u32_u8(vmovn_u16(vcombine_u16(across, across))), 0);
    }
}

inline uint16x8_t tintVector(const Tint& tint) {
    // Listed in memory order, red first, twice over: the lanes then line up with the bytes of two
    // widened pixels.
    const uint16_t tl[8] = {uint16_t(tint.r), uint16_t(tint.g), uint16_t(tint.b), uint16_t(tint.a),
                            uint16_t(tint.r), uint16_t(tint.g), uint16_t(tint.b), uint16_t(tint.a)};
    return vld1q_u16(tl);
}

// Four premultiplied pixels onto the destination; the same arithmetic as overOpaque / addOpaque
// / applyTint. Clear groups are left alone and opaque ones stored (over gives the source there).
template <bool Tinted, bool Additive>
inline void composite4Neon(uint32_t* dst, uint8x16_t s, uint16x8_t t) {
    // Expects premultiplied pixels and a destination that is already opaque, since a mixed group
    // is stored with alpha 255 in all four pixels.
    const uint8x16_t opaque = vreinterpretq_u8_u32(vdupq_n_u32(0xFF000000u));
    uint16x8_t slo = vmovl_u8(vget_low_u8(s)), shi = vmovl_u8(vget_high_u8(s));
    if constexpr (Tinted) {
        // The product is cut to 16 bits, so a tint weight may be at most 257 for a channel of 255;
        // 256 is the weight that changes nothing.
        slo = vshrq_n_u16(vmulq_u16(slo, t), 8);
        shi = vshrq_n_u16(vmulq_u16(shi, t), 8);
        s = vcombine_u8(vqmovn_u16(slo), vqmovn_u16(shi));
    }
    uint32x4_t alpha = vshrq_n_u32(vreinterpretq_u32_u8(s), 24);
    // The largest alpha being zero means all four pixels are clear; below, the smallest being 255
    // means all four are opaque. A mixed group passes both tests and is blended.
    if (vmaxvq_u32(alpha) == 0) return;
    uint8_t* dp = reinterpret_cast<uint8_t*>(dst);
    if constexpr (!Additive) {
        if (vminvq_u32(alpha) == 255) {
            vst1q_u8(dp, s);
            return;
        }
    }
    uint8x16_t d = vld1q_u8(dp);
    uint8x16_t result;
    if constexpr (Additive) {
        result = vorrq_u8(vqaddq_u8(d, s), opaque);
    } else {
        // Each pixel's alpha byte copied into its four channels.
        static const uint8_t kAlpha[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
        const uint16x8_t w256 = vdupq_n_u16(256);
        uint8x16_t a = vqtbl1q_u8(s, vld1q_u8(kAlpha));
        uint16x8_t alo = vmovl_u8(vget_low_u8(a)), ahi = vmovl_u8(vget_high_u8(a));
        // The added top bit makes the weight reach exactly 0 at alpha 255. Alpha 64 is below 128
        // and stays 64, so the destination keeps 192 of 256: a channel of 200 contributes 150.
        uint16x8_t ialo = vsubq_u16(w256, vaddq_u16(alo, vshrq_n_u16(alo, 7)));
        uint16x8_t iahi = vsubq_u16(w256, vaddq_u16(ahi, vshrq_n_u16(ahi, 7)));
        uint16x8_t dlo = vmovl_u8(vget_low_u8(d)), dhi = vmovl_u8(vget_high_u8(d));
        dlo = vaddq_u16(vshrq_n_u16(vmulq_u16(dlo, ialo), 8), slo);
        dhi = vaddq_u16(vshrq_n_u16(vmulq_u16(dhi, iahi), 8), shi);
        // The narrowing saturates, which catches a sum above 255 should a colour channel exceed
        // its own alpha.
        result = vorrq_u8(vcombine_u8(vqmovn_u16(dlo), vqmovn_u16(dhi)), opaque);
    }
    vst1q_u8(dp, result);
}

// Four pixels at once, with the same chunking as the SSE2 loop (a partly masked group goes
// through the plain loop).
template <bool Tinted, bool Additive>
void compositeNeon(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                   const Tint& tint) {
    const uint16x8_t t = tintVector(tint);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if (mask) {
            uint32_t m4;
            // The copy avoids an aligned word read from a byte pointer; comparing the word then
            // settles four pixels with one or two tests.
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
            if (m4 != 0xFFFFFFFFu) {
                compositeLoop<Tinted, Additive>(dst + i, src + i, mask + i, 4, tint);
                continue;
            }
        }
        uint8x16_t s = vld1q_u8(reinterpret_cast<const uint8_t*>(src + i));
        composite4Neon<Tinted, Additive>(dst + i, s, t);
    }
    if (i < n)
        compositeLoop<Tinted, Additive>(dst + i, src + i, mask ? mask + i : nullptr, n - i, tint);
}

// Two texels side by side as 16-bit channels (left texel's four, then the right one's).
inline uint16x8_t texelPair(const uint32_t* p) {
    // Eight bytes are read, so p + 1 has to be a readable texel as well.
    return vmovl_u8(vld1_u8(reinterpret_cast<const uint8_t*>(p)));
}

// (a w0 + b w1) >> 8 per 16-bit lane; w0 + w1 = 256 keeps every sum below 65536.
inline uint16x8_t lerp16(uint16x8_t a, uint16x8_t b, uint16x8_t w0, uint16x8_t w1) {
    return vshrq_n_u16(vmlaq_u16(vmulq_u16(a, w0), b, w1), 8);
}

// A bilinear run whose every footprint lies inside the window: no clamps, fetched and blended
// four pixels at a time. Upright (dv = 0): one pair of texel rows and one vertical weight.
template <bool Tinted, bool Additive, bool Upright>
void bilinearRunNeon(uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v, int64_t du,
                     int64_t dv, const Sampler& s, const Tint& tint) {
    const uint16x8_t t = tintVector(tint);
    const uint16x8_t w256 = vdupq_n_u16(256);
    const size_t stride = size_t(s.stride);
    const uint32_t* top = s.texels;
    size_t below = stride;
    uint16x8_t wy0 = w256, wy1 = vdupq_n_u16(0);
    if constexpr (Upright) {
        // The vertical position is fixed for the run, so its clamp, rows and weights are settled
        // here; the caller checked the u range alone.
        int64_t cv = std::clamp(v, s.vmin, s.vmax);
        int iy = int(cv >> 16);
        uint16_t fy = uint16_t(cv >> 8) & 0xFF;
        top = s.texels + size_t(iy) * stride;
        below = iy < s.ylast ? stride : 0;
        wy1 = vdupq_n_u16(fy);
        wy0 = vsubq_u16(w256, wy1);
    }
    // Four pixels; a last group of fewer repeats its last pixel's texels in the other lanes.
    auto group = [&](int i, int valid) {
        uint32_t m4 = 0xFFFFFFFFu;
        // Short groups leave m4 at all ones and have their mask bytes read one at a time later,
        // since four bytes from mask + i could pass the end of the row.
        if (mask && valid == 4) {
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) return;
        }
        uint16x8_t col[4];
        uint16_t fx[4];
        for (int k = 0; k < 4; ++k) {
            // Spare lanes repeat the last real pixel, so their fetches stay on texels that are
            // known to be inside the window.
            const int at = std::min(k, valid - 1);
            int64_t uk = u + at * du;
            // The fraction is taken from the same 64-bit coordinate as the address, so there are
            // no separate fraction lanes to keep in step here.
            fx[k] = uint16_t(uk >> 8) & 0xFF;
            const uint32_t* p = top + size_t(uk >> 16);
            if constexpr (Upright) {
                col[k] = lerp16(texelPair(p), texelPair(p + below), wy0, wy1);
            } else {
                int64_t vk = v + at * dv;
                p += size_t(vk >> 16) * stride;
                uint16x8_t w1 = vdupq_n_u16(uint16_t(vk >> 8) & 0xFF);
                col[k] = lerp16(texelPair(p), texelPair(p + stride), vsubq_u16(w256, w1), w1);
            }
        }
        uint16x8_t wr01 = vcombine_u16(vdup_n_u16(fx[0]), vdup_n_u16(fx[1]));
        uint16x8_t wr23 = vcombine_u16(vdup_n_u16(fx[2]), vdup_n_u16(fx[3]));
        // Left columns of two pixels against their right columns, so that one lerp serves both
        // pixels.
        uint16x8_t h01 = lerp16(vcombine_u16(vget_low_u16(col[0]), vget_low_u16(col[1])),
                                vcombine_u16(vget_high_u16(col[0]), vget_high_u16(col[1])),
                                vsubq_u16(w256, wr01), wr01);
        uint16x8_t h23 = lerp16(vcombine_u16(vget_low_u16(col[2]), vget_low_u16(col[3])),
                                vcombine_u16(vget_high_u16(col[2]), vget_high_u16(col[3])),
                                vsubq_u16(w256, wr23), wr23);
        uint8x16_t px = vcombine_u8(vmovn_u16(h01), vmovn_u16(h23));
        // Hidden pixels and those beyond the run must not be written, so the group is parked in a
        // buffer and composited one pixel at a time.
        if (valid < 4 || m4 != 0xFFFFFFFFu) {
            uint32_t four[4];
            vst1q_u8(reinterpret_cast<uint8_t*>(four), px);
            compositeLoop<Tinted, Additive>(dst + i, four, mask ? mask + i : nullptr, valid, tint);
            return;
        }
        composite4Neon<Tinted, Additive>(dst + i, px, t);
    };
    int i = 0;
    // group reads u and v by reference; they must point at the group's first pixel when it is
    // called, while i does the same for the destination and the mask.
    for (; i + 4 <= n; i += 4, u += 4 * du, v += 4 * dv) group(i, 4);
    if (i < n) group(i, n - i);
}

// Each texel column of a pair of rows weighted down (the first lerp of lerpPacked), packed.
inline void columnsNeon(uint32_t* out, const uint32_t* top, const uint32_t* bottom, int count,
                        uint16x8_t wy0, uint16x8_t wy1, uint32_t fy) {
    int j = 0;
    for (; j + 4 <= count; j += 4) {
        uint8x16_t a = vld1q_u8(reinterpret_cast<const uint8_t*>(top + j));
        uint8x16_t b = vld1q_u8(reinterpret_cast<const uint8_t*>(bottom + j));
        uint16x8_t lo = lerp16(vmovl_u8(vget_low_u8(a)), vmovl_u8(vget_low_u8(b)), wy0, wy1);
        uint16x8_t hi = lerp16(vmovl_u8(vget_high_u8(a)), vmovl_u8(vget_high_u8(b)), wy0, wy1);
        vst1q_u8(reinterpret_cast<uint8_t*>(out + j), vcombine_u8(vmovn_u16(lo), vmovn_u16(hi)));
    }
    // The leftover columns use fy where the loop above used the vectors, so the caller has to
    // build wy0, wy1 and fy from one fraction.
    for (; j < count; ++j) out[j] = lerpPacked(top[j], bottom[j], fy);
}

// An upright bilinear run (dv = 0) reading at most two texels a pixel, inside the window: the
// columns under a stretch of pixels are weighted down once (upscaled pictures share them),
// then each pixel lerps its two columns across and is blended, four at a time.
template <bool Tinted, bool Additive>
void uprightRunNeon(uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v, int64_t du,
                    const Sampler& s, const Tint& tint) {
    const uint16x8_t t = tintVector(tint);
    const uint16x8_t w256 = vdupq_n_u16(256);
    int64_t cv = std::clamp(v, s.vmin, s.vmax);
    int iy = int(cv >> 16);
    uint32_t fy = uint32_t(cv >> 8) & 0xFF;
    const uint32_t* top = s.texels + size_t(iy) * size_t(s.stride);
    const uint32_t* bottom = iy < s.ylast ? top + s.stride : top;
    const uint16x8_t wy1 = vdupq_n_u16(uint16_t(fy)), wy0 = vsubq_u16(w256, wy1);
    // A stretch of 128 pixels at the permitted two texels each touches at most 256 columns, right
    // neighbour included. Raising the limit on du without enlarging cols would overrun it.
    constexpr int kPixels = 128;
    uint32_t cols[2 * kPixels + 8];
    int i = 0;
    while (i + 4 <= n) {
        const int m = std::min(kPixels, (n - i) & ~3);
        int64_t ua = u + du * i, ub = u + du * (i + m - 1);
        // Taking the smaller and larger end covers both directions: with du = -65536 from column
        // 130, 128 pixels read columns 3 to 130, and the neighbour of the highest makes c1 = 131.
        int c0 = int(std::min(ua, ub) >> 16), c1 = int(std::max(ua, ub) >> 16) + 1;
        columnsNeon(cols, top + c0, bottom + c0, c1 - c0 + 1, wy0, wy1, fy);
        int64_t uk = ua;
        for (int end = i + m; i < end; i += 4) {
            uint32_t m4 = 0xFFFFFFFFu;
            if (mask) {
                std::memcpy(&m4, mask + i, 4);
                if (m4 == 0) {
                    // Keeps the texel position in step with i when a hidden group is skipped; the
                    // fractions come from uk as well.
                    uk += 4 * du;
                    continue;
                }
            }
            uint16x8_t c[4];
            uint16_t fx[4];
            for (int k = 0; k < 4; ++k, uk += du) {
                fx[k] = uint16_t(uk >> 8) & 0xFF;
                c[k] = texelPair(cols + (int(uk >> 16) - c0));
            }
            uint16x8_t wr01 = vcombine_u16(vdup_n_u16(fx[0]), vdup_n_u16(fx[1]));
            uint16x8_t wr23 = vcombine_u16(vdup_n_u16(fx[2]), vdup_n_u16(fx[3]));
            uint16x8_t h01 = lerp16(vcombine_u16(vget_low_u16(c[0]), vget_low_u16(c[1])),
                                    vcombine_u16(vget_high_u16(c[0]), vget_high_u16(c[1])),
                                    vsubq_u16(w256, wr01), wr01);
            uint16x8_t h23 = lerp16(vcombine_u16(vget_low_u16(c[2]), vget_low_u16(c[3])),
                                    vcombine_u16(vget_high_u16(c[2]), vget_high_u16(c[3])),
                                    vsubq_u16(w256, wr23), wr23);
            uint8x16_t px = vcombine_u8(vmovn_u16(h01), vmovn_u16(h23));
            if (m4 != 0xFFFFFFFFu) {
                uint32_t four[4];
                vst1q_u8(reinterpret_cast<uint8_t*>(four), px);
                compositeLoop<Tinted, Additive>(dst + i, four, mask + i, 4, tint);
                continue;
            }
            composite4Neon<Tinted, Additive>(dst + i, px, t);
        }
    }
    // Fewer than four pixels remain: they take the plain loops, which clamp each coordinate and
    // write no more than n - i pixels.
    if (i < n) {
        uint32_t rest[4];
        sampleLoop<true>(rest, n - i, u + du * i, v, du, 0, s);
        compositeLoop<Tinted, Additive>(dst + i, rest, mask ? mask + i : nullptr, n - i, tint);
    }
}

// Upright rows whose pixels [0, n) all read inside the window with the same columns and weights
// across (n a multiple of 4, at most kRowsPixels, at most two texels a pixel); rows differ in v.
constexpr int kRowsPixels = 256;
// Works out columns and horizontal weights once for all rows, then walks the rows. The caller must
// have kept the pixels inside the window, because u is not clamped here.
template <bool Tinted, bool Additive>
void uprightRowsNeon(uint32_t* dst, ptrdiff_t dstStride, int rows, const int64_t* v, int n,
                     int64_t u, int64_t du, const Sampler& s, const Tint& tint) {
    const uint16x8_t t = tintVector(tint);
    const uint16x8_t w256 = vdupq_n_u16(256);
    int64_t ulast = u + du * (n - 1);
    const int c0 = int(std::min(u, ulast) >> 16), c1 = int(std::max(u, ulast) >> 16) + 1;
    int32_t at[kRowsPixels];
    uint16x8_t wl[kRowsPixels / 2], wr[kRowsPixels / 2];
    for (int i = 0; i < n; i += 2) {
        int64_t ua = u + du * i, ub = ua + du;
        at[i] = int(ua >> 16) - c0;
        at[i + 1] = int(ub >> 16) - c0;
        uint16_t fa = uint16_t((ua >> 8) & 0xFF), fb = uint16_t((ub >> 8) & 0xFF);
        // Low half for the even pixel, high half for the odd one; entry i / 2 therefore serves
        // pixels i and i + 1.
        wr[i / 2] = vcombine_u16(vdup_n_u16(fa), vdup_n_u16(fb));
        wl[i / 2] = vsubq_u16(w256, wr[i / 2]);
    }
    uint32_t cols[2 * kRowsPixels + 8];
    for (int r = 0; r < rows; ++r, dst += dstStride) {
        int64_t cv = std::clamp(v[r], s.vmin, s.vmax);
        int iy = int(cv >> 16);
        uint32_t fy = uint32_t(cv >> 8) & 0xFF;
        const uint32_t* top = s.texels + size_t(iy) * size_t(s.stride);
        const uint32_t* bottom = iy < s.ylast ? top + s.stride : top;
        const uint16x8_t wy1 = vdupq_n_u16(uint16_t(fy)), wy0 = vsubq_u16(w256, wy1);
        // The whole stretch of columns is lerped vertically before any pixel is formed, so columns
        // shared by several enlarged pixels are computed once per row.
        columnsNeon(cols, top + c0, bottom + c0, c1 - c0 + 1, wy0, wy1, fy);
        for (int i = 0; i < n; i += 4) {
            uint16x8_t a = texelPair(cols + at[i]), b = texelPair(cols + at[i + 1]);
            uint16x8_t c = texelPair(cols + at[i + 2]), d = texelPair(cols + at[i + 3]);
            uint16x8_t h01 =
                lerp16(vcombine_u16(vget_low_u16(a), vget_low_u16(b)),
                       vcombine_u16(vget_high_u16(a), vget_high_u16(b)), wl[i / 2], wr[i / 2]);
            uint16x8_t h23 = lerp16(vcombine_u16(vget_low_u16(c), vget_low_u16(d)),
                                    vcombine_u16(vget_high_u16(c), vget_high_u16(d)), wl[i / 2 + 1],
                                    wr[i / 2 + 1]);
            composite4Neon<Tinted, Additive>(dst + i, vcombine_u8(vmovn_u16(h01), vmovn_u16(h23)),
                                             t);
        }
    }
}

#endif

}  // namespace

// Uses the plain loops in any build, whatever vector support was compiled in.
void sampleRowScalar(bool bilinear, uint32_t* out, int n, int64_t u, int64_t v, int64_t du,
                     int64_t dv, const Sampler& s) {
    if (bilinear)
        sampleLoop<true>(out, n, u, v, du, dv, s);
    else
        sampleLoop<false>(out, n, u, v, du, dv, s);
}

void compositeRowScalar(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                        const Tint& tint, bool additive) {
    // An identity tint takes the untinted loops, saving a multiply per channel on pictures drawn
    // in their own colours.
    bool tinted = !tint.identity();
    if (tinted)
        additive ? compositeLoop<true, true>(dst, src, mask, n, tint)
                 : compositeLoop<true, false>(dst, src, mask, n, tint);
    else
        additive ? compositeLoop<false, true>(dst, src, mask, n, tint)
                 : compositeLoop<false, false>(dst, src, mask, n, tint);
}

void sampleRow(bool bilinear, uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
               const Sampler& s) {
#if KV_SPANS_SSE2
    // Only bilinear reading has a vector version; nearest reading is one lookup per pixel and goes
    // through the plain loop on all builds.
    if (bilinear) {
        sampleBilinearSse2(out, n, u, v, du, dv, s);
        return;
    }
#elif KV_SPANS_NEON
    if (bilinear) {
        sampleBilinearNeon(out, n, u, v, du, dv, s);
        return;
    }
#endif
    sampleRowScalar(bilinear, out, n, u, v, du, dv, s);
}

// Picks one of four variants from tint and mode, so the choice is made per row and not per pixel.
// A null mask shows the whole row.
void compositeRow(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n, const Tint& tint,
                  bool additive) {
#if KV_SPANS_SSE2
    bool tinted = !tint.identity();
    if (tinted)
        additive ? compositeSse2<true, true>(dst, src, mask, n, tint)
                 : compositeSse2<true, false>(dst, src, mask, n, tint);
    else
        additive ? compositeSse2<false, true>(dst, src, mask, n, tint)
                 : compositeSse2<false, false>(dst, src, mask, n, tint);
#elif KV_SPANS_NEON
    bool tinted = !tint.identity();
    if (tinted)
        additive ? compositeNeon<true, true>(dst, src, mask, n, tint)
                 : compositeNeon<true, false>(dst, src, mask, n, tint);
    else
        additive ? compositeNeon<false, true>(dst, src, mask, n, tint)
                 : compositeNeon<false, false>(dst, src, mask, n, tint);
#else
    compositeRowScalar(dst, src, mask, n, tint, additive);
#endif
}

// Writes one byte per texel: its kind in the top two bits and, in the low six, how many texels of
// that kind follow from here, itself included. A reader can thus start at any texel of the row and
// leap ahead without looking back.
void texelRuns(const uint32_t* row, int width, uint8_t* runs) {
    constexpr int kMinRun = 8;
    auto kindOf = [](uint32_t t) {
        uint32_t a = t >> 24;
        return a == 255 ? kOpaqueRun : a == 0 ? kClearRun : kSoftRun;
    };
    // Kinds first, short opaque and clear stretches as soft; then the lengths from the right.
    for (int i = 0; i < width;) {
        uint8_t kind = kindOf(row[i]);
        int end = i + 1;
        while (end < width && kindOf(row[end]) == kind) ++end;
        // Stretches under eight texels are marked soft, so the reader doesn't break its vector
        // loop for a tiny gain. Soft is correct for any texel, since that path does the full
        // blend.
        if (end - i < kMinRun) kind = kSoftRun;
        std::fill(runs + i, runs + end, uint8_t(kind << 6));
        i = end;
    }
    int left = 0;
    for (int i = width - 1; i >= 0; --i) {
        // Compares the stored kinds, so a short opaque stretch that was turned soft merges with
        // soft neighbours into one run.
        bool same = i + 1 < width && (runs[i] >> 6) == (runs[i + 1] >> 6);
        // Six bits hold at most 63. In an opaque run of 100, the first 38 texels say 63 and the
        // rest count down from 62 to 1; a reader starting at its left end takes 63 and then finds
        // the remaining 37.
        left = same ? std::min(left + 1, 63) : 1;
        runs[i] = uint8_t((runs[i] & 0xC0) | left);
    }
}

namespace {

// Short copies: rep movs (what memcpy of a variable length may become) starts too slowly.
inline void copyPixels(uint32_t* dst, const uint32_t* src, int n) {
    int i = 0;
#if KV_SPANS_SSE2
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
#elif KV_SPANS_NEON
    for (; i + 4 <= n; i += 4) vst1q_u32(dst + i, vld1q_u32(src + i));
#endif
    // Finishes what the vector loop left, or copies the whole run in a build without one.
    for (; i < n; ++i) dst[i] = src[i];
}

}  // namespace

namespace {

template <bool Tinted, bool Additive>
void compositeTexelRuns(uint32_t* dst, const uint32_t* src, const uint8_t* runs, int n,
                        const Tint& tint) {
    for (int i = 0; i < n;) {
        // The stored length may reach beyond the span being drawn, so it is cut to what remains.
        // texelRuns stores at least 1, which guarantees that the loop moves on.
        int len = std::min(int(runs[i] & 63), n - i);
        uint8_t kind = runs[i] >> 6;
        // Over an opaque destination an opaque untinted texel is the result; a clear one
        // (tinted or not, over or added) changes nothing.
        if (kind == kOpaqueRun && !Tinted && !Additive) {
            // Texels are copied as they are, alpha 255 included, so the destination stays opaque.
            copyPixels(dst + i, src + i, len);
        } else if (kind != kClearRun) {
            if (len < 4)  // the soft rims of a picture: a pixel or two
                compositeLoop<Tinted, Additive>(dst + i, src + i, nullptr, len, tint);
            else
#if KV_SPANS_SSE2
                compositeSse2<Tinted, Additive>(dst + i, src + i, nullptr, len, tint);
#elif KV_SPANS_NEON
                compositeNeon<Tinted, Additive>(dst + i, src + i, nullptr, len, tint);
#else
                compositeLoop<Tinted, Additive>(dst + i, src + i, nullptr, len, tint);
#endif
        }
        i += len;
    }
}

}  // namespace

void compositeTexels(uint32_t* dst, const uint32_t* src, const uint8_t* runs, const uint8_t* mask,
                     int n, const Tint& tint, bool additive) {
    // Runs say nothing about which pixels a mask hides, so a masked row is composited the ordinary
    // way, as is a row without run bytes.
    if (mask || !runs) {
        compositeRow(dst, src, mask, n, tint, additive);
        return;
    }
    if (!tint.identity())
        additive ? compositeTexelRuns<true, true>(dst, src, runs, n, tint)
                 : compositeTexelRuns<true, false>(dst, src, runs, n, tint);
    else
        additive ? compositeTexelRuns<false, true>(dst, src, runs, n, tint)
                 : compositeTexelRuns<false, false>(dst, src, runs, n, tint);
}

void compositeTexelRows(uint32_t* dst, ptrdiff_t dstStride, const uint32_t* src,
                        const uint8_t* runs, ptrdiff_t srcStride, int rows, int n, const Tint& tint,
                        bool additive) {
    // Without run bytes there is nothing to skip by, and each row goes through the general loop.
    if (!runs) {
        for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride)
            compositeRow(dst, src, nullptr, n, tint, additive);
        return;
    }
    // Moves all three pointers from row to row. The run bytes advance by the source's own stride,
    // so they must be laid out like the texels, one byte each.
    auto each = [&](auto&& row) {
        for (int y = 0; y < rows; ++y, dst += dstStride, src += srcStride, runs += srcStride)
            row(dst, src, runs);
    };
    // The variant is chosen outside the row loop, which keeps the cost per row low for small
    // pictures of few pixels a row.
    if (!tint.identity()) {
        if (additive)
            each([&](uint32_t* d, const uint32_t* t, const uint8_t* r) {
                compositeTexelRuns<true, true>(d, t, r, n, tint);
            });
        else
            each([&](uint32_t* d, const uint32_t* t, const uint8_t* r) {
                compositeTexelRuns<true, false>(d, t, r, n, tint);
            });
    } else {
        if (additive)
            each([&](uint32_t* d, const uint32_t* t, const uint8_t* r) {
                compositeTexelRuns<false, true>(d, t, r, n, tint);
            });
        else
            each([&](uint32_t* d, const uint32_t* t, const uint8_t* r) {
                compositeTexelRuns<false, false>(d, t, r, n, tint);
            });
    }
}

void texturedSpanScalar(bool bilinear, uint32_t* dst, const uint8_t* mask, int n, int64_t u,
                        int64_t v, int64_t du, int64_t dv, const Sampler& s, const Tint& tint,
                        bool additive) {
    // Sampled texels pass through a fixed buffer on the stack, a chunk at a time, so a row of any
    // length needs no allocation.
    uint32_t buffer[kChunk];
    for (int x = 0; x < n; x += kChunk) {
        int len = std::min(kChunk, n - x);
        sampleRowScalar(bilinear, buffer, len, u, v, du, dv, s);
        compositeRowScalar(dst + x, buffer, mask ? mask + x : nullptr, len, tint, additive);
        // Moves on by the length just drawn. Integer steps make the next chunk start exactly where
        // an unbroken walk would be.
        u += du * len;
        v += dv * len;
    }
}

namespace {

// The general path: it makes no assumption about the window because sampling clamps each pixel. It
// serves nearest reading, bilinear runs with no pixel clear of the clamps, and builds without
// vector loops.
void rowLoops(bool bilinear, uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v,
              int64_t du, int64_t dv, const Sampler& s, const Tint& tint, bool additive) {
    uint32_t buffer[kChunk];
    for (int x = 0; x < n; x += kChunk) {
        int len = std::min(kChunk, n - x);
        sampleRow(bilinear, buffer, len, u, v, du, dv, s);
        compositeRow(dst + x, buffer, mask ? mask + x : nullptr, len, tint, additive);
        u += du * len;
        v += dv * len;
    }
}

#if KV_SPANS_SSE2 || KV_SPANS_NEON
// Takes pixels already known to read inside the window and chooses among three loops: shared
// columns, upright with a larger step, and turned. The limit on du is the one the column buffers
// are sized for.
template <bool Tinted, bool Additive>
void bilinearMiddle(bool upright, uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v,
                    int64_t du, int64_t dv, const Sampler& s, const Tint& tint) {
    // Upright runs reading at most two texels a pixel share their texel columns.
    const bool columns = upright && du >= -(2 << 16) && du <= (2 << 16);
#if KV_SPANS_SSE2
    if (columns)
        uprightRunSse2<Tinted, Additive>(dst, mask, n, u, v, du, s, tint);
    else if (upright)
        bilinearRunSse2<Tinted, Additive, true>(dst, mask, n, u, v, du, dv, s, tint);
    else
        bilinearRunSse2<Tinted, Additive, false>(dst, mask, n, u, v, du, dv, s, tint);
#else
    if (columns)
        uprightRunNeon<Tinted, Additive>(dst, mask, n, u, v, du, s, tint);
    else if (upright)
        bilinearRunNeon<Tinted, Additive, true>(dst, mask, n, u, v, du, dv, s, tint);
    else
        bilinearRunNeon<Tinted, Additive, false>(dst, mask, n, u, v, du, dv, s, tint);
#endif
}

// One texel value over a run (the clamped ends of an upright run), as compositeLoop does it.
template <bool Tinted, bool Additive>
void compositeSame(uint32_t* dst, const uint8_t* mask, int n, uint32_t p, const Tint& tint) {
    // The value is the same for the whole run, so tint and the clear test are done once up front;
    // a clear result leaves the run untouched.
    if constexpr (Tinted) p = applyTint(p, tint);
    if (!(p >> 24)) return;
    for (int i = 0; i < n; ++i) {
        if (mask && !mask[i]) continue;
        dst[i] = Additive ? addOpaque(dst[i], p) : overOpaque(dst[i], p);
    }
}

// The clamped ends of a turned run, usually a pixel or two: the plain loops, without the calls.
template <bool Tinted, bool Additive>
void clampedEnd(uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v, int64_t du,
                int64_t dv, const Sampler& s, const Tint& tint) {
    uint32_t buffer[16];
    for (int x = 0; x < n; x += 16) {
        int len = std::min(16, n - x);
        // Each piece's coordinates are computed from the start of the run, so u and v stay
        // unchanged through the loop.
        sampleLoop<true>(buffer, len, u + du * x, v + dv * x, du, dv, s);
        compositeLoop<Tinted, Additive>(dst + x, buffer, mask ? mask + x : nullptr, len, tint);
    }
}

// A bilinear run whose pixels [a, b) read inside the window. Before and after that an upright
// run reads one clamped texel column, fx = 0: a single value each.
template <bool Tinted, bool Additive>
void bilinearSpan(uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v, int64_t du,
                  int64_t dv, int a, int b, const Sampler& s, const Tint& tint) {
    const bool upright = dv == 0;
    // Draws the pixels from one index to another with clamping, and nothing when the range is
    // empty, as it is when the run begins or ends inside the window.
    auto end = [&](int from, int to) {
        if (from >= to) return;
        const uint8_t* m = mask ? mask + from : nullptr;
        if (upright)
            compositeSame<Tinted, Additive>(dst + from, m, to - from,
                                            sample<true>(s, u + du * from, v), tint);
        else
            clampedEnd<Tinted, Additive>(dst + from, m, to - from, u + du * from, v + dv * from, du,
                                         dv, s, tint);
    };
    // The three pieces meet without overlap at a and b. That matters because blending a pixel
    // twice would give a different colour.
    end(0, a);
    bilinearMiddle<Tinted, Additive>(upright, dst + a, mask ? mask + a : nullptr, b - a, u + du * a,
                                     v + dv * a, du, dv, s, tint);
    end(b, n);
}

// Unmasked upright rows (see uprightRows): the clamped ends one texel value a row, the middle
// in passes that share their columns and weights, a last few pixels the plain way.
template <bool Tinted, bool Additive>
void uprightRowsOf(uint32_t* dst, ptrdiff_t dstStride, int rows, const int64_t* v, int n, int64_t u,
                   int64_t du, const Sampler& s, const Tint& tint) {
    int64_t first = 0, last = n;
    // The upper bound is the last coordinate whose right neighbour is still in the window: with
    // xlast = 3 it is 196607, which lies in column 2 and reads columns 2 and 3.
    keepWithin(u, du, s.umin, (int64_t(s.xlast) << 16) - 1, first, last);
    // With no pixel inside, or more than two texels a pixel, the shared-column pass doesn't apply,
    // and each row is drawn on its own by texturedSpan.
    if (first >= last || du < -(2 << 16) || du > (2 << 16)) {
        for (int r = 0; r < rows; ++r)
            texturedSpan(true, dst + r * dstStride, nullptr, n, u, v[r], du, 0, s, tint, Additive);
        return;
    }
    // The shared pass needs a multiple of four pixels. With a = 2 and b = 13 it takes pixels 2 to
    // 9, so whole is 10, and pixels 10 to 12 are left for the plain loops.
    const int a = int(first), b = int(last), whole = a + ((b - a) & ~3);
    for (int r = 0; r < rows; ++r) {
        uint32_t* row = dst + r * dstStride;
        compositeSame<Tinted, Additive>(row, nullptr, a, sample<true>(s, u, v[r]), tint);
        compositeSame<Tinted, Additive>(row + b, nullptr, n - b, sample<true>(s, u + du * b, v[r]),
                                        tint);
        if (whole < b) {
            uint32_t rest[4];
            sampleLoop<true>(rest, b - whole, u + du * whole, v[r], du, 0, s);
            compositeLoop<Tinted, Additive>(row + whole, rest, nullptr, b - whole, tint);
        }
    }
    // Goes strip by strip, with all rows of one strip before the next, so the horizontal setup is
    // done once per strip. Since whole - a is a multiple of four and so is kRowsPixels, each
    // strip's length is one too.
    for (int p = a; p < whole; p += kRowsPixels) {
        int len = std::min(kRowsPixels, whole - p);
#if KV_SPANS_SSE2
        uprightRowsSse2<Tinted, Additive>(dst + p, dstStride, rows, v, len, u + du * p, du, s,
                                          tint);
#else
        uprightRowsNeon<Tinted, Additive>(dst + p, dstStride, rows, v, len, u + du * p, du, s,
                                          tint);
#endif
    }
}
#endif

}  // namespace

void texturedSpan(bool bilinear, uint32_t* dst, const uint8_t* mask, int n, int64_t u, int64_t v,
                  int64_t du, int64_t dv, const Sampler& s, const Tint& tint, bool additive) {
#if KV_SPANS_SSE2 || KV_SPANS_NEON
    if (bilinear) {
        // Where neither coordinate needs its clamp and the right and lower neighbours are in the
        // window; an upright run reads one clamped pair of rows throughout.
        int64_t first = 0, last = n;
        keepWithin(u, du, s.umin, (int64_t(s.xlast) << 16) - 1, first, last);
        // A turned run changes rows as it goes, so v is held to rows with another below them. The
        // range then holds the pixels that satisfy both tests.
        if (dv != 0) keepWithin(v, dv, s.vmin, (int64_t(s.ylast) << 16) - 1, first, last);
        // An empty range, as in a window one texel wide starting at zero where the upper bound is
        // -1, falls through to the loops that clamp each pixel.
        if (first < last) {
            int a = int(first), b = int(last);
            if (!tint.identity())
                additive ? bilinearSpan<true, true>(dst, mask, n, u, v, du, dv, a, b, s, tint)
                         : bilinearSpan<true, false>(dst, mask, n, u, v, du, dv, a, b, s, tint);
            else
                additive ? bilinearSpan<false, true>(dst, mask, n, u, v, du, dv, a, b, s, tint)
                         : bilinearSpan<false, false>(dst, mask, n, u, v, du, dv, a, b, s, tint);
            return;
        }
    }
#endif
    rowLoops(bilinear, dst, mask, n, u, v, du, dv, s, tint, additive);
}

// Draws several rows that share their horizontal mapping, with v giving each row's vertical
// coordinate. The result matches texturedSpan called row by row; what is saved is the repeated
// horizontal setup.
void uprightRows(uint32_t* dst, ptrdiff_t dstStride, int rows, const int64_t* v, int n, int64_t u,
                 int64_t du, const Sampler& s, const Tint& tint, bool additive) {
#if KV_SPANS_SSE2 || KV_SPANS_NEON
    if (!tint.identity())
        additive ? uprightRowsOf<true, true>(dst, dstStride, rows, v, n, u, du, s, tint)
                 : uprightRowsOf<true, false>(dst, dstStride, rows, v, n, u, du, s, tint);
    else
        additive ? uprightRowsOf<false, true>(dst, dstStride, rows, v, n, u, du, s, tint)
                 : uprightRowsOf<false, false>(dst, dstStride, rows, v, n, u, du, s, tint);
#else
    for (int r = 0; r < rows; ++r)
        texturedSpan(true, dst + r * dstStride, nullptr, n, u, v[r], du, 0, s, tint, additive);
#endif
}

// Blends one pixel in floating point. The source colour is straight, not premultiplied: the
// factors bring in its alpha. With opaqueDst the destination counts as alpha 1, whatever its byte
// says, and the result is stored with alpha 255.
uint32_t blendAny(uint32_t dst, const Rgba& src, const BlendFunc& blend, bool opaqueDst) {
    Rgba d{chanR(dst) / 255.0f, chanG(dst) / 255.0f, chanB(dst) / 255.0f,
           opaqueDst ? 1.0f : chanA(dst) / 255.0f};
    // Weighting alpha like a colour channel would make it too low: half-clear red on half-clear
    // blue would store 0.5 * 0.5 + 0.5 * 0.5 = 0.5. Here a is 0.5 + 0.5 * 0.5 = 0.75, and the
    // colours are divided by it, giving red 170, blue 85 and alpha 191.
    if (!opaqueDst && blend == BlendFunc::alphaBlend()) {
        // Straight-alpha "over", so a render target drawn later looks like the scene did.
        float a = src.a + d.a * (1 - src.a);
        // Both pixels are clear, so there is no colour to recover, and the divisions below would
        // be by zero.
        if (a <= 0) return 0;
        float k = d.a * (1 - src.a);
        return packRGBA(toByte((src.r * src.a + d.r * k) / a),
                        toByte((src.g * src.a + d.g * k) / a),
                        toByte((src.b * src.a + d.b * k) / a), toByte(a));
    }
    // Both sets of factors are taken from the unblended colours, so the order of the two lines
    // doesn't matter.
    Factors fs = factor(blend.src, src, d);
    Factors fd = factor(blend.dst, src, d);
    float r = src.r * fs.r + d.r * fd.r;
    float g = src.g * fs.g + d.g * fd.g;
    float b = src.b * fs.b + d.b * fd.b;
    float a = opaqueDst ? 1.0f : src.a * fs.a + d.a * fd.a;
    // Sums can exceed 1, as with One and One: 0.8 + 0.6 = 1.4 is held to 255 by toByte.
    return packRGBA(toByte(r), toByte(g), toByte(b), toByte(a));
}

}  // namespace kv::cpu
