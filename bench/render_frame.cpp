// The software renderer on a 1136x640 frame of 64x64-texel sprites (soft alpha edges), against
// pixman drawing the same scene in the same loop: each iteration renders one frame with the
// engine and one with pixman, so both see the same machine load. The reported time is the
// engine's; "pixman_ms" is pixman's frame and "x_pixman" the engine's time over pixman's (below 1
// means faster). BM_Pixman* run pixman alone, as the peer rows of the pairs.
//
// Scenes of 500 sprites: mixed (a third turned, a quarter scaled, a quarter faded), upright at
// their own size (the texel-copy path), upright scaled, turned. "filtered" counts the sprites
// read through the bilinear filter (upright own-size sprites never are, whatever the sampling).
// The thread rows time a frame on 4 threads against one on 1 thread of the same scene
// ("x_1thread" = the 1-thread time over the 4-thread time; "cores_used" = the CPU time the
// 4-thread frame got over its wall time, what a busy machine leaves it; "best_x_1thread" = the
// fastest 1-thread frame over the fastest 4-thread frame). Baselines: the scene
// walked by the null renderer, and an empty frame (clearing only). Every row but the thread rows
// runs on the first CPU of the process's set: `taskset -c A-D bench_render_frame` measures them
// all. KV_BENCH_FRAMES=DIR writes the engine's frame of each scene to DIR/<scene>.rgba.
#include <benchmark/benchmark.h>
#include <pixman.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/SceneWalker.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"

namespace {

using namespace kv;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1136, kHeight = 640, kSprites = 500;
constexpr double kFrameMs = 1000.0 / 60.0;
const Color4B kBackground(30, 40, 60, 255);

enum Kind { Mixed, Upright, Scaled, Rotated };
const char* const kSceneNames[] = {"mixed", "upright", "scaled", "rotated"};

Texture2D* spriteTexture() {
    std::vector<uint8_t> px(64 * 64 * 4);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            uint8_t* p = &px[(y * 64 + x) * 4];
            float dx = x - 31.5f, dy = y - 31.5f;
            float edge = std::clamp(31.0f - std::sqrt(dx * dx + dy * dy) * 0.9f, 0.0f, 1.0f);
            p[0] = uint8_t(x * 4);
            p[1] = uint8_t(y * 4);
            p[2] = uint8_t(255 - x * 2);
            p[3] = uint8_t(edge * 255);
        }
    }
    return Texture2D::createWithPixels(64, 64, px.data());
}

Scene* buildScene(Kind kind, int sprites) {
    auto& director = Director::instance();
    director.reset();
    director.setFrameSize(kWidth, kHeight);
    director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(LayerColor::create(kBackground));
    Texture2D* tex = spriteTexture();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), unit(0, 1);
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(x(rng), y(rng));
        switch (kind) {
            case Mixed:
                if (i % 3 == 0) s->setRotation(unit(rng) * 360);
                if (i % 4 == 1) s->setScale(0.5f + unit(rng));
                if (i % 4 == 2) s->setOpacity(uint8_t(80 + unit(rng) * 120));
                break;
            case Upright:
                s->setPosition(std::round(s->getPositionX()), std::round(s->getPositionY()));
                break;
            case Scaled:
                s->setScale(0.5f + unit(rng));
                break;
            case Rotated:
                s->setRotation(unit(rng) * 360);
                break;
        }
        scene->addChild(s);
    }
    director.mainLoop(0);  // drains the pool; the scene is owned by the director
    return scene;
}

// --- the peer: the same walk drawing through pixman

