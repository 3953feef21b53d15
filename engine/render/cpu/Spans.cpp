#include "engine/render/cpu/Spans.h"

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

}  // namespace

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
