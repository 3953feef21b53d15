#pragma once

#include "engine/render/Renderer.h"
#include "engine/scene/DrawSink.h"

namespace kv {

// Draws nothing: walks the scene like a real backend and counts what would be drawn. For
// headless runs and tests that need no pixels.
class NullRenderer : public Renderer {
public:
    void render(Scene& scene) override;
    bool screenshot(const std::string& path) override;

    // Draw calls over every frame since creation.
    uint64_t totalDrawCalls() const { return totalDrawCalls_; }

private:
    uint64_t totalDrawCalls_ = 0;
};

}  // namespace kv