// Draws what the scene walk emits with pixman onto an x8r8g8b8 frame: textured quads
// (premultiplied a8r8g8b8 sources, the formats pixman has its fastest paths for, with an affine
// transform and the opacity as a solid mask) and solid colour quads. Upright quads get whole-pixel
// corners as in the engine, and those at their own size are drawn untransformed, pixman's plain
// blending path. Only what these scenes draw is covered: no tints, stencils or clips.
class PixmanSink final : public DrawSink {
public:
    explicit PixmanSink(bool bilinear) : bilinear_(bilinear) {
        frame_.resize(size_t(kWidth) * kHeight);
        dst_ =
            pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, frame_.data(), kWidth * 4);
        for (int a = 0; a < 256; ++a) {
            pixman_color_t c{0, 0, 0, uint16_t(a * 257)};
            masks_[a] = pixman_image_create_solid_fill(&c);
        }
        Director& director = Director::instance();
        Rect vp = director.getViewport();
        toPixel_ =
            AffineTransform{director.getScaleX(),  0,           0,
                            -director.getScaleY(), vp.origin.x, float(kHeight) - vp.origin.y};
    }
    ~PixmanSink() override {
        for (auto& [tex, img] : images_) pixman_image_unref(img.image);
        for (pixman_image_t* m : masks_) pixman_image_unref(m);
        pixman_image_unref(dst_);
    }

    void render(Scene& scene) {
        stats_ = RenderStats();
        pixman_color_t clear{0, 0, 0, 0xFFFF};
        pixman_box32_t all{0, 0, kWidth, kHeight};
        pixman_image_fill_boxes(PIXMAN_OP_SRC, dst_, &clear, 1, &all);
        SceneWalker walker(*this, stats_);
        scene.visit(walker, AffineTransform(), 1.0f);
    }
    const std::vector<uint32_t>& frame() const { return frame_; }

    void texturedQuad(const TexturedQuad& q, const DrawEffects&) override {
        if (!q.texture || q.color.a == 0) return;
        const Source& src = source(q.texture);
        Vec2 p[4] = {toPixel_.apply(q.bl.pos), toPixel_.apply(q.br.pos), toPixel_.apply(q.tr.pos),
                     toPixel_.apply(q.tl.pos)};
        Vec2 t[4] = {texel(q.bl.uv, src), texel(q.br.uv, src), texel(q.tr.uv, src),
                     texel(q.tl.uv, src)};
        bool upright = std::fabs(p[0].y - p[1].y) < 1e-3f && std::fabs(p[0].x - p[3].x) < 1e-3f;
        if (upright)
            for (Vec2& v : p) v = Vec2(std::floor(v.x + 0.5f), std::floor(v.y + 0.5f));
        // texel = A (pixel - p0) + t0, from the edges p0->p1 and p0->p3.
        double e1x = p[1].x - p[0].x, e1y = p[1].y - p[0].y;
        double e2x = p[3].x - p[0].x, e2y = p[3].y - p[0].y;
        double det = e1x * e2y - e1y * e2x;
        if (std::fabs(det) < 1e-9) return;
        double f1x = t[1].x - t[0].x, f1y = t[1].y - t[0].y;
        double f2x = t[3].x - t[0].x, f2y = t[3].y - t[0].y;
        double a = (f1x * e2y - f2x * e1y) / det, b = (f2x * e1x - f1x * e2x) / det;
        double c = (f1y * e2y - f2y * e1y) / det, d = (f2y * e1x - f1y * e2x) / det;
        double tx = t[0].x - a * p[0].x - b * p[0].y, ty = t[0].y - c * p[0].x - d * p[0].y;

        float x0 = p[0].x, x1 = x0, y0 = p[0].y, y1 = y0;
        for (const Vec2& v : p) {
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
        }
        int bx0 = std::max(0, int(std::floor(x0))), by0 = std::max(0, int(std::floor(y0)));
        int bx1 = std::min(kWidth, int(std::ceil(x1))), by1 = std::min(kHeight, int(std::ceil(y1)));
        if (bx0 >= bx1 || by0 >= by1) return;
        pixman_image_t* mask = q.color.a == 255 ? nullptr : masks_[q.color.a];

        auto near = [](double v, double w) { return std::fabs(v - w) < 1e-4; };
        if (near(a, 1) && near(b, 0) && near(c, 0) && near(d, 1)) {
            pixman_image_set_transform(src.image, nullptr);
            pixman_image_composite32(PIXMAN_OP_OVER, src.image, mask, dst_,
                                     bx0 + int(std::lround(tx)), by0 + int(std::lround(ty)), 0, 0,
                                     bx0, by0, bx1 - bx0, by1 - by0);
            return;
        }
        pixman_f_transform ft{};
        ft.m[0][0] = a, ft.m[0][1] = b, ft.m[0][2] = tx;
        ft.m[1][0] = c, ft.m[1][1] = d, ft.m[1][2] = ty;
        ft.m[2][2] = 1;
        pixman_transform_t xf;
        pixman_transform_from_pixman_f_transform(&xf, &ft);
        pixman_image_set_transform(src.image, &xf);
        pixman_image_set_filter(
            src.image, bilinear_ ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        // Source coordinates are the destination's: the transform maps frame pixels to texels.
        pixman_image_composite32(PIXMAN_OP_OVER, src.image, mask, dst_, bx0, by0, 0, 0, bx0, by0,
                                 bx1 - bx0, by1 - by0);
    }
    void texturedTriangles(Texture2D*, const QuadVertex*, size_t, bool, const Color4B&,
                           const BlendFunc&, const DrawEffects&) override {}
    void colorQuad(const Vec2 corners[4], const Color4B colors[4], const BlendFunc&) override {
        const Color4B& k = colors[0];
        pixman_color_t c{uint16_t(k.r * k.a / 255 * 257), uint16_t(k.g * k.a / 255 * 257),
                         uint16_t(k.b * k.a / 255 * 257), uint16_t(k.a * 257)};
        Vec2 a = toPixel_.apply(corners[0]), b = toPixel_.apply(corners[3]);
        pixman_box32_t box{
            int(std::lround(std::min(a.x, b.x))), int(std::lround(std::min(a.y, b.y))),
            int(std::lround(std::max(a.x, b.x))), int(std::lround(std::max(a.y, b.y)))};
        pixman_image_fill_boxes(PIXMAN_OP_OVER, dst_, &c, 1, &box);
    }
    void pushClipQuad(const Vec2*) override {}
    void beginStencil(bool, float) override {}
    void endStencil() override {}
    void popClip() override {}

private:
    struct Source {
        std::vector<uint32_t> texels;
        pixman_image_t* image = nullptr;
        int width = 0, height = 0;
    };
    static Vec2 texel(Vec2 uv, const Source& s) { return Vec2(uv.x * s.width, uv.y * s.height); }
    const Source& source(Texture2D* tex) {
        Source& s = images_[tex];
        if (s.image) return s;
        s.width = tex->pixelsWide();
        s.height = tex->pixelsHigh();
        const uint8_t* px = tex->pixels();
        s.texels.resize(size_t(s.width) * s.height);
        for (size_t i = 0; i < s.texels.size(); ++i, px += 4) {
            uint32_t a = px[3];
            auto pm = [a](uint32_t v) { return (v * a + 127) / 255; };
            s.texels[i] = pm(px[2]) | pm(px[1]) << 8 | pm(px[0]) << 16 | a << 24;
        }
        s.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, s.width, s.height, s.texels.data(),
                                           s.width * 4);
        pixman_image_set_repeat(s.image, PIXMAN_REPEAT_NONE);
        return s;
    }

    bool bilinear_;
    std::vector<uint32_t> frame_;
    pixman_image_t* dst_ = nullptr;
    pixman_image_t* masks_[256] = {};
    std::unordered_map<Texture2D*, Source> images_;
    AffineTransform toPixel_;
    RenderStats stats_;
};

