#pragma once

#include <cstdint>

namespace kv {

// Source and destination factors for blending, with the usual GL numbers so a GPU backend can
// pass them through. Textures hold straight (not premultiplied) alpha, hence the default.
struct BlendFunc {
    enum Factor : uint32_t {
        Zero = 0,
        One = 1,
        SrcColor = 0x0300,
        OneMinusSrcColor = 0x0301,
        SrcAlpha = 0x0302,
        OneMinusSrcAlpha = 0x0303,
        DstAlpha = 0x0304,
        OneMinusDstAlpha = 0x0305,
        DstColor = 0x0306,
        OneMinusDstColor = 0x0307,
    };
    uint32_t src = SrcAlpha;
    uint32_t dst = OneMinusSrcAlpha;

    bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    static constexpr BlendFunc alphaBlend() { return {SrcAlpha, OneMinusSrcAlpha}; }
    static constexpr BlendFunc additive() { return {SrcAlpha, One}; }
    static constexpr BlendFunc disabled() { return {One, Zero}; }
};

}  // namespace kv
