#pragma once

#include <utility>

#include "engine/base/AffineTransform.h"
#include "engine/base/Types.h"
#include "engine/scene/BlendFunc.h"

namespace kv {

class Texture2D;

// A corner of a quad: position (world space for a renderer, y up) and texture coordinates
// (0..1 over the whole texture, v down from the image's top row).
struct QuadVertex {
    Vec2 pos;
    Vec2 uv;
};

// What a renderer draws for one textured rectangle.
struct TexturedQuad {
    Texture2D* texture = nullptr;
    QuadVertex bl, br, tl, tr;
    Color4B color;  // displayed colour and opacity, already multiplied by the walk's alpha
    BlendFunc blend;
};

// Corners of a local rectangle moved to world space; uv corners given separately.
inline void placeQuad(TexturedQuad& q, const AffineTransform& toWorld, const Rect& local) {
    q.bl.pos = toWorld.apply(Vec2(local.getMinX(), local.getMinY()));
    q.br.pos = toWorld.apply(Vec2(local.getMaxX(), local.getMinY()));
    q.tl.pos = toWorld.apply(Vec2(local.getMinX(), local.getMaxY()));
    q.tr.pos = toWorld.apply(Vec2(local.getMaxX(), local.getMaxY()));
}

// Unrotated texture region (pixels, top-left origin) as uv corners, optionally mirrored.
inline void mapQuadUV(TexturedQuad& q, const Rect& region, float texW, float texH, bool flipX,
                      bool flipY) {
    float l = region.getMinX() / texW, r = region.getMaxX() / texW;
    float t = region.getMinY() / texH, b = region.getMaxY() / texH;
    if (flipX) std::swap(l, r);
    if (flipY) std::swap(t, b);
    q.bl.uv = {l, b};
    q.br.uv = {r, b};
    q.tl.uv = {l, t};
    q.tr.uv = {r, t};
}

inline Color4B quadColor(const Color3B& displayed, uint8_t displayedOpacity, float alpha) {
    float a = float(displayedOpacity) * (alpha < 0 ? 0 : alpha > 1 ? 1 : alpha);
    return Color4B(displayed, uint8_t(a + 0.5f));
}

}  // namespace kv
