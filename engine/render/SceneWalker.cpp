/*
 * Walks nodes onto a backend sink while keeping clips balanced and counting draws. enter() pushes
 * a node's clip and remembers the node, draw() lets it paint through the counting sink, and
 * leave() pops the clip if that node pushed one.
 */
#include "engine/render/SceneWalker.h"

#include "engine/scene/Node.h"

namespace kv {

bool SceneWalker::enter(Node& node, const DrawState& state) {
    // Written as a negation so that a NaN alpha is skipped too.
    if (!(state.alpha > 0)) {
        ++stats_.culled;
        return false;
    }
    // Still returns true: nodes inside a stencil are drawn, only without clips of their own.
    if (counted_.inStencil()) return true;
    if (node.pushClip(counted_, *this, state)) {
        clipped_.push_back(&node);
        ++stats_.clips;
    }
    return true;
}

void SceneWalker::draw(Node& node, const DrawState& state) {
    node.draw(counted_, state);
}

void SceneWalker::leave(Node& node, const DrawState& state) {
    (void)state;
    // Clips close in reverse order, so only the last remembered node can match; nodes that pushed
    // nothing fall through.
    if (!clipped_.empty() && clipped_.back() == &node && !counted_.inStencil()) {
        clipped_.pop_back();
        counted_.popClip();
    }
}

// --- the counting sink

void SceneWalker::CountingSink::texturedQuad(const TexturedQuad& quad, const DrawEffects& effects) {
    ++stats_.drawCalls;
    sink_.texturedQuad(quad, effects);
}

void SceneWalker::CountingSink::texturedTriangles(Texture2D* texture, const QuadVertex* vertices,
                                                  size_t count, bool fan, const Color4B& color,
                                                  const BlendFunc& blend,
                                                  const DrawEffects& effects) {
    ++stats_.drawCalls;
    sink_.texturedTriangles(texture, vertices, count, fan, color, blend, effects);
}

void SceneWalker::CountingSink::colorQuad(const Vec2 corners[4], const Color4B colors[4],
                                          const BlendFunc& blend) {
    ++stats_.drawCalls;
    sink_.colorQuad(corners, colors, blend);
}

void SceneWalker::CountingSink::pushClipQuad(const Vec2 corners[4]) {
    sink_.pushClipQuad(corners);
}

void SceneWalker::CountingSink::beginStencil(bool inverted, float alphaThreshold) {
    ++stencilDepth_;
    sink_.beginStencil(inverted, alphaThreshold);
}

void SceneWalker::CountingSink::endStencil() {
    // The guard keeps an unmatched end from driving the depth negative, which would hide the next
    // stencil from inStencil().
    if (stencilDepth_ > 0) --stencilDepth_;
    sink_.endStencil();
}

void SceneWalker::CountingSink::popClip() {
    sink_.popClip();
}

}  // namespace kv
