#pragma once

#include <cstdint>
#include <string>

namespace kv {

class Director;
class Scene;

// Counts of the last rendered frame.
struct RenderStats {
    uint64_t drawCalls = 0;  // quads, triangle batches and colour fills
    uint64_t clips = 0;      // clip rectangles and stencils pushed
    uint64_t culled = 0;     // draws skipped as invisible or off the frame
    uint64_t filtered = 0;   // textured draws read through the bilinear filter
};

// Draws the running scene in draw order, once per frame, into a frame of the director's frame
// size (the design area mapped onto the viewport). Backends: cpu/ (an RGBA frame in memory,
// screenshots) and null/ (counts draw calls, for headless runs).
class Renderer {
public:
    virtual ~Renderer();

    // Draws one frame of `scene` (a transition draws both of its scenes).
    virtual void render(Scene& scene) = 0;
    // Writes the last frame as PNG (folders are created); false, logged, when the backend
    // keeps no pixels, nothing was rendered yet or writing fails.
    virtual bool screenshot(const std::string& path) = 0;
    const RenderStats& stats() const { return stats_; }
    uint64_t framesRendered() const { return frames_; }

    // Draws the running scene now (nothing without one).
    void renderRunningScene();
    // Renders every frame from the director's draw hook (replacing any other hook) until
    // detach() or destruction.
    void attach(Director& director);
    void detach();

protected:
    RenderStats stats_;
    uint64_t frames_ = 0;

private:
    Director* attached_ = nullptr;
};

}  // namespace kv
