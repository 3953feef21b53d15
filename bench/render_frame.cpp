// The software renderer on a 1136x640 frame of 500 sprites of 64x64 texels (a third turned,
// a quarter scaled, a quarter faded, soft alpha edges), as a share of a 16.7 ms frame
// ("frame%"), bilinear and nearest, on 1 and 4 threads. Baselines in the same run: the same
// scene walked by the null renderer, an empty frame (clearing only), and 500 upright sprites at
// their own size (the texel-copy path).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/render/null/NullRenderer.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"

namespace {

using namespace kv;

constexpr int kWidth = 1136, kHeight = 640, kSprites = 500;
constexpr double kFrameMs = 1000.0 / 60.0;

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

Scene* buildScene(bool mixed, int sprites) {
    auto& director = Director::instance();
    director.reset();
    director.setFrameSize(kWidth, kHeight);
    director.setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    director.runWithScene(scene);
    scene->addChild(LayerColor::create(Color4B(30, 40, 60, 255)));
    Texture2D* tex = spriteTexture();
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), unit(0, 1);
    for (int i = 0; i < sprites; ++i) {
        Sprite* s = Sprite::createWithTexture(tex);
        s->setPosition(x(rng), y(rng));
        if (mixed) {
            if (i % 3 == 0) s->setRotation(unit(rng) * 360);
            if (i % 4 == 1) s->setScale(0.5f + unit(rng));
            if (i % 4 == 2) s->setOpacity(uint8_t(80 + unit(rng) * 120));
        } else {
            s->setPosition(std::round(s->getPositionX()), std::round(s->getPositionY()));
        }
        scene->addChild(s);
    }
    director.mainLoop(0);  // drains the pool; the scene is owned by the director
    return scene;
}

template <class R>
void renderLoop(benchmark::State& state, R& renderer, Scene& scene) {
    using Clock = std::chrono::steady_clock;
    double ms = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        renderer.render(scene);
        ms += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    }
    state.counters["frame%"] = ms / double(state.iterations()) / kFrameMs * 100.0;
    state.counters["drawCalls"] = double(renderer.stats().drawCalls);
}

void BM_Render500Sprites(benchmark::State& state) {
    Scene* scene = buildScene(true, kSprites);
    CpuRenderer renderer;
    renderer.setSampling(state.range(0) ? cpu::Sampling::Bilinear : cpu::Sampling::Nearest);
    renderer.setThreads(int(state.range(1)));
    renderLoop(state, renderer, *scene);
    state.SetLabel(state.range(0) ? "bilinear" : "nearest");
    Director::instance().reset();
}
BENCHMARK(BM_Render500Sprites)
    ->ArgNames({"bilinear", "threads"})
    ->Args({1, 1})
    ->Args({1, 4})
    ->Args({0, 1})
    ->Args({0, 4})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Render500UprightSprites(benchmark::State& state) {
    Scene* scene = buildScene(false, kSprites);
    CpuRenderer renderer;
    renderer.setThreads(int(state.range(0)));
    renderLoop(state, renderer, *scene);
    Director::instance().reset();
}
BENCHMARK(BM_Render500UprightSprites)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_RenderEmptyFrame(benchmark::State& state) {
    Scene* scene = buildScene(true, 0);
    CpuRenderer renderer;
    renderer.setThreads(1);
    renderLoop(state, renderer, *scene);
    Director::instance().reset();
}
BENCHMARK(BM_RenderEmptyFrame)->Unit(benchmark::kMillisecond);

void BM_NullWalk500Sprites(benchmark::State& state) {
    Scene* scene = buildScene(true, kSprites);
    NullRenderer renderer;
    renderLoop(state, renderer, *scene);
    Director::instance().reset();
}
BENCHMARK(BM_NullWalk500Sprites)->Unit(benchmark::kMillisecond);

}  // namespace
