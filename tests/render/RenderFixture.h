#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/director/Director.h"
#include "engine/render/cpu/CpuRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/Texture2D.h"
#include "engine/texture/TextureCache.h"

namespace kvtest {

// A director with a frame of w x h pixels (design = frame unless a test changes it), a running
// scene and a software renderer.
class RenderTest : public ::testing::Test {
protected:
    void TearDown() override {
        renderer.reset();
        kv::Director::instance().reset();
        kv::TextureCache::instance().removeAllTextures();
    }

    void start(int w, int h) {
        auto& director = kv::Director::instance();
        director.reset();
        director.setFrameSize(float(w), float(h));
        director.setDesignResolutionSize(float(w), float(h), kv::ResolutionPolicy::EXACT_FIT);
        scene = kv::Scene::create();
        director.runWithScene(scene);
        renderer = std::make_unique<kv::CpuRenderer>();
    }

    // Renders the running scene; the frame as RGBA bytes.
    std::vector<uint8_t> render() {
        renderer->renderRunningScene();
        return renderer->frameRGBA();
    }

    kv::Color4B pixel(int x, int y) const {
        uint32_t p = renderer->framePixels()[size_t(y) * renderer->frameWidth() + x];
        return {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)};
    }

    kv::Scene* scene = nullptr;
    std::unique_ptr<kv::CpuRenderer> renderer;
};

// A texture of w x h texels made by fn(x, y) -> Color4B (rows top-down).
template <class Fn>
kv::Texture2D* makeTexture(int w, int h, Fn fn) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            kv::Color4B c = fn(x, y);
            uint8_t* p = &px[(size_t(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return kv::Texture2D::createWithPixels(w, h, px.data());
}

inline kv::Texture2D* solidTexture(int w, int h, kv::Color4B c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Four quadrants (top-left red, top-right green, bottom-left blue, bottom-right yellow) with a
// white top row, so orientation and flips show.
inline kv::Texture2D* markerTexture(int size = 16) {
    return makeTexture(size, size, [size](int x, int y) {
        if (y == 0) return kv::Color4B(255, 255, 255, 255);
        bool right = x >= size / 2, bottom = y >= size / 2;
        if (!right && !bottom) return kv::Color4B(230, 30, 30, 255);
        if (right && !bottom) return kv::Color4B(30, 200, 60, 255);
        if (!right) return kv::Color4B(40, 60, 230, 255);
        return kv::Color4B(240, 220, 40, 255);
    });
}

}  // namespace kvtest
