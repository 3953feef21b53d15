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

struct Factors {
    float r, g, b, a;
};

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

uint32_t toByte(float v) {
    return v <= 0 ? 0 : v >= 1 ? 255 : uint32_t(v * 255.0f + 0.5f);
}

template <bool Bilinear>
void sampleLoop(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                const Sampler& s) {
    for (int i = 0; i < n; ++i, u += du, v += dv) out[i] = sample<Bilinear>(s, u, v);
}

template <bool Tinted, bool Additive>
void compositeLoop(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                   const Tint& tint) {
    for (int i = 0; i < n; ++i) {
        if (mask && !mask[i]) continue;
        uint32_t p = src[i];
        if constexpr (Tinted) p = applyTint(p, tint);
        if (!(p >> 24)) continue;
        dst[i] = Additive ? addOpaque(dst[i], p) : overOpaque(dst[i], p);
    }
}

#if KV_SPANS_SSE2

// Bilinear with pmaddwd: each channel's pair (top, bottom), then (left, right), is weighted and
// summed in one step; the rounding matches lerpPacked (down the columns, then across).
void sampleBilinearSse2(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const Sampler& s) {
    const __m128i zero = _mm_setzero_si128();
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        int64_t cu = std::clamp(u, s.umin, s.umax), cv = std::clamp(v, s.vmin, s.vmax);
        int ix = int(cu >> 16), iy = int(cv >> 16);
        if (ix >= s.xlast) {  // the right column: its neighbour would be outside the window
            out[i] = sample<true>(s, u, v);
            continue;
        }
        int fx = int(cu >> 8) & 0xFF, fy = int(cv >> 8) & 0xFF;
        const uint32_t* r0 = s.texels + size_t(iy) * size_t(s.stride) + ix;
        const uint32_t* r1 = iy < s.ylast ? r0 + s.stride : r0;
        __m128i top =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0)), zero);
        __m128i bottom =
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1)), zero);
        __m128i wy = _mm_set1_epi32((fy << 16) | (256 - fy));
        // (top, bottom) per channel: left texel's four channels, then the right one's.
        __m128i left = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(top, bottom), wy), 8);
        __m128i right = _mm_srli_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(top, bottom), wy), 8);
        // Channels are at most 255: (left, right) pairs as 16-bit lanes.
        __m128i pairs = _mm_or_si128(left, _mm_slli_epi32(right, 16));
        __m128i wx = _mm_set1_epi32((fx << 16) | (256 - fx));
        __m128i sum = _mm_srli_epi32(_mm_madd_epi16(pairs, wx), 8);
        __m128i packed = _mm_packs_epi32(sum, sum);
        out[i] = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(packed, packed)));
    }
}

// Four pixels at once; the same arithmetic as overOpaque / addOpaque / applyTint.
template <bool Tinted, bool Additive>
void compositeSse2(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                   const Tint& tint) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m128i w256 = _mm_set1_epi16(256);
    const __m128i t = _mm_set_epi16(short(tint.a), short(tint.b), short(tint.g), short(tint.r),
                                    short(tint.a), short(tint.b), short(tint.g), short(tint.r));
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if (mask) {
            uint32_t m4;
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
            if (m4 != 0xFFFFFFFFu) {
                compositeLoop<Tinted, Additive>(dst + i, src + i, mask + i, 4, tint);
                continue;
            }
        }
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
        if constexpr (Tinted) {
            slo = _mm_srli_epi16(_mm_mullo_epi16(slo, t), 8);
            shi = _mm_srli_epi16(_mm_mullo_epi16(shi, t), 8);
            s = _mm_packus_epi16(slo, shi);
        }
        // Nothing to do where all four are transparent.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_srli_epi32(s, 24), zero)) == 0xFFFF) continue;
        __m128i* dp = reinterpret_cast<__m128i*>(dst + i);
        __m128i d = _mm_loadu_si128(dp);
        __m128i out;
        if constexpr (Additive) {
            out = _mm_or_si128(_mm_adds_epu8(d, s), opaque);
        } else {
            __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
            __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
            __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
            __m128i ialo = _mm_sub_epi16(w256, _mm_add_epi16(alo, _mm_srli_epi16(alo, 7)));
            __m128i iahi = _mm_sub_epi16(w256, _mm_add_epi16(ahi, _mm_srli_epi16(ahi, 7)));
            dlo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dlo, ialo), 8), slo);
            dhi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(dhi, iahi), 8), shi);
            out = _mm_or_si128(_mm_packus_epi16(dlo, dhi), opaque);
        }
        _mm_storeu_si128(dp, out);
    }
    if (i < n)
        compositeLoop<Tinted, Additive>(dst + i, src + i, mask ? mask + i : nullptr, n - i, tint);
}

