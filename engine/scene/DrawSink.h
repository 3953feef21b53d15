#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Types.h"
#include "engine/scene/BlendFunc.h"
#include "engine/scene/TexturedQuad.h"

namespace kv {

class Texture2D;

// Per-draw picture effects beyond the tint: the grey program and an added light colour.
struct DrawEffects {
    bool gray = false;
    float light[3] = {0, 0, 0};  // added to the colour, times the alpha
    bool any() const { return gray || light[0] > 0 || light[1] > 0 || light[2] > 0; }
};

// The shader programs that draw in grey (the sprite effects' and the widgets').
inline bool isGrayProgram(const std::string& name) {
    return name == "ShaderMakeGrayTexture" || name == "ShaderUIGrayScale";
}

// What a node draws onto. Each drawable node emits its own calls from Node::draw (and its clip
// from Node::pushClip); a render backend implements the sink, the renderer's walk hands it to
// the nodes in draw order. Every position is in world (design) space, y up; colours are straight
// alpha. A new kind of drawable is a new node class, never a change in the renderer.
class DrawSink {
public:
    virtual ~DrawSink() = default;

    // One textured quad (sprites, labels, atlas cells, nine-slice pieces).
    virtual void texturedQuad(const TexturedQuad& quad, const DrawEffects& effects) = 0;
    // Textured triangles: a fan around vertices[0] when `fan`, else independent triples.
    virtual void texturedTriangles(Texture2D* texture, const QuadVertex* vertices, size_t count,
                                   bool fan, const Color4B& color, const BlendFunc& blend,
                                   const DrawEffects& effects) = 0;
    // A quad (bl, br, tl, tr) filled with colours interpolated from its corners.
    virtual void colorQuad(const Vec2 corners[4], const Color4B colors[4],
                           const BlendFunc& blend) = 0;

    // Clipping, nested: every push is matched by one popClip.
    // Clips to a quad (bl, br, tl, tr; a rectangle under some transform).
    virtual void pushClipQuad(const Vec2 corners[4]) = 0;
    // The draws between beginStencil and endStencil make the mask instead of pixels; endStencil
    // pushes it as a clip. Inverted: show where the stencil did not draw. Below a threshold of
    // 1, stencil pixels whose alpha is at most the threshold do not count.
    virtual void beginStencil(bool inverted, float alphaThreshold) = 0;
    virtual void endStencil() = 0;
    virtual void popClip() = 0;
};

}  // namespace kv
