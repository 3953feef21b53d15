#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/DrawSink.h"
#include "engine/scene/NodeVisitor.h"

namespace kv {

// The backend-neutral half of rendering: walks nodes in draw order, lets each one push its clip
// (Node::pushClip) and draw itself (Node::draw) onto the backend's sink, and pops the clips
// after the subtrees. It knows no node kinds. Subtrees whose walk alpha is 0 (the hidden side of
// a cross-fade) are skipped; clips inside a stencil do not nest.
class SceneWalker : public NodeVisitor {
public:
    SceneWalker(DrawSink& sink, RenderStats& stats) : counted_(sink, stats), stats_(stats) {}

    bool enter(Node& node, const DrawState& state) override;
    void draw(Node& node, const DrawState& state) override;
    void leave(Node& node, const DrawState& state) override;

private:
    // The backend's sink as the nodes see it: counts the draws and knows when a stencil is
    // being drawn.
    class CountingSink final : public DrawSink {
    public:
        CountingSink(DrawSink& sink, RenderStats& stats) : sink_(sink), stats_(stats) {}
        void texturedQuad(const TexturedQuad& quad, const DrawEffects& effects) override;
        void texturedTriangles(Texture2D* texture, const QuadVertex* vertices, size_t count,
                               bool fan, const Color4B& color, const BlendFunc& blend,
                               const DrawEffects& effects) override;
        void colorQuad(const Vec2 corners[4], const Color4B colors[4],
                       const BlendFunc& blend) override;
        void pushClipQuad(const Vec2 corners[4]) override;
        void beginStencil(bool inverted, float alphaThreshold) override;
        void endStencil() override;
        void popClip() override;
        bool inStencil() const { return stencilDepth_ > 0; }

    private:
        DrawSink& sink_;
        RenderStats& stats_;
        int stencilDepth_ = 0;
    };

    CountingSink counted_;
    RenderStats& stats_;
    std::vector<const Node*> clipped_;  // nodes whose enter pushed a clip
};

}  // namespace kv