// Pixels where the two frames differ by more than 8 in a channel, in percent: the pair draws the
// same scene (edges and filter rounding differ a little).
double differingShare(const std::vector<uint8_t>& engine, const std::vector<uint32_t>& peer) {
    size_t n = std::min(engine.size() / 4, peer.size()), off = 0;
    for (size_t i = 0; i < n; ++i) {
        for (int ch = 0; ch < 3; ++ch) {
            int a = engine[i * 4 + ch], b = int((peer[i] >> (16 - 8 * ch)) & 0xFF);  // B, G, R
            if (std::abs(a - b) > 8) {
                ++off;
                break;
            }
        }
    }
    return n ? 100.0 * double(off) / double(n) : 0;
}

// The 1-thread rows run on the first CPU the process may use, so that `taskset -c A-D` runs
// every row in one go: one core for those, four for the thread rows.
class OneCore {
public:
    OneCore() {
        if (sched_getaffinity(0, sizeof(saved_), &saved_) != 0) return;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
            if (!CPU_ISSET(cpu, &saved_)) continue;
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            pinned_ = sched_setaffinity(0, sizeof(one), &one) == 0;
            break;
        }
    }
    ~OneCore() {
        if (pinned_) sched_setaffinity(0, sizeof(saved_), &saved_);
    }
    OneCore(const OneCore&) = delete;
    OneCore& operator=(const OneCore&) = delete;