#elif KV_SPANS_NEON

// Bilinear in 16-bit lanes: a weighted pair of channels is at most 255 * 256, so each lerp of
// lerpPacked (down the columns, then across) fits without widening further.
void sampleBilinearNeon(uint32_t* out, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
                        const Sampler& s) {
    for (int i = 0; i < n; ++i, u += du, v += dv) {
        int64_t cu = std::clamp(u, s.umin, s.umax), cv = std::clamp(v, s.vmin, s.vmax);
        int ix = int(cu >> 16), iy = int(cv >> 16);
        if (ix >= s.xlast) {  // the right column: its neighbour would be outside the window
            out[i] = sample<true>(s, u, v);
            continue;
        }
        uint16_t fx = uint16_t(cu >> 8) & 0xFF, fy = uint16_t(cv >> 8) & 0xFF;
        const uint32_t* r0 = s.texels + size_t(iy) * size_t(s.stride) + ix;
        const uint32_t* r1 = iy < s.ylast ? r0 + s.stride : r0;
        // Two texels a row: the left one's four channels, then the right one's.
        uint16x8_t top = vmovl_u8(vld1_u8(reinterpret_cast<const uint8_t*>(r0)));
        uint16x8_t bottom = vmovl_u8(vld1_u8(reinterpret_cast<const uint8_t*>(r1)));
        uint16x8_t column =
            vshrq_n_u16(vmlaq_n_u16(vmulq_n_u16(top, uint16_t(256 - fy)), bottom, fy), 8);
        uint16x4_t across =
            vshr_n_u16(vmla_n_u16(vmul_n_u16(vget_low_u16(column), uint16_t(256 - fx)),
                                  vget_high_u16(column), fx),
                       8);
        out[i] = vget_lane_u32(vreinterpret_u32_u8(vmovn_u16(vcombine_u16(across, across))), 0);
    }
}

