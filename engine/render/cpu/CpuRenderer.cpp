/*
 * Drives a software frame from the director's sizes to packed pixels: render() sizes the buffer,
 * builds the world-to-pixel map from the viewport and lets a SceneWalker feed a CpuSink that draws
 * into it. The same kind of sink serves draw(), which renders a node into a texture, possibly
 * while a frame is under way. Both share the texel cache and the mask pool, so replaced texel
 * copies must outlive the frame's recorded draws.
 */
#include "engine/render/cpu/CpuRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "engine/director/Director.h"
#include "engine/log/Log.h"
#include "engine/render/SceneWalker.h"
#include "engine/scene/Scene.h"
#include "engine/texture/Png.h"
#include "engine/texture/Texture2D.h"

namespace kv {

CpuRenderer::CpuRenderer() {
    RenderTextureBackend::install(this);
    unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may report 0 when the count is unknown; the clamp turns that into 1,
    // which means drawing on the caller alone.
    setThreads(int(std::clamp(cores, 1u, 4u)));
}

CpuRenderer::~CpuRenderer() {
    // Another backend may have been installed since; that one is left in place.
    if (RenderTextureBackend::installed() == this) RenderTextureBackend::install(nullptr);
}

void CpuRenderer::setThreads(int threads) {
    threads = std::clamp(threads, 1, 64);
    if (threads == this->threads()) return;
    // The old pool joins its workers here, before the new one starts its own.
    pool_.reset();
    if (threads > 1) pool_ = std::make_unique<cpu::BandPool>(threads);
}

void CpuRenderer::render(Scene& scene) {
    Director& director = Director::instance();
    Size frame = director.getFrameSize();
    int w = std::max(1, int(std::lround(frame.width)));
    int h = std::max(1, int(std::lround(frame.height)));
    uint32_t clear = cpu::packRGBA(clear_.r, clear_.g, clear_.b, 255);
    width_ = w;
    height_ = h;
    frame_.resize(size_t(w) * size_t(h));

    Rect vp = director.getViewport();
    cpu::Target target;
    target.surface = cpu::Surface{frame_.data(), w, h, true};
    // World y up to rows down: the viewport's lower-left corner is at row h - vp.y.
    target.worldToPixel = AffineTransform{
        director.getScaleX(), 0, 0, -director.getScaleY(), vp.origin.x, float(h) - vp.origin.y};
    // The y limits swap ends: in a frame 600 rows high, a viewport from y 20 to y 500 covers rows
    // 100 to 580.
    target.bounds = cpu::IRect{int(std::lround(vp.getMinX())), int(std::lround(h - vp.getMaxY())),
                               int(std::lround(vp.getMaxX())), int(std::lround(h - vp.getMinY()))};

    stats_ = RenderStats();
    rendering_ = true;
    {
        cpu::CpuSink sink(target, texels_, masks_, sampling_, stats_, pool_.get(), &jobs_);
        sink.clear(clear);
        SceneWalker walker(sink, stats_);
        scene.visit(walker, AffineTransform(), 1.0f);
        // Must come before purge() below: until it returns, recorded draws may still read cached
        // texels.
        sink.finish();
    }
    rendering_ = false;
    ++frames_;
    texels_.purge();
}

std::vector<uint8_t> CpuRenderer::frameRGBA() const {
    std::vector<uint8_t> out(frame_.size() * 4);
    if (!frame_.empty()) std::memcpy(out.data(), frame_.data(), out.size());
    return out;
}

bool CpuRenderer::screenshot(const std::string& path) {
    if (frame_.empty()) {
        log("renderer: no frame rendered yet, no screenshot %s", path.c_str());
        return false;
    }
    std::vector<uint8_t> rgba = frameRGBA();
    return writePng(path, rgba.data(), width_, height_);
}

// --- render textures

void CpuRenderer::begin(Texture2D& target) {
    (void)target;
}

void CpuRenderer::draw(Texture2D& target, Node& node) {
    Texture2D* tex = &target;
    int w = tex->pixelsWide(), h = tex->pixelsHigh();
    uint8_t* px = tex->mutablePixels();
    if (!px) return;
    size_t bytes = size_t(w) * size_t(h) * 4;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    std::memcpy(pixels.data(), px, bytes);

    cpu::Target t;
    t.surface = cpu::Surface{pixels.data(), w, h, false};
    t.worldToPixel = AffineTransform{1, 0, 0, -1, 0, float(h)};
    t.bounds = t.surface.bounds();
    RenderStats stats;
    {
        // Without a pool the sink runs its jobs at once on this thread, so `pixels` is complete
        // when the walk ends, even if a frame is being recorded meanwhile.
        cpu::CpuSink sink(t, texels_, masks_, sampling_, stats);
        SceneWalker walker(sink, stats);
        node.visit(walker, AffineTransform(), 1.0f);
    }
    // Written through mutablePixels again so the new revision tells every reader to reload.
    std::memcpy(tex->mutablePixels(), pixels.data(), bytes);
    // Inside a frame, draws recorded before may still read the copies this one replaced.
    if (!rendering_) texels_.dropReplaced();
}

void CpuRenderer::end(Texture2D& target) {
    (void)target;
}

}  // namespace kv