private:
    cpu_set_t saved_{};
    bool pinned_ = false;
};

double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// "bilinear" names only the sprites that were filtered; the others were copied texel for texel
// (upright at their own size) or read nearest.
std::string samplingLabel(uint64_t filtered, int sprites) {
    if (filtered == 0) return "no sprite filtered";
    std::string label =
        "bilinear for " + std::to_string(filtered) + " of " + std::to_string(sprites) + " sprites";
    return filtered < uint64_t(sprites) ? label + ", the others texel copies" : label;
}

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Engine and pixman frames interleaved; the iteration time is the engine's.
void pairLoop(benchmark::State& state, Kind kind, int sprites, bool bilinear, int threads) {
    OneCore pin;
    Scene* scene = buildScene(kind, sprites);
    CpuRenderer renderer;
    renderer.setSampling(bilinear ? cpu::Sampling::Bilinear : cpu::Sampling::Nearest);
    renderer.setThreads(threads);
    PixmanSink peer(bilinear);
    renderer.render(*scene);
    peer.render(*scene);
    const double differing = differingShare(renderer.frameRGBA(), peer.frame());
    if (const char* dir = std::getenv("KV_BENCH_FRAMES"); dir && *dir) {
        // The engine's frame of each scene, to compare builds byte for byte.
        std::vector<uint8_t> rgba = renderer.frameRGBA();
        std::string path = std::string(dir) + "/" + kSceneNames[kind] + ".rgba";
        if (FILE* f = std::fopen(path.c_str(), "wb")) {
            std::fwrite(rgba.data(), 1, rgba.size(), f);
            std::fclose(f);
        }
    }
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer.render(*scene);
        double ms = msSince(t0);
        ours += ms;
        state.SetIterationTime(ms / 1000.0);
        t0 = Clock::now();
        peer.render(*scene);
        theirs += msSince(t0);
    }
    double n = double(state.iterations());
    state.counters["frame%"] = ours / n / kFrameMs * 100.0;
    state.counters["pixman_ms"] = theirs / n;
    state.counters["x_pixman"] = theirs > 0 ? ours / theirs : 0;
    state.counters["filtered"] = double(renderer.stats().filtered);
    state.counters["differ%"] = differing;
    state.SetLabel(samplingLabel(renderer.stats().filtered, sprites));
    Director::instance().reset();
}

void peerLoop(benchmark::State& state, Kind kind, int sprites, bool bilinear) {
    OneCore pin;
    Scene* scene = buildScene(kind, sprites);
    PixmanSink peer(bilinear);
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        peer.render(*scene);
        ms += msSince(t0);
    }
    state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
    Director::instance().reset();
}