// Four pixels at once; the same arithmetic as overOpaque / addOpaque / applyTint, and the same
// chunking as the SSE2 loop (a partly masked group goes through the plain loop).
template <bool Tinted, bool Additive>
void compositeNeon(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                   const Tint& tint) {
    const uint8x16_t opaque = vreinterpretq_u8_u32(vdupq_n_u32(0xFF000000u));
    const uint16x8_t w256 = vdupq_n_u16(256);
    const uint16_t tl[8] = {uint16_t(tint.r), uint16_t(tint.g), uint16_t(tint.b), uint16_t(tint.a),
                            uint16_t(tint.r), uint16_t(tint.g), uint16_t(tint.b), uint16_t(tint.a)};
    const uint16x8_t t = vld1q_u16(tl);
    // Each pixel's alpha byte copied into its four channels.
    static const uint8_t kAlpha[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
    const uint8x16_t alphaIndex = vld1q_u8(kAlpha);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        if (mask) {
            uint32_t m4;
            std::memcpy(&m4, mask + i, 4);
            if (m4 == 0) continue;
            if (m4 != 0xFFFFFFFFu) {
                compositeLoop<Tinted, Additive>(dst + i, src + i, mask + i, 4, tint);
                continue;
            }
        }
        uint8x16_t s = vld1q_u8(reinterpret_cast<const uint8_t*>(src + i));
        uint16x8_t slo = vmovl_u8(vget_low_u8(s)), shi = vmovl_u8(vget_high_u8(s));
        if constexpr (Tinted) {
            slo = vshrq_n_u16(vmulq_u16(slo, t), 8);
            shi = vshrq_n_u16(vmulq_u16(shi, t), 8);
            s = vcombine_u8(vqmovn_u16(slo), vqmovn_u16(shi));
        }
        // Nothing to do where all four are transparent.
        if (vmaxvq_u32(vshrq_n_u32(vreinterpretq_u32_u8(s), 24)) == 0) continue;
        uint8_t* dp = reinterpret_cast<uint8_t*>(dst + i);
        uint8x16_t d = vld1q_u8(dp);
        uint8x16_t result;
        if constexpr (Additive) {
            result = vorrq_u8(vqaddq_u8(d, s), opaque);
        } else {
            uint8x16_t a = vqtbl1q_u8(s, alphaIndex);
            uint16x8_t alo = vmovl_u8(vget_low_u8(a)), ahi = vmovl_u8(vget_high_u8(a));
            uint16x8_t ialo = vsubq_u16(w256, vaddq_u16(alo, vshrq_n_u16(alo, 7)));
            uint16x8_t iahi = vsubq_u16(w256, vaddq_u16(ahi, vshrq_n_u16(ahi, 7)));
            uint16x8_t dlo = vmovl_u8(vget_low_u8(d)), dhi = vmovl_u8(vget_high_u8(d));
            dlo = vaddq_u16(vshrq_n_u16(vmulq_u16(dlo, ialo), 8), slo);
            dhi = vaddq_u16(vshrq_n_u16(vmulq_u16(dhi, iahi), 8), shi);
            result = vorrq_u8(vcombine_u8(vqmovn_u16(dlo), vqmovn_u16(dhi)), opaque);
        }
        vst1q_u8(dp, result);
    }
    if (i < n)
        compositeLoop<Tinted, Additive>(dst + i, src + i, mask ? mask + i : nullptr, n - i, tint);
}

#endif

}  // namespace

void sampleRowScalar(bool bilinear, uint32_t* out, int n, int64_t u, int64_t v, int64_t du,
                     int64_t dv, const Sampler& s) {
    if (bilinear)
        sampleLoop<true>(out, n, u, v, du, dv, s);
    else
        sampleLoop<false>(out, n, u, v, du, dv, s);
}

void compositeRowScalar(uint32_t* dst, const uint32_t* src, const uint8_t* mask, int n,
                        const Tint& tint, bool additive) {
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

uint32_t blendAny(uint32_t dst, const Rgba& src, const BlendFunc& blend, bool opaqueDst) {
    Rgba d{chanR(dst) / 255.0f, chanG(dst) / 255.0f, chanB(dst) / 255.0f,
           opaqueDst ? 1.0f : chanA(dst) / 255.0f};
    if (!opaqueDst && blend == BlendFunc::alphaBlend()) {
        // Straight-alpha "over", so a render target drawn later looks like the scene did.
        float a = src.a + d.a * (1 - src.a);
        if (a <= 0) return 0;
        float k = d.a * (1 - src.a);
        return packRGBA(toByte((src.r * src.a + d.r * k) / a),
                        toByte((src.g * src.a + d.g * k) / a),
                        toByte((src.b * src.a + d.b * k) / a), toByte(a));
    }
    Factors fs = factor(blend.src, src, d);
    Factors fd = factor(blend.dst, src, d);
    float r = src.r * fs.r + d.r * fd.r;
    float g = src.g * fs.g + d.g * fd.g;
    float b = src.b * fs.b + d.b * fd.b;
    float a = opaqueDst ? 1.0f : src.a * fs.a + d.a * fd.a;
    return packRGBA(toByte(r), toByte(g), toByte(b), toByte(a));
}

}  // namespace kv::cpu
