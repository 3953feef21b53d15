/*
 * Runs a full scene walk against a sink that ignores every call, so the nodes' drawing code
 * executes and the walker's statistics fill up without any pixels.
 */
#include "engine/render/null/NullRenderer.h"

#include "engine/log/Log.h"
#include "engine/render/SceneWalker.h"
#include "engine/scene/Scene.h"

namespace kv {

namespace {

class NullSink final : public DrawSink {
public:
    void texturedQuad(const TexturedQuad&, const DrawEffects&) override {}
    void texturedTriangles(Texture2D*, const QuadVertex*, size_t, bool, const Color4B&,
                           const BlendFunc&, const DrawEffects&) override {}
    void colorQuad(const Vec2[4], const Color4B[4], const BlendFunc&) override {}
    void pushClipQuad(const Vec2[4]) override {}
    void beginStencil(bool, float) override {}
    void endStencil() override {}
    void popClip() override {}
};

}  // namespace

void NullRenderer::render(Scene& scene) {
    // These statistics cover one frame, so they are reset before the walk; afterwards their draw
    // calls join the running total.
    stats_ = RenderStats();
    NullSink sink;
    SceneWalker walker(sink, stats_);
    scene.visit(walker, AffineTransform(), 1.0f);
    totalDrawCalls_ += stats_.drawCalls;
    ++frames_;
}

// Fails for every path, which is only logged.
bool NullRenderer::screenshot(const std::string& path) {
    log("renderer: the null renderer keeps no pixels, no screenshot %s", path.c_str());
    return false;
}

}  // namespace kv