void BM_Render500Sprites(benchmark::State& state) {
    bool bilinear = state.range(0) != 0;
    int threads = int(state.range(1));
    if (threads == 1) {
        pairLoop(state, Mixed, kSprites, bilinear, 1);
        return;
    }
    // Against one thread on the same frame, interleaved.
    Scene* scene = buildScene(Mixed, kSprites);
    CpuRenderer many, one;
    for (CpuRenderer* r : {&many, &one})
        r->setSampling(bilinear ? cpu::Sampling::Bilinear : cpu::Sampling::Nearest);
    many.setThreads(threads);
    one.setThreads(1);
    double ms4 = 0, ms1 = 0, cpu4 = 0, cpu1 = 0, best4 = 1e9, best1 = 1e9;
    for (auto _ : state) {
        double c0 = processCpuMs();
        auto t0 = Clock::now();
        many.render(*scene);
        double ms = msSince(t0);
        double c1 = processCpuMs();
        ms4 += ms;
        best4 = std::min(best4, ms);
        state.SetIterationTime(ms / 1000.0);
        t0 = Clock::now();
        one.render(*scene);
        double ms1one = msSince(t0);
        ms1 += ms1one;
        best1 = std::min(best1, ms1one);
        cpu4 += c1 - c0;
        cpu1 += processCpuMs() - c1;
    }
    double n = double(state.iterations());
    state.counters["frame%"] = ms4 / n / kFrameMs * 100.0;
    state.counters["x_1thread"] = ms4 > 0 ? ms1 / ms4 : 0;
    // What the machine gave the threaded frame (CPU time over its wall time), and the CPU time
    // it took against the 1-thread frame's: the speed-up is at most the first over the second.
    state.counters["cores_used"] = ms4 > 0 ? cpu4 / ms4 : 0;
    state.counters["cpu_x_1thread"] = cpu1 > 0 ? cpu4 / cpu1 : 0;
    // The fastest 1-thread frame over the fastest 4-thread frame: the speed-up in the moments
    // a busy machine left all four cores free.
    state.counters["best_x_1thread"] = best4 < 1e9 ? best1 / best4 : 0;
    state.counters["filtered"] = double(many.stats().filtered);
    state.SetLabel(samplingLabel(many.stats().filtered, kSprites));
    Director::instance().reset();
}
BENCHMARK(BM_Render500Sprites)
    ->ArgNames({"bilinear", "threads"})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_Render500UprightSprites(benchmark::State& state) {
    pairLoop(state, Upright, kSprites, true, 1);
}
BENCHMARK(BM_Render500UprightSprites)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Render500ScaledSprites(benchmark::State& state) {
    pairLoop(state, Scaled, kSprites, true, 1);
}
BENCHMARK(BM_Render500ScaledSprites)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Render500RotatedSprites(benchmark::State& state) {
    pairLoop(state, Rotated, kSprites, true, 1);
}
BENCHMARK(BM_Render500RotatedSprites)->Unit(benchmark::kMillisecond)->UseManualTime();

// Render time against the number of sprites (mixed, bilinear, 1 thread), with pixman's.
void BM_RenderSprites(benchmark::State& state) {
    pairLoop(state, Mixed, int(state.range(0)), true, 1);
}
BENCHMARK(BM_RenderSprites)
    ->ArgName("sprites")
    ->Arg(125)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(2000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

void BM_Pixman500Sprites(benchmark::State& state) {
    peerLoop(state, Mixed, kSprites, true);
}
BENCHMARK(BM_Pixman500Sprites)->Unit(benchmark::kMillisecond);

void BM_Pixman500UprightSprites(benchmark::State& state) {
    peerLoop(state, Upright, kSprites, true);
}
BENCHMARK(BM_Pixman500UprightSprites)->Unit(benchmark::kMillisecond);

void BM_Pixman500ScaledSprites(benchmark::State& state) {
    peerLoop(state, Scaled, kSprites, true);
}
BENCHMARK(BM_Pixman500ScaledSprites)->Unit(benchmark::kMillisecond);

void BM_Pixman500RotatedSprites(benchmark::State& state) {
    peerLoop(state, Rotated, kSprites, true);
}
BENCHMARK(BM_Pixman500RotatedSprites)->Unit(benchmark::kMillisecond);

template <class R>
void renderLoop(benchmark::State& state, R& renderer, Scene& scene) {
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer.render(scene);
        ms += msSince(t0);
    }
    state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
    state.counters["drawCalls"] = double(renderer.stats().drawCalls);
}

void BM_RenderEmptyFrame(benchmark::State& state) {
    OneCore pin;
    Scene* scene = buildScene(Mixed, 0);
    CpuRenderer renderer;
    renderer.setThreads(1);
    renderLoop(state, renderer, *scene);
    Director::instance().reset();
}
BENCHMARK(BM_RenderEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_NullWalk500Sprites(benchmark::State& state) {
    OneCore pin;
    Scene* scene = buildScene(Mixed, kSprites);
    NullRenderer renderer;
    renderLoop(state, renderer, *scene);
    Director::instance().reset();
}
BENCHMARK(BM_NullWalk500Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
