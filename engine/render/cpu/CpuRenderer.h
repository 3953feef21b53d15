#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "engine/render/Renderer.h"
#include "engine/render/cpu/BandPool.h"
#include "engine/render/cpu/CpuSink.h"
#include "engine/render/cpu/MaskPool.h"
#include "engine/render/cpu/TexelCache.h"
#include "engine/scene/RenderTextureBackend.h"

namespace kv {

// The software renderer: draws each frame into an RGBA frame in memory (rows top-down, always
// opaque) of the director's frame size, the design area mapped onto the director's viewport and
// the rest left in the clear colour. Blending follows the straight-alpha textures: the usual
// alpha blend is "source over", additive and the other GL factors are supported. Scaled and
// turned pictures are sampled bilinearly (or nearest, see setSampling); pictures drawn upright
// at their own size snap to whole pixels and are copied texel for texel.
//
// Frames are drawn by row bands on a few threads (setThreads; the bytes do not depend on the
// count). While it lives it is the render-texture backend: drawing a node into a render texture
// renders into the texture's pixels (straight alpha, composited).
class CpuRenderer : public Renderer, public RenderTextureBackend {
public:
    CpuRenderer();
    ~CpuRenderer() override;

    void render(Scene& scene) override;
    bool screenshot(const std::string& path) override;

    void setSampling(cpu::Sampling sampling) { sampling_ = sampling; }
    cpu::Sampling sampling() const { return sampling_; }
    // Threads drawing a frame, counting the caller (1: drawn on the caller alone). The default
    // is the machine's cores, at most 4.
    void setThreads(int threads);
    int threads() const { return pool_ ? pool_->threads() : 1; }
    // Where nothing is drawn (and the bars outside the viewport); alpha is ignored.
    void setClearColor(const Color4B& color) { clear_ = color; }

    int frameWidth() const { return width_; }
    int frameHeight() const { return height_; }
    // The last frame, packed RGBA (R in the lowest byte), rows top-down; null before the first.
    const uint32_t* framePixels() const { return frame_.empty() ? nullptr : frame_.data(); }
    // A copy of the last frame as RGBA bytes.
    std::vector<uint8_t> frameRGBA() const;

    void begin(Texture2D& target) override;
    void draw(Texture2D& target, Node& node) override;
    void end(Texture2D& target) override;

private:
    cpu::Sampling sampling_ = cpu::Sampling::Bilinear;
    Color4B clear_{0, 0, 0, 255};
    int width_ = 0, height_ = 0;
    bool rendering_ = false;
    std::vector<uint32_t> frame_;
    cpu::TexelCache texels_;
    cpu::MaskPool masks_;
    std::unique_ptr<cpu::BandPool> pool_;
    cpu::JobStore jobs_;  // the threaded frames' recorded draws, kept for the next
};

}  // namespace kv
